// Render, texture-stage and sampler states, texture bindings, transforms,
// viewport, material and lights of the GL device. Setters only store and mark
// what changed; the next draw sends it.

#include <string>

#include "platform/gfx/GlDevice.h"

namespace platform {

namespace {

// The light LightEnable makes for an index that was never set.
D3DLIGHT9 DefaultLight() {
    // White light shining along +z, with diffuse alpha 0. As it is directional it needs no
    // position or range to be usable as soon as it is enabled.
    D3DLIGHT9 light;
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 0.0f};
    light.Direction = D3DVECTOR{0.0f, 0.0f, 1.0f};
    return light;
}

}  // namespace

// The state number is checked before it indexes the stored table, so an unknown number cannot
// reach an entry. The other setters and getters keep the same order: enter the core, validate,
// then touch state_.
HRESULT GlDevice::SetRenderState(D3DRENDERSTATETYPE state, std::uint32_t value) {
    auto entry = core_->Enter(CallClass::Any, "SetRenderState");
    if (entry.Refused()) {
        return entry.refusal;
    }
    if (!IsRenderState(state)) {
        return core_->Refuse(kGfxInvalidArgument, state, "SetRenderState: unknown state");
    }
    // Programs often set a state to the value it already has. Comparing first keeps such a call
    // from marking the render group dirty and making the next draw send it again.
    if (state_.render[state] != value) {
        state_.render[state] = value;
        MarkDirty(kGlDirtyRender);
    }
    return D3D_OK;
}

HRESULT GlDevice::GetRenderState(D3DRENDERSTATETYPE state, std::uint32_t& value) {
    auto entry = core_->Enter(CallClass::Any, "GetRenderState");
    if (entry.Refused()) {
        return entry.refusal;
    }
    if (!IsRenderState(state)) {
        return core_->Refuse(kGfxInvalidArgument, state, "GetRenderState: unknown state");
    }
    // The answer comes from the stored copy, not from GL, so a value set a moment ago is returned
    // even when no draw has sent it yet.
    value = state_.render[state];
    return D3D_OK;
}

HRESULT GlDevice::SetTextureStageState(std::uint32_t stage, D3DTEXTURESTAGESTATETYPE type,
                                       std::uint32_t value) {
    auto entry = core_->Enter(CallClass::Any, "SetTextureStageState");
    if (entry.Refused()) {
        return entry.refusal;
    }
    // Both indices are checked, as the table has two dimensions. The refusal reports the stage
    // when that is out of range, otherwise the state number, so the log shows the argument that
    // was wrong.
    if (stage >= kMaxTextureStages || !IsTextureStageState(type)) {
        return core_->Refuse(kGfxInvalidArgument,
                             stage >= kMaxTextureStages ? stage : static_cast<std::uint32_t>(type),
                             "SetTextureStageState: unknown stage or state");
    }
    if (state_.stage[stage][type] != value) {
        state_.stage[stage][type] = value;
        MarkDirty(kGlDirtyStages);
    }
    return D3D_OK;
}

HRESULT GlDevice::GetTextureStageState(std::uint32_t stage, D3DTEXTURESTAGESTATETYPE type,
                                       std::uint32_t& value) {
    auto entry = core_->Enter(CallClass::Any, "GetTextureStageState");
    if (entry.Refused()) {
        return entry.refusal;
    }
    if (stage >= kMaxTextureStages || !IsTextureStageState(type)) {
        return core_->Refuse(kGfxInvalidArgument, stage, "GetTextureStageState: unknown stage or state");
    }
    value = state_.stage[stage][type];
    return D3D_OK;
}

HRESULT GlDevice::SetSamplerState(std::uint32_t sampler, D3DSAMPLERSTATETYPE type, std::uint32_t value) {
    auto entry = core_->Enter(CallClass::Any, "SetSamplerState");
    if (entry.Refused()) {
        return entry.refusal;
    }
    // SamplerSlot turns the caller's sampler number into a table index and answers below zero for
    // a number it does not know. The index is made unsigned only after that test, since a negative
    // one would become a huge offset.
    const int slot = SamplerSlot(sampler);
    if (slot < 0 || !IsSamplerState(type)) {
        return core_->Refuse(kGfxInvalidArgument, slot < 0 ? sampler : static_cast<std::uint32_t>(type),
                             "SetSamplerState: unknown sampler or state");
    }
    auto& states = state_.sampler[static_cast<std::size_t>(slot)];
    if (states[type] != value) {
        states[type] = value;
        // The displacement-map and vertex samplers are kept but nothing samples them.
        if (static_cast<std::uint32_t>(slot) < kMaxTextureStages) {
            // One bit for each slot, so the draw can tell which samplers changed: slot 3 sets the
            // bit worth 8. The bits add up until they are cleared, and the guard above keeps the
            // shift below kMaxTextureStages.
            samplersDirty_ |= 1u << slot;
        }
    }
    return D3D_OK;
}

