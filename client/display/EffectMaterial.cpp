/*
 * Loads D3DX effects, ties their parameters to engine values by semantic, and draws items through
 * their passes. The constructor finds the file's bytes, creates the effect, then runs
 * ReadSemantics and ResolveTextures in that order, since the second needs the handles, used_ flags
 * and texture counts of the first. For drawing, RenderSeries has SetDrawParameters load an item's
 * values before a callback issues its geometry. SetVector, SetFloat and SetMatrix skip a semantic
 * that the chosen technique doesn't use. All materials share one file cache and one set of
 * defaults, which live from the first material to the last.
 */
#include "client/display/EffectMaterial.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "client/display/DisplaySystem.h"
#include "client/display/EffectMaterialManager.h"
#include "client/display/TextureManager.h"
#include "core/ClientMessageLog.h"
#include "platform/base/PathResolver.h"
#include "platform/base/RandomGenerator.h"
#include "platform/base/WholeFile.h"
#include "platform/gfx/D3DResultName.h"
#include "platform/gfx/EffectParser.h"
#include "platform/gfx/Math.h"

namespace client {

using namespace platform;

namespace {

// Both shared objects are counted by hand: the constructor creates and counts them, and the
// destructor of the last material frees them. Pointers from TheEffectDefaults and
// TheEffectFileCache are null while no material exists and must not be kept beyond the last one.
std::unique_ptr<EffectDefaults> gDefaults;
std::unique_ptr<EffectFileCache> gCache;
// Kept apart from the cache so that it survives it. Set it before the first material is created,
// because Preload resolves the folder once for each cache.
std::string gBaseFolder;

constexpr const char* kEffectFolder = "Assets\\Effects\\";

struct SemanticRow {
    const char* name;
    char kind;  // 'm' matrix, 'v' vector, 's' scalar, 'o' object
};

// The row number is the kSem index, which parameters_ and used_ share, so a row moved without its
// constant sends values to the wrong parameter. The eight loadtexture rows must stay together and
// in order, as must the two effecttexture rows: code adds a texture number to the first index, so
// kSemLoadTexture0 + 3 must be loadtexture3.
constexpr SemanticRow kSemantics[kSemanticCount] = {
    {"world", 'm'},
    {"view", 'm'},
    {"projection", 'm'},
    {"worldview", 'm'},
    {"worldviewprojection", 'm'},
    {"materialambient", 'v'},
    {"materialdiffuse", 'v'},
    {"materialspecular", 'v'},
    {"materialpower", 's'},
    {"materialemissive", 'v'},
    {"lightdirection", 'v'},
    {"lightdirectiontransformed", 'v'},
    {"lightdiffuse", 'v'},
    {"lightambient", 'v'},
    {"lightspecular", 'v'},
    {"fogcolour", 'v'},
    {"fogdensity", 's'},
    {"highlightcolour", 'v'},
    {"frommidnight", 's'},
    {"distfromcam", 's'},
    {"effecttexture0", 'o'},
    {"effecttexture1", 'o'},
    {"loadtexture0", 'o'},
    {"loadtexture1", 'o'},
    {"loadtexture2", 'o'},
    {"loadtexture3", 'o'},
    {"loadtexture4", 'o'},
    {"loadtexture5", 'o'},
    {"loadtexture6", 'o'},
    {"loadtexture7", 'o'},
    {"friendly", 'o'},
    {"time", 's'},
    {"envmapid", 's'},
    {"envmaptex", 'o'},
    {"random", 's'},
    {"camerapos", 'v'},
};

std::int32_t ClassNumber(char kind) {
    switch (kind) {
        case 'm':
            return D3DXPC_MATRIX_ROWS;
        case 'v':
            return D3DXPC_VECTOR;
        case 's':
            return D3DXPC_SCALAR;
        default:
            return D3DXPC_OBJECT;
    }
}

bool ClassFits(char kind, D3DXPARAMETER_CLASS cls) {
    switch (kind) {
        case 'm':
            return cls == D3DXPC_MATRIX_ROWS || cls == D3DXPC_MATRIX_COLUMNS;
        case 'v':
            return cls == D3DXPC_VECTOR;
        case 's':
            return cls == D3DXPC_SCALAR;
        default:
            return cls == D3DXPC_OBJECT;
    }
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    return PathResolver::EqualsIgnoreCase(a, b);
}

D3DXVECTOR4 AsVector(const D3DCOLORVALUE& c) {
    return D3DXVECTOR4(c.r, c.g, c.b, c.a);
}

// Exact comparison without tolerance, alpha included, so 0.5 and 0.50001 count as different.
bool SameColours(const MaterialColours& a, const MaterialColours& b) {
    const D3DCOLORVALUE* ca[] = {&a.Diffuse, &a.Ambient, &a.Specular, &a.Emissive};
    const D3DCOLORVALUE* cb[] = {&b.Diffuse, &b.Ambient, &b.Specular, &b.Emissive};
    for (int i = 0; i < 4; ++i) {
        if (ca[i]->r != cb[i]->r || ca[i]->g != cb[i]->g || ca[i]->b != cb[i]->b || ca[i]->a != cb[i]->a) {
            return false;
        }
    }
    return a.Power == b.Power;
}

// Tolerates empty handles and a texture manager that is already gone, so a material may outlive
// it.
void ReleaseTextureUse(ResourceHandle handle) {
    if (TextureManager* textures = TheTextureManager(); textures != nullptr && !handle.IsNone()) {
        textures->ReleaseIfLoaded(handle);
    }
}

}  // namespace

MaterialColours DefaultMaterialColours() {
    MaterialColours colours;
    colours.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    colours.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    colours.Specular = {1.0f, 1.0f, 1.0f, 1.0f};
    colours.Emissive = {0.0f, 0.0f, 0.0f, 0.0f};
    colours.Power = 50.0f;
    return colours;
}

NamedFileRecord::NamedFileRecord() = default;
NamedFileRecord::~NamedFileRecord() = default;

const char* SemanticName(std::size_t index) {
    return index < kSemanticCount ? kSemantics[index].name : "";
}

void EffectDefaults::Reset() {
    // 0.577 is about 1 / sqrt(3), so three such components make nearly unit length: 3 * 0.577 *
    // 0.577 = 0.9988.
    lightDirection = D3DXVECTOR4(0.577f, 0.577f, 0.577f, 1.0f);
    lightDiffuse = D3DXVECTOR4(1.0f, 1.0f, 1.0f, 1.0f);
    lightSpecular = D3DXVECTOR4(1.0f, 1.0f, 1.0f, 1.0f);
    lightAmbient = D3DXVECTOR4(0.2f, 0.2f, 0.2f, 1.0f);
    fromMidnight = 0.4f;
    fogDensity = 0.0f;
}

EffectDefaults* TheEffectDefaults() {
    return gDefaults.get();
}

void EffectFileCache::SetBaseFolder(const std::string& folder) {
    gBaseFolder = folder;
}

// Only gathers names; FindData reads the bytes later. preloaded_ is set before the scan, so a
// missing folder isn't tried again and leaves the cache without entries.
void EffectFileCache::Preload() {
    if (preloaded_) {
        return;
    }
    preloaded_ = true;
    namespace fs = std::filesystem;
    const std::string folder = PathResolver::Resolve("Assets\\Effects", gBaseFolder);
    std::vector<std::string> names;
    std::error_code error;
    // The error_code overloads keep directory errors from throwing; an error ends the scan with
    // the names found so far.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->is_directory(error)) {
            continue;
        }
        const std::string name = it->path().filename().string();
        const std::size_t dot = name.rfind('.');
        const std::string extension = dot == std::string::npos ? "" : name.substr(dot);
        if (EqualNoCase(extension, ".fx") || EqualNoCase(extension, ".fxbin")) {
            names.push_back(name);
        }
    }
    // Name order, so which files a crowded folder drops does not depend on the file system.
    std::sort(names.begin(), names.end());
    folder_ = folder;
    for (const std::string& name : names) {
        if (entries_.size() >= kMaxEntries) {
            core::ClientMessageLog::Log(core::TheLog(), kLogEffectNotPreloaded, 0, "fx [%s] couldn't preload",
                                        name.c_str());
            continue;
        }
        Entry entry;
        entry.name = name;
        entries_.push_back(std::move(entry));
    }
}

