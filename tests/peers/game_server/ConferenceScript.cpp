/*
 * Plays the server's side of conferences: it reads the client's requests and text lines and
 * answers with event and text records. Answer looks up the fault set for the message's type, lets
 * Build make the records under the mutex and applies the fault to each before handing them over.
 * Apart from the next conference number no state is kept, so requests are answered without a check
 * that the conference exists or who is in it.
 */
#include "tests/peers/game_server/ConferenceScript.h"

#include <algorithm>

namespace peers {
namespace {

constexpr std::size_t kEventSize = 24;
constexpr std::size_t kTextOffset = 40;
constexpr std::size_t kTextUnits = 256;

// The event codes and request kinds of the layout.
enum : std::int32_t { kCreated = 0, kJoined = 3, kLeft = 5, kInvited = 6, kClosed = 7 };
// Request kinds without a name here, such as 2 and 3, end in Build's default case.
enum : std::int32_t { kNew = 0, kInvite = 1, kClose = 4, kLeave = 5 };

// Counts `at` from the start of the record, header included, with a new cursor for each call. It
// doesn't report a failed read, so callers check the record's size first.
std::int32_t IntAt(const Bytes& bytes, std::size_t at) {
    WireCursor cursor(bytes);
    cursor.take(at);
    return cursor.i32();
}

}  // namespace

Bytes ConferenceEventRecord(std::int32_t code, std::int32_t conference, std::int32_t player,
                            std::int32_t error, std::size_t padding) {
    WireBytes out;
    // The length field counts the padding too, so a padded event is a longer record and not one
    // with stray bytes behind it.
    out.u16(msg::kConferenceEvent).u16(static_cast<std::uint16_t>(kEventSize + padding)).u32(0);
    out.i32(code).i32(conference).i32(player).i32(error).zeros(padding);
    return out.take();
}

Bytes ConferenceTextRecord(bool wide, std::int32_t kind, std::int32_t conference, std::int32_t player,
                           const std::u16string& text) {
    const std::size_t length = kTextOffset + (wide ? 2 : 1) * kTextUnits;
    WireBytes out;
    out.u16(wide ? msg::kConferenceWideText : msg::kConferenceText)
        .u16(static_cast<std::uint16_t>(length))
        .u32(0);
    out.i32(kind).i32(conference).i32(player).i32(0).zeros(16);
    // Fills all 256 places, with zeros behind the text. The narrow form keeps the low byte of a
    // unit, so U+0141 would arrive as 0x41, an "A"; Build picks the wide form for such a greeting.
    for (std::size_t i = 0; i < kTextUnits; ++i) {
        const char16_t unit = i < text.size() ? text[i] : 0;
        if (wide) {
            out.u16(unit);
        } else {
            out.u8(static_cast<std::uint8_t>(unit));
        }
    }
    return out.take();
}

std::optional<ConferenceRequestSeen> ReadConferenceRequest(const MessageSeen& message) {
    if (message.type != msg::kConferenceRequest || message.bytes.size() != 36) {
        return std::nullopt;
    }
    ConferenceRequestSeen seen;
    seen.kind = IntAt(message.bytes, 8);
    seen.conference = IntAt(message.bytes, 12);
    seen.player = IntAt(message.bytes, 16);
    // Bytes 20 to 35 are reported rather than required to be zero, so a request with other bytes
    // there is still read.
    seen.zeroTail =
        std::all_of(message.bytes.begin() + 20, message.bytes.end(), [](std::uint8_t b) { return b == 0; });
    return seen;
}

// Takes the text up to the first zero. Nothing follows the field, so the rest needs no reading,
// and a text that fills all 256 places is accepted without a terminator.
std::optional<ConferenceTextSeen> ReadConferenceText(const MessageSeen& message) {
    const bool wide = message.type == msg::kConferenceWideText;
    if ((message.type != msg::kConferenceText && !wide) ||
        message.bytes.size() != kTextOffset + (wide ? 2 : 1) * kTextUnits) {
        return std::nullopt;
    }
    ConferenceTextSeen seen;
    seen.wide = wide;
    seen.kind = IntAt(message.bytes, 8);
    seen.conference = IntAt(message.bytes, 12);
    seen.player = IntAt(message.bytes, 16);
    WireCursor cursor(message.bytes);
    cursor.take(kTextOffset);
    for (std::size_t i = 0; i < kTextUnits; ++i) {
        const char16_t unit = wide ? cursor.u16() : cursor.u8();
        if (unit == 0) {
            break;
        }
        seen.text.push_back(unit);
    }
    return seen;
}

// nextId_ is set from settings_, not from the parameter, which has been moved from by then. This
// relies on settings_ being declared before nextId_ in the class.
ConferenceScript::ConferenceScript(Settings settings, std::map<std::uint16_t, SessionFault> faults)
    : settings_(std::move(settings)), faults_(std::move(faults)), nextId_(settings_.firstId) {}

bool ConferenceScript::Answers(std::uint16_t type) {
    return type == msg::kConferenceRequest || type == msg::kConferenceText ||
           type == msg::kConferenceWideText;
}

ScriptAnswer ConferenceScript::Answer(const MessageSeen& message) {
    std::lock_guard lock(mutex_);
    const auto it = faults_.find(message.type);
    const SessionFault fault = it == faults_.end() ? SessionFault::None : it->second;
    ScriptAnswer answer;
    // Silence and EarlyClose return before Build runs, so a New request met by either uses up no
    // conference number.
    if (fault == SessionFault::Silence) {
        return answer;
    }
    if (fault == SessionFault::EarlyClose) {
        answer.drop = true;
        return answer;
    }
    for (Bytes& record : Build(message)) {
        // The fault goes on every record of the answer, so a faulty New spoils both the Created
        // event and the text behind it.
        ApplySessionFault(record, fault);
        answer.messages.push_back(std::move(record));
    }
    return answer;
}

// Call with mutex_ held, as it changes nextId_. A message that is neither a well-formed text nor a
// well-formed request gives no records.
std::vector<Bytes> ConferenceScript::Build(const MessageSeen& message) {
    if (const std::optional<ConferenceTextSeen> text = ReadConferenceText(message)) {
        // The line goes to every member: here, the one client.
        return {ConferenceTextRecord(text->wide, 1, text->conference, settings_.ownPlayer, text->text)};
    }
    const std::optional<ConferenceRequestSeen> request = ReadConferenceRequest(message);
    if (!request) {
        return {};
    }
    switch (request->kind) {
        case kNew: {
            // With firstId 0 the first conference is 0 and the next 1. The event goes ahead of the
            // text so that the client learns the number before a line refers to it.
            const std::int32_t id = nextId_++;
            return {ConferenceEventRecord(kCreated, id, settings_.ownPlayer),
                    ConferenceTextRecord(false, 0, id, 0, u"Harbour talk")};
        }
        case kInvite: {
            std::vector<Bytes> out{ConferenceEventRecord(kInvited, request->conference, request->player)};
            // Invited goes out for anyone; Joined and the greeting follow for a player in joiners,
            // in that order, so the greeting comes from someone already in the conference.
            if (std::find(settings_.joiners.begin(), settings_.joiners.end(), request->player) !=
                settings_.joiners.end()) {
                out.push_back(ConferenceEventRecord(kJoined, request->conference, request->player));
                out.push_back(
                    ConferenceTextRecord(!std::all_of(settings_.greeting.begin(), settings_.greeting.end(),
                                                      [](char16_t c) { return c < 256; }),
                                         1, request->conference, request->player, settings_.greeting));
            }
            return out;
        }
        case kClose:
            return {ConferenceEventRecord(kClosed, request->conference, request->player)};
        case kLeave:
            return {ConferenceEventRecord(kLeft, request->conference, request->player)};
        default:
            // An unknown kind is answered with code -1 and error 3, and repeats the request's
            // conference and player.
            return {ConferenceEventRecord(-1, request->conference, request->player, 3)};
    }
}

}  // namespace peers
