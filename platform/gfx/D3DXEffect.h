#pragma once

// An effect, shaped as D3DX's ID3DXEffect: reflection of the parameters and
// techniques of a parsed effect file, the parameters' values, and the passes
// run on a device. The common part is here; each graphics backend adds how a
// pass's shaders are checked and run (EffectBackend).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/D3DTypes.h"
#include "platform/gfx/Direct3DDevice9.h"
#include "platform/gfx/EffectSource.h"
#include "platform/gfx/MathTypes.h"

namespace platform {

// A parameter or a technique of one effect: its index, -1 for none.
struct D3DXHANDLE {
    std::int32_t index = -1;
    explicit operator bool() const { return index >= 0; }
    bool operator==(const D3DXHANDLE&) const = default;
};

struct D3DXPARAMETER_DESC {
    std::string Name;
    std::string Semantic;
    D3DXPARAMETER_CLASS Class = D3DXPC_SCALAR;
    D3DXPARAMETER_TYPE Type = D3DXPT_VOID;
    std::uint32_t Rows = 0;
    std::uint32_t Columns = 0;
    std::uint32_t Elements = 0;
    std::uint32_t Annotations = 0;
};

struct D3DXTECHNIQUE_DESC {
    std::string Name;
    std::uint32_t Passes = 0;
    std::uint32_t Annotations = 0;
};

struct D3DXEFFECT_DESC {
    std::uint32_t Parameters = 0;
    std::uint32_t Techniques = 0;
    std::uint32_t Functions = 0;
};

// Begin flags.
constexpr std::uint32_t D3DXFX_DONOTSAVESTATE = 1;
constexpr std::uint32_t D3DXFX_DONOTSAVESHADERSTATE = 2;
constexpr std::uint32_t D3DXFX_DONOTSAVESAMPLERSTATE = 4;

class D3DXEffect;

// What a backend adds: checking and running the shaders of a pass.
class EffectBackend {
public:
    virtual ~EffectBackend() = default;
    // Beyond the version check against the caps: whether the pass's shaders
    // can run here. `error` says why not.
    virtual bool ValidatePass(const D3DXEffect& effect, std::uint32_t technique, std::uint32_t pass,
                              std::string& error) = 0;
    // The pass's shaders become current (called after its states are set).
    virtual HRESULT BeginShaders(D3DXEffect& effect, std::uint32_t technique, std::uint32_t pass) = 0;
    // The parameters' values go to the running shaders.
    virtual HRESULT CommitShaders(D3DXEffect& effect, std::uint32_t technique, std::uint32_t pass) = 0;
    virtual void EndShaders() = 0;
    // Effect calls worth a note in the backend's log (the recording backend keeps them).
    virtual void Note(std::string_view call, std::int32_t a, std::int32_t b) = 0;
    virtual void OnLostDevice() {}
    virtual void OnResetDevice() {}
};

// The sampler stage each sampler of a shader pass is bound to: samplers
// reachable from the pass's shaders in declaration order from stage 0.
struct EffectSamplerSlot {
    std::int32_t parameter = -1;
    std::uint32_t stage = 0;
};

class D3DXEffect {
public:
    D3DXEffect(Direct3DDevice9& device, EffectSource source, std::unique_ptr<EffectBackend> backend);
    ~D3DXEffect();
    D3DXEffect(const D3DXEffect&) = delete;
    D3DXEffect& operator=(const D3DXEffect&) = delete;

    // --- Reflection
    HRESULT GetDesc(D3DXEFFECT_DESC& desc) const;
    HRESULT GetParameterDesc(D3DXHANDLE parameter, D3DXPARAMETER_DESC& desc) const;
    HRESULT GetTechniqueDesc(D3DXHANDLE technique, D3DXTECHNIQUE_DESC& desc) const;
    D3DXHANDLE GetParameter(std::uint32_t index) const;
    D3DXHANDLE GetParameterByName(std::string_view name) const;
    // Compared without regard to case; the first parameter with that semantic.
    D3DXHANDLE GetParameterBySemantic(std::string_view semantic) const;
    D3DXHANDLE GetTechnique(std::uint32_t index) const;
    D3DXHANDLE GetTechniqueByName(std::string_view name) const;
    // D3D_OK when every pass's shaders are within the device's caps and can run.
    HRESULT ValidateTechnique(D3DXHANDLE technique);
    // The first valid technique after `after` (none: from the start); S_FALSE-like
    // E_FAIL when there is none.
    HRESULT FindNextValidTechnique(D3DXHANDLE after, D3DXHANDLE& next);
    HRESULT SetTechnique(D3DXHANDLE technique);
    D3DXHANDLE GetCurrentTechnique() const { return D3DXHANDLE{current_}; }
    // Named in the technique's pass states, or reachable from its shaders (a
    // texture through its sampler).
    bool IsParameterUsed(D3DXHANDLE parameter, D3DXHANDLE technique) const;

