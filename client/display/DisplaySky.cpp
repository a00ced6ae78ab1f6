// The display object's sky and particle entry points: thin forwards to the
// scene managers, which the display owns but the scene library implements.

#include "client/display/DisplayLogCodes.h"
#include "client/display/DisplaySystem.h"
#include "core/ClientMessageLog.h"
#include "platform/gfx/Math.h"

namespace client {

using namespace platform;

namespace {
constexpr std::uint32_t kLogSkyDrawFailed = 0x10600;
}  // namespace

// A sky that is switched off or absent counts as success; false comes from a display that isn't
// ready, and a failed draw returns whatever the log call answers.
bool DisplaySystem::RenderZiredSphere(const D3DXVECTOR3& position) {
    if (NotReady("RenderZiredSphere")) {
        return false;
    }
    if (skyOff_ || !atmosphere_) {
        return true;
    }
    // Applied first so that render states left by earlier drawing don't carry over into the sky. A
    // failure to apply them doesn't stop the draw.
    if (defaultStateBlock_) {
        (void)defaultStateBlock_->Apply(*device_);
    }
    if (!atmosphere_->Render(*this, timeOfDay_, position)) {
        return core::ClientMessageLog::Log(core::TheLog(), kLogSkyDrawFailed, 0, "RenderZiredSphere");
    }
    return true;
}

// Treats the fourth component as a brightness and multiplies it into the other three. A light of
// (0.5, 0.4, 0.2) with w 0.5 comes back as (0.25, 0.2, 0.1), and w itself stays 0.5, so a caller
// must not apply it again. Without a sky the light is plain white.
void DisplaySystem::GetSkyLightColour(D3DXVECTOR4& colour, const D3DXVECTOR3&) const {
    colour = atmosphere_ ? atmosphere_->LightColour() : D3DXVECTOR4(1.0f, 1.0f, 1.0f, 1.0f);
    colour.x *= colour.w;
    colour.y *= colour.w;
    colour.z *= colour.w;
}

// Without a sky the answer is 2, whatever was passed to SetCloudDetail before, because that call
// stores nothing of its own.
std::int32_t DisplaySystem::GetCloudDetail() const {
    return atmosphere_ ? atmosphere_->CloudDetail() : 2;
}

void DisplaySystem::SetCloudDetail(std::int32_t detail) {
    if (atmosphere_) {
        atmosphere_->SetCloudDetail(detail);
    }
}

bool DisplaySystem::GetCloudsEnabled() const {
    return atmosphere_ ? atmosphere_->CloudsEnabled() : true;
}

// Dropped when there is no sky, in which case GetCloudsEnabled goes on answering true.
void DisplaySystem::SetCloudsEnabled(bool enabled) {
    if (atmosphere_) {
        atmosphere_->SetCloudsEnabled(enabled);
    }
}

// Returns false just when there is no particle manager or no device, not when there was nothing to
// draw.
bool DisplaySystem::RenderParticleSystems(std::int32_t ownerFilter) {
    if (!particles_ || !device_) {
        return false;
    }
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // Resets the world transform, so a matrix left by the last mesh can't displace what the
    // particle manager draws.
    device_->SetTransform(D3DTS_WORLD, identity);
    if (defaultStateBlock_) {
        (void)defaultStateBlock_->Apply(*device_);
    }
    particles_->Render(*this, ownerFilter);
    return true;
}

// With no manager the call stops before instanceId is written, so the caller should read it only
// after a true result. The forwards below likewise answer false without a manager.
bool DisplaySystem::CreateParticleSystem(std::int32_t systemId, std::int32_t& instanceId,
                                         std::int32_t owner) {
    return particles_ && particles_->CreateSystem(systemId, instanceId, owner);
}

bool DisplaySystem::DestroyParticleSystem(std::int32_t instanceId) {
    return particles_ && particles_->DestroySystem(instanceId);
}

bool DisplaySystem::SetParticleSystemPosition(std::int32_t instanceId, const D3DXVECTOR3& position) {
    return particles_ && particles_->SetEmitterPosition(instanceId, position);
}

bool DisplaySystem::SetParticleSystemOrientation(std::int32_t instanceId, const D3DXVECTOR3& direction) {
    return particles_ && particles_->SetEmitterDirection(instanceId, direction);
}

// The flag runs against the method's name: true asks for a one-shot system, false for one that
// isn't.
bool DisplaySystem::SetParticleSystemContinuous(std::int32_t instanceId, bool oneShot) {
    return particles_ && particles_->SetOneShot(instanceId, oneShot);
}

bool DisplaySystem::SetParticleSystemDestination(std::int32_t instanceId, const D3DXVECTOR3& point) {
    return particles_ && particles_->SetDestination(instanceId, point);
}

bool DisplaySystem::DestroyAllParticleSystems() {
    return particles_ && particles_->DestroyAllSystems();
}

}  // namespace client