// Takes paths that start with the effect folder, in any letter case, and looks up the rest, so
// Assets\Effects\glow.fx finds the entry glow.fx. Null stands for another folder, an unknown name,
// or a file that was unreadable or empty. The pointer leads into entries_, so it is good only
// while the cache lives and entries_ doesn't grow.
const std::vector<char>* EffectFileCache::FindData(const std::string& path) {
    namespace fs = std::filesystem;
    const std::string prefix = kEffectFolder;
    if (path.size() <= prefix.size() || !EqualNoCase(path.substr(0, prefix.size()), prefix)) {
        return nullptr;
    }
    const std::string name = path.substr(prefix.size());
    for (Entry& entry : entries_) {
        if (!EqualNoCase(entry.name, name)) {
            continue;
        }
        // Most effects are never drawn in a session: each is read when first asked for.
        if (!entry.read) {
            // Set before the attempt, so a bad file is read and logged once; later calls see the
            // empty data and return null.
            entry.read = true;
            if (!platform::ReadWholeFile((fs::path(folder_) / entry.name).string(), kEffectMaxBytes,
                                         entry.data)
                     .ok() ||
                entry.data.empty()) {
                // Swapping with an empty vector drops partial content and releases its memory,
                // which clear() need not do. Empty data is the mark of failure.
                std::vector<char>().swap(entry.data);
                core::ClientMessageLog::Log(core::TheLog(), kLogEffectNotPreloaded, 0,
                                            "fx [%s] couldn't preload", entry.name.c_str());
            }
        }
        return entry.data.empty() ? nullptr : &entry.data;
    }
    return nullptr;
}

