#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tests/peers/game_server/GameServerPeer.h"
#include "tests/peers/game_server/GameServerWire.h"
#include "tests/peers/game_server/WorldWire.h"

namespace peers {

namespace msg {
inline constexpr std::uint16_t kNoticeboardList = 0x30A8;
inline constexpr std::uint16_t kNoticeboardListReply = 0x30A9;
inline constexpr std::uint16_t kNoticeboardStatus = 0x30AA;
inline constexpr std::uint16_t kNoticeboardPost = 0x30AB;
inline constexpr std::uint16_t kNoticePostReply = 0x30AC;
inline constexpr std::uint16_t kNoticeboardChanged = 0x30AD;
}  // namespace msg

// Ways the board's answers go wrong on purpose.
enum class BoardFault {
    None,
    OverCount,       // the list counts one post more than it holds
    PostPastRecord,  // the last post's length runs past the list's end
    Short,           // the list loses its last byte
    UnknownType,     // the list goes out as 0x30FD
    Silence,         // list requests and posts get no answer
    EarlyClose,      // the connection drops at the first post, unanswered
};

struct BoardPost {
    std::int32_t author = 0;
    std::uint8_t colour = 0;
    std::int32_t ageMinutes = 0;
    std::u16string text;
};

// 0x30A9: result at 8, newest serial at 12, count at 32, the posts from 36.
Bytes NoticeboardListRecord(std::uint32_t result, std::uint32_t serial, const std::vector<BoardPost>& posts,
                            BoardFault fault = BoardFault::None);
// 0x30AA or 0x30AC: the code at 8.
Bytes NoticeboardResultRecord(std::uint16_t type, std::uint32_t code);

// The public noticeboard: the list on request, and posts judged by the
// board's rules (codes 0 to 4), each accepted one announced by 0x30AD.
// Thread-safe.
class NoticeboardScript {
public:
    struct Settings {
        std::int32_t ownPlayer = 7;
        // The gate a post must name; rev -1 takes any.
        std::int32_t gateRev = 1;
        std::int32_t gateSlot = 60;
        std::uint32_t serial = 40;
        std::vector<BoardPost> posts;  // newest first
        BoardFault fault = BoardFault::None;
    };
    static constexpr std::uint32_t kAccepted = 0;
    static constexpr std::uint32_t kNotYourGate = 1;
    static constexpr std::uint32_t kTooManyOwn = 2;
    static constexpr std::uint32_t kTooManyInARow = 3;
    static constexpr std::uint32_t kTextRefused = 4;

    explicit NoticeboardScript(Settings settings);

    // Nothing when the message is not the board's.
    std::optional<ScriptAnswer> Answer(const MessageSeen& message);
    // A new connection starts afresh: a fault that dropped an earlier one plays again.
    void NewConnection();

    std::vector<BoardPost> Posts() const;
    std::int32_t ListRequests() const;
    // The code each post got, in order.
    std::vector<std::uint32_t> Codes() const;

private:
    ScriptAnswer OnPost(const MessageSeen& message);
    std::uint32_t Judge(std::int32_t rev, std::int32_t slot, const std::u16string& text) const;
    // Whole minutes since the board was made: posts age as the board runs.
    std::int32_t MinutesRunning() const;

    mutable std::mutex mutex_;
    Settings settings_;
    std::int32_t listRequests_ = 0;
    std::vector<std::uint32_t> codes_;
    bool closed_ = false;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace peers
