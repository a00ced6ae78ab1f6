/*
 * Guards changes to the zoom target and near plane, and derives zoom status and angular pixel
 * size.
 */
#include "client/display/DisplaySystem.h"

namespace client {

void DisplaySystem::SetZoomTarget(float target, float rate) {
    // The negated comparison also rejects NaN, which a plain target < 0.1f would let through.
    if (target == zoomCurrent_ || !(target >= 0.1f)) {
        return;
    }
    zoomTarget_ = target;
    zoomStep_ = rate;
}

bool DisplaySystem::IsZoomed() const {
    return zoomTarget_ != 1.0f || zoomCurrent_ != 1.0f;
}

float DisplaySystem::RadiansPerPixel() const {
    return width_ > 0 ? fieldOfView_ / static_cast<float>(width_) : 0.0f;
}

void DisplaySystem::SetNearClip(float distance) {
    if (distance > 0.0f && distance < 10.0f) {
        nearPlane_ = distance;
    }
}

}  // namespace client