std::size_t EffectFileCache::FindSize(const std::string& path) {
    const std::vector<char>* data = FindData(path);
    return data != nullptr ? data->size() : 0;
}

EffectFileCache* TheEffectFileCache() {
    return gCache.get();
}

EffectMaterial::EffectMaterial(Direct3DDevice9* device, const NamedFileRecord& record,
                               const std::string& technique)
    : name_(record.name),
      textures_(record.textures),
      colours_(record.colours ? *record.colours : DefaultMaterialColours()),
      effectFile_(record.fileName),
      techniqueName_(technique) {
    // Both counts go up before any early return, because the destructor lowers them even for an
    // invalid material.
    if (!gCache) {
        gCache = std::make_unique<EffectFileCache>();
        gCache->Preload();
    }
    ++gCache->useCount;
    if (!gDefaults) {
        gDefaults = std::make_unique<EffectDefaults>();
    }
    ++gDefaults->useCount;
    if (device == nullptr) {
        core::ClientMessageLog::Log(core::TheLog(), kLogEffectMaterialInvalid, 0, "[%s]", name_.c_str());
        return;
    }
    const std::vector<char>* data = gCache->FindData(effectFile_);
    if (data == nullptr) {
        // Tries the other form of the file: glow.fx becomes glow.fxbin, and so does glow without a
        // dot. effectFile_ takes the name that was found, so logs and Matches work with the file
        // really loaded.
        std::string twin = effectFile_;
        const std::size_t dot = twin.rfind('.');
        twin = (dot == std::string::npos ? twin + "." : twin.substr(0, dot + 1)) + "fxbin";
        data = gCache->FindData(twin);
        if (data != nullptr) {
            effectFile_ = twin;
        }
    }
    if (data == nullptr) {
        core::ClientMessageLog::Log(core::TheLog(), kLogEffectNoFile, 0, "[%s] - no binary or text",
                                    effectFile_.c_str());
        core::ClientMessageLog::Log(core::TheLog(), kLogEffectMaterialInvalid, 0, "[%s]", name_.c_str());
        return;
    }
    std::string errors;
    const HRESULT created =
        D3DXCreateEffect(*device, data->data(), data->size(), effectFile_, effect_, errors);
    if (FAILED(created)) {
        core::ClientMessageLog::Log(core::TheLog(), kLogEffectCreate, static_cast<std::uint32_t>(created),
                                    "[%s] returned: %s", effectFile_.c_str(), errors.c_str());
    } else if (ReadSemantics() && ResolveTextures()) {
        valid_ = true;
        return;
    }
    // effect_ can be set here while valid_ is not: creation worked but a later step failed.
    core::ClientMessageLog::Log(core::TheLog(), kLogEffectMaterialInvalid, 0, "[%s]", name_.c_str());
}

