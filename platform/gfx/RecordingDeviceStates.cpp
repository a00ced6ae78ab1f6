// Render, texture-stage and sampler states, texture bindings, transforms,
// viewport, material and lights of the recording device.

#include "platform/gfx/RecordingDevice.h"

namespace platform {

namespace {

D3DMATRIX Identity() {
    D3DMATRIX m;
    for (int i = 0; i < 4; ++i) {
        m.m[i][i] = 1.0f;
    }
    return m;
}

// The light LightEnable makes for an index that was never set.
D3DLIGHT9 DefaultLight() {
    D3DLIGHT9 light;
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 0.0f};
    light.Direction = D3DVECTOR{0.0f, 0.0f, 1.0f};
    return light;
}

}  // namespace

// Setters here share one order: enter the guard, check the arguments, ask the backend for a
// planned fault, and only then store the value. A call that fails at an earlier step leaves the
// stored state as it was. Each way out goes through core_->Record, so refused and failed calls are
// recorded with their result as well.
HRESULT RecordingDevice::SetRenderState(D3DRENDERSTATETYPE state, std::uint32_t value) {
    auto entry = core_->guard().Enter(CallClass::Any, "SetRenderState");
    SetRenderStateCall call{state, value};
    if (entry.Refused()) {
        return core_->Record(entry.refusal, call);
    }
    // The state is used below as a bare index into renderStates_, so this check has to come first.
    if (!IsRenderState(state)) {
        return core_->Record(core_->Refuse(kGfxInvalidArgument, state, "SetRenderState: unknown state"),
                             call);
    }
    // A fault is asked for only after the arguments have passed. A call with a bad state therefore
    // returns its own refusal and never reaches TakeFault.
    if (const HRESULT fault = core_->backend().TakeFault(call); FAILED(fault)) {
        return core_->Record(fault, call);
    }
    renderStates_[state] = value;
    return core_->Record(D3D_OK, call);
}

// A failed call leaves value untouched, so callers must look at the result before using it. Unlike
// the setter, this query does not ask the backend for a fault.
HRESULT RecordingDevice::GetRenderState(D3DRENDERSTATETYPE state, std::uint32_t& value) {
    auto entry = core_->guard().Enter(CallClass::Any, "GetRenderState");
    QueryCall call{"GetRenderState", state, 0};
    if (entry.Refused()) {
        return core_->Record(entry.refusal, call);
    }
    if (!IsRenderState(state)) {
        return core_->Record(core_->Refuse(kGfxInvalidArgument, state, "GetRenderState: unknown state"),
                             call);
    }
    value = renderStates_[state];
    return core_->Record(D3D_OK, call);
}

HRESULT RecordingDevice::SetTextureStageState(std::uint32_t stage, D3DTEXTURESTAGESTATETYPE type,
                                              std::uint32_t value) {
    auto entry = core_->guard().Enter(CallClass::Any, "SetTextureStageState");
    SetTextureStageStateCall call{stage, type, value};
    if (entry.Refused()) {
        return core_->Record(entry.refusal, call);
    }
    // Both numbers index stageStates_ below, so both must be known before the store. The refusal
    // names the part that is wrong: the stage if it is out of range, otherwise the state type. If
    // both are bad, the stage is reported.
    if (stage >= kMaxTextureStages || !IsTextureStageState(type)) {
        return core_->Record(
            core_->Refuse(kGfxInvalidArgument,
                          stage >= kMaxTextureStages ? stage : static_cast<std::uint32_t>(type),
                          "SetTextureStageState: unknown stage or state"),
            call);
    }
    if (const HRESULT fault = core_->backend().TakeFault(call); FAILED(fault)) {
        return core_->Record(fault, call);
    }
    stageStates_[stage][type] = value;
    return core_->Record(D3D_OK, call);
}

HRESULT RecordingDevice::GetTextureStageState(std::uint32_t stage, D3DTEXTURESTAGESTATETYPE type,
                                              std::uint32_t& value) {
    auto entry = core_->guard().Enter(CallClass::Any, "GetTextureStageState");
    QueryCall call{"GetTextureStageState", stage, type};
    if (entry.Refused()) {
        return core_->Record(entry.refusal, call);
    }
    // The refusal carries the stage even when the type is the unknown part; the type can still be
    // read from the recorded call.
    if (stage >= kMaxTextureStages || !IsTextureStageState(type)) {
        return core_->Record(
            core_->Refuse(kGfxInvalidArgument, stage, "GetTextureStageState: unknown stage or state"), call);
    }
    value = stageStates_[stage][type];
    return core_->Record(D3D_OK, call);
}

