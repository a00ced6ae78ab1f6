/*
 * Holds a parsed effect and its parameter values, and drives a Direct3D 9 style device from them.
 * The constructor works out once which parameters, samplers and state conversions the techniques
 * need, so drawing looks up tables instead of names. Setters change stored values alone; BeginPass
 * and CommitChanges carry them to the device, while shaders go through the backend. The calls nest
 * as Begin, BeginPass, CommitChanges as needed, EndPass, End, with begun_ and activePass_ guarding
 * the order. Begin saves the device states the technique will overwrite and End puts them back,
 * unless the flags say otherwise.
 */
#include "platform/gfx/D3DXEffect.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "platform/base/PathResolver.h"
#include "platform/gfx/EffectParser.h"
#include "platform/gfx/EffectStateNames.h"

namespace platform {

namespace {

// Packs four floats in r, g, b, a order into the 0xAARRGGBB layout of a D3DCOLOR, clamping each to
// 0..1 first. The red, green, blue and alpha values 1, 0.5, 0, 1 become 255, 128 (127.5 rounded
// up), 0, 255, which gives 0xFFFF8000. The caller must supply at least four floats.
std::uint32_t PackColour(const float* v) {
    const auto byte = [](float f) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f));
    };
    return (byte(v[3]) << 24) | (byte(v[0]) << 16) | (byte(v[1]) << 8) | byte(v[2]);
}

// Accepts a vector of whatever length: components it lacks become 0, alpha included, so a
// three-number colour comes out with alpha 0.
D3DCOLORVALUE ColourOf(const std::vector<float>& v) {
    D3DCOLORVALUE colour;
    colour.r = v.size() > 0 ? v[0] : 0.0f;
    colour.g = v.size() > 1 ? v[1] : 0.0f;
    colour.b = v.size() > 2 ? v[2] : 0.0f;
    colour.a = v.size() > 3 ? v[3] : 0.0f;
    return colour;
}

// The states whose parameter goes in as a float's bits or as a packed colour.
constexpr const char* kFloatBitStates[] = {"FogStart", "FogEnd", "FogDensity", "PointSize"};
constexpr const char* kColourStates[] = {"FogColor", "TextureFactor", "Ambient", "BorderColor"};

// Compares by looking the name up in the same table of pass states and matching kind and number,
// because an assignment carries the numbers and not the name. A name the table lacks matches
// nothing.
bool NamesState(const char* probe, const EffectStateAssignment& state) {
    EffectStateName name;
    return LookUpPassState(probe, name) && name.kind == state.kind && name.state == state.state;
}

}  // namespace

// What Begin saved, restored by End.
namespace {

// A map in a vector sorted by key. Begin and End run around every draw: the
// vector keeps its room from one to the next, where a map allocated each entry.
template <class Key, class Value>
class SortedTable {
public:
    // Finds the entry by binary search or inserts a default one at its sorted place, as std::map
    // does. Unlike a map's, the returned reference dies at the next insertion, so use it at once
    // and do not keep it across another lookup.
    Value& operator[](const Key& key) {
        auto at = std::lower_bound(
            entries_.begin(), entries_.end(), key,
            [](const std::pair<Key, Value>& entry, const Key& k) { return entry.first < k; });
        // lower_bound gives the first entry not less than the key, which may be the end or a
        // larger key; in both cases the key is absent and this is where it belongs.
        if (at == entries_.end() || at->first != key) {
            at = entries_.insert(at, std::pair<Key, Value>(key, Value{}));
        }
        return at->second;
    }
    // Gives 0 or 1 and does not insert, so it can be asked before operator[] to learn whether a
    // value has been saved already.
    std::size_t count(const Key& key) const {
        const auto at = std::lower_bound(
            entries_.begin(), entries_.end(), key,
            [](const std::pair<Key, Value>& entry, const Key& k) { return entry.first < k; });
        return at != entries_.end() && at->first == key ? 1 : 0;
    }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    void clear() { entries_.clear(); }

private:
    std::vector<std::pair<Key, Value>> entries_;
};

}  // namespace

// Device values as they stood at Begin, keyed by the slot they came from: stage and sampler
// entries by the pair of stage and state number, transforms by the final transform number, lights
// by light index. A slot with no entry was not read and is not restored.
struct D3DXEffect::SavedState {
    SortedTable<std::uint32_t, std::uint32_t> render;
    SortedTable<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> stage;
    SortedTable<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> sampler;
    SortedTable<std::uint32_t, std::shared_ptr<Direct3DBaseTexture9>> textures;
    SortedTable<std::uint32_t, D3DMATRIX> transforms;
    SortedTable<std::uint32_t, D3DLIGHT9> lights;
    SortedTable<std::uint32_t, bool> lightEnables;
    // Tells whether materialValue was read from the device; while false, its content means nothing
    // and RestoreStates passes over it.
    bool material = false;
    D3DMATERIAL9 materialValue;
    // Begin saved these and End has not yet put them back.
    bool held = false;

    void Clear() {
        render.clear();
        stage.clear();
        sampler.clear();
        textures.clear();  // lets the saved textures go
        transforms.clear();
        lights.clear();
        lightEnables.clear();
        material = false;
        held = false;
    }
};

// Gives every parameter a value slot at the same index, so a handle's index serves both
// source_.parameters and values_. A numeric parameter gets components times elements floats, with
// an element count of 0 treated as one: a 4x4 matrix takes 16 floats and an array of 20 such
// matrices 320. They start at zero and the initial values are laid over the front. Parameters that
// are not numeric keep an empty numbers vector, which other methods use as a test.
D3DXEffect::D3DXEffect(Direct3DDevice9& device, EffectSource source, std::unique_ptr<EffectBackend> backend)
    : device_(device), source_(std::move(source)), backend_(std::move(backend)) {
    values_.resize(source_.parameters.size());
    for (std::size_t i = 0; i < values_.size(); ++i) {
        const EffectParameter& parameter = source_.parameters[i];
        if (parameter.type.IsNumeric()) {
            values_[i].numbers.assign(
                parameter.type.Components() * std::max<std::uint32_t>(parameter.elements, 1), 0.0f);
            std::copy(parameter.initial.begin(), parameter.initial.end(), values_[i].numbers.begin());
        }
        values_[i].text = parameter.text;
    }
    // Both steps read source_, so they have to run after it has been moved into place. The tables
    // they fill are indexed by technique, pass, state and parameter position, so a change to
    // source_ after this point would put them out of step.
    ComputeUsage();
    ResolveStates();
}

