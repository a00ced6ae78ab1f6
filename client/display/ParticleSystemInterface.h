#pragma once

// The particle systems as the display sees them. The display library sits
// below the scene library in the build order, so it owns this interface and
// client/scene's ParticleSystemManager implements it.

#include <cstdint>

#include "platform/gfx/Direct3DDevice9.h"
#include "platform/gfx/MathTypes.h"

namespace client {

class DisplaySystem;

class ParticleSystemInterface {
public:
    virtual ~ParticleSystemInterface() = default;
    [[nodiscard]] virtual bool LoadAll(platform::Direct3DDevice9& device) = 0;
    virtual void Teardown() = 0;
    // Living particles drawn since the last call (the once-a-second statistics).
    virtual std::int32_t TakeParticleCount() = 0;
    virtual bool Reload(platform::Direct3DDevice9& device) = 0;
    virtual void ResetProfile() = 0;
    virtual void DumpLog() = 0;
    // A new system of template `systemId` with the owner value `owner`; its instance id comes back.
    virtual bool CreateSystem(std::int32_t systemId, std::int32_t& instanceId, std::int32_t owner) = 0;
    virtual bool DestroySystem(std::int32_t instanceId) = 0;
    virtual bool DestroyAllSystems() = 0;
    virtual bool SetEmitterPosition(std::int32_t instanceId, const platform::D3DXVECTOR3& position) = 0;
    virtual bool SetEmitterDirection(std::int32_t instanceId, const platform::D3DXVECTOR3& direction) = 0;
    virtual bool SetDestination(std::int32_t instanceId, const platform::D3DXVECTOR3& point) = 0;
    virtual bool SetOneShot(std::int32_t instanceId, bool oneShot) = 0;
    // Steps and draws the live systems of one owner value (-1: all).
    virtual void Render(DisplaySystem& display, std::int32_t ownerFilter) = 0;
};

}  // namespace client
