#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tests/peers/game_server/GameServerPeer.h"
#include "tests/peers/game_server/SessionScript.h"

// The server's side of the conferences: the requests and lines the client
// sends, the events and texts it gets, built and read from the documented
// layouts (not the client's codecs).
namespace peers {

namespace msg {
inline constexpr std::uint16_t kConferenceRequest = 0x3007;
inline constexpr std::uint16_t kConferenceEvent = 0x3008;
inline constexpr std::uint16_t kConferenceText = 0x3009;
inline constexpr std::uint16_t kConferenceWideText = 0x300D;
}  // namespace msg

// 0x3008: 24 bytes (more with `padding`).
Bytes ConferenceEventRecord(std::int32_t code, std::int32_t conference, std::int32_t player,
                            std::int32_t error = 0, std::size_t padding = 0);
// 0x3009 (296 bytes, the text's low bytes) or 0x300D (552 bytes, UTF-16); a
// text of 256 or more units fills the field without a terminator.
Bytes ConferenceTextRecord(bool wide, std::int32_t kind, std::int32_t conference, std::int32_t player,
                           const std::u16string& text);

struct ConferenceRequestSeen {
    std::int32_t kind = 0;
    std::int32_t conference = 0;
    std::int32_t player = 0;
    bool zeroTail = false;  // bytes 20 to 35 are zero
};
// Nothing unless the message is a 36-byte 0x3007.
std::optional<ConferenceRequestSeen> ReadConferenceRequest(const MessageSeen& message);

struct ConferenceTextSeen {
    bool wide = false;
    std::int32_t kind = 0;
    std::int32_t conference = 0;
    std::int32_t player = 0;
    std::u16string text;
};
// Nothing unless the message is a 296-byte 0x3009 or a 552-byte 0x300D.
std::optional<ConferenceTextSeen> ReadConferenceText(const MessageSeen& message);

// Runs the client's conferences: New gives Created (owned by the client's
// player), Invite gives Invited and, for a player who is about (a joiner),
// Joined and a greeting line; lines come back to the members; Close gives
// Closed and Leave gives Left. Faults by request type as SessionFault says.
class ConferenceScript {
public:
    struct Settings {
        std::int32_t ownPlayer = 7;
        // Join when invited and greet the conference; anyone else stays invited (away).
        std::vector<std::int32_t> joiners{12};
        std::u16string greeting = u"Hello from the harbour!";
        std::int32_t firstId = 0;
    };

    explicit ConferenceScript(Settings settings, std::map<std::uint16_t, SessionFault> faults = {});

    static bool Answers(std::uint16_t type);
    ScriptAnswer Answer(const MessageSeen& message);

private:
    std::vector<Bytes> Build(const MessageSeen& message);

    mutable std::mutex mutex_;
    Settings settings_;
    std::map<std::uint16_t, SessionFault> faults_;
    std::int32_t nextId_;
};

}  // namespace peers
