#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tests/peers/game_server/GameServerPeer.h"
#include "tests/peers/game_server/RefusalCodes.h"

// The server's side of a running session: view grants, player lists, friend
// operations, stored messages, the status record and the small requests,
// with fault modes per request type. Records are built here from the
// documented layouts.
namespace peers {

namespace msg {
inline constexpr std::uint16_t kViewChange = 0x3020;
inline constexpr std::uint16_t kViewChanged = 0x3021;
inline constexpr std::uint16_t kViewRefused = 0x3022;
inline constexpr std::uint16_t kStatusRequest = 0x3029;
inline constexpr std::uint16_t kStatusRecord = 0x3028;
inline constexpr std::uint16_t kListRequest = 0x30A0;
inline constexpr std::uint16_t kListRefused = 0x30A1;
inline constexpr std::uint16_t kPlayerList = 0x30A2;
inline constexpr std::uint16_t kFriendOperation = 0x30A3;
inline constexpr std::uint16_t kFriendResult = 0x30A4;
inline constexpr std::uint16_t kFetchMessage = 0x302B;
inline constexpr std::uint16_t kStoredMessage = 0x302A;
inline constexpr std::uint16_t kWideStoredMessage = 0x302D;
inline constexpr std::uint16_t kNoMessage = 0x302C;
inline constexpr std::uint16_t kOnlineStatus = 0x3030;
inline constexpr std::uint16_t kWebVisibility = 0x3031;
inline constexpr std::uint16_t kNotificationSettings = 0x3025;
inline constexpr std::uint16_t kNotificationRefused = 0x3026;
inline constexpr std::uint16_t kNotificationAccepted = 0x3027;
inline constexpr std::uint16_t kAttemptRequest = 0x3013;
inline constexpr std::uint16_t kAttemptReply = 0x3014;
inline constexpr std::uint16_t kPlayerNameAsk = 0x3072;
inline constexpr std::uint16_t kPlayerNameEntry = 0x3071;
}  // namespace msg

// Ways an answer goes wrong on purpose.
enum class SessionFault {
    None,
    ShortRecord,  // the answer loses its last four bytes
    OverCount,    // a player list claims one entry more than it carries
    UnknownType,  // the answer comes as type 0x30F7
    Silence,      // no answer
    EarlyClose,   // the connection drops instead of an answer
};

// A built answer made faulty: four bytes short (the header's length follows)
// or of the stray type; other faults leave it alone.
void ApplySessionFault(Bytes& record, SessionFault fault);

// Name as used on the standalone program's command line; nothing when unknown.
std::optional<SessionFault> SessionFaultNamed(const std::string& name);

struct StoredMessageFields {
    bool wide = false;
    std::int32_t kind = 0;
    std::int32_t number = 1;
    // The 8-bit form's date fields (year from 1900, month 1 to 12); the
    // wide form sends `sent`, seconds since 1970.
    std::int32_t year = 126, month = 3, day = 14, hour = 10, minute = 20, second = 30;
    std::int64_t sent = 0;
    std::int32_t sender = 0;
    std::string name;
    std::string text;
};

struct SessionFields {
    std::int32_t onlinePlayers = 12;
    std::map<std::int32_t, std::vector<std::int32_t>> lists;  // by list kind
    std::uint32_t listMarks = 0;
    std::vector<StoredMessageFields> stored;  // fetched first to last
    bool refuseViews = false;
    bool refuseLists = false;
    bool refuseFriends = false;
    std::int32_t refusalCode = refusal::kNotNow;
    std::map<std::int32_t, std::string> playerNames;
};

// Records of the session, from their layouts.
Bytes ViewChangedRecord(std::int32_t view, std::int32_t value);
Bytes ViewRefusedRecord(std::int32_t view, std::int32_t value, std::int32_t code);
Bytes PlayerListRecord(std::int32_t kind, std::uint32_t marks, const std::vector<std::int32_t>& players,
                       std::optional<std::int32_t> claimedCount = std::nullopt);
Bytes FriendResultRecord(bool accepted, std::int32_t code, std::int32_t operation, std::int32_t player);
Bytes StoredMessageRecord(const StoredMessageFields& fields, std::int32_t stillWaiting);

class SessionScript {
public:
    SessionScript(SessionFields fields, std::map<std::uint16_t, SessionFault> faults = {});

    // True for the requests this script answers.
    static bool Answers(std::uint16_t type);
    ScriptAnswer Answer(const MessageSeen& message);
    std::int32_t Waiting() const;
    // The notification choices last accepted (all 0 before any), which the
    // status record carries.
    std::array<std::int32_t, 3> Notifications() const;

private:
    Bytes Build(const MessageSeen& message, SessionFault fault);
    // The name records of a list's players whose names are known.
    void NameListed(std::int32_t kind, std::vector<Bytes>& out);

    mutable std::mutex mutex_;
    SessionFields fields_;
    std::map<std::uint16_t, SessionFault> faults_;
    std::size_t nextStored_ = 0;
    std::array<std::int32_t, 3> masks_{};
};

}  // namespace peers
