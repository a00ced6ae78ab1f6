/*
 * Builds the narrow and the wide chat record as byte vectors. Both begin with the head from
 * WriteChatHead; the narrow one goes on with a name and a text, the wide one with a language
 * number, a name field and a 16-bit text.
 */
#include "client/shell/ConsoleRecords.h"

#include "client/shell/NegotiationRecords.h"
#include "platform/base/ByteWriter.h"

namespace client {
namespace {

// The header and the words that both chat forms share up to offset 32.
void WriteChatHead(platform::ByteWriter& out, std::uint16_t type, std::uint16_t length, std::uint32_t flags,
                   std::int32_t sender, std::int32_t destination) {
    // The fields add up to 2 + 2 + 7 * 4 = 32 bytes.
    out.u16(type);
    out.u16(length);
    out.u32(0);
    out.u32(flags);
    out.i32(sender);
    out.i32(destination);
    out.i32(0);
    out.i32(-1);
    out.i32(-1);
}

}  // namespace

std::vector<std::uint8_t> BuildChatMsg(std::uint32_t flags, std::int32_t sender, std::int32_t destination,
                                       std::string_view name, std::string_view text) {
    platform::ByteWriter out;
    WriteChatHead(out, ChatMsg::kType, ChatMsg::kLength, flags, sender, destination);
    // Like the text, the name keeps two characters less than its field.
    out.fixedText(name.substr(0, ChatMsg::kNameSize - 2), ChatMsg::kNameSize);
    out.fixedText(text.substr(0, kSentChatChars), ChatMsg::kTextSize);
    return out.take();
}

std::vector<std::uint8_t> BuildWideChatMsg(std::uint32_t flags, std::int32_t language, std::int32_t sender,
                                           std::int32_t destination, std::u16string_view text) {
    platform::ByteWriter out;
    WriteChatHead(out, WideChatMsg::kType, WideChatMsg::kLength, flags, sender, destination);
    out.i32(language);
    out.i32(0);
    // The name stays empty but its field is still written, because the text has its place behind
    // it.
    out.fixedTextW(u"", WideChatMsg::kNameChars);
    out.fixedTextW(text.substr(0, kSentChatChars), WideChatMsg::kTextChars);
    return out.take();
}

}  // namespace client
