/*
 * Builds the chat lines the server pushes, narrow or wide, and reads the client's chat and find
 * records back. Both builders write a shared 24-byte prefix and then fixed-size name and text
 * fields, wrap them with GameMessage and let Spoiled apply the chosen fault to the finished
 * record. The readers check type and exact length before they touch a field, and return nothing
 * when a text lacks its terminator.
 */
#include "tests/peers/game_server/ChatWire.h"

#include <algorithm>

#include "tests/peers/game_server/GameFilesWire.h"
#include "tests/peers/game_server/SessionScript.h"

namespace peers {
namespace {

constexpr std::size_t kChatLength = 336;
constexpr std::size_t kWideChatLength = 648;
constexpr std::size_t kFindLength = 60;

// Six 4-byte values, 24 bytes. ReadClientChat reads them in the same order, so a change here needs
// one there.
WireBytes& Prefix(WireBytes& out, const ChatFields& f) {
    return out.u32(f.flags)
        .i32(f.sender)
        .i32(f.destination)
        .i32(f.reference[0])
        .i32(f.reference[1])
        .i32(f.value);
}

void WideText(WireBytes& out, const std::u16string& text, std::size_t characters) {
    // One place is held back, so the field ends in a zero even when the text is too long for it.
    const std::size_t used = std::min(text.size(), characters - 1);
    for (std::size_t i = 0; i < characters; ++i) {
        out.u16(i < used ? static_cast<std::uint16_t>(text[i]) : 0);
    }
}

Bytes Spoiled(Bytes record, PushFault fault, std::size_t textStart) {
    switch (fault) {
        case PushFault::Short:
            // The length field, low byte first, is rewritten to match the cut: 336 becomes 332,
            // bytes 0x4C and 0x01. The record is then too short for its type but still framed
            // correctly.
            record.resize(record.size() - 4);
            record[2] = static_cast<std::uint8_t>(record.size());
            record[3] = static_cast<std::uint8_t>(record.size() >> 8);
            break;
        case PushFault::OverCount:
            // Turns every zero byte from the text's start into 'x', which removes the terminator
            // and the padding. In the wide form the high byte of a plain letter changes too, so
            // 'H' goes out as 0x7848.
            std::replace(record.begin() + static_cast<std::ptrdiff_t>(textStart), record.end(),
                         std::uint8_t{0}, std::uint8_t{'x'});
            break;
        case PushFault::UnknownType:
            record[0] = static_cast<std::uint8_t>(msg::kUnknownPush);
            record[1] = static_cast<std::uint8_t>(msg::kUnknownPush >> 8);
            break;
        case PushFault::None:
            break;
    }
    return record;
}

// Reads the whole field even after the zero, which leaves the cursor on the next field.
// `terminated` tells a text that ends in its field from one that fills it.
std::u16string WideAt(WireCursor& cursor, std::size_t characters, bool& terminated) {
    std::u16string text;
    terminated = false;
    for (std::size_t i = 0; i < characters; ++i) {
        const char16_t c = static_cast<char16_t>(cursor.u16());
        if (c == 0) {
            terminated = true;
        }
        if (!terminated) {
            text.push_back(c);
        }
    }
    return text;
}

}  // namespace

Bytes ChatMessage(const ChatFields& fields, const std::string& name, const std::string& text,
                  PushFault fault) {
    WireBytes body;
    Prefix(body, fields).field(name, 47).u8(0).field(text, 255).u8(0);
    // The text starts at 80: 8 bytes of header, 24 of prefix and 48 of name.
    return Spoiled(GameMessage(msg::kChat, 0, body.bytes()), fault, 80);
}

Bytes WideChatMessage(const ChatFields& fields, const std::u16string& name, const std::u16string& text,
                      PushFault fault) {
    WireBytes body;
    Prefix(body, fields).i32(fields.language).i32(0);
    WideText(body, name, 48);
    WideText(body, text, 256);
    // Two more 4-byte values and a 96-byte name move the text's start to 136.
    return Spoiled(GameMessage(msg::kWideChat, 0, body.bytes()), fault, 136);
}

std::optional<ClientChat> ReadClientChat(const MessageSeen& message) {
    const bool wide = message.type == msg::kWideChat;
    if ((message.type != msg::kChat && !wide) ||
        message.bytes.size() != (wide ? kWideChatLength : kChatLength)) {
        return std::nullopt;
    }
    WireCursor cursor(message.bytes);
    cursor.take(8);
    ClientChat chat;
    chat.wide = wide;
    ChatFields& f = chat.fields;
    f.flags = cursor.u32();
    f.sender = cursor.i32();
    f.destination = cursor.i32();
    f.reference[0] = cursor.i32();
    f.reference[1] = cursor.i32();
    f.value = cursor.i32();
    if (!wide) {
        chat.name = cursor.field(48);
        chat.text = cursor.field(256);
        // A name of 48 or a text of 256 bytes fills its field with no zero, so the record is
        // refused.
        const bool terminated = chat.name.size() < 48 && chat.text.size() < 256;
        return cursor.failed() || !terminated ? std::nullopt : std::optional<ClientChat>(chat);
    }
    f.language = cursor.i32();
    // Steps over the value behind the language; without this read the name would start 4 bytes
    // early.
    cursor.i32();
    bool nameEnds = false;
    bool textEnds = false;
    chat.wideName = WideAt(cursor, 48, nameEnds);
    chat.wideText = WideAt(cursor, 256, textEnds);
    return cursor.failed() || !nameEnds || !textEnds ? std::nullopt : std::optional<ClientChat>(chat);
}

// The record is an 8-byte header, a 48-byte name and 4 more bytes, which are not looked at.
std::optional<std::string> ReadFindPlayer(const MessageSeen& message) {
    if (message.type != msg::kPlayerNameAsk || message.bytes.size() != kFindLength) {
        return std::nullopt;
    }
    WireCursor cursor(message.bytes);
    cursor.take(8);
    std::string name = cursor.field(48);
    if (cursor.failed() || name.size() >= 48) {
        return std::nullopt;
    }
    return name;
}

}  // namespace peers