HRESULT RecordingDevice::SetSamplerState(std::uint32_t sampler, D3DSAMPLERSTATETYPE type,
                                         std::uint32_t value) {
    auto entry = core_->guard().Enter(CallClass::Any, "SetSamplerState");
    SetSamplerStateCall call{sampler, type, value};
    if (entry.Refused()) {
        return core_->Record(entry.refusal, call);
    }
    // Sampler numbers are not used as indexes directly. SamplerSlot turns them into an index and
    // answers an unknown sampler with a negative number, which must be caught before
    // samplerStates_ is touched.
    const int slot = SamplerSlot(sampler);
    if (slot < 0 || !IsSamplerState(type)) {
        return core_->Record(
            core_->Refuse(kGfxInvalidArgument, slot < 0 ? sampler : static_cast<std::uint32_t>(type),
                          "SetSamplerState: unknown sampler or state"),
            call);
    }
    if (const HRESULT fault = core_->backend().TakeFault(call); FAILED(fault)) {
        return core_->Record(fault, call);
    }
    samplerStates_[slot][type] = value;
    return core_->Record(D3D_OK, call);
}

HRESULT RecordingDevice::GetSamplerState(std::uint32_t sampler, D3DSAMPLERSTATETYPE type,
                                         std::uint32_t& value) {
    auto entry = core_->guard().Enter(CallClass::Any, "GetSamplerState");
    QueryCall call{"GetSamplerState", sampler, type};
    if (entry.Refused()) {
        return core_->Record(entry.refusal, call);
    }
    // The same mapping as in SetSamplerState, so a value set for a sampler is read back from the
    // same slot.
    const int slot = SamplerSlot(sampler);
    if (slot < 0 || !IsSamplerState(type)) {
        return core_->Record(
            core_->Refuse(kGfxInvalidArgument, sampler, "GetSamplerState: unknown sampler or state"), call);
    }
    value = samplerStates_[slot][type];
    return core_->Record(D3D_OK, call);
}

// Binds a texture to a slot, or clears the slot when texture is null. The binding shares
// ownership, so a bound texture stays alive after the caller drops its own pointer, and its
// release is recorded only once it is no longer bound or held elsewhere.
HRESULT RecordingDevice::SetTexture(std::uint32_t stage, std::shared_ptr<Direct3DBaseTexture9> texture) {
    auto entry = core_->guard().Enter(CallClass::Any, "SetTexture");
    // The id is read here, while texture is still filled; the pointer is moved away at the end. An
    // id of 0 stands for no texture.
    SetTextureCall call{stage, texture ? texture->ResourceId() : 0};
    if (entry.Refused()) {
        return core_->Record(entry.refusal, call);
    }
    const int slot = SamplerSlot(stage);
    if (slot < 0) {
        return core_->Record(core_->Refuse(kGfxInvalidArgument, stage, "SetTexture: unknown stage"), call);
    }
    // Null must skip this block, because OwnObject treats a null object as a foreign one and would
    // refuse the call that clears a slot.
    if (texture) {
        // OwnObject has already logged why it returned null, so the failure below is only recorded
        // and not logged a second time.
        RecordingObjectState* object = OwnObject(*core_, texture.get(), "SetTexture");
        if (object == nullptr) {
            return core_->Record(D3DERR_INVALIDCALL, call);
        }
        // Textures in system memory cannot be sampled.
        if (object->pool() == D3DPOOL_SYSTEMMEM || object->pool() == D3DPOOL_SCRATCH) {
            return core_->Record(core_->Refuse(kGfxInvalidArgument, object->pool(),
                                               "SetTexture: texture not in device memory"),
                                 call);
        }
    }
    if (const HRESULT fault = core_->backend().TakeFault(call); FAILED(fault)) {
        return core_->Record(fault, call);
    }
    // Replacing the binding can drop the last reference to the old texture. Its destructor then
    // records the release before this SetTexture call is recorded.
    textures_[slot] = TextureBinding{std::move(texture), call.textureId};
    return core_->Record(D3D_OK, call);
}