EffectMaterial::~EffectMaterial() {
    effect_.reset();
    // The material owns one use of each texture it was given.
    for (const ResourceHandle& handle : textures_) {
        ReleaseTextureUse(handle);
    }
    if (gCache && --gCache->useCount <= 0) {
        gCache.reset();
    }
    if (gDefaults && --gDefaults->useCount <= 0) {
        gDefaults.reset();
    }
}

// Walks the effect's parameters and files each handle under its semantic, then chooses a technique
// and notes which handles it uses. Fails without a usable technique or if world, view or
// projection isn't declared. Parameters with no semantic or an unknown one are passed over.
bool EffectMaterial::ReadSemantics() {
    D3DXEFFECT_DESC desc;
    effect_->GetDesc(desc);
    std::array<bool, kSemanticCount> seen{};
    for (std::uint32_t i = 0; i < desc.Parameters; ++i) {
        const D3DXHANDLE handle = effect_->GetParameter(i);
        D3DXPARAMETER_DESC parameter;
        if (FAILED(effect_->GetParameterDesc(handle, parameter)) || parameter.Semantic.empty()) {
            continue;
        }
        for (std::size_t s = 0; s < kSemanticCount; ++s) {
            if (!EqualNoCase(parameter.Semantic, kSemantics[s].name)) {
                continue;
            }
            // Counts each texture semantic once, even when it is declared twice or has the wrong
            // class. ResolveTextures compares these counts with what it could set, so a lone
            // loadtexture0 of the wrong class fails the material: expected 1, resolved 0.
            if (!seen[s]) {
                if (s >= kSemLoadTexture0 && s < kSemLoadTexture0 + 8) {
                    ++loadTextureCount_;
                } else if (s == kSemEnvMapTex) {
                    ++envMapTextureCount_;
                } else if (s == kSemEffectTexture0 || s == kSemEffectTexture1) {
                    ++effectTextureCount_;
                }
            }
            if (!ClassFits(kSemantics[s].kind, parameter.Class)) {
                core::ClientMessageLog::Log(core::TheLog(), kLogEffectClass, 0,
                                            "semantic %s not of class %-ld", parameter.Semantic.c_str(),
                                            static_cast<long>(ClassNumber(kSemantics[s].kind)));
                seen[s] = true;
                break;
            }
            if (parameters_[s]) {
                core::ClientMessageLog::Log(core::TheLog(), kLogEffectDuplicate, 0,
                                            "sematic %s duplicated; last will be used",
                                            parameter.Semantic.c_str());
            }
            parameters_[s] = handle;
            seen[s] = true;
            break;
        }
    }
    // A named technique wins if it validates; otherwise the first valid one is taken, searched
    // from the start by the empty handle. An unknown or unsupported name thus isn't an error by
    // itself.
    D3DXHANDLE chosen;
    if (!techniqueName_.empty()) {
        const D3DXHANDLE named = effect_->GetTechniqueByName(techniqueName_);
        if (named && SUCCEEDED(effect_->ValidateTechnique(named))) {
            chosen = named;
        }
    }
    HRESULT result = D3D_OK;
    if (!chosen) {
        result = effect_->FindNextValidTechnique(D3DXHANDLE{}, chosen);
    }
    if (chosen) {
        result = effect_->SetTechnique(chosen);
    }
    if (!chosen || FAILED(result)) {
        return core::ClientMessageLog::Log(core::TheLog(), kLogEffectNoTechnique,
                                           static_cast<std::uint32_t>(result), "[%s]", effectFile_.c_str());
    }
    D3DXTECHNIQUE_DESC technique;
    effect_->GetTechniqueDesc(chosen, technique);
    // From here on this holds the technique really in use, which may differ from the one asked
    // for.
    techniqueName_ = technique.Name;
    // Must follow the technique choice, since use is judged per technique. A missing handle gives
    // false, so a true flag guarantees a handle.
    for (std::size_t s = 0; s < kSemanticCount; ++s) {
        used_[s] = parameters_[s] && effect_->IsParameterUsed(parameters_[s], chosen);
    }
    // Declared is enough, used isn't required: a technique that reads only worldviewprojection
    // still needs all three in the file.
    if (!parameters_[kSemWorld] || !parameters_[kSemView] || !parameters_[kSemProjection]) {
        return core::ClientMessageLog::Log(core::TheLog(), kLogEffectNotEnoughData, 0,
                                           "[%s] - not enough data", effectFile_.c_str());
    }
    return true;
}

