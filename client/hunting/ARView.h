#pragma once

#include <cstdint>
#include <memory>

#include "platform/gfx/MathTypes.h"

namespace client {

class DisplaySystem;

// What the hunting mode asks of the display besides 2D drawing (which goes
// through the interface renderer): the camera, the zoom, the near clipping
// distance and the sky.
class ARView {
public:
    virtual ~ARView() = default;

    virtual std::int32_t Width() const = 0;
    virtual std::int32_t Height() const = 0;
    virtual bool DrawSky(const platform::D3DXVECTOR3& around) = 0;
    virtual bool GetCameraPosition(platform::D3DXVECTOR3& position) const = 0;
    virtual void SetCameraPosition(const platform::D3DXVECTOR3& position) = 0;
    virtual void FaceCameraTowards(const platform::D3DXVECTOR3& point) = 0;
    virtual void SetCameraOrientation(float x, float y, float z, float w) = 0;
    virtual platform::D3DXVECTOR3 GetCameraDirection() const = 0;
    virtual void TurnCamera(float heading, float pitch) = 0;
    // The camera kept inside (-s, -s, -s) to (s, s, s), its distance limit on.
    virtual void BoundCamera(float s) = 0;
    virtual float ZoomCurrent() const = 0;
    // The target factor and the rate, unless the target is the current factor or below 0.1.
    virtual void SetZoom(float target, float rate) = 0;
    virtual bool IsZoomed() const = 0;
    virtual float FieldOfView() const = 0;
    virtual void SetNearClip(float distance) = 0;
    virtual void ResetNearClip() = 0;
};

// The view over the client's display.
std::unique_ptr<ARView> MakeDisplayARView(DisplaySystem& display);

}  // namespace client