HRESULT RecordingDevice::GetTexture(std::uint32_t stage, std::shared_ptr<Direct3DBaseTexture9>& texture) {
    auto entry = core_->guard().Enter(CallClass::Any, "GetTexture");
    QueryCall call{"GetTexture", stage, 0};
    // The caller's pointer is cleared before the first check, so it is null after every failure.
    // If it held the last reference to a texture, that texture's release is recorded ahead of this
    // query.
    texture.reset();
    if (entry.Refused()) {
        return core_->Record(entry.refusal, call);
    }
    const int slot = SamplerSlot(stage);
    if (slot < 0) {
        return core_->Record(core_->Refuse(kGfxInvalidArgument, stage, "GetTexture: unknown stage"), call);
    }
    // The caller becomes a further owner of the texture. An empty slot gives D3D_OK and a null
    // pointer, not an error.
    texture = textures_[slot].texture;
    return core_->Record(D3D_OK, call);
}

HRESULT RecordingDevice::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX& matrix) {
    auto entry = core_->guard().Enter(CallClass::Any, "SetTransform");
    SetTransformCall call{state, matrix};
    if (entry.Refused()) {
        return core_->Record(entry.refusal, call);
    }
    if (!IsTransformState(state)) {
        return core_->Record(core_->Refuse(kGfxInvalidArgument, state, "SetTransform: unknown transform"),
                             call);
    }
    if (const HRESULT fault = core_->backend().TakeFault(call); FAILED(fault)) {
        return core_->Record(fault, call);
    }
    // This creates the entry on the first call for a state and overwrites it later. GetTransform
    // relies on a missing entry meaning that the transform was never set.
    transforms_[state] = matrix;
    return core_->Record(D3D_OK, call);
}

HRESULT RecordingDevice::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX& matrix) {
    auto entry = core_->guard().Enter(CallClass::Any, "GetTransform");
    QueryCall call{"GetTransform", state, 0};
    if (entry.Refused()) {
        return core_->Record(entry.refusal, call);
    }
    if (!IsTransformState(state)) {
        return core_->Record(core_->Refuse(kGfxInvalidArgument, state, "GetTransform: unknown transform"),
                             call);
    }
    // A lookup with find does not add an entry, so asking for a transform that was never set
    // succeeds without changing the stored ones.
    const auto it = transforms_.find(state);
    matrix = it != transforms_.end() ? it->second : Identity();
    return core_->Record(D3D_OK, call);
}

// Accepts a viewport only if it is not empty, lies within the back buffer size in params_ and has
// both depth limits between 0 and 1. A refused viewport leaves the previous one in force.
HRESULT RecordingDevice::SetViewport(const D3DVIEWPORT9& viewport) {
    auto entry = core_->guard().Enter(CallClass::Any, "SetViewport");
    SetViewportCall call{viewport};
    if (entry.Refused()) {
        return core_->Record(entry.refusal, call);
    }
    // The sums are made in 64 bits because 32 bits could wrap. With X = 4294967295 and Width = 2
    // the right edge is 4294967297 and is refused; in 32 bits it would be 1 and pass.
    const std::uint64_t right = std::uint64_t{viewport.X} + viewport.Width;
    const std::uint64_t bottom = std::uint64_t{viewport.Y} + viewport.Height;
    // The edges are exclusive: on a back buffer 800 wide, X = 0 with Width = 800 passes, while X =
    // 700 with Width = 200 gives 900 and fails. The depth tests are written as negated ranges so
    // that NaN fails too, since every comparison with NaN is false. MinZ and MaxZ are not compared
    // with each other.
    if (viewport.Width == 0 || viewport.Height == 0 || right > params_.BackBufferWidth ||
        bottom > params_.BackBufferHeight || !(viewport.MinZ >= 0.0f && viewport.MinZ <= 1.0f) ||
        !(viewport.MaxZ >= 0.0f && viewport.MaxZ <= 1.0f)) {
        return core_->Record(
            core_->Refuse(kGfxInvalidArgument, viewport.Width, "SetViewport: outside the render target"),
            call);
    }
    if (const HRESULT fault = core_->backend().TakeFault(call); FAILED(fault)) {
        return core_->Record(fault, call);
    }
    viewport_ = viewport;
    return core_->Record(D3D_OK, call);
}

HRESULT RecordingDevice::GetViewport(D3DVIEWPORT9& viewport) {
    auto entry = core_->guard().Enter(CallClass::Any, "GetViewport");
    QueryCall call{"GetViewport", 0, 0};
    if (entry.Refused()) {
        return core_->Record(entry.refusal, call);
    }
    // Of the queries on device state here, this is the one that can be made to fail by the
    // backend. The caller's viewport is then left unwritten.
    if (const HRESULT fault = core_->backend().TakeFault(call); FAILED(fault)) {
        return core_->Record(fault, call);
    }
    viewport = viewport_;
    return core_->Record(D3D_OK, call);
}

