/*
 * Releases finished 2D effects, then passes the display's camera to the 3D manager as its listener
 * and lets it update its voices.
 */
#include <cmath>

#include "client/audio/AudioManager.h"
#include "client/display/DisplaySystem.h"

namespace client {

namespace {

platform::D3DXVECTOR3 Unit(const platform::D3DXVECTOR3& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // Written this way round, the test also catches NaN; a zero vector is returned unchanged
    // instead of being divided by zero.
    if (!(length > 0.0f)) {
        return v;
    }
    return {v.x / length, v.y / length, v.z / length};
}

}  // namespace

void AudioManager::Update3DSound() {
    if (ready_) {
        ReapEffects();
    }
    if (!threeD_ || !threeD_->IsReady()) {
        return;
    }
    const DisplaySystem* display = TheDisplay();
    platform::D3DXVECTOR3 position{0.0f, 0.0f, 0.0f};
    if (display == nullptr || !display->GetCameraPosition(position)) {
        // Without a camera the last listener stays, but finished voices must still be dropped.
        threeD_->Update();
        return;
    }
    Update3DSound(display->GetCameraUp(), display->GetCameraDirection(), position);
}

void AudioManager::Update3DSound(const platform::D3DXVECTOR3& up, const platform::D3DXVECTOR3& front,
                                 const platform::D3DXVECTOR3& position) {
    if (!threeD_ || !threeD_->IsReady()) {
        return;
    }
    // The listener goes first, because Update measures distances from it.
    threeD_->SetListener(Unit(up), Unit(front), position, {0.0f, 0.0f, 0.0f});
    threeD_->Update();
}

}  // namespace client