// Defined here because SavedState is complete only in this source file, and destroying the pointer
// that owns one needs the complete type.
D3DXEffect::~D3DXEffect() = default;

// Searches in order and compares case-sensitively, so the first of two equal names wins. A miss
// gives 0xFFFFFFFF, which ResolveStates stores and later code compares with kNoParameter: the two
// values have to stay the same.
std::uint32_t D3DXEffect::ParameterNumber(const std::string& name) const {
    for (std::size_t i = 0; i < source_.parameters.size(); ++i) {
        if (source_.parameters[i].name == name) {
            return static_cast<std::uint32_t>(i);
        }
    }
    return 0xFFFFFFFFu;
}

// Finds the parameters a shader may read by scanning the tokens of its function and of the
// functions reachable from it. An identifier spelled like a parameter counts as a use, whatever
// its role in the body, so the answer leans towards too many parameters. The result has one flag
// per parameter.
std::vector<bool> D3DXEffect::ReachableFrom(const std::string& function) const {
    std::vector<bool> reached(source_.parameters.size(), false);
    for (const EffectFunction* found : source_.ReachableFunctions(function)) {
        for (const EffectToken& token : found->body) {
            if (token.kind != EffectTokenKind::Identifier) {
                continue;
            }
            const std::uint32_t number = ParameterNumber(token.text);
            if (number != 0xFFFFFFFFu) {
                reached[number] = true;
            }
        }
    }
    // A sampler brings its texture.
    for (std::size_t i = 0; i < reached.size(); ++i) {
        // Shader code names the sampler, while the texture is named only in the sampler's
        // declaration, so the token scan alone could miss it.
        if (reached[i] && !source_.parameters[i].samplerTexture.empty()) {
            const std::uint32_t texture = ParameterNumber(source_.parameters[i].samplerTexture);
            if (texture != 0xFFFFFFFFu) {
                reached[texture] = true;
            }
        }
    }
    return reached;
}

// Fills two tables: samplerSlots_ by technique and pass, and used_ by technique and parameter. The
// second gathers parameters from three places: those assigned to states, those the shader
// functions reach, and those passed as arguments where a pass names its shader.
void D3DXEffect::ComputeUsage() {
    samplerSlots_.assign(source_.techniques.size(), {});
    for (std::size_t t = 0; t < source_.techniques.size(); ++t) {
        for (std::size_t p = 0; p < source_.techniques[t].passes.size(); ++p) {
            samplerSlots_[t].push_back(
                ComputeSamplerSlots(static_cast<std::uint32_t>(t), static_cast<std::uint32_t>(p)));
        }
    }
    used_.assign(source_.techniques.size(), std::vector<bool>(source_.parameters.size(), false));
    for (std::size_t t = 0; t < source_.techniques.size(); ++t) {
        std::vector<bool>& used = used_[t];
        // Marks a parameter and, if it is a sampler, its texture as well. Names that match no
        // parameter are passed over, since argument tokens may be other identifiers.
        const auto mark = [&](const std::string& name) {
            const std::uint32_t number = ParameterNumber(name);
            if (number == 0xFFFFFFFFu) {
                return;
            }
            used[number] = true;
            const std::string& texture = source_.parameters[number].samplerTexture;
            if (!texture.empty() && ParameterNumber(texture) != 0xFFFFFFFFu) {
                used[ParameterNumber(texture)] = true;
            }
        };
        for (const EffectPass& pass : source_.techniques[t].passes) {
            for (const EffectStateAssignment& state : pass.states) {
                if (!state.parameter.empty()) {
                    mark(state.parameter);
                }
                if (state.shader.present) {
                    const std::vector<bool> reached = ReachableFrom(state.shader.function);
                    for (std::size_t p = 0; p < reached.size(); ++p) {
                        used[p] = used[p] || reached[p];
                    }
                    // Arguments are written in the pass and not in a function body, so
                    // ReachableFrom does not see them and their identifiers are marked here.
                    for (const auto& argument : state.shader.arguments) {
                        for (const EffectToken& token : argument) {
                            if (token.kind == EffectTokenKind::Identifier) {
                                mark(token.text);
                            }
                        }
                    }
                }
            }
        }
    }
}

// Turns names into numbers ahead of drawing. samplerTextures_ maps a sampler parameter to its
// texture parameter, and resolved_ holds one entry per state assignment, in the same technique,
// pass and state order as source_.
void D3DXEffect::ResolveStates() {
    samplerTextures_.assign(source_.parameters.size(), kNoParameter);
    for (std::size_t i = 0; i < source_.parameters.size(); ++i) {
        if (!source_.parameters[i].samplerTexture.empty()) {
            samplerTextures_[i] = ParameterNumber(source_.parameters[i].samplerTexture);
        }
    }
    resolved_.assign(source_.techniques.size(), {});
    for (std::size_t t = 0; t < source_.techniques.size(); ++t) {
        for (const EffectPass& pass : source_.techniques[t].passes) {
            std::vector<ResolvedState>& states = resolved_[t].emplace_back();
            for (const EffectStateAssignment& state : pass.states) {
                // An entry is added even for a state that reads no parameter, since SaveStates and
                // ApplyPassStates use one index for both the state list and this one.
                ResolvedState& resolved = states.emplace_back();
                if (!state.parameter.empty()) {
                    resolved.parameter = ParameterNumber(state.parameter);
                }
                const auto named = [&](const auto& probes) {
                    return std::any_of(std::begin(probes), std::end(probes),
                                       [&](const char* probe) { return NamesState(probe, state); });
                };
                // The form settles how ApplyState turns a parameter into the 32-bit value the
                // device takes. States in neither list keep the default form and go through the
                // integer conversion there.
                if (named(kFloatBitStates)) {
                    resolved.form = StateValueForm::FloatBits;
                } else if (named(kColourStates)) {
                    resolved.form = StateValueForm::Colour;
                }
            }
        }
    }
}

HRESULT D3DXEffect::GetDesc(D3DXEFFECT_DESC& desc) const {
    desc.Parameters = static_cast<std::uint32_t>(source_.parameters.size());
    desc.Techniques = static_cast<std::uint32_t>(source_.techniques.size());
    desc.Functions = static_cast<std::uint32_t>(source_.functions.size());
    return D3D_OK;
}

