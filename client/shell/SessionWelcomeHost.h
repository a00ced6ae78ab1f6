#pragma once

#include "client/windows/status/FirstSessionDisplayHost.h"

namespace client {

class GameSession;

// The first-session window's host in the session: the display's camera and
// 2D calls, the in-game windows, the views and the help.
class SessionWelcomeHost final : public FirstSessionDisplayHost {
public:
    explicit SessionWelcomeHost(GameSession& session) : session_(session) {}

    InGameHost& Core() override;
    void ShowInGameUI(bool shown) override;
    std::string ClassHelpText(std::int32_t classId) override;
    MeshViewHost* MeshHost() override;

protected:
    DisplaySystem* Display() const override;

private:
    GameSession& session_;
};

}  // namespace client