    // --- Values
    HRESULT SetFloat(D3DXHANDLE parameter, float value);
    HRESULT GetFloat(D3DXHANDLE parameter, float& value) const;
    HRESULT SetInt(D3DXHANDLE parameter, std::int32_t value);
    HRESULT GetInt(D3DXHANDLE parameter, std::int32_t& value) const;
    HRESULT SetBool(D3DXHANDLE parameter, bool value);
    HRESULT SetVector(D3DXHANDLE parameter, const D3DXVECTOR4& value);
    HRESULT GetVector(D3DXHANDLE parameter, D3DXVECTOR4& value) const;
    HRESULT SetMatrix(D3DXHANDLE parameter, const D3DXMATRIX& value);
    HRESULT GetMatrix(D3DXHANDLE parameter, D3DXMATRIX& value) const;
    HRESULT SetMatrixArray(D3DXHANDLE parameter, const D3DXMATRIX* values, std::uint32_t count);
    HRESULT SetFloatArray(D3DXHANDLE parameter, const float* values, std::uint32_t count);
    HRESULT GetFloatArray(D3DXHANDLE parameter, float* values, std::uint32_t count) const;
    HRESULT SetTexture(D3DXHANDLE parameter, std::shared_ptr<Direct3DBaseTexture9> texture);
    HRESULT GetTexture(D3DXHANDLE parameter, std::shared_ptr<Direct3DBaseTexture9>& texture) const;
    HRESULT SetString(D3DXHANDLE parameter, std::string_view value);
    HRESULT GetString(D3DXHANDLE parameter, std::string& value) const;

    // --- Running. Begin with flags 0 saves every state the passes change and End restores it.
    HRESULT Begin(std::uint32_t& passes, std::uint32_t flags);
    HRESULT BeginPass(std::uint32_t pass);
    // Sends values changed inside a pass.
    HRESULT CommitChanges();
    HRESULT EndPass();
    HRESULT End();
    HRESULT OnLostDevice();
    HRESULT OnResetDevice();

    Direct3DDevice9& GetDevice() { return device_; }

    // --- For the backends
    const EffectSource& Source() const { return source_; }
    // Every value of a numeric parameter, row after row, element after element.
    const std::vector<float>& Values(std::size_t parameter) const { return values_[parameter].numbers; }
    const std::shared_ptr<Direct3DBaseTexture9>& Texture(std::size_t parameter) const {
        return values_[parameter].texture;
    }
    // The samplers a shader pass binds, and on which stages.
    const std::vector<EffectSamplerSlot>& SamplerSlots(std::uint32_t technique, std::uint32_t pass) const;
    // Parameters reachable from a function (its callees included).
    std::vector<bool> ReachableFrom(const std::string& function) const;

private:
    struct Value {
        std::vector<float> numbers;
        std::shared_ptr<Direct3DBaseTexture9> texture;
        std::string text;
    };
    struct SavedState;

    bool ValidHandle(D3DXHANDLE parameter) const {
        return parameter.index >= 0 && static_cast<std::size_t>(parameter.index) < values_.size();
    }
    HRESULT SetNumbers(D3DXHANDLE parameter, const float* values, std::size_t count, bool matrix);
    void ComputeUsage();
    std::vector<EffectSamplerSlot> ComputeSamplerSlots(std::uint32_t technique, std::uint32_t pass) const;
    // How an assignment's parameter value becomes the state's number.
    enum class StateValueForm : std::uint8_t { Number, FloatBits, Colour };
    static constexpr std::uint32_t kNoParameter = 0xFFFFFFFFu;
    // An assignment's parameter and value form, resolved once: passes apply
    // their states around every draw.
    struct ResolvedState {
        std::uint32_t parameter = kNoParameter;
        StateValueForm form = StateValueForm::Number;
    };
    void ResolveStates();
    HRESULT ApplyPassStates(std::uint32_t pass, bool parametersOnly);
    HRESULT ApplyState(const EffectStateAssignment& assignment, const ResolvedState& resolved);
    HRESULT ApplySampler(std::int32_t sampler, std::uint32_t stage);
    void SaveStates(const EffectTechnique& technique, std::uint32_t flags);
    void RestoreStates();
    bool PassHasShaders(const EffectPass& pass) const;
    std::uint32_t ParameterNumber(const std::string& name) const;

    Direct3DDevice9& device_;
    EffectSource source_;
    std::unique_ptr<EffectBackend> backend_;
    std::vector<Value> values_;
    // used_[technique][parameter]
    std::vector<std::vector<bool>> used_;
    // samplerSlots_[technique][pass], worked out once: passes ask for them on every draw.
    std::vector<std::vector<std::vector<EffectSamplerSlot>>> samplerSlots_;
    // resolved_[technique][pass][assignment]
    std::vector<std::vector<std::vector<ResolvedState>>> resolved_;
    // samplerTextures_[parameter]: the texture parameter a sampler names, or kNoParameter.
    std::vector<std::uint32_t> samplerTextures_;
    std::int32_t current_ = 0;
    bool begun_ = false;
    std::int32_t activePass_ = -1;
    std::unique_ptr<SavedState> saved_;
};

// Parses the effect text and makes the backend's effect; D3DXERR_INVALIDDATA-like
// E_FAIL with `errors` holding "file(line,col): message" for text outside the subset.
HRESULT D3DXCreateEffect(Direct3DDevice9& device, const void* data, std::size_t size,
                         std::string_view fileName, std::unique_ptr<D3DXEffect>& effect, std::string& errors);

}  // namespace platform