HRESULT D3DXEffect::GetParameterDesc(D3DXHANDLE parameter, D3DXPARAMETER_DESC& desc) const {
    if (!ValidHandle(parameter)) {
        return D3DERR_INVALIDCALL;
    }
    const EffectParameter& p = source_.parameters[static_cast<std::size_t>(parameter.index)];
    desc.Name = p.name;
    desc.Semantic = p.semantic;
    desc.Class = p.type.cls;
    desc.Type = p.type.type;
    desc.Rows = p.type.IsNumeric() ? p.type.rows : 0;
    desc.Columns = p.type.IsNumeric() ? p.type.columns : 0;
    desc.Elements = p.elements;
    desc.Annotations = static_cast<std::uint32_t>(p.annotations.size());
    return D3D_OK;
}

HRESULT D3DXEffect::GetTechniqueDesc(D3DXHANDLE technique, D3DXTECHNIQUE_DESC& desc) const {
    if (technique.index < 0 || static_cast<std::size_t>(technique.index) >= source_.techniques.size()) {
        return D3DERR_INVALIDCALL;
    }
    const EffectTechnique& t = source_.techniques[static_cast<std::size_t>(technique.index)];
    desc.Name = t.name;
    desc.Passes = static_cast<std::uint32_t>(t.passes.size());
    desc.Annotations = static_cast<std::uint32_t>(t.annotations.size());
    return D3D_OK;
}

// An index past the end gives a default handle instead of an error code, so callers can walk
// upwards until they meet one.
D3DXHANDLE D3DXEffect::GetParameter(std::uint32_t index) const {
    return index < values_.size() ? D3DXHANDLE{static_cast<std::int32_t>(index)} : D3DXHANDLE{};
}

D3DXHANDLE D3DXEffect::GetParameterByName(std::string_view name) const {
    for (std::size_t i = 0; i < source_.parameters.size(); ++i) {
        if (source_.parameters[i].name == name) {
            return D3DXHANDLE{static_cast<std::int32_t>(i)};
        }
    }
    return {};
}

// Semantics are compared without regard to case, unlike parameter names. Parameters with no
// semantic are skipped first, so that an empty search string does not match them; the first match
// wins.
D3DXHANDLE D3DXEffect::GetParameterBySemantic(std::string_view semantic) const {
    for (std::size_t i = 0; i < source_.parameters.size(); ++i) {
        if (!source_.parameters[i].semantic.empty() &&
            PathResolver::EqualsIgnoreCase(source_.parameters[i].semantic, semantic)) {
            return D3DXHANDLE{static_cast<std::int32_t>(i)};
        }
    }
    return {};
}

D3DXHANDLE D3DXEffect::GetTechnique(std::uint32_t index) const {
    return index < source_.techniques.size() ? D3DXHANDLE{static_cast<std::int32_t>(index)} : D3DXHANDLE{};
}

D3DXHANDLE D3DXEffect::GetTechniqueByName(std::string_view name) const {
    for (std::size_t i = 0; i < source_.techniques.size(); ++i) {
        if (source_.techniques[i].name == name) {
            return D3DXHANDLE{static_cast<std::int32_t>(i)};
        }
    }
    return {};
}

// Checks each pass in two stages: the shader versions against the device caps, then the backend's
// own test of the pass. The first failure ends the check with E_FAIL, and the outcome is noted to
// the backend as 0 or -1. The current technique is not changed.
HRESULT D3DXEffect::ValidateTechnique(D3DXHANDLE technique) {
    if (technique.index < 0 || static_cast<std::size_t>(technique.index) >= source_.techniques.size()) {
        return D3DERR_INVALIDCALL;
    }
    D3DCAPS9 caps;
    if (FAILED(device_.GetDeviceCaps(caps))) {
        return E_FAIL;
    }
    const auto t = static_cast<std::uint32_t>(technique.index);
    const EffectTechnique& tech = source_.techniques[t];
    for (std::uint32_t p = 0; p < tech.passes.size(); ++p) {
        for (const EffectStateAssignment& state : tech.passes[p].states) {
            if (!state.shader.present) {
                continue;
            }
            const bool vertex = state.kind == EffectStateKind::VertexShader;
            const std::uint32_t have = vertex ? caps.VertexShaderVersion : caps.PixelShaderVersion;
            const std::uint32_t want = vertex ? D3DVS_VERSION(state.shader.major, state.shader.minor)
                                              : D3DPS_VERSION(state.shader.major, state.shader.minor);
            // The high half of a version word tells vertex from pixel shaders; the low half is
            // major times 256 plus minor and orders the versions. A 3.0 shader wants 0x0300, so a
            // device reporting 2.0, 0x0200, is refused.
            if ((have & 0xFFFFu) < (want & 0xFFFFu)) {
                backend_->Note("ValidateTechnique", technique.index, -1);
                return E_FAIL;
            }
        }
        std::string error;
        // A pass without shaders needs nothing from the backend and skips this test.
        if (PassHasShaders(tech.passes[p]) && !backend_->ValidatePass(*this, t, p, error)) {
            backend_->Note("ValidateTechnique", technique.index, -1);
            return E_FAIL;
        }
    }
    backend_->Note("ValidateTechnique", technique.index, 0);
    return D3D_OK;
}

// Searches from the technique after the given one, so an index of -1 starts at technique 0, and
// passing back the handle found continues the walk. When none is left, next becomes a default
// handle. Each candidate goes through the full ValidateTechnique, backend test included.
HRESULT D3DXEffect::FindNextValidTechnique(D3DXHANDLE after, D3DXHANDLE& next) {
    for (std::int32_t t = after.index + 1; t < static_cast<std::int32_t>(source_.techniques.size()); ++t) {
        if (SUCCEEDED(ValidateTechnique(D3DXHANDLE{t}))) {
            next = D3DXHANDLE{t};
            return D3D_OK;
        }
    }
    next = D3DXHANDLE{};
    return E_FAIL;
}

// Refused between Begin and End, because BeginPass, CommitChanges and EndPass look up the open
// pass through current_; switching midway would pair the pass number with another technique's
// passes. It does not check that the device can run the technique.
HRESULT D3DXEffect::SetTechnique(D3DXHANDLE technique) {
    if (begun_ || technique.index < 0 ||
        static_cast<std::size_t>(technique.index) >= source_.techniques.size()) {
        return D3DERR_INVALIDCALL;
    }
    current_ = technique.index;
    backend_->Note("SetTechnique", technique.index, 0);
    return D3D_OK;
}

// Reads the table built by ComputeUsage. A bad handle of either sort answers false, the same as an
// unused parameter.
bool D3DXEffect::IsParameterUsed(D3DXHANDLE parameter, D3DXHANDLE technique) const {
    if (!ValidHandle(parameter) || technique.index < 0 ||
        static_cast<std::size_t>(technique.index) >= used_.size()) {
        return false;
    }
    return used_[static_cast<std::size_t>(technique.index)][static_cast<std::size_t>(parameter.index)];
}

