#include "client/world/WorldSeams.h"

#include "client/audio/ThreeDSoundManager.h"
#include "client/display/DisplaySystem.h"

namespace client {

DisplayAudioPresentation::DisplayAudioPresentation(DisplaySystem* display, ThreeDSoundManager* sounds,
                                                   const bool* threeDEnabled)
    : display_(display), sounds_(sounds), threeDEnabled_(threeDEnabled) {}

bool DisplayAudioPresentation::IsMeshLoaded(std::int32_t meshId) const {
    if (display_ == nullptr || display_->Meshes() == nullptr || meshId < 0 ||
        meshId >= MeshLibrary::kMeshIdCount) {
        return false;
    }
    return display_->Meshes()->IsLoaded(meshId);
}

bool DisplayAudioPresentation::ThreeDSoundRunning() const {
    return sounds_ != nullptr && sounds_->IsReady() && (threeDEnabled_ == nullptr || *threeDEnabled_);
}

bool DisplayAudioPresentation::IsThreeDSoundLoaded(std::int32_t soundId) const {
    return sounds_ != nullptr && sounds_->IsSoundLoaded(soundId);
}

void DisplayAudioPresentation::StopVoice(std::int32_t handle) {
    if (sounds_ != nullptr && handle != 0) {
        sounds_->StopVoice(static_cast<SoundHandle>(handle));
    }
}

}  // namespace client
