#pragma once

#include "client/windows/status/FirstSessionWindow.h"

namespace client {

class DisplaySystem;

// The first-session window's camera, backdrop and 2D calls on the display;
// the session's part (windows, views, help) is the subclass's.
class FirstSessionDisplayHost : public FirstSessionHost {
public:
    bool GetCameraPosition(platform::D3DXVECTOR3& position) override;
    void StartCameraSweep(const platform::D3DXVECTOR3& position, const platform::D3DXVECTOR3& target,
                          float bound, float rotationSpeed) override;
    void StopCameraRotation() override;
    void RenderBackdrop(const platform::D3DXVECTOR3& camera) override;
    void Rectangle(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                   std::uint32_t colour) override;
    void Triangle(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                  std::int32_t y2, std::uint32_t colour) override;
    void Flush2D() override;

protected:
    // Null without a display: then nothing is drawn and there is no camera.
    virtual DisplaySystem* Display() const = 0;
};

}  // namespace client