// Common path of the numeric setters; count is in floats, also for matrices. Input longer than the
// parameter is cut off and shorter input leaves the remaining numbers as they were, and both
// return D3D_OK. Only a bad handle or an unsuitable parameter type is refused.
HRESULT D3DXEffect::SetNumbers(D3DXHANDLE parameter, const float* values, std::size_t count, bool matrix) {
    if (!ValidHandle(parameter)) {
        return D3DERR_INVALIDCALL;
    }
    const EffectParameter& p = source_.parameters[static_cast<std::size_t>(parameter.index)];
    std::vector<float>& numbers = values_[static_cast<std::size_t>(parameter.index)].numbers;
    if (!p.type.IsNumeric()) {
        return D3DERR_INVALIDCALL;
    }
    if (matrix) {
        // Each 4x4 matrix fills the parameter's rows x columns corner.
        if (p.type.cls != D3DXPC_MATRIX_ROWS && p.type.cls != D3DXPC_MATRIX_COLUMNS) {
            return D3DERR_INVALIDCALL;
        }
        const std::size_t per = p.type.Components();
        // Counts whole matrices: input floats by 16, storage by the parameter's own size. Four
        // matrices (64 floats) given to an array of three 4x3 matrices (36 floats, 12 each) give
        // min(4, 3) = 3, and the fourth is ignored.
        const std::size_t matrices = std::min<std::size_t>(count / 16, numbers.size() / per);
        for (std::size_t k = 0; k < matrices; ++k) {
            for (std::uint32_t r = 0; r < p.type.rows; ++r) {
                for (std::uint32_t c = 0; c < p.type.columns; ++c) {
                    // The source steps in 4x4 blocks and the target is packed tightly. For a 4x3
                    // parameter, matrix 1, row 1, column 2 goes from values[16 + 4 + 2] =
                    // values[22] to numbers[12 + 3 + 2] = numbers[17].
                    numbers[k * per + r * p.type.columns + c] = values[k * 16 + r * 4 + c];
                }
            }
        }
        return D3D_OK;
    }
    // Plain numbers are copied in storage order with no reshaping. Setting one float on a
    // four-component vector changes its first component and leaves the other three.
    std::copy_n(values, std::min(count, numbers.size()), numbers.begin());
    return D3D_OK;
}

HRESULT D3DXEffect::SetFloat(D3DXHANDLE parameter, float value) {
    return SetNumbers(parameter, &value, 1, false);
}

// Reads the first number of whatever numeric parameter it is given. The empty test is what turns
// away textures, strings and the like, which have no numbers.
HRESULT D3DXEffect::GetFloat(D3DXHANDLE parameter, float& value) const {
    if (!ValidHandle(parameter) || values_[static_cast<std::size_t>(parameter.index)].numbers.empty()) {
        return D3DERR_INVALIDCALL;
    }
    value = values_[static_cast<std::size_t>(parameter.index)].numbers[0];
    return D3D_OK;
}

// Numeric parameters are held as floats whatever their declared type, so integers are kept exactly
// up to 2^24 (16777216) in size and rounded to the nearest float above that.
HRESULT D3DXEffect::SetInt(D3DXHANDLE parameter, std::int32_t value) {
    const float f = static_cast<float>(value);
    return SetNumbers(parameter, &f, 1, false);
}

HRESULT D3DXEffect::GetInt(D3DXHANDLE parameter, std::int32_t& value) const {
    float f = 0.0f;
    if (const HRESULT result = GetFloat(parameter, f); FAILED(result)) {
        return result;
    }
    // Cuts the fraction off towards zero, so 2.7 gives 2 and -2.7 gives -2. Converting a NaN or a
    // float outside the int32 range is undefined in C++, so those read as 0, and the call still
    // succeeds; the limit of 2.0e9 lies just inside that range.
    value = std::isfinite(f) && std::fabs(f) < 2.0e9f ? static_cast<std::int32_t>(f) : 0;
    return D3D_OK;
}

HRESULT D3DXEffect::SetBool(D3DXHANDLE parameter, bool value) {
    const float f = value ? 1.0f : 0.0f;
    return SetNumbers(parameter, &f, 1, false);
}

HRESULT D3DXEffect::SetVector(D3DXHANDLE parameter, const D3DXVECTOR4& value) {
    const float v[4] = {value.x, value.y, value.z, value.w};
    return SetNumbers(parameter, v, 4, false);
}

// Goes through GetFloatArray, which pads with zeros: a three-component parameter comes back with w
// = 0. On failure the caller's vector is left alone.
HRESULT D3DXEffect::GetVector(D3DXHANDLE parameter, D3DXVECTOR4& value) const {
    float v[4] = {};
    if (const HRESULT result = GetFloatArray(parameter, v, 4); FAILED(result)) {
        return result;
    }
    value = D3DXVECTOR4(v[0], v[1], v[2], v[3]);
    return D3D_OK;
}

HRESULT D3DXEffect::SetMatrix(D3DXHANDLE parameter, const D3DXMATRIX& value) {
    return SetNumbers(parameter, &value.m[0][0], 16, true);
}

// The reverse of SetMatrix: spreads the packed rows x columns numbers over the corner of a 4x4
// matrix, and the rest stays as D3DXMATRIX{} sets it. For an array it reads the first element. A
// refused call leaves the output untouched.
HRESULT D3DXEffect::GetMatrix(D3DXHANDLE parameter, D3DXMATRIX& value) const {
    if (!ValidHandle(parameter)) {
        return D3DERR_INVALIDCALL;
    }
    const EffectParameter& p = source_.parameters[static_cast<std::size_t>(parameter.index)];
    if (p.type.cls != D3DXPC_MATRIX_ROWS && p.type.cls != D3DXPC_MATRIX_COLUMNS) {
        return D3DERR_INVALIDCALL;
    }
    value = D3DXMATRIX{};
    const std::vector<float>& numbers = values_[static_cast<std::size_t>(parameter.index)].numbers;
    for (std::uint32_t r = 0; r < p.type.rows; ++r) {
        for (std::uint32_t c = 0; c < p.type.columns; ++c) {
            value.m[r][c] = numbers[r * p.type.columns + c];
        }
    }
    return D3D_OK;
}

