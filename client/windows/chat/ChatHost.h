#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "client/orders/ChatCodeCapture.h"

namespace client {

class InGameHost;

// What the chat window and the conferences ask of the session beyond the
// core face, which they reach through Core(): the role face the session hands
// them when the run state makes them.
class ChatHost {
public:
    virtual ~ChatHost() = default;

    virtual InGameHost& Core() = 0;

    virtual std::int32_t OwnPlayerId() const = 0;
    // A typed line for the server or a command; true when it was taken.
    virtual bool SendChatInput(std::int32_t target, std::u16string_view text, std::int32_t flags) = 0;
    // A console line (channel -1 a system line; flags 2 a failure line).
    virtual void WriteChatLine(std::u16string_view text, std::int32_t channel, std::uint32_t flags) = 0;
    // The known name, else "Unknown player".
    virtual std::u16string GetPlayerNameOrUnknown(std::int32_t player) = 0;
    // True with a known name; otherwise the display name with its pending
    // text, and one name request goes out.
    virtual bool GetPlayerNameW(std::int32_t player, std::u16string& name) = 0;
    virtual void ImportMarkerText(std::string_view text, std::int32_t sender) = 0;
    virtual void ImportSurveyText(std::string_view text, std::int32_t sender) = 0;
    // A player list request (9: the visible players).
    virtual bool RequestList(std::int32_t kind) = 0;
    virtual bool StartAmbassadorChat(bool fallback) = 0;
    virtual bool RequestNewConference() = 0;
    // The count of visible players the server last reported.
    virtual std::int32_t VisiblePlayerCount() const = 0;
    // The pie menu's capture of position and gate codes.
    virtual ChatCodeCapture& CodeCapture() = 0;
};

}  // namespace client
