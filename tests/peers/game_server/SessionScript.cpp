/*
 * Answers a running session's requests in tests the way a game server would, from a prepared set
 * of fields. Answer looks up the fault for the request's type, has Build make one reply record,
 * puts name records ahead of a plain player list and lets ApplySessionFault damage the reply last.
 * Two things carry over between requests: the position in the stored messages, which fetches move
 * on, and the notification masks, which later status records repeat. Both sit under the mutex that
 * Answer holds throughout, so Build and NameListed must be called with it held.
 */
#include "tests/peers/game_server/SessionScript.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "tests/peers/game_server/ChatWire.h"
#include "tests/peers/game_server/StatusWire.h"
#include "tests/peers/game_server/WorldWire.h"

namespace peers {
namespace {

constexpr std::uint16_t kStrayType = 0x30F7;

constexpr std::int32_t kFindMatch = 2;
constexpr std::int32_t kFindNoMatch = 3;
// A name request's answer that carries the name.
constexpr std::int32_t kNameFound = 0;
// The list of the players online and in sight.
constexpr std::int32_t kVisibleList = 0;

std::string Lowered(std::string text) {
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char above 127 can be.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::int32_t IntAt(const MessageSeen& message, std::size_t offset) {
    // The frame body is the game message itself.
    if (message.bytes.size() < offset + 4) {
        return 0;
    }
    std::uint32_t v = 0;
    // Little-endian, taken from the top byte down: 2C 01 00 00 builds up as 0, 0, 1 and then 256 +
    // 44 = 300.
    for (int i = 3; i >= 0; --i) {
        v = v << 8 | message.bytes[offset + static_cast<std::size_t>(i)];
    }
    return static_cast<std::int32_t>(v);
}

Bytes Message(std::uint16_t type, std::uint32_t parameter, WireBytes payload) {
    return GameMessage(type, parameter, payload.bytes());
}

// UTF-16 little-endian, cut to `chars` - 1 characters and zero-filled.
void WideField(WireBytes& out, const std::string& text, std::size_t chars) {
    // Stopping at chars - 1 leaves at least one zero unit as terminator, and chars must not be 0.
    // With 48, "Ada" takes 3 units and 90 zero bytes, 96 bytes in all. The unsigned cast below
    // keeps bytes above 127 from being sign-extended.
    const std::size_t used = std::min(text.size(), chars - 1);
    for (std::size_t i = 0; i < used; ++i) {
        out.u16(static_cast<unsigned char>(text[i]));
    }
    out.zeros(2 * (chars - used));
}

}  // namespace

std::optional<SessionFault> SessionFaultNamed(const std::string& name) {
    static const std::map<std::string, SessionFault> kNames = {
        {"none", SessionFault::None},           {"short", SessionFault::ShortRecord},
        {"overcount", SessionFault::OverCount}, {"unknown", SessionFault::UnknownType},
        {"silence", SessionFault::Silence},     {"close", SessionFault::EarlyClose},
    };
    const auto it = kNames.find(name);
    return it == kNames.end() ? std::nullopt : std::optional<SessionFault>(it->second);
}

Bytes ViewChangedRecord(std::int32_t view, std::int32_t value) {
    WireBytes out;
    out.i32(view).i32(value);
    return Message(msg::kViewChanged, 0, out);
}

Bytes ViewRefusedRecord(std::int32_t view, std::int32_t value, std::int32_t code) {
    WireBytes out;
    out.i32(view).i32(value).i32(code);
    return Message(msg::kViewRefused, 0, out);
}

Bytes PlayerListRecord(std::int32_t kind, std::uint32_t marks, const std::vector<std::int32_t>& players,
                       std::optional<std::int32_t> claimedCount) {
    WireBytes out;
    // A claimed count replaces only the number sent; the entries that follow are still the real
    // ones.
    out.i32(kind).i32(claimedCount.value_or(static_cast<std::int32_t>(players.size())));
    for (const std::int32_t player : players) {
        out.i32(player);
    }
    return Message(msg::kPlayerList, marks, out);
}

Bytes FriendResultRecord(bool accepted, std::int32_t code, std::int32_t operation, std::int32_t player) {
    WireBytes out;  // packed: the operation and player are unaligned
    // Counted with the header, the code is at 8, the flag at 12, the operation at 13 and the
    // player at 17.
    out.i32(code).u8(accepted ? 1 : 0).i32(operation).i32(player);
    return Message(msg::kFriendResult, 0, out);
}

Bytes StoredMessageRecord(const StoredMessageFields& fields, std::int32_t stillWaiting) {
    WireBytes out;
    out.i32(fields.kind).i32(fields.number);
    // Both forms share the kind and number and carry the messages still waiting in the header's
    // parameter. The wide form sends its time as one value, narrowed from 64 to 32 bits, where the
    // other sends six date fields.
    if (fields.wide) {
        out.i32(static_cast<std::int32_t>(fields.sent)).i32(fields.sender);
        WideField(out, fields.name, 48);
        WideField(out, fields.text, 256);
        return Message(msg::kWideStoredMessage, static_cast<std::uint32_t>(stillWaiting), out);
    }
    out.i32(fields.year)
        .i32(fields.month)
        .i32(fields.day)
        .i32(fields.hour)
        .i32(fields.minute)
        .i32(fields.second);
    // The texts are cut one short of their fields so that a byte is left over for the terminator.
    out.i32(fields.sender).field(fields.name.substr(0, 47), 48).field(fields.text.substr(0, 255), 256);
    return Message(msg::kStoredMessage, static_cast<std::uint32_t>(stillWaiting), out);
}

SessionScript::SessionScript(SessionFields fields, std::map<std::uint16_t, SessionFault> faults)
    : fields_(std::move(fields)), faults_(std::move(faults)) {}

bool SessionScript::Answers(std::uint16_t type) {
    // This list has to match the cases of Build, which gives an empty record for other types, so
    // that Answer would send nothing.
    switch (type) {
        case msg::kViewChange:
        case msg::kStatusRequest:
        case msg::kListRequest:
        case msg::kFriendOperation:
        case msg::kFetchMessage:
        case msg::kOnlineStatus:
        case msg::kNotificationSettings:
        case msg::kAttemptRequest:
        case msg::kPlayerNameAsk:
            return true;
        default:
            return false;
    }
}

NotificationMasks SessionScript::Notifications() const {
    std::lock_guard lock(mutex_);
    return masks_;
}

std::int32_t SessionScript::Waiting() const {
    std::lock_guard lock(mutex_);
    // Build advances nextStored_ only while it is below the size, so this unsigned difference
    // cannot wrap.
    return static_cast<std::int32_t>(fields_.stored.size() - nextStored_);
}

void ApplySessionFault(Bytes& record, SessionFault fault) {
    // The 8-byte floor means that even a header-only record still has its length bytes after
    // losing four.
    if (record.size() < 8) {
        return;
    }
    if (fault == SessionFault::ShortRecord) {
        record.resize(record.size() - 4);
        // The header's length is rewritten, low byte first, to agree with the cut: a 20-byte
        // record goes out as 16 bytes that say 16. The reader therefore meets a complete message
        // with a field missing, not a stalled one.
        record[2] = static_cast<std::uint8_t>(record.size());
        record[3] = static_cast<std::uint8_t>(record.size() >> 8);
    } else if (fault == SessionFault::UnknownType) {
        record[0] = static_cast<std::uint8_t>(kStrayType);
        record[1] = static_cast<std::uint8_t>(kStrayType >> 8);
    }
}

ScriptAnswer SessionScript::Answer(const MessageSeen& message) {
    std::lock_guard lock(mutex_);
    // Faults are keyed by the type of the request, not of the reply.
    const auto it = faults_.find(message.type);
    const SessionFault fault = it == faults_.end() ? SessionFault::None : it->second;
    ScriptAnswer answer;
    switch (fault) {
        // Both cases return before Build runs, so a silenced or dropped fetch does not use up a
        // stored message; a shortened or retyped one does.
        case SessionFault::Silence:
            return answer;
        case SessionFault::EarlyClose:
            answer.drop = true;
            return answer;
        default:
            break;
    }
    Bytes record = Build(message, fault);
    // Build returns an empty record when it has no reply to give, for example for an unreadable
    // name search.
    if (record.size() < 8) {
        return answer;
    }
    // Names go out only with a list that is neither faulty nor refused, so a faulted list arrives
    // as a single record.
    if (message.type == msg::kListRequest && fault == SessionFault::None && !fields_.refuseLists) {
        NameListed(IntAt(message, 8), answer.messages);
    }
    ApplySessionFault(record, fault);
    answer.messages.push_back(std::move(record));
    return answer;
}

void SessionScript::NameListed(std::int32_t kind, std::vector<Bytes>& out) {
    // The server names whom it lists ahead of the list, as it does for a
    // name request: a listed friend is never shown as unknown.
    const std::vector<std::int32_t>& visible = fields_.lists[kVisibleList];
    // operator[] may add an empty list for an unknown kind. The reference to the visible list
    // survives that, since inserting into a std::map leaves references valid. Players without a
    // known name are skipped here but still appear in the list itself.
    for (const std::int32_t player : fields_.lists[kind]) {
        const auto name = fields_.playerNames.find(player);
        if (name != fields_.playerNames.end()) {
            const bool online = std::find(visible.begin(), visible.end(), player) != visible.end();
            out.push_back(PlayerNameMessage(kNameFound, player, online, name->second));
        }
    }
}

// OverCount is the only fault handled here, because it changes what is written; the others act on
// the finished record or prevent it.
Bytes SessionScript::Build(const MessageSeen& message, SessionFault fault) {
    switch (message.type) {
        case msg::kViewChange: {
            const std::int32_t view = IntAt(message, 8);
            const std::int32_t value = IntAt(message, 12);
            return fields_.refuseViews ? ViewRefusedRecord(view, value, fields_.refusalCode)
                                       : ViewChangedRecord(view, value);
        }
        case msg::kStatusRequest: {
            StatusFields status;
            status.value = 0;
            status.playersOnline = fields_.onlinePlayers;
            // With three messages stored and one fetched, this reports 2.
            status.waiting = static_cast<std::int16_t>(fields_.stored.size() - nextStored_);
            status.friendsOnline = 1;
            status.friendsTotal = 3;
            status.alliesOnline = 1;
            status.alliesTotal = 2;
            status.watchedOnline = 5;
            status.watchedTotal = 9;
            std::copy(masks_.begin(), masks_.end(), status.masks);
            return StatusRecord(status);
        }
        case msg::kListRequest: {
            const std::int32_t kind = IntAt(message, 8);
            if (fields_.refuseLists) {
                return GameMessage(msg::kListRefused, 0, {});
            }
            const std::vector<std::int32_t>& players = fields_.lists[kind];
            // Under OverCount a list of three players claims four.
            return PlayerListRecord(
                kind, fields_.listMarks, players,
                fault == SessionFault::OverCount
                    ? std::optional<std::int32_t>(static_cast<std::int32_t>(players.size()) + 1)
                    : std::nullopt);
        }
        case msg::kFriendOperation:
            return FriendResultRecord(!fields_.refuseFriends, fields_.refuseFriends ? fields_.refusalCode : 0,
                                      IntAt(message, 8), IntAt(message, 12));
        case msg::kFetchMessage: {
            // Once the store is used up, further fetches get the no-message record; nothing starts
            // again from the front.
            if (nextStored_ >= fields_.stored.size()) {
                WireBytes out;
                out.i32(fields_.refusalCode);
                return Message(msg::kNoMessage, 0, out);
            }
            // The increment comes before the subtraction, so the count excludes the message being
            // sent: the first of three reports 2 still waiting.
            const StoredMessageFields& stored = fields_.stored[nextStored_++];
            return StoredMessageRecord(stored,
                                       static_cast<std::int32_t>(fields_.stored.size() - nextStored_));
        }
        case msg::kOnlineStatus: {
            WireBytes out;
            // Only the low three bits are echoed: 13 comes back as 5.
            out.i32(IntAt(message, 8) & 7);
            return Message(msg::kWebVisibility, 0, out);
        }
        case msg::kNotificationSettings: {
            // Accepted choices come back in every later status record.
            const std::optional<NotificationMasks> masks = ReadNotificationSettings(message.bytes);
            // An unreadable record is refused as out of range, a readable one with refusalCode
            // when refuseFriends is set. In both cases the earlier masks stay in force.
            if (!masks || fields_.refuseFriends) {
                WireBytes out;
                out.i32(masks ? fields_.refusalCode : refusal::kOutOfRange);
                return Message(msg::kNotificationRefused, 0, out);
            }
            masks_ = *masks;
            return GameMessage(msg::kNotificationAccepted, 0, {});
        }
        case msg::kAttemptRequest: {
            WireBytes out;
            out.i32(1);
            return Message(msg::kAttemptReply, 0, out);
        }
        case msg::kPlayerNameAsk: {
            // A search by a fragment of an empire's name: 2 and the first
            // player whose name holds it, or 3 and nobody.
            const std::optional<std::string> fragment = ReadFindPlayer(message);
            if (!fragment) {
                return {};
            }
            for (const auto& [player, name] : fields_.playerNames) {
                // An empty fragment is ruled out because find would match it in every name. The
                // map runs by player number, so the lowest match wins: "RO" against 4 "Rome" and 9
                // "Troy" gives 4.
                if (!fragment->empty() && Lowered(name).find(Lowered(*fragment)) != std::string::npos) {
                    return PlayerNameMessage(kFindMatch, player, true, name);
                }
            }
            return PlayerNameMessage(kFindNoMatch, 0, false, "");
        }
        default:
            return {};
    }
}

}  // namespace peers