// Copies the matrices into one run of floats first, since SetNumbers steps through its input 16
// floats at a time and this holds whatever the size of a D3DXMATRIX object. A null pointer is
// accepted when count is 0, and nothing is then changed.
HRESULT D3DXEffect::SetMatrixArray(D3DXHANDLE parameter, const D3DXMATRIX* values, std::uint32_t count) {
    if (values == nullptr && count > 0) {
        return D3DERR_INVALIDCALL;
    }
    std::vector<float> flat(static_cast<std::size_t>(count) * 16);
    for (std::uint32_t k = 0; k < count; ++k) {
        std::memcpy(&flat[k * 16], &values[k].m[0][0], 16 * sizeof(float));
    }
    return SetNumbers(parameter, flat.data(), flat.size(), true);
}

// Takes floats in the parameter's packed layout. For a 4x3 matrix that is 12 floats per element,
// where SetMatrixArray takes full 4x4 matrices and drops the fourth column.
HRESULT D3DXEffect::SetFloatArray(D3DXHANDLE parameter, const float* values, std::uint32_t count) {
    if (values == nullptr && count > 0) {
        return D3DERR_INVALIDCALL;
    }
    return SetNumbers(parameter, values, count, false);
}

// Fills the whole output whatever the parameter's size: numbers past its end read as 0. Asking for
// four floats of a two-component parameter gives x, y, 0, 0.
HRESULT D3DXEffect::GetFloatArray(D3DXHANDLE parameter, float* values, std::uint32_t count) const {
    if (!ValidHandle(parameter) || (values == nullptr && count > 0)) {
        return D3DERR_INVALIDCALL;
    }
    const std::vector<float>& numbers = values_[static_cast<std::size_t>(parameter.index)].numbers;
    if (numbers.empty()) {
        return D3DERR_INVALIDCALL;
    }
    std::fill_n(values, count, 0.0f);
    std::copy_n(numbers.begin(), std::min<std::size_t>(count, numbers.size()), values);
    return D3D_OK;
}

// The effect shares ownership, so the texture stays alive until it is replaced here or the effect
// goes. The device does not see it before the next BeginPass or CommitChanges. A null pointer is
// stored like a texture and leads to an empty stage.
HRESULT D3DXEffect::SetTexture(D3DXHANDLE parameter, std::shared_ptr<Direct3DBaseTexture9> texture) {
    if (!ValidHandle(parameter) ||
        !source_.parameters[static_cast<std::size_t>(parameter.index)].type.IsTexture()) {
        return D3DERR_INVALIDCALL;
    }
    values_[static_cast<std::size_t>(parameter.index)].texture = std::move(texture);
    return D3D_OK;
}

HRESULT D3DXEffect::GetTexture(D3DXHANDLE parameter, std::shared_ptr<Direct3DBaseTexture9>& texture) const {
    if (!ValidHandle(parameter) ||
        !source_.parameters[static_cast<std::size_t>(parameter.index)].type.IsTexture()) {
        return D3DERR_INVALIDCALL;
    }
    texture = values_[static_cast<std::size_t>(parameter.index)].texture;
    return D3D_OK;
}

HRESULT D3DXEffect::SetString(D3DXHANDLE parameter, std::string_view value) {
    if (!ValidHandle(parameter) ||
        source_.parameters[static_cast<std::size_t>(parameter.index)].type.type != D3DXPT_STRING) {
        return D3DERR_INVALIDCALL;
    }
    values_[static_cast<std::size_t>(parameter.index)].text = value;
    return D3D_OK;
}

HRESULT D3DXEffect::GetString(D3DXHANDLE parameter, std::string& value) const {
    if (!ValidHandle(parameter) ||
        source_.parameters[static_cast<std::size_t>(parameter.index)].type.type != D3DXPT_STRING) {
        return D3DERR_INVALIDCALL;
    }
    value = values_[static_cast<std::size_t>(parameter.index)].text;
    return D3D_OK;
}

// Decides whether the backend takes part in a pass. BeginPass, CommitChanges and EndPass put the
// same question to the same pass, which keeps the backend's begin and end calls paired.
bool D3DXEffect::PassHasShaders(const EffectPass& pass) const {
    return std::any_of(pass.states.begin(), pass.states.end(),
                       [](const EffectStateAssignment& state) { return state.shader.present; });
}

// Returns a reference into the table ComputeUsage built, which costs no search or allocation while
// drawing. Numbers out of range get a shared empty list, so callers can loop over the result
// without a check.
const std::vector<EffectSamplerSlot>& D3DXEffect::SamplerSlots(std::uint32_t technique,
                                                               std::uint32_t pass) const {
    static const std::vector<EffectSamplerSlot> kNone;
    if (technique >= samplerSlots_.size() || pass >= samplerSlots_[technique].size()) {
        return kNone;
    }
    return samplerSlots_[technique][pass];
}

// Gives the samplers a pass's shaders reach their stages: 0, 1, 2 and on, in parameter order, with
// vertex and pixel shaders sharing one count. If the samplers reached are parameters 2 and 4, they
// get stages 0 and 1. After eight slots no more are given. Reordering the parameters in an effect
// can therefore move a sampler to another stage.
std::vector<EffectSamplerSlot> D3DXEffect::ComputeSamplerSlots(std::uint32_t technique,
                                                               std::uint32_t pass) const {
    std::vector<bool> reached(source_.parameters.size(), false);
    for (const EffectStateAssignment& state : source_.techniques[technique].passes[pass].states) {
        if (state.shader.present) {
            const std::vector<bool> more = ReachableFrom(state.shader.function);
            for (std::size_t i = 0; i < more.size(); ++i) {
                reached[i] = reached[i] || more[i];
            }
        }
    }
    std::vector<EffectSamplerSlot> slots;
    for (std::size_t i = 0; i < reached.size(); ++i) {
        if (reached[i] && source_.parameters[i].type.IsSampler() && slots.size() < 8) {
            slots.push_back(
                EffectSamplerSlot{static_cast<std::int32_t>(i), static_cast<std::uint32_t>(slots.size())});
        }
    }
    return slots;
}

