#pragma once

#include "client/windows/status/FirstSessionWindow.h"

namespace client {

class GameSession;

// The first-session window's host in the session: the display's camera and
// 2D calls, the in-game windows, the views and the help.
class SessionWelcomeHost final : public FirstSessionHost {
public:
    explicit SessionWelcomeHost(GameSession& session) : session_(session) {}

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
    void ShowInGameUI(bool shown) override;
    bool CameraToIsland(std::int32_t island) override;
    bool RequestViewChange(std::int32_t view, std::int32_t value) override;
    std::string ClassHelpText(std::int32_t classId) override;
    MeshViewHost* MeshHost() override;

private:
    GameSession& session_;
};

}  // namespace client
