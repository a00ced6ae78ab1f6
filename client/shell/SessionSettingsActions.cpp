/*
 * Reads and changes the session's settings for the settings window. Values are taken straight from
 * the session's status, options and display on each call, so there is no second copy to keep in
 * step. The notification masks make a round trip: they are sent to the server here, and
 * CurrentMasks shows what the last status record brought back.
 */
#include "client/shell/SessionSettingsActions.h"

#include "client/display/DisplaySystem.h"
#include "client/shell/GameSession.h"
#include "client/shell/PlayerOptions.h"
#include "client/shell/SessionServices.h"
#include "client/shell/SessionStatus.h"

namespace client {

// Nothing is returned until OnStatusRecord has set setupReceived, so masks that are not yet the
// server's are not shown as its choices.
std::optional<NotificationMasks> SessionSettingsActions::CurrentMasks() const {
    const StatusValues& status = session_.Status();
    if (!status.setupReceived) {
        return std::nullopt;
    }
    NotificationMasks masks{};
    for (std::size_t i = 0; i < masks.size(); ++i) {
        // The cast changes only the sign reading; the mask bits stay as they are.
        masks[i] = static_cast<std::uint32_t>(status.notificationMasks[i]);
    }
    return masks;
}

bool SessionSettingsActions::SendNotificationMasks(const NotificationMasks& masks) {
    // The client:: prefix is needed: without it the name would find this method, which takes one
    // argument, and not the free function.
    return client::SendNotificationMasks(session_, static_cast<std::int32_t>(masks[0]),
                                         static_cast<std::int32_t>(masks[1]),
                                         static_cast<std::int32_t>(masks[2]));
}

bool SessionSettingsActions::Option(ClientOption option) const {
    switch (option) {
        case ClientOption::kChatLogging:
            return session_.ChatLogging();
        case ClientOption::kVoice:
            return session_.VoiceOn();
        case ClientOption::kWindowed: {
            const DisplaySystem* display = TheDisplay();
            // Without a display the answer is false, as for full screen.
            return display != nullptr && display->Windowed();
        }
        case ClientOption::kAllEnemyNotify:
            return session_.Options().allEnemyMajorEvents;
        case ClientOption::kEdgeScroll:
            return session_.Options().pushScroll;
    }
    // Reached only by a value outside the listed options.
    return false;
}

void SessionSettingsActions::SetOption(ClientOption option, bool on) {
    switch (option) {
        case ClientOption::kChatLogging:
            session_.SetChatLogging(on);
            session_.PrintLine(on ? "Chat logging enabled" : "Chat logging disabled", 0);
            return;
        case ClientOption::kVoice:
            session_.SetVoice(on);
            return;
        // The value of on plays no part in this case, as the callback takes no argument.
        case ClientOption::kWindowed:
            // The main window's command toggles the display mode.
            if (const auto& toggle = session_.Services().toggleWindowStyle) {
                toggle();
            }
            return;
        case ClientOption::kAllEnemyNotify:
            session_.Options().allEnemyMajorEvents = on;
            return;
        case ClientOption::kEdgeScroll:
            session_.Options().pushScroll = on;
            return;
    }
}

}  // namespace client