// Reads from the device the present value of what the technique's passes will set. It has to cover
// all passes now, because after the first BeginPass the device already holds the effect's values.
// For the same reason a slot met twice may be read twice: nothing has been set in between, so both
// reads agree.
void D3DXEffect::SaveStates(const EffectTechnique& technique, std::uint32_t flags) {
    // The object stays between draws, so its tables can reuse their room; Clear empties it before
    // each new save.
    if (!saved_) {
        saved_ = std::make_unique<SavedState>();
    }
    SavedState& saved = *saved_;
    saved.Clear();
    saved.held = true;
    // Saves a stage's texture along with just those sampler states the sampler parameter will set.
    // The no-save flag drops both, which leaves the texture and filter settings of that stage as
    // the effect set them after End.
    const auto saveSampler = [&](std::int32_t parameter, std::uint32_t stage) {
        if (flags & D3DXFX_DONOTSAVESAMPLERSTATE) {
            return;
        }
        device_.GetTexture(stage, saved.textures[stage]);
        for (const EffectSamplerState& entry :
             source_.parameters[static_cast<std::size_t>(parameter)].samplerStates) {
            device_.GetSamplerState(stage, static_cast<D3DSAMPLERSTATETYPE>(entry.state),
                                    saved.sampler[{stage, entry.state}]);
        }
    };
    for (std::uint32_t p = 0; p < technique.passes.size(); ++p) {
        const std::vector<ResolvedState>& resolved = resolved_[static_cast<std::size_t>(current_)][p];
        for (std::size_t i = 0; i < technique.passes[p].states.size(); ++i) {
            const EffectStateAssignment& state = technique.passes[p].states[i];
            switch (state.kind) {
                case EffectStateKind::Render:
                    // Passes often set the same render state; asking first spares a second device
                    // read. The test must come before operator[], which would create the entry.
                    if (!saved.render.count(state.state)) {
                        device_.GetRenderState(static_cast<D3DRENDERSTATETYPE>(state.state),
                                               saved.render[state.state]);
                    }
                    break;
                case EffectStateKind::Stage:
                    device_.GetTextureStageState(state.index,
                                                 static_cast<D3DTEXTURESTAGESTATETYPE>(state.state),
                                                 saved.stage[{state.index, state.state}]);
                    break;
                case EffectStateKind::Sampler:
                    if (!(flags & D3DXFX_DONOTSAVESAMPLERSTATE)) {
                        device_.GetSamplerState(state.index, static_cast<D3DSAMPLERSTATETYPE>(state.state),
                                                saved.sampler[{state.index, state.state}]);
                    }
                    break;
                case EffectStateKind::Texture:
                    device_.GetTexture(state.index, saved.textures[state.index]);
                    break;
                case EffectStateKind::SamplerBind: {
                    const std::uint32_t sampler = resolved[i].parameter;
                    // A name that matched no parameter has nothing to save, and ApplySampler will
                    // refuse it without touching the stage.
                    if (sampler != kNoParameter) {
                        saveSampler(static_cast<std::int32_t>(sampler), state.index);
                    }
                    break;
                }
                case EffectStateKind::Transform: {
                    // The transform number is a base plus an index, and ApplyState must form the
                    // same sum or End would restore a different matrix. With D3DTS_TEXTURE0 (16)
                    // as base, index 2 gives 18, which is D3DTS_TEXTURE2.
                    const std::uint32_t which = state.state + state.index;
                    device_.GetTransform(static_cast<D3DTRANSFORMSTATETYPE>(which), saved.transforms[which]);
                    break;
                }
                case EffectStateKind::Material:
                    // The material is saved whole even if a pass sets one field of it, as the
                    // device takes and gives it as one structure.
                    saved.material = true;
                    device_.GetMaterial(saved.materialValue);
                    break;
                case EffectStateKind::LightEnable:
                    device_.GetLightEnable(state.index, saved.lightEnables[state.index]);
                    break;
                case EffectStateKind::LightField:
                    // Several assignments usually set fields of the same light, while one saved
                    // copy holds them all, so the light is read once per index. Its on or off flag
                    // is a separate device value, saved under LightEnable.
                    if (!saved.lights.count(state.index)) {
                        device_.GetLight(state.index, saved.lights[state.index]);
                    }
                    break;
                // Shaders are not saved here; the backend takes them up in BeginShaders and lets
                // them go in EndShaders.
                case EffectStateKind::VertexShader:
                case EffectStateKind::PixelShader:
                    break;
            }
        }
        // Samplers that shaders use get their stage from the slot table and not from a state
        // assignment, so the loop over states above does not meet them.
        for (const EffectSamplerSlot& slot : SamplerSlots(static_cast<std::uint32_t>(current_), p)) {
            saveSampler(slot.parameter, slot.stage);
        }
    }
}

// Writes the saved values back and empties the store. If Begin was told not to save, held is false
// and nothing is touched, so End can call this without knowing the flags.
void D3DXEffect::RestoreStates() {
    if (!saved_ || !saved_->held) {
        return;
    }
    SavedState& saved = *saved_;
    for (const auto& [state, value] : saved.render) {
        device_.SetRenderState(static_cast<D3DRENDERSTATETYPE>(state), value);
    }
    for (const auto& [key, value] : saved.stage) {
        device_.SetTextureStageState(key.first, static_cast<D3DTEXTURESTAGESTATETYPE>(key.second), value);
    }
    for (const auto& [key, value] : saved.sampler) {
        device_.SetSamplerState(key.first, static_cast<D3DSAMPLERSTATETYPE>(key.second), value);
    }
    for (const auto& [stage, texture] : saved.textures) {
        device_.SetTexture(stage, texture);
    }
    for (const auto& [which, matrix] : saved.transforms) {
        device_.SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(which), matrix);
    }
    if (saved.material) {
        device_.SetMaterial(saved.materialValue);
    }
    for (const auto& [index, light] : saved.lights) {
        device_.SetLight(index, light);
    }
    for (const auto& [index, enable] : saved.lightEnables) {
        device_.LightEnable(index, enable);
    }
    // Also resets held, so a second call does nothing, and drops the references to the saved
    // textures so they are not kept alive between draws.
    saved.Clear();
}

// Opens the current technique and reports its pass count. The device's states are read here but
// not changed; that starts with BeginPass. A second Begin before End is refused, as it would save
// the effect's own values over the caller's.
HRESULT D3DXEffect::Begin(std::uint32_t& passes, std::uint32_t flags) {
    if (begun_ || source_.techniques.empty()) {
        return D3DERR_INVALIDCALL;
    }
    const EffectTechnique& technique = source_.techniques[static_cast<std::size_t>(current_)];
    passes = static_cast<std::uint32_t>(technique.passes.size());
    if (!(flags & D3DXFX_DONOTSAVESTATE)) {
        SaveStates(technique, flags);
    }
    begun_ = true;
    backend_->Note("Begin", static_cast<std::int32_t>(passes), static_cast<std::int32_t>(flags));
    return D3D_OK;
}

