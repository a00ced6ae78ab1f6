/*
 * Adapts the client's display to the camera, zoom, near clipping and sky calls that the hunting
 * mode makes. The view keeps no state of its own, only a reference, so each call goes straight
 * through to the shared display. MakeDisplayARView gives the caller ownership of the view but not
 * of the display, which must therefore outlive it.
 */
#include "client/display/DisplaySystem.h"
#include "client/hunting/ARView.h"

namespace client {
namespace {

class DisplayARView final : public ARView {
public:
    explicit DisplayARView(DisplaySystem& display) : display_(display) {}

    std::int32_t Width() const override { return display_.Width(); }
    std::int32_t Height() const override { return display_.Height(); }
    bool DrawSky(const platform::D3DXVECTOR3& around) override { return display_.RenderZiredSphere(around); }
    bool GetCameraPosition(platform::D3DXVECTOR3& position) const override {
        return display_.GetCameraPosition(position);
    }
    // The display's result is dropped because the interface returns nothing here; a caller that
    // needs the resulting position has to read it back through GetCameraPosition.
    void SetCameraPosition(const platform::D3DXVECTOR3& position) override {
        (void)display_.SetCameraPosition(position);
    }
    void FaceCameraTowards(const platform::D3DXVECTOR3& point) override {
        (void)display_.FaceCameraTowards(point, false);
    }
    void SetCameraOrientation(float x, float y, float z, float w) override {
        display_.SetCameraOrientation(x, y, z, w);
    }
    platform::D3DXVECTOR3 GetCameraDirection() const override { return display_.GetCameraDirection(); }
    void TurnCamera(float heading, float pitch) override { display_.TurnCamera(heading, pitch); }
    // One half-width gives a cube centred on the origin: s = 100 allows -100 to 100 on each axis.
    // No method of this class switches the limit off again.
    void BoundCamera(float s) override {
        display_.SetCameraBounds(platform::D3DXVECTOR3(-s, -s, -s), platform::D3DXVECTOR3(s, s, s));
        display_.SetCameraMinDistanceEnabled(true);
    }
    float ZoomCurrent() const override { return display_.ZoomCurrent(); }
    void SetZoom(float target, float rate) override { display_.SetZoomTarget(target, rate); }
    bool IsZoomed() const override { return display_.IsZoomed(); }
    float FieldOfView() const override { return display_.FieldOfView(); }
    void SetNearClip(float distance) override { display_.SetNearClip(distance); }
    void ResetNearClip() override { display_.ResetNearClip(); }

private:
    DisplaySystem& display_;
};

}  // namespace

std::unique_ptr<ARView> MakeDisplayARView(DisplaySystem& display) {
    return std::make_unique<DisplayARView>(display);
}

}  // namespace client