void EffectMaterial::SetVector(std::size_t semantic, const D3DXVECTOR4& value) {
    if (used_[semantic]) {
        effect_->SetVector(parameters_[semantic], value);
    }
}

void EffectMaterial::SetFloat(std::size_t semantic, float value) {
    if (used_[semantic]) {
        effect_->SetFloat(parameters_[semantic], value);
    }
}

void EffectMaterial::SetMatrix(std::size_t semantic, const D3DXMATRIX& value) {
    if (used_[semantic]) {
        effect_->SetMatrix(parameters_[semantic], value);
    }
}

void EffectMaterial::SetColourParameters(const MaterialColours& colours) {
    SetVector(kSemMaterialAmbient, AsVector(colours.Ambient));
    SetVector(kSemMaterialDiffuse, AsVector(colours.Diffuse));
    SetVector(kSemMaterialSpecular, AsVector(colours.Specular));
    SetVector(kSemMaterialEmissive, AsVector(colours.Emissive));
    SetFloat(kSemMaterialPower, colours.Power);
}

// Keeps colours_ in step, which Matches compares. The effect's value lasts until the next
// SetDrawParameters, which writes the colours passed to it.
void EffectMaterial::SetDiffuseColour(const D3DXVECTOR4& colour) {
    colours_.Diffuse = {colour.x, colour.y, colour.z, colour.w};
    if (effect_) {
        SetVector(kSemMaterialDiffuse, colour);
    }
}

// Sets the starting colours, then the record's textures and the environment map. Every loadtexture
// or envmaptex semantic the file declares must end up set, or the material is invalid.
bool EffectMaterial::ResolveTextures() {
    SetColourParameters(colours_);
    std::int32_t resolved = 0;
    TextureManager* textures = TheTextureManager();
    for (std::size_t i = 0; i < NamedFileRecord::kTextureCount; ++i) {
        // Texture i of the record goes to semantic loadtexture i; slots the technique ignores
        // don't count as resolved.
        const std::size_t semantic = kSemLoadTexture0 + i;
        if (textures == nullptr || !used_[semantic]) {
            continue;
        }
        const std::shared_ptr<Direct3DBaseTexture9>& texture = textures->GetTexture(textures_[i]);
        if (texture && SUCCEEDED(effect_->SetTexture(parameters_[semantic], texture))) {
            ++resolved;
        }
    }
    std::int32_t resolvedMaps = 0;
    if (parameters_[kSemEnvMapId]) {
        // The map number is the value this parameter has in the effect itself. The finite and
        // 1.0e6 checks come before the cast because converting a float outside the int32 range is
        // undefined; the fraction is cut off, so 3.7 means map 3.
        float idValue = 0.0f;
        if (FAILED(effect_->GetFloat(parameters_[kSemEnvMapId], idValue)) || !std::isfinite(idValue) ||
            std::fabs(idValue) > 1.0e6f) {
            return core::ClientMessageLog::Log(core::TheLog(), kLogEffectEnvironmentMap, 0,
                                               "[:EnvMapID] missing from file");
        }
        const auto id = static_cast<std::int32_t>(idValue);
        DisplaySystem* display = TheDisplay();
        TextureHolder* holder = display != nullptr ? display->GetEnvironmentMap(id) : nullptr;
        if (holder == nullptr) {
            return core::ClientMessageLog::Log(core::TheLog(), kLogEffectEnvironmentMap, 0,
                                               "map %-ld not loaded!", static_cast<long>(id));
        }
        if (!parameters_[kSemEnvMapTex]) {
            return core::ClientMessageLog::Log(core::TheLog(), kLogEffectEnvironmentMap, 0,
                                               "(map %-ld) [:EnvMapTex] missing from file",
                                               static_cast<long>(id));
        }
        if (holder->state != 0) {
            return core::ClientMessageLog::Log(core::TheLog(), kLogEffectEnvironmentMap, 0,
                                               "(map %-ld); get texture failed", static_cast<long>(id));
        }
        const std::shared_ptr<Direct3DBaseTexture9> cube =
            textures != nullptr ? textures->GetTexture(holder->texture) : nullptr;
        if (!cube) {
            return core::ClientMessageLog::Log(core::TheLog(), kLogEffectEnvironmentMap, 0,
                                               "(map %-ld); texture(%-ld:%-ld) unresolveable",
                                               static_cast<long>(id), static_cast<long>(holder->texture.slot),
                                               static_cast<long>(holder->texture.serial));
        }
        effect_->SetTexture(parameters_[kSemEnvMapTex], cube);
        ++resolvedMaps;
    }
    // Declared against set: if a file declares loadtexture0 and loadtexture1 but its technique
    // uses only the first, this gives expected 2, resolved 1 and fails.
    if (resolved != loadTextureCount_) {
        return core::ClientMessageLog::Log(core::TheLog(), kLogEffectTextures, 0,
                                           "[tex] expected %-ld, resolved %-ld",
                                           static_cast<long>(loadTextureCount_), static_cast<long>(resolved));
    }
    // Fails when envmaptex is declared without envmapid, as the block above was skipped: expected
    // 1, resolved 0.
    if (resolvedMaps != envMapTextureCount_) {
        return core::ClientMessageLog::Log(
            core::TheLog(), kLogEffectTextures, 0, "[env] expected %-ld, resolved %-ld",
            static_cast<long>(envMapTextureCount_), static_cast<long>(resolvedMaps));
    }
    return true;
}

