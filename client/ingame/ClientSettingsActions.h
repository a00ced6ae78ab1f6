#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace client {

// The session's options the settings window shows and sets.
enum class ClientOption : std::int32_t {
    kChatLogging,
    kVoice,
    kWindowed,
    kAllEnemyNotify,
    kEdgeScroll,
};

// The server's notification choices: one bit per event in each of the e-mail,
// queued-message and SMS masks.
using NotificationMasks = std::array<std::uint32_t, 3>;

// What the settings window asks of the session: the narrow face it is handed.
class ClientSettingsActions {
public:
    virtual ~ClientSettingsActions() = default;

    // None until the server has sent them.
    virtual std::optional<NotificationMasks> CurrentMasks() const = 0;
    // Sends the three masks (e-mail, queued message, SMS); false when it could not be sent.
    virtual bool SendNotificationMasks(const NotificationMasks& masks) = 0;
    virtual bool Option(ClientOption option) const = 0;
    // The windowed option toggles the display mode rather than setting it.
    virtual void SetOption(ClientOption option, bool on) = 0;
};

}  // namespace client