HRESULT RecordingDevice::SetMaterial(const D3DMATERIAL9& material) {
    auto entry = core_->guard().Enter(CallClass::Any, "SetMaterial");
    SetMaterialCall call{material};
    if (entry.Refused()) {
        return core_->Record(entry.refusal, call);
    }
    if (const HRESULT fault = core_->backend().TakeFault(call); FAILED(fault)) {
        return core_->Record(fault, call);
    }
    material_ = material;
    return core_->Record(D3D_OK, call);
}

// One exit serves both outcomes: entry.refusal is recorded and returned whether or not the call
// was refused, which relies on it holding a success code for an accepted call. The material is
// copied out only in that case.
HRESULT RecordingDevice::GetMaterial(D3DMATERIAL9& material) {
    auto entry = core_->guard().Enter(CallClass::Any, "GetMaterial");
    if (!entry.Refused()) {
        material = material_;
    }
    return core_->Record(entry.refusal, QueryCall{"GetMaterial", 0, 0});
}

// Stores the description of a light without switching it on or off. The index is not limited;
// lights_ gets an entry for whichever index is used.
HRESULT RecordingDevice::SetLight(std::uint32_t index, const D3DLIGHT9& light) {
    auto entry = core_->guard().Enter(CallClass::Any, "SetLight");
    SetLightCall call{index, light};
    if (entry.Refused()) {
        return core_->Record(entry.refusal, call);
    }
    // The valid types are the consecutive values from D3DLIGHT_POINT to D3DLIGHT_DIRECTIONAL, 1 to
    // 3, so a zeroed light with type 0 is refused.
    if (light.Type < D3DLIGHT_POINT || light.Type > D3DLIGHT_DIRECTIONAL) {
        return core_->Record(core_->Refuse(kGfxInvalidArgument, light.Type, "SetLight: unknown light type"),
                             call);
    }
    if (const HRESULT fault = core_->backend().TakeFault(call); FAILED(fault)) {
        return core_->Record(fault, call);
    }
    // Only the light member is written. A light that was enabled before keeps its enabled flag
    // when its description changes.
    lights_[index].light = light;
    return core_->Record(D3D_OK, call);
}

HRESULT RecordingDevice::GetLight(std::uint32_t index, D3DLIGHT9& light) {
    auto entry = core_->guard().Enter(CallClass::Any, "GetLight");
    QueryCall call{"GetLight", index, 0};
    if (entry.Refused()) {
        return core_->Record(entry.refusal, call);
    }
    // Uses find because operator[] would create the light, and later queries would then take it
    // for one that had been set.
    const auto it = lights_.find(index);
    if (it == lights_.end()) {
        return core_->Record(core_->Refuse(kGfxInvalidArgument, index, "GetLight: light never set"), call);
    }
    light = it->second.light;
    return core_->Record(D3D_OK, call);
}

// Switches a light on or off and creates it if the index is new. Disabling an unknown index also
// creates it, after which GetLight and GetLightEnable succeed for that index.
HRESULT RecordingDevice::LightEnable(std::uint32_t index, bool enable) {
    auto entry = core_->guard().Enter(CallClass::Any, "LightEnable");
    LightEnableCall call{index, enable};
    if (entry.Refused()) {
        return core_->Record(entry.refusal, call);
    }
    // The fault check comes before lights_ is touched, so a failing call does not leave a new
    // default light behind.
    if (const HRESULT fault = core_->backend().TakeFault(call); FAILED(fault)) {
        return core_->Record(fault, call);
    }
    // Enabling a light that was never set gives it the default light first.
    auto [it, inserted] = lights_.try_emplace(index);
    // The default goes only into a new entry; a light described earlier through SetLight keeps its
    // values.
    if (inserted) {
        it->second.light = DefaultLight();
    }
    it->second.enabled = enable;
    return core_->Record(D3D_OK, call);
}

HRESULT RecordingDevice::GetLightEnable(std::uint32_t index, bool& enable) {
    auto entry = core_->guard().Enter(CallClass::Any, "GetLightEnable");
    QueryCall call{"GetLightEnable", index, 0};
    if (entry.Refused()) {
        return core_->Record(entry.refusal, call);
    }
    // A light described by SetLight but never passed to LightEnable has an entry and is answered
    // here. Only an index that neither method has stored is refused.
    const auto it = lights_.find(index);
    if (it == lights_.end()) {
        return core_->Record(core_->Refuse(kGfxInvalidArgument, index, "GetLightEnable: light never set"),
                             call);
    }
    enable = it->second.enabled;
    return core_->Record(D3D_OK, call);
}

}  // namespace platform