// A record without colours matches whatever the colours are. Adding "bin" covers the twin found by
// the constructor: a record for glow.fx matches a material that loaded glow.fxbin. All texture
// handles must be equal.
bool EffectMaterial::Matches(const NamedFileRecord& record) const {
    if (record.colours && !SameColours(*record.colours, colours_)) {
        return false;
    }
    if (!EqualNoCase(record.fileName, effectFile_) && !EqualNoCase(record.fileName + "bin", effectFile_)) {
        return false;
    }
    if (!EqualNoCase(record.name, name_)) {
        return false;
    }
    return record.textures == textures_;
}

// Without a display, view and projection are the identity, so worldview equals world. Products run
// world, view, projection from left to right, as row vectors need.
void EffectMaterial::SetMatrices(const D3DXMATRIX& world) {
    D3DXMATRIX view;
    D3DXMATRIX projection;
    D3DXMatrixIdentity(&view);
    D3DXMatrixIdentity(&projection);
    if (const DisplaySystem* display = TheDisplay()) {
        view = display->GetCamera().View();
        projection = display->Projection();
    }
    SetMatrix(kSemWorld, world);
    SetMatrix(kSemView, view);
    SetMatrix(kSemProjection, projection);
    const D3DXMATRIX worldView = world * view;
    SetMatrix(kSemWorldView, worldView);
    SetMatrix(kSemWorldViewProjection, worldView * projection);
}

void EffectMaterial::SetLight(const D3DXVECTOR4& direction, const D3DXVECTOR4& diffuse,
                              const D3DXVECTOR4& ambient, const D3DXVECTOR4& specular) {
    SetVector(kSemLightDirection, direction);
    D3DXMATRIX view;
    D3DXMatrixIdentity(&view);
    if (const DisplaySystem* display = TheDisplay()) {
        view = display->GetCamera().View();
    }
    const D3DXMATRIX& m = view;
    // Turns the direction by the rotation part of the view alone, as a direction has no position,
    // and negates it to point towards the light: with an identity view, (0, -1, 0) becomes (0, 1,
    // 0).
    const D3DXVECTOR4 transformed(
        -(direction.x * m.m[0][0] + direction.y * m.m[1][0] + direction.z * m.m[2][0]),
        -(direction.x * m.m[0][1] + direction.y * m.m[1][1] + direction.z * m.m[2][1]),
        -(direction.x * m.m[0][2] + direction.y * m.m[1][2] + direction.z * m.m[2][2]), 1.0f);
    SetVector(kSemLightDirectionTransformed, transformed);
    SetVector(kSemLightDiffuse, diffuse);
    SetVector(kSemLightAmbient, ambient);
    SetVector(kSemLightSpecular, specular);
}

