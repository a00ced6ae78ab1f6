/*
 * Draws an island and runs its effects and its sound through the attached WorldPresentation.
 * QueueDraw renders the island's mesh, then the decoded furniture, then keeps the voice going.
 * UpdateEffects is called separately and holds three particle systems above the island. The
 * handles live in systems_ and voice_, with 0xffff and 0 for none, and one that can no longer be
 * updated is replaced in the same call. Without a presentation nothing is drawn or played.
 */
#include <cstdlib>

#include "client/world/FurnitureTable.h"
#include "client/world/Island.h"
#include "client/world/WorldLogCodes.h"
#include "client/world/WorldSeams.h"
#include "core/ClientMessageLog.h"

namespace client {

namespace {

// Has to equal the value the header gives systems_ at the start, or unset entries would be taken
// for real systems.
constexpr std::int32_t kNoSystem = 0xffff;
constexpr std::int32_t kFirstIslandTemplate = 1006;
constexpr float kEffectRise = 5.0f;
constexpr std::int32_t kFirstIslandSound = 100;
constexpr float kSoundNear = 300.0f;
constexpr float kSoundFar = 12000.0f;

}  // namespace

bool Island::QueueDraw() {
    if (invalid_) {
        return core::ClientMessageLog::Log(core::TheLog(), kLogIslandInvalid, 0, "(%s)", "QueueDraw");
    }
    if (presentation_ != nullptr) {
        presentation_->RenderObjectTypeMesh(islandType_, GetPosition());
        if (furnitureDecoded_) {
            DrawFurniture();
        }
    }
    PlaySounds();
    return true;
}

void Island::DrawFurniture() {
    if (furnitureTable_ == nullptr || presentation_ == nullptr) {
        return;
    }
    for (std::int32_t slot = 0; slot < kFurnitureSlots; ++slot) {
        const std::int32_t code = codes_[static_cast<std::size_t>(slot)];
        Vector3 place;
        std::int32_t meshId = 0;
        // Code 0 is an empty slot. A slot whose mesh the display does not have is left out of this
        // draw and asked for again on the next; `place` is an offset from the island.
        if (code != 0 && furnitureTable_->GetSlot(islandType_, slot, code, place, meshId, presentation_)) {
            presentation_->RenderMeshAt(meshId, GetPosition() + place);
        }
    }
}

void Island::UpdateEffects(bool on) {
    if (presentation_ == nullptr) {
        return;
    }
    if (!on) {
        for (std::int32_t& system : systems_) {
            if (system != kNoSystem) {
                presentation_->DestroyParticleSystem(system);
                system = kNoSystem;
            }
        }
        StopSounds();
        return;
    }
    // Height grows towards negative z.
    const Vector3 above(position_[0], position_[1], position_[2] - kEffectRise);
    for (std::size_t i = 0; i < systems_.size(); ++i) {
        std::int32_t& system = systems_[i];
        // A system that can no longer be placed counts as gone and is made anew below; if that
        // fails the entry stays empty and the next call tries again.
        if (system != kNoSystem && presentation_->PlaceParticleSystem(system, above, nullptr)) {
            continue;
        }
        system = kNoSystem;
        std::int32_t made = kNoSystem;
        if (presentation_->CreateParticleSystem(kFirstIslandTemplate + static_cast<std::int32_t>(i), made)) {
            system = made;
            presentation_->PlaceParticleSystem(system, above, nullptr);
        }
    }
}

void Island::PlaySounds() {
    if (presentation_ == nullptr) {
        return;
    }
    if (!presentation_->ThreeDSoundRunning()) {
        StopSounds();
        return;
    }
    // Type 1003 and type 3 both give sound 103. std::abs keeps a negative remainder from falling
    // below 100.
    const std::int32_t sound = std::abs(islandType_ % 1000) + kFirstIslandSound;
    if (!presentation_->IsThreeDSoundLoaded(sound)) {
        return;
    }
    VoiceSource source;
    source.squareX = squareX_;
    source.squareY = squareY_;
    source.position = GetPosition();
    source.minDistance = kSoundNear;
    source.maxDistance = kSoundFar;
    if (voice_ != 0 && presentation_->UpdateVoice(voice_, source)) {
        return;
    }
    voice_ = presentation_->StartVoice(sound);
    if (voice_ != 0) {
        presentation_->UpdateVoice(voice_, source);
    }
}

void Island::StopSounds() {
    if (voice_ != 0 && presentation_ != nullptr) {
        presentation_->StopVoice(voice_);
    }
    voice_ = 0;
}

float Island::GetRadius() const {
    return presentation_ != nullptr ? presentation_->ObjectTypeMeshRadius(islandType_) : 0.0f;
}

bool Island::Intersect(float screenX, float screenY, float& distance) {
    return !invalid_ && presentation_ != nullptr &&
           presentation_->IntersectObjectTypeMesh(screenX, screenY, islandType_, GetPosition(), distance);
}

}  // namespace client
