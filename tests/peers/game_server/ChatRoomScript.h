#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tests/peers/game_server/GameServerPeer.h"
#include "tests/peers/game_server/GameServerWire.h"
#include "tests/peers/game_server/RefusalCodes.h"

namespace peers {

namespace msg {
inline constexpr std::uint16_t kRoomChat = 0x3002;
inline constexpr std::uint16_t kRoomTable = 0x3003;
inline constexpr std::uint16_t kRoomState = 0x3004;
inline constexpr std::uint16_t kRoomError = 0x3005;
inline constexpr std::uint16_t kRoomCommand = 0x3006;
inline constexpr std::uint16_t kWaitingCount = 0x300B;
inline constexpr std::uint16_t kRoomWideChat = 0x300E;
}  // namespace msg

// Ways the rooms' answers go wrong on purpose.
enum class RoomFault {
    None,
    ShortTable,    // the room table loses its last byte
    ShortState,    // the room state loses its last byte
    NoTerminator,  // the other member's name fills its field to the brim
    Silence,       // room questions and texts get no answer
    EarlyClose,    // the connection drops at the first text, unanswered
};

// 0x3002 (single-byte) or 0x300E (UTF-16): sender, kind, flags, name, text.
Bytes RoomChatRecord(std::int32_t sender, std::int16_t kind, std::uint16_t flags, const std::u16string& name,
                     const std::u16string& text, bool wide, bool nameFillsField = false);
// 0x3003: an open flag and a member count per room 0 to 31.
Bytes RoomTableRecord(const std::array<bool, 16>& open, const std::array<std::uint8_t, 16>& members,
                      bool cut = false);
// 0x3004: the open flag and up to 24 members.
Bytes RoomStateRecord(bool open, const std::vector<std::int32_t>& members, bool cut = false);
Bytes RoomErrorRecord(std::uint32_t code);

// The Eighth House chat rooms, consulted before the Eighth House's script:
// a second grant of view 6 is a room change, granted with the room; room
// questions (0x3006) get the table, the state or a toggled user room; texts
// go back to the room with the sender's name, and another member sitting in
// one room answers whoever speaks there. Thread-safe.
class ChatRoomScript {
public:
    struct Settings {
        std::int32_t ownPlayer = 7;
        std::u16string ownName = u"Player";
        std::int32_t member = 12;
        std::u16string memberName = u"Ada";
        std::int32_t memberRoom = 2;
        RoomFault fault = RoomFault::None;
    };
    static constexpr std::int32_t kRooms = 16;
    static constexpr std::int32_t kFirstUserRoom = 10;
    static constexpr std::int32_t kClosedRoom = 15;  // closed at first
    static constexpr std::uint32_t kRoomClosedError = refusal::kRoomClosed;
    static constexpr std::uint32_t kEnterCommand = 37;  // the gate's command that lets the player in

    explicit ChatRoomScript(Settings settings);

    // Nothing when the message is not the rooms' (or is another script's to answer too).
    std::optional<ScriptAnswer> Answer(const MessageSeen& message);
    // A new connection starts outside the House, in no room; a fault that
    // dropped an earlier one plays again. The rooms stay open or closed.
    void NewConnection();

    std::int32_t Room() const;
    // The texts the player sent, in order.
    std::vector<std::u16string> Texts() const;
    std::vector<std::uint32_t> Commands() const;
    std::int32_t Refreshes() const;

private:
    ScriptAnswer ChangeRoom(std::int32_t room);
    ScriptAnswer OnCommand(std::uint32_t command);
    ScriptAnswer OnText(const MessageSeen& message);
    std::array<std::uint8_t, 16> Members() const;

    mutable std::mutex mutex_;
    Settings settings_;
    bool inside_ = false;
    std::int32_t room_ = -1;
    std::array<bool, 16> open_{};
    std::vector<std::u16string> texts_;
    std::vector<std::uint32_t> commands_;
    std::int32_t refreshes_ = 0;
    bool closed_ = false;
};

}  // namespace peers