// Binds a sampler's texture and its declared states to a stage. A negative number is what an
// unresolved sampler name becomes when ApplyState casts it to a signed value. The later steps run
// even after one fails, and the first failure is the one returned.
HRESULT D3DXEffect::ApplySampler(std::int32_t sampler, std::uint32_t stage) {
    if (sampler < 0) {
        return D3DERR_INVALIDCALL;
    }
    const EffectParameter& parameter = source_.parameters[static_cast<std::size_t>(sampler)];
    const std::uint32_t number = samplerTextures_[static_cast<std::size_t>(sampler)];
    // A sampler whose texture is not declared or not found clears the stage, so a texture left
    // from an earlier draw does not show through.
    HRESULT result = device_.SetTexture(stage, number != kNoParameter ? values_[number].texture : nullptr);
    for (const EffectSamplerState& entry : parameter.samplerStates) {
        const HRESULT set =
            device_.SetSamplerState(stage, static_cast<D3DSAMPLERSTATETYPE>(entry.state), entry.value);
        result = FAILED(result) ? result : set;
    }
    return result;
}

// Works in two steps: find the 32-bit value, from the parameter if there is one and otherwise the
// constant in the assignment, then send it to the device call for the state's kind. Kinds that
// take more than 32 bits, such as matrices, colours and textures, go back to the parameter itself.
HRESULT D3DXEffect::ApplyState(const EffectStateAssignment& state, const ResolvedState& resolved) {
    const std::uint32_t number = resolved.parameter;
    const std::vector<float>* numbers = number != kNoParameter ? &values_[number].numbers : nullptr;
    // The constant, or the parameter's value as the state wants it.
    std::uint32_t value = state.value;
    // A texture parameter has no numbers, so it keeps the constant here and is fetched by its own
    // case below.
    if (numbers != nullptr && !numbers->empty()) {
        if (resolved.form == StateValueForm::FloatBits) {
            // These states take a float through an integer argument, so the bits are copied, not
            // the value converted: 1.0 goes in as 0x3F800000.
            std::memcpy(&value, numbers->data(), sizeof value);
        } else if (resolved.form == StateValueForm::Colour && numbers->size() >= 4) {
            value = PackColour(numbers->data());
        } else {
            const float f = (*numbers)[0];
            // Converts to an integer without leaving the ranges in which the casts are defined.
            // Negatives pass through int32 first, so -1.0 becomes 0xFFFFFFFF, while 3.7 becomes 3;
            // NaN, infinities and values beyond the limits become 0. A colour state whose
            // parameter has fewer than four numbers also lands here and takes its first number as
            // the packed colour.
            value = std::isfinite(f) && f >= -2.0e9f && f <= 4.0e9f
                        ? (f < 0 ? static_cast<std::uint32_t>(static_cast<std::int32_t>(f))
                                 : static_cast<std::uint32_t>(f))
                        : 0;
        }
    }
    switch (state.kind) {
        case EffectStateKind::Render:
            return device_.SetRenderState(static_cast<D3DRENDERSTATETYPE>(state.state), value);
        case EffectStateKind::Stage:
            return device_.SetTextureStageState(state.index,
                                                static_cast<D3DTEXTURESTAGESTATETYPE>(state.state), value);
        case EffectStateKind::Sampler:
            return device_.SetSamplerState(state.index, static_cast<D3DSAMPLERSTATETYPE>(state.state), value);
        case EffectStateKind::Texture:
            return device_.SetTexture(state.index,
                                      number != kNoParameter ? values_[number].texture : nullptr);
        case EffectStateKind::SamplerBind:
            return ApplySampler(static_cast<std::int32_t>(number), state.index);
        case EffectStateKind::Transform: {
            D3DMATRIX matrix;
            D3DXMATRIX logical;
            GetMatrix(D3DXHANDLE{static_cast<std::int32_t>(number)}, logical);
            matrix = logical;
            return device_.SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(state.state + state.index),
                                        matrix);
        }
        case EffectStateKind::Material: {
            D3DMATERIAL9 material;
            // Reads the current material, changes one field and writes it back, since each
            // assignment covers one field. Starting from a blank material would wipe the fields
            // set by earlier assignments of the same pass.
            device_.GetMaterial(material);
            const std::vector<float> none;
            const std::vector<float>& v = numbers != nullptr ? *numbers : none;
            switch (state.state) {
                case kMatDiffuse:
                    material.Diffuse = ColourOf(v);
                    break;
                case kMatAmbient:
                    material.Ambient = ColourOf(v);
                    break;
                case kMatSpecular:
                    material.Specular = ColourOf(v);
                    break;
                case kMatEmissive:
                    material.Emissive = ColourOf(v);
                    break;
                default: {
                    float power = 0.0f;
                    if (v.empty()) {
                        // A constant power is stored as the bits of a float in the assignment's
                        // integer, so it is copied bit for bit. A parameter supplies its first
                        // number directly.
                        std::memcpy(&power, &state.value, sizeof power);
                    } else {
                        power = v[0];
                    }
                    material.Power = power;
                    break;
                }
            }
            return device_.SetMaterial(material);
        }
        case EffectStateKind::LightEnable:
            return device_.LightEnable(state.index, value != 0);
        case EffectStateKind::LightField: {
            D3DLIGHT9 light;
            // Same read, change and write as for the material, so that type, direction and colours
            // set by separate assignments add up in one light.
            device_.GetLight(state.index, light);
            const std::vector<float> none;
            const std::vector<float>& v = numbers != nullptr ? *numbers : none;
            switch (state.state) {
                case kLightType:
                    // The type uses the converted integer from above, while direction and colours
                    // take the parameter's raw floats.
                    light.Type = static_cast<D3DLIGHTTYPE>(value);
                    break;
                case kLightDirection:
                    light.Direction.x = v.size() > 0 ? v[0] : 0.0f;
                    light.Direction.y = v.size() > 1 ? v[1] : 0.0f;
                    light.Direction.z = v.size() > 2 ? v[2] : 0.0f;
                    break;
                case kLightDiffuse:
                    light.Diffuse = ColourOf(v);
                    break;
                case kLightSpecular:
                    light.Specular = ColourOf(v);
                    break;
                default:
                    light.Ambient = ColourOf(v);
                    break;
            }
            return device_.SetLight(state.index, light);
        }
        // Nothing to do at this point: BeginPass hands the pass's shaders to the backend after its
        // states are set.
        case EffectStateKind::VertexShader:
        case EffectStateKind::PixelShader:
            return D3D_OK;
    }
    return D3D_OK;
}