// Fog colour is taken at the object's position, the translation row of world; checking used_ first
// saves that lookup when the technique has no fog colour. Without a display it is grey.
void EffectMaterial::SetFog(const D3DXMATRIX& world) {
    if (used_[kSemFogColour]) {
        D3DXVECTOR4 fog(0.5f, 0.5f, 0.5f, 1.0f);
        if (DisplaySystem* display = TheDisplay()) {
            fog = display->FogColourAt(D3DXVECTOR3(world.m[3][0], world.m[3][1], world.m[3][2]));
        }
        effect_->SetVector(parameters_[kSemFogColour], fog);
    }
    const EffectDefaults& defaults = *gDefaults;
    SetFloat(kSemFromMidnight, defaults.fromMidnight);
    SetFloat(kSemFogDensity, defaults.fogDensity);
}

// Loads values from the shared defaults, with a green highlight. Time and camera position are set
// here and not in SetDrawParameters, so an effect that reads them needs this call before it is
// rendered. Matrices, fog and highlight are overwritten by SetDrawParameters for each item.
void EffectMaterial::SetAutoParameters(const D3DXMATRIX& world) {
    if (!effect_) {
        return;
    }
    SetMatrices(world);
    SetFog(world);
    SetVector(kSemHighlightColour, D3DXVECTOR4(0.0f, 1.0f, 0.0f, 1.0f));
    const EffectDefaults& defaults = *gDefaults;
    SetLight(defaults.lightDirection, defaults.lightDiffuse, defaults.lightAmbient, defaults.lightSpecular);
    SetFloat(kSemTime, static_cast<float>(ApplicationStopwatch().Seconds()));
    SetFloat(kSemRandom, static_cast<float>(Rand()) / 32767.0f);
    if (used_[kSemCameraPos]) {
        D3DXVECTOR3 eye;
        if (const DisplaySystem* display = TheDisplay()) {
            display->GetCameraPosition(eye);
        }
        effect_->SetVector(parameters_[kSemCameraPos], D3DXVECTOR4(eye, 1.0f));
    }
}

// Puts texture i straight on device stage i, past the effect's parameters. A stage whose handle
// isn't valid is left as it was. The first failure ends the loop with earlier stages already
// changed.
bool EffectMaterial::BindTextures() {
    if (!effect_) {
        return false;
    }
    TextureManager* textures = TheTextureManager();
    for (std::uint32_t i = 0; i < NamedFileRecord::kTextureCount; ++i) {
        if (textures == nullptr || !textures->IsValid(textures_[i])) {
            continue;
        }
        if (FAILED(effect_->GetDevice().SetTexture(i, textures->GetTexture(textures_[i])))) {
            return false;
        }
    }
    return true;
}

// Loads the values for one item, before a pass or inside an open one; the caller must then begin
// the pass or call CommitChanges before drawing.
void EffectMaterial::SetDrawParameters(const D3DXMATRIX& world, ResourceHandle effectTexture0,
                                       ResourceHandle effectTexture1, const MaterialColours& colours,
                                       std::int32_t lightMode, const std::uint32_t* highlight) {
    TextureManager* textures = TheTextureManager();
    const ResourceHandle effectTextures[2] = {effectTexture0, effectTexture1};
    for (std::size_t k = 0; k < 2; ++k) {
        const std::size_t semantic = kSemEffectTexture0 + k;
        if (effectTextures[k].IsNone() || textures == nullptr || !used_[semantic]) {
            continue;
        }
        if (const std::shared_ptr<Direct3DBaseTexture9>& texture = textures->GetTexture(effectTextures[k])) {
            effect_->SetTexture(parameters_[semantic], texture);
        }
    }
    SetColourParameters(colours);
    SetFog(world);
    D3DXVECTOR4 tint(1.0f, 1.0f, 1.0f, 1.0f);
    if (highlight != nullptr) {
        const std::uint32_t c = *highlight;
        // Bytes are alpha, red, green, blue from the top: 0x80FF0000 gives (1, 0, 0, 0.502). With
        // no highlight the tint is opaque white.
        tint = D3DXVECTOR4(
            static_cast<float>((c >> 16) & 0xFF) / 255.0f, static_cast<float>((c >> 8) & 0xFF) / 255.0f,
            static_cast<float>(c & 0xFF) / 255.0f, static_cast<float>((c >> 24) & 0xFF) / 255.0f);
    }
    SetVector(kSemHighlightColour, tint);
    // 0 is a fixed light and 1 the shared defaults; any other value sends no light, so the values
    // of the previous call stay.
    if (lightMode == 0) {
        SetLight(D3DXVECTOR4(0.577f, -0.577f, 0.577f, 1.0f), D3DXVECTOR4(1.0f, 1.0f, 1.0f, 1.0f),
                 D3DXVECTOR4(0.45f, 0.45f, 0.55f, 1.0f), D3DXVECTOR4(1.0f, 1.0f, 1.0f, 1.0f));
    } else if (lightMode == 1) {
        const EffectDefaults& defaults = *gDefaults;
        SetLight(defaults.lightDirection, defaults.lightDiffuse, defaults.lightAmbient,
                 defaults.lightSpecular);
    }
    SetFloat(kSemRandom, static_cast<float>(Rand()) / 32767.0f);
    SetMatrices(world);
}