HRESULT GlDevice::GetSamplerState(std::uint32_t sampler, D3DSAMPLERSTATETYPE type, std::uint32_t& value) {
    auto entry = core_->Enter(CallClass::Any, "GetSamplerState");
    if (entry.Refused()) {
        return entry.refusal;
    }
    const int slot = SamplerSlot(sampler);
    if (slot < 0 || !IsSamplerState(type)) {
        return core_->Refuse(kGfxInvalidArgument, sampler, "GetSamplerState: unknown sampler or state");
    }
    value = state_.sampler[static_cast<std::size_t>(slot)][type];
    return D3D_OK;
}

HRESULT GlDevice::SetTexture(std::uint32_t stage, std::shared_ptr<Direct3DBaseTexture9> texture) {
    auto entry = core_->Enter(CallClass::Any, "SetTexture");
    if (entry.Refused()) {
        return entry.refusal;
    }
    const int slot = SamplerSlot(stage);
    if (slot < 0) {
        return core_->Refuse(kGfxInvalidArgument, stage, "SetTexture: unknown stage");
    }
    // Stays null when the caller passes no texture, which is how a slot is unbound: the binding
    // stored below then holds two null pointers.
    GlTextureBase* object = nullptr;
    if (texture) {
        // An object that OwnGlObject does not accept ends the call here, before textures_ is
        // touched, so the earlier binding stays in place.
        GlObjectState* own = OwnGlObject(*core_, texture.get(), "SetTexture");
        if (own == nullptr) {
            return D3DERR_INVALIDCALL;
        }
        // Textures in system memory cannot be sampled.
        if (own->pool() == D3DPOOL_SYSTEMMEM || own->pool() == D3DPOOL_SCRATCH) {
            return core_->Refuse(kGfxInvalidArgument, own->pool(),
                                 "SetTexture: texture not in device memory");
        }
        // The cast is done once here and its result kept in the binding, so users of the binding
        // need not repeat it. The raw pointer refers to the same object as the shared pointer
        // beside it.
        object = dynamic_cast<GlTextureBase*>(texture.get());
    }
    // The shared pointer keeps the texture alive while it is bound, even if the caller lets go of
    // it. Replacing the binding gives up the device's hold on the previous texture. Slots from
    // kMaxTextureStages up are stored too, but do not mark the textures dirty.
    textures_[static_cast<std::size_t>(slot)] = TextureBinding{std::move(texture), object};
    if (static_cast<std::uint32_t>(slot) < kMaxTextureStages) {
        MarkDirty(kGlDirtyTextures);
    }
    return D3D_OK;
}

HRESULT GlDevice::GetTexture(std::uint32_t stage, std::shared_ptr<Direct3DBaseTexture9>& texture) {
    auto entry = core_->Enter(CallClass::Any, "GetTexture");
    // Cleared before the refusal test, so a failed call leaves the caller with null and not with
    // whatever the variable held before.
    texture.reset();
    if (entry.Refused()) {
        return entry.refusal;
    }
    const int slot = SamplerSlot(stage);
    if (slot < 0) {
        return core_->Refuse(kGfxInvalidArgument, stage, "GetTexture: unknown stage");
    }
    texture = textures_[static_cast<std::size_t>(slot)].texture;
    return D3D_OK;
}

HRESULT GlDevice::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX& matrix) {
    auto entry = core_->Enter(CallClass::Any, "SetTransform");
    if (entry.Refused()) {
        return entry.refusal;
    }
    if (!IsTransformState(state)) {
        return core_->Refuse(kGfxInvalidArgument, state, "SetTransform: unknown transform");
    }
    // Stored without comparing against the old matrix, so setting an equal matrix still marks the
    // transforms dirty.
    state_.transforms[state] = matrix;
    MarkDirty(kGlDirtyTransforms);
    return D3D_OK;
}

HRESULT GlDevice::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX& matrix) {
    auto entry = core_->Enter(CallClass::Any, "GetTransform");
    if (entry.Refused()) {
        return entry.refusal;
    }
    if (!IsTransformState(state)) {
        return core_->Refuse(kGfxInvalidArgument, state, "GetTransform: unknown transform");
    }
    matrix = state_.Transform(state);
    return D3D_OK;
}

