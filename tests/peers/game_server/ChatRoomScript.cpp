/*
 * Plays the server's side of a set of chat rooms for one player and builds the records it answers
 * with. Answer takes each message under the mutex and sends view changes to ChangeRoom, room
 * commands to OnCommand and texts to OnText; these share room_ and open_ and use the record
 * builders at the top. An empty optional leaves the message to another script, while an empty
 * ScriptAnswer means it was taken and gets no reply. NewConnection has to run after a dropped
 * connection, or closed_ keeps every later message unanswered.
 */
#include "tests/peers/game_server/ChatRoomScript.h"

#include "tests/peers/game_server/SessionScript.h"
#include "tests/peers/game_server/WorldWire.h"

namespace peers {
namespace {

constexpr std::size_t kNameChars = 48;
constexpr std::size_t kTextChars = 256;
constexpr std::int32_t kHouseView = 6;

// Writes exactly `chars` units whatever the text's length, so the fields behind it keep their
// offsets. Without `fill` at most chars - 1 units come from the text, which leaves room for a zero
// at the end; with `fill` the text may take the last place too. The narrow form keeps the low byte
// of each unit.
void PutText(WireBytes& out, const std::u16string& text, std::size_t chars, bool wide, bool fill) {
    std::size_t written = 0;
    for (; written < text.size() && written < (fill ? chars : chars - 1); ++written) {
        if (wide) {
            out.u16(text[written]);
        } else {
            out.u8(static_cast<std::uint8_t>(text[written]));
        }
    }
    out.zeros((chars - written) * (wide ? 2 : 1));
}

// Reads on to the end of the field after the first zero, so the cursor stops where the next field
// begins and a record cut inside the padding still shows up in failed(). Units behind the zero are
// dropped, and a field without a zero gives all its `chars` units.
std::u16string ReadText(WireCursor& in, std::size_t chars, bool wide) {
    std::u16string text;
    bool ended = false;
    for (std::size_t i = 0; i < chars; ++i) {
        const auto c = static_cast<char16_t>(wide ? in.u16() : in.u8());
        ended = ended || c == 0;
        if (!ended) {
            text.push_back(c);
        }
    }
    return text;
}

// "/me" or "/emote" with a blank after the command's letters, as rooms show emotes.
bool IsEmote(const std::u16string& text) {
    const bool command = text.starts_with(u"/me") || text.starts_with(u"/emote");
    return command && text.find(u' ') != std::u16string::npos;
}

}  // namespace

Bytes RoomChatRecord(std::int32_t sender, std::int16_t kind, std::uint16_t flags, const std::u16string& name,
                     const std::u16string& text, bool wide, bool nameFillsField) {
    WireBytes payload;
    payload.u16(static_cast<std::uint16_t>(kind)).u16(flags);
    std::u16string shownName = name;
    if (nameFillsField) {
        // "Ada" becomes "Ada" and 45 underscores: 48 units with no zero among them, so a reader
        // that looks for the terminator finds none in this field.
        shownName.resize(kNameChars, u'_');
    }
    PutText(payload, shownName, kNameChars, wide, nameFillsField);
    PutText(payload, text, kTextChars, wide, false);
    return GameMessage(wide ? msg::kRoomWideChat : msg::kRoomChat, static_cast<std::uint32_t>(sender),
                       payload.bytes());
}

// The payload is 4 zero bytes, 32 open flags and 32 counts, 68 bytes in all. The arrays hold 16
// rooms, so rooms 16 to 31 go out as closed and empty.
Bytes RoomTableRecord(const std::array<bool, 16>& open, const std::array<std::uint8_t, 16>& members,
                      bool cut) {
    WireBytes payload;
    payload.zeros(4);
    for (std::size_t room = 0; room < 32; ++room) {
        payload.u8(room < open.size() && open[room] ? 1 : 0);
    }
    for (std::size_t room = 0; room < 32; ++room) {
        payload.u8(room < members.size() ? members[room] : 0);
    }
    Bytes record = GameMessage(msg::kRoomTable, 0, payload.bytes());
    if (cut) {
        record.pop_back();
        // The length in the header has to follow the cut, so that the record is consistently short
        // and the stream behind it stays in step. With its 8-byte header the record shrinks from
        // 76 to 75 bytes, so the low length byte is enough.
        record[2] = static_cast<std::uint8_t>(record.size());
    }
    return record;
}

Bytes RoomStateRecord(bool open, const std::vector<std::int32_t>& members, bool cut) {
    WireBytes payload;
    payload.u8(open ? 1 : 0).zeros(4).i32(0);
    // The list has 24 places on the wire: unused ones hold -1, and members past the 24th are left
    // out.
    for (std::size_t place = 0; place < 24; ++place) {
        payload.i32(place < members.size() ? members[place] : -1);
    }
    Bytes record = GameMessage(msg::kRoomState, 0, payload.bytes());
    if (cut) {
        record.pop_back();
        record[2] = static_cast<std::uint8_t>(record.size());
    }
    return record;
}

Bytes RoomErrorRecord(std::uint32_t code) {
    WireBytes payload;
    payload.u32(code);
    return GameMessage(msg::kRoomError, 0, payload.bytes());
}

ChatRoomScript::ChatRoomScript(Settings settings) : settings_(std::move(settings)) {
    open_.fill(true);
    open_[kClosedRoom] = false;
}

// Resets what belongs to one connection. The recorded texts and commands and the refresh count
// stay, so they add up over reconnects.
void ChatRoomScript::NewConnection() {
    std::lock_guard lock(mutex_);
    inside_ = false;
    room_ = -1;
    closed_ = false;
}

std::optional<ScriptAnswer> ChatRoomScript::Answer(const MessageSeen& message) {
    std::lock_guard lock(mutex_);
    if (closed_) {
        // After an early close the message counts as handled and is not passed on to another
        // script.
        return ScriptAnswer{};
    }
    WireCursor in(message.bytes);
    // Skips the record's header; the view number and its value follow.
    in.take(8);
    switch (message.type) {
        case msg::kViewChange: {
            const std::int32_t view = in.i32();
            const std::int32_t value = in.i32();
            // Going to another view, or a view change too short to read, takes the player out of
            // the house and out of the room, so the next view 6 counts as an entry again.
            if (in.failed() || view != kHouseView) {
                inside_ = false;
                room_ = -1;
                return std::nullopt;
            }
            if (!inside_) {
                // Entering the house is the Eighth House script's to grant.
                inside_ = true;
                return std::nullopt;
            }
            // Already inside, so the value is a room number: view 6 followed by view 6 with value
            // 2 asks for room 2, and a negative value leaves the current room.
            return ChangeRoom(value);
        }
        case msg::kRoomCommand:
            return OnCommand(message.parameter);
        case msg::kWaitingCount:
            ++refreshes_;
            return std::nullopt;  // the session's script answers the count
        case msg::kRoomChat:
        case msg::kRoomWideChat:
            return OnText(message);
        default:
            break;
    }
    // The gate's command lets the player in as its view does.
    if (const std::optional<CommandSeen> command = CommandSent(message);
        command && command->command == kEnterCommand) {
        // The command itself is still left to another script, but the next view 6 now goes to
        // ChangeRoom instead of counting as the entry.
        inside_ = true;
    }
    return std::nullopt;
}

// Call with mutex_ held; it takes no lock itself, as std::mutex can't be locked twice by one
// thread. A memberRoom outside 0 to 15 puts the other member in no room. With both players in room
// 2 its count is 2.
std::array<std::uint8_t, 16> ChatRoomScript::Members() const {
    std::array<std::uint8_t, 16> members{};
    if (settings_.memberRoom >= 0 && settings_.memberRoom < kRooms) {
        ++members[static_cast<std::size_t>(settings_.memberRoom)];
    }
    if (room_ >= 0) {
        ++members[static_cast<std::size_t>(room_)];
    }
    return members;
}

// Call with mutex_ held. A refusal returns before room_ is touched, so the player stays where they
// were. Keeping numbers of 16 and up out of room_ is also what lets the other methods index open_
// with it after checking the lower bound alone.
ScriptAnswer ChatRoomScript::ChangeRoom(std::int32_t room) {
    ScriptAnswer answer;
    if (room >= kRooms || (room >= 0 && !open_[static_cast<std::size_t>(room)])) {
        // The room says why; the view request is answered too, so the next one may go.
        answer.messages.push_back(RoomErrorRecord(kRoomClosedError));
        answer.messages.push_back(
            ViewRefusedRecord(kHouseView, room, static_cast<std::int32_t>(kRoomClosedError)));
        return answer;
    }
    // Has to be read before room_ changes. Asking for the member's room while already in it
    // repeats the join line but brings no second greeting.
    const bool wasWithMember = room_ == settings_.memberRoom;
    // Every negative request becomes -1, the one value the other methods test for "in no room".
    room_ = room < 0 ? -1 : room;
    answer.messages.push_back(ViewChangedRecord(kHouseView, room_));
    if (room_ == -1) {
        return answer;
    }
    // The room hears of the newcomer; the other member greets.
    answer.messages.push_back(
        RoomChatRecord(settings_.ownPlayer, 3, 0, settings_.ownName, u"joins the room", false));
    if (room_ == settings_.memberRoom && !wasWithMember) {
        answer.messages.push_back(RoomChatRecord(settings_.member, 0, 0, settings_.memberName,
                                                 u"Welcome, " + settings_.ownName + u"!", false,
                                                 settings_.fault == RoomFault::NoTerminator));
    }
    return answer;
}

ScriptAnswer ChatRoomScript::OnCommand(std::uint32_t command) {
    // Recorded ahead of the Silence check, so a test can see that the command arrived even when it
    // gets no answer.
    commands_.push_back(command);
    ScriptAnswer answer;
    if (settings_.fault == RoomFault::Silence) {
        return answer;
    }
    switch (command) {
        case 1:
            answer.messages.push_back(
                RoomTableRecord(open_, Members(), settings_.fault == RoomFault::ShortTable));
            break;
        case 2: {
            std::vector<std::int32_t> members{settings_.ownPlayer};
            if (room_ == settings_.memberRoom) {
                members.push_back(settings_.member);
            }
            // The range check comes first because room_ is -1 outside the rooms and can't index
            // open_; the state then says closed, with the player still listed as a member.
            const bool open = room_ >= 0 && open_[static_cast<std::size_t>(room_)];
            answer.messages.push_back(
                RoomStateRecord(open, members, settings_.fault == RoomFault::ShortState));
            break;
        }
        case 3:
            if (room_ >= kFirstUserRoom) {
                // A reference, so the flip lands in open_ and shows in later tables and states.
                // Closing room 10 doesn't put the player out, but ChangeRoom refuses it from then
                // on until it is opened again.
                bool& open = open_[static_cast<std::size_t>(room_)];
                open = !open;
                answer.messages.push_back(
                    RoomChatRecord(settings_.ownPlayer, open ? 2 : 1, 0, settings_.ownName,
                                   open ? u"opens the room" : u"closes the room", false));
            }
            break;
        default:
            break;
    }
    return answer;
}

ScriptAnswer ChatRoomScript::OnText(const MessageSeen& message) {
    const bool wide = message.type == msg::kRoomWideChat;
    WireCursor in(message.bytes);
    // 8 bytes of header, then the kind and the flags. The name sent by the client is skipped as
    // well, since the echo uses ownName.
    in.take(12);
    in.take(wide ? 2 * kNameChars : kNameChars);
    const std::u16string text = ReadText(in, kTextChars, wide);
    ScriptAnswer answer;
    if (in.failed()) {
        return answer;
    }
    // A text that was read whole is kept before any fault acts, so Texts() also holds the one that
    // triggers an early close. A text cut short is not kept.
    texts_.push_back(text);
    if (settings_.fault == RoomFault::EarlyClose) {
        closed_ = true;
        answer.drop = true;
        return answer;
    }
    if (settings_.fault == RoomFault::Silence || room_ == -1) {
        return answer;
    }
    answer.messages.push_back(RoomChatRecord(settings_.ownPlayer, 0, 0, settings_.ownName, text, wide));
    if (room_ == settings_.memberRoom) {
        // A player's client sends an emote as its raw "/me" line, so the member
        // answers one in kind instead of quoting the command back.
        const std::u16string reply =
            IsEmote(text) ? u"/me smiles at " + settings_.ownName : u"I hear you: " + text;
        answer.messages.push_back(RoomChatRecord(settings_.member, 0, 0, settings_.memberName, reply, wide));
    }
    return answer;
}

std::int32_t ChatRoomScript::Room() const {
    std::lock_guard lock(mutex_);
    return room_;
}

// Returns a copy made under the lock, so the caller can go through it while Answer appends on
// another thread.
std::vector<std::u16string> ChatRoomScript::Texts() const {
    std::lock_guard lock(mutex_);
    return texts_;
}

std::vector<std::uint32_t> ChatRoomScript::Commands() const {
    std::lock_guard lock(mutex_);
    return commands_;
}

std::int32_t ChatRoomScript::Refreshes() const {
    std::lock_guard lock(mutex_);
    return refreshes_;
}

}  // namespace peers