// Applies the assignments in the order written, so a later one to the same state wins. A failure
// does not stop the rest; the first one is returned. With parametersOnly set, constants are
// skipped, as they cannot have changed since BeginPass.
HRESULT D3DXEffect::ApplyPassStates(std::uint32_t pass, bool parametersOnly) {
    const auto technique = static_cast<std::size_t>(current_);
    const std::vector<EffectStateAssignment>& states = source_.techniques[technique].passes[pass].states;
    const std::vector<ResolvedState>& resolved = resolved_[technique][pass];
    HRESULT result = D3D_OK;
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (parametersOnly && states[i].parameter.empty()) {
            continue;
        }
        const HRESULT applied = ApplyState(states[i], resolved[i]);
        if (FAILED(applied) && SUCCEEDED(result)) {
            result = applied;
        }
    }
    return result;
}

// Opens a pass of the current technique: states first, then the shader samplers, then the shaders.
// It needs an open Begin and no other pass open.
HRESULT D3DXEffect::BeginPass(std::uint32_t pass) {
    const EffectTechnique& technique = source_.techniques[static_cast<std::size_t>(current_)];
    if (!begun_ || activePass_ >= 0 || pass >= technique.passes.size()) {
        return D3DERR_INVALIDCALL;
    }
    backend_->Note("BeginPass", static_cast<std::int32_t>(pass), 0);
    // Set before anything is applied, so the pass counts as open even when this call returns a
    // failure. EndPass or End is still needed then before another pass can begin.
    activePass_ = static_cast<std::int32_t>(pass);
    HRESULT result = ApplyPassStates(pass, false);
    if (PassHasShaders(technique.passes[pass])) {
        // Runs after the states, so where a state and a shader sampler use the same stage, the
        // sampler's texture and settings win.
        for (const EffectSamplerSlot& slot : SamplerSlots(static_cast<std::uint32_t>(current_), pass)) {
            ApplySampler(slot.parameter, slot.stage);
        }
        // Called even if a state failed, because EndPass calls EndShaders for a shader pass
        // whatever happened here. CommitShaders below is skipped after a failure.
        const HRESULT shaders = backend_->BeginShaders(*this, static_cast<std::uint32_t>(current_), pass);
        result = FAILED(result) ? result : shaders;
        if (SUCCEEDED(result)) {
            result = backend_->CommitShaders(*this, static_cast<std::uint32_t>(current_), pass);
        }
    }
    return result;
}

// Sends parameter changes made since BeginPass to the device while the pass stays open; without it
// a new value waits for the next BeginPass. The return value is the backend's result for shader
// passes and D3D_OK for others.
HRESULT D3DXEffect::CommitChanges() {
    if (activePass_ < 0) {
        return D3DERR_INVALIDCALL;
    }
    backend_->Note("CommitChanges", activePass_, 0);
    const auto pass = static_cast<std::uint32_t>(activePass_);
    const EffectPass& effectPass = source_.techniques[static_cast<std::size_t>(current_)].passes[pass];
    // Only the states that read parameters can have changed.
    ApplyPassStates(pass, true);
    if (PassHasShaders(effectPass)) {
        // Setters do not record which textures changed, so all the pass's sampler slots are bound
        // again.
        for (const EffectSamplerSlot& slot : SamplerSlots(static_cast<std::uint32_t>(current_), pass)) {
            ApplySampler(slot.parameter, slot.stage);
        }
        return backend_->CommitShaders(*this, static_cast<std::uint32_t>(current_), pass);
    }
    return D3D_OK;
}

// Lets the shaders go and marks no pass as open. The device states the pass set stay in force
// until End restores them or another pass overwrites them.
HRESULT D3DXEffect::EndPass() {
    if (activePass_ < 0) {
        return D3DERR_INVALIDCALL;
    }
    backend_->Note("EndPass", activePass_, 0);
    const EffectPass& pass =
        source_.techniques[static_cast<std::size_t>(current_)].passes[static_cast<std::size_t>(activePass_)];
    if (PassHasShaders(pass)) {
        backend_->EndShaders();
    }
    activePass_ = -1;
    return D3D_OK;
}

// Closes a pass left open, so that the backend releases its shaders before the saved states go
// back. Clearing begun_ allows SetTechnique and the next Begin again.
HRESULT D3DXEffect::End() {
    if (!begun_) {
        return D3DERR_INVALIDCALL;
    }
    if (activePass_ >= 0) {
        EndPass();
    }
    RestoreStates();
    begun_ = false;
    backend_->Note("End", 0, 0);
    return D3D_OK;
}

// Passed on to the backend alone. Parameter values stay as they are, including the references to
// textures set by SetTexture.
HRESULT D3DXEffect::OnLostDevice() {
    backend_->Note("OnLostDevice", 0, 0);
    backend_->OnLostDevice();
    return D3D_OK;
}

HRESULT D3DXEffect::OnResetDevice() {
    backend_->Note("OnResetDevice", 0, 0);
    backend_->OnResetDevice();
    return D3D_OK;
}

// Builds an effect from source text in three steps: parse, ask the device for a backend,
// construct. The effect passed in is released first, so on a failure the caller holds null and not
// the old effect. For an empty source or a missing backend, errors gets a message in the
// file(line,column) form.
HRESULT D3DXCreateEffect(Direct3DDevice9& device, const void* data, std::size_t size,
                         std::string_view fileName, std::unique_ptr<D3DXEffect>& effect,
                         std::string& errors) {
    effect.reset();
    errors.clear();
    if (data == nullptr || size == 0) {
        errors = std::string(fileName) + "(1,1): empty effect";
        return D3DERR_INVALIDCALL;
    }
    EffectSource source;
    // The text is passed with its length, so the data needs no terminating zero.
    if (!ParseEffect(std::string_view(static_cast<const char*>(data), size), fileName, source, errors)) {
        return D3DXERR_INVALIDDATA;
    }
    std::unique_ptr<EffectBackend> backend = device.CreateEffectBackend();
    if (!backend) {
        errors = std::string(fileName) + "(1,1): this device runs no effects";
        return E_FAIL;
    }
    // Has to come before the next line, which moves both the source and the backend away.
    backend->Note("D3DXCreateEffect", static_cast<std::int32_t>(source.techniques.size()),
                  static_cast<std::int32_t>(source.parameters.size()));
    effect = std::make_unique<D3DXEffect>(device, std::move(source), std::move(backend));
    return D3D_OK;
}

}  // namespace platform