HRESULT GlDevice::SetViewport(const D3DVIEWPORT9& viewport) {
    auto entry = core_->Enter(CallClass::Any, "SetViewport");
    if (entry.Refused()) {
        return entry.refusal;
    }
    // The sums are made in 64 bits because they could wrap in 32: X = 4294967295 with Width = 2
    // would give 1 and pass as inside the back buffer, while here it gives 4294967297 and is
    // refused.
    const std::uint64_t right = std::uint64_t{viewport.X} + viewport.Width;
    const std::uint64_t bottom = std::uint64_t{viewport.Y} + viewport.Height;
    // An empty viewport is refused, and one that ends exactly on the back buffer's edge is
    // accepted. The depth tests are written as a negated range so that NaN, for which each
    // comparison is false, is refused too.
    if (viewport.Width == 0 || viewport.Height == 0 || right > params_.BackBufferWidth ||
        bottom > params_.BackBufferHeight || !(viewport.MinZ >= 0.0f && viewport.MinZ <= 1.0f) ||
        !(viewport.MaxZ >= 0.0f && viewport.MaxZ <= 1.0f)) {
        return core_->Refuse(kGfxInvalidArgument, viewport.Width, "SetViewport: outside the render target");
    }
    state_.viewport = viewport;
    MarkDirty(kGlDirtyViewport);
    return D3D_OK;
}

HRESULT GlDevice::GetViewport(D3DVIEWPORT9& viewport) {
    auto entry = core_->Enter(CallClass::Any, "GetViewport");
    if (!entry.Refused()) {
        viewport = state_.viewport;
    }
    // Returned on both paths, so refusal has to hold a success code when the call was let in. On a
    // refusal the caller's viewport is left as it was.
    return entry.refusal;
}

HRESULT GlDevice::SetMaterial(const D3DMATERIAL9& material) {
    auto entry = core_->Enter(CallClass::Any, "SetMaterial");
    if (entry.Refused()) {
        return entry.refusal;
    }
    // The material is taken as it is, with no range check on its colours or power.
    state_.material = material;
    MarkDirty(kGlDirtyMaterial);
    return D3D_OK;
}

HRESULT GlDevice::GetMaterial(D3DMATERIAL9& material) {
    auto entry = core_->Enter(CallClass::Any, "GetMaterial");
    if (!entry.Refused()) {
        material = state_.material;
    }
    return entry.refusal;
}

HRESULT GlDevice::SetLight(std::uint32_t index, const D3DLIGHT9& light) {
    auto entry = core_->Enter(CallClass::Any, "SetLight");
    if (entry.Refused()) {
        return entry.refusal;
    }
    // The three light types are numbered 1 to 3 in Direct3D, so two comparisons cover them. A
    // zeroed structure, whose type is 0, is refused.
    if (light.Type < D3DLIGHT_POINT || light.Type > D3DLIGHT_DIRECTIONAL) {
        return core_->Refuse(kGfxInvalidArgument, light.Type, "SetLight: unknown light type");
    }
    // Creates the entry on first use, and index may be any 32-bit number because it is a key and
    // not an array position. Only the light part is assigned, so replacing the light of an enabled
    // index leaves it enabled.
    state_.lights[index].light = light;
    MarkDirty(kGlDirtyLights);
    return D3D_OK;
}

HRESULT GlDevice::GetLight(std::uint32_t index, D3DLIGHT9& light) {
    auto entry = core_->Enter(CallClass::Any, "GetLight");
    if (entry.Refused()) {
        return entry.refusal;
    }
    // Looked up with find, as operator[] would create an entry and a mere question would then make
    // the light count as set.
    const auto it = state_.lights.find(index);
    if (it == state_.lights.end()) {
        return core_->Refuse(kGfxInvalidArgument, index, "GetLight: light never set");
    }
    light = it->second.light;
    return D3D_OK;
}

HRESULT GlDevice::LightEnable(std::uint32_t index, bool enable) {
    auto entry = core_->Enter(CallClass::Any, "LightEnable");
    if (entry.Refused()) {
        return entry.refusal;
    }
    // Enabling a light that was never set gives it the default light first.
    auto [it, inserted] = state_.lights.try_emplace(index);
    // True only when the index had no entry, so a light given earlier through SetLight is not
    // overwritten. Disabling an unknown index also creates it: after LightEnable(5, false),
    // GetLight(5) succeeds and returns the default light.
    if (inserted) {
        it->second.light = DefaultLight();
    }
    it->second.enabled = enable;
    MarkDirty(kGlDirtyLights);
    return D3D_OK;
}

HRESULT GlDevice::GetLightEnable(std::uint32_t index, bool& enable) {
    auto entry = core_->Enter(CallClass::Any, "GetLightEnable");
    if (entry.Refused()) {
        return entry.refusal;
    }
    const auto it = state_.lights.find(index);
    if (it == state_.lights.end()) {
        return core_->Refuse(kGfxInvalidArgument, index, "GetLightEnable: light never set");
    }
    // Reports the stored flag, which is there for an index made by either SetLight or LightEnable.
    enable = it->second.enabled;
    return D3D_OK;
}

}  // namespace platform