bool EffectMaterial::RenderFailed(HRESULT result) {
    return core::ClientMessageLog::Log(core::TheLog(), kLogEffectPassFailed,
                                       static_cast<std::uint32_t>(result), "<RenderFail error %s",
                                       D3DResultName(result));
}

bool EffectMaterial::Render(const D3DXMATRIX& world, ResourceHandle effectTexture0,
                            ResourceHandle effectTexture1, const MaterialColours& colours,
                            std::int32_t lightMode, const std::uint32_t* highlight,
                            EffectDrawCallback callback, void* data) {
    const EffectSeriesItem item{&world, data};
    return RenderSeries(std::span<const EffectSeriesItem>(&item, 1), effectTexture0, effectTexture1, colours,
                        lightMode, highlight, callback);
}

// With one pass, the whole series runs inside a single Begin and End: three items make one Begin,
// one BeginPass and two CommitChanges. With two passes, the same items make three Begin and End
// pairs and six callbacks. An error stops the series; items before it have already been drawn.
bool EffectMaterial::RenderSeries(std::span<const EffectSeriesItem> items, ResourceHandle effectTexture0,
                                  ResourceHandle effectTexture1, const MaterialColours& colours,
                                  std::int32_t lightMode, const std::uint32_t* highlight,
                                  EffectDrawCallback callback) {
    if (!effect_) {
        return false;
    }
    std::size_t next = 0;
    while (next < items.size()) {
        // next moves on at once, so even a technique with zero passes reaches the end of the
        // series.
        const EffectSeriesItem& first = items[next++];
        // Must come before BeginPass, which sends the parameter values to the device.
        SetDrawParameters(*first.world, effectTexture0, effectTexture1, colours, lightMode, highlight);
        std::uint32_t passes = 0;
        if (const HRESULT result = effect_->Begin(passes, 0); FAILED(result)) {
            return RenderFailed(result);
        }
        for (std::uint32_t pass = 0; pass < passes; ++pass) {
            // Begin has succeeded by now, so a failure has to call End before leaving.
            if (const HRESULT result = effect_->BeginPass(pass); FAILED(result)) {
                effect_->End();
                return RenderFailed(result);
            }
            if (callback != nullptr) {
                callback(first.data);
            }
            // A single pass stays open for the items that follow; several
            // passes draw item by item, as the passes blend in that order.
            for (; passes == 1 && next < items.size(); ++next) {
                SetDrawParameters(*items[next].world, effectTexture0, effectTexture1, colours, lightMode,
                                  highlight);
                // Inside an open pass, D3DX sends changed parameters to the device only on this
                // call; without it the item would be drawn with the previous item's world matrix.
                if (const HRESULT result = effect_->CommitChanges(); FAILED(result)) {
                    effect_->End();
                    return RenderFailed(result);
                }
                if (callback != nullptr) {
                    callback(items[next].data);
                }
            }
            if (const HRESULT result = effect_->EndPass(); FAILED(result)) {
                effect_->End();
                return RenderFailed(result);
            }
        }
        if (const HRESULT result = effect_->End(); FAILED(result)) {
            return RenderFailed(result);
        }
    }
    return true;
}

}  // namespace client
