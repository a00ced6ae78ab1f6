/*
 * Lets the settings window read and change settings through an interface, without depending on the
 * session class.
 */
#pragma once

#include "client/ingame/ClientSettingsActions.h"

namespace client {

class GameSession;

// What the session answers the settings window.
class SessionSettingsActions final : public ClientSettingsActions {
public:
    // The session is only referenced and must outlive this object.
    explicit SessionSettingsActions(GameSession& session) : session_(session) {}

    std::optional<NotificationMasks> CurrentMasks() const override;
    bool SendNotificationMasks(const NotificationMasks& masks) override;
    bool Option(ClientOption option) const override;
    void SetOption(ClientOption option, bool on) override;

private:
    GameSession& session_;
};

}  // namespace client
