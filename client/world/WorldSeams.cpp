/*
 * Carries the world's drawing, picking, particle and voice calls to the display and the 3D sound
 * manager. Either pointer may be null, and each call then answers false, zero or nothing, so the
 * world needs no checks of its own. Voices are passed around as plain integer handles with 0 for
 * none: one is started, has its source rewritten while it lives, and is stopped by handle.
 */
#include "client/world/WorldSeams.h"

#include "client/audio/ThreeDSoundManager.h"
#include "client/display/DisplaySystem.h"

namespace client {

// The pointers are borrowed: they are stored and not freed here, so what they point to must
// outlive this object. The option is held by address, so a change the player makes counts from the
// next call.
DisplayAudioPresentation::DisplayAudioPresentation(DisplaySystem* display, ThreeDSoundManager* sounds,
                                                   const bool* threeDEnabled)
    : display_(display), sounds_(sounds), threeDEnabled_(threeDEnabled) {}

// The id range is checked before the library is asked. Animated meshes have negative ids and so
// answer false here, which also gives them a zero centre and radius below.
bool DisplayAudioPresentation::IsMeshLoaded(std::int32_t meshId) const {
    if (display_ == nullptr || display_->Meshes() == nullptr || meshId < 0 ||
        meshId >= MeshLibrary::kMeshIdCount) {
        return false;
    }
    return display_->Meshes()->IsLoaded(meshId);
}

// A null option pointer counts as switched on. A true answer also proves that `sounds_` is not
// null, which StartVoice and PlayOnce rely on when they use it unchecked.
bool DisplayAudioPresentation::ThreeDSoundRunning() const {
    return sounds_ != nullptr && sounds_->IsReady() && (threeDEnabled_ == nullptr || *threeDEnabled_);
}

bool DisplayAudioPresentation::IsThreeDSoundLoaded(std::int32_t soundId) const {
    return sounds_ != nullptr && sounds_->IsSoundLoaded(soundId);
}

// This does not ask ThreeDSoundRunning, so a voice that is still sounding can be stopped after the
// player has turned the option off.
void DisplayAudioPresentation::StopVoice(std::int32_t handle) {
    if (sounds_ != nullptr && handle != 0) {
        sounds_->StopVoice(static_cast<SoundHandle>(handle));
    }
}

void DisplayAudioPresentation::RemoveAnimatedInstance(std::int32_t meshId, std::int32_t instanceId) {
    if (display_ != nullptr) {
        display_->RemoveAnimatedMeshInstance(meshId, instanceId);
    }
}

void DisplayAudioPresentation::DestroyParticleSystem(std::int32_t systemId) {
    if (display_ != nullptr) {
        display_->DestroyParticleSystem(systemId);
    }
}

bool DisplayAudioPresentation::RenderMesh(std::int32_t meshId, const platform::D3DXMATRIX& world,
                                          std::uint32_t mode, float scale, std::uint32_t drawValue) {
    return display_ != nullptr && display_->RenderMeshMatrix(meshId, world, mode, scale, &drawValue);
}

bool DisplayAudioPresentation::RenderAnimatedMesh(std::int32_t meshId, const platform::D3DXMATRIX& world,
                                                  const Vector3& velocity, float scale,
                                                  std::int32_t instanceId) {
    return display_ != nullptr &&
           display_->RenderAnimatedMesh(meshId, world, &velocity, 0, 0, scale, instanceId);
}

bool DisplayAudioPresentation::RenderMarker(const Vector3& position, const Vector3& axis, float angle,
                                            float scale) {
    return display_ != nullptr && display_->RenderMarkerMesh(position, axis, angle, scale);
}

bool DisplayAudioPresentation::RenderObjectTypeMesh(std::int32_t objectType, const Vector3& position) {
    return display_ != nullptr && display_->RenderObjectTypeMesh(objectType, position);
}

// A zero angle about the z axis leaves the mesh unrotated; the axis is there only because the call
// takes one.
bool DisplayAudioPresentation::RenderMeshAt(std::int32_t meshId, const Vector3& position) {
    return display_ != nullptr &&
           display_->RenderMesh(meshId, position, Vector3(0.0f, 0.0f, 1.0f), 0.0f, 1.0f, 0);
}

// A mesh that is not loaded gives the origin, the same answer as a mesh centred on its own origin.
// Ask IsMeshLoaded where the difference matters.
Vector3 DisplayAudioPresentation::MeshCentre(std::int32_t meshId) {
    Vector3 centre(0.0f, 0.0f, 0.0f);
    if (display_ != nullptr && IsMeshLoaded(meshId)) {
        display_->GetMeshCentre(centre, meshId);
    }
    return centre;
}

float DisplayAudioPresentation::MeshRadius(std::int32_t meshId) {
    return display_ != nullptr && IsMeshLoaded(meshId) ? display_->GetMeshRadius(meshId) : 0.0f;
}

// The type is turned into a mesh id without needing a display. An id outside the library's range
// then comes out as radius 0 through the check in IsMeshLoaded.
float DisplayAudioPresentation::ObjectTypeMeshRadius(std::int32_t objectType) {
    return MeshRadius(DisplaySystem::MeshIdForObjectType(objectType));
}

// `distance` is written only on a hit. A caller looking for the nearest object can keep its best
// value across misses, but must set it before the first test.
bool DisplayAudioPresentation::IntersectMesh(float screenX, float screenY, std::int32_t meshId,
                                             const platform::D3DXMATRIX& world, float scale,
                                             float& distance) {
    MeshHitResult hit;
    if (display_ == nullptr || !display_->IntersectMesh(screenX, screenY, meshId, world, scale, hit)) {
        return false;
    }
    distance = hit.distance;
    return true;
}

bool DisplayAudioPresentation::IntersectObjectTypeMesh(float screenX, float screenY, std::int32_t objectType,
                                                       const Vector3& position, float& distance) {
    MeshHitResult hit;
    if (display_ == nullptr ||
        !display_->IntersectObjectTypeMesh(screenX, screenY, objectType, 0, 0, position, hit)) {
        return false;
    }
    distance = hit.distance;
    return true;
}

bool DisplayAudioPresentation::CreateParticleSystem(std::int32_t templateId, std::int32_t& systemId) {
    return display_ != nullptr && display_->CreateParticleSystem(templateId, systemId, 0);
}

// The position decides the answer: when it cannot be set, the system is taken as gone and the
// direction is not tried. The result of turning the system is not reported.
bool DisplayAudioPresentation::PlaceParticleSystem(std::int32_t systemId, const Vector3& position,
                                                   const Vector3* direction) {
    if (display_ == nullptr || !display_->SetParticleSystemPosition(systemId, position)) {
        return false;
    }
    if (direction != nullptr) {
        display_->SetParticleSystemOrientation(systemId, *direction);
    }
    return true;
}

void DisplayAudioPresentation::ReleaseParticleSystem(std::int32_t systemId) {
    if (display_ != nullptr) {
        display_->SetParticleSystemContinuous(systemId, true);
    }
}

// The flag passed to PlayEffect is what separates the two ways of playing: true here for a voice
// that loops until stopped, false in PlayOnce.
std::int32_t DisplayAudioPresentation::StartVoice(std::int32_t soundId) {
    if (!ThreeDSoundRunning() || !sounds_->IsSoundLoaded(soundId)) {
        return 0;
    }
    return static_cast<std::int32_t>(sounds_->PlayEffect(soundId, true));
}

// The voice is looked up by handle on each call and the pointer is not kept, since a voice may end
// between frames. On false the caller should drop its handle.
bool DisplayAudioPresentation::UpdateVoice(std::int32_t handle, const VoiceSource& source) {
    ThreeDSoundVoice* voice =
        sounds_ != nullptr && handle != 0 ? sounds_->GetVoice(static_cast<SoundHandle>(handle)) : nullptr;
    if (voice == nullptr) {
        return false;
    }
    voice->SetSource(source.squareX, source.squareY, source.position);
    voice->velocity = source.velocity;
    voice->minDistance = source.minDistance;
    voice->maxDistance = source.maxDistance;
    return true;
}

// The source can be written only once the voice exists, so the effect is started first and placed
// straight after. If no voice came back, UpdateVoice returns false and nothing more happens. The
// handle is not given out, so the caller cannot move or stop this sound later.
void DisplayAudioPresentation::PlayOnce(std::int32_t soundId, const VoiceSource& source) {
    if (!ThreeDSoundRunning() || !sounds_->IsSoundLoaded(soundId)) {
        return;
    }
    const SoundHandle handle = sounds_->PlayEffect(soundId, false);
    UpdateVoice(static_cast<std::int32_t>(handle), source);
}

bool DisplayAudioPresentation::GetCameraPosition(Vector3& position) const {
    return display_ != nullptr && display_->GetCameraPosition(position);
}

// The test for the camera's front comes first because a perspective projection also gives
// plausible coordinates to points behind the eye. On false, `x` and `y` keep their old values.
bool DisplayAudioPresentation::ScreenPoint(const Vector3& point, float& x, float& y) {
    if (display_ == nullptr || !display_->IsInFrontOfCamera(point)) {
        return false;
    }
    // The projection overwrites its argument, so it works on a copy of the caller's point.
    Vector3 projected = point;
    // Off the viewport still gives its screen point; the line is clipped when drawn.
    display_->ProjectToScreen(projected);
    x = projected.x;
    y = projected.y;
    return true;
}

bool DisplayAudioPresentation::ThickLine(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                                         std::int32_t width, std::uint32_t colour) {
    return display_ != nullptr && display_->ThickLine(x0, y0, x1, y1, width, 0, 0, colour);
}

}  // namespace client
