/*
 * Builds the text of chat lines and notices from one set of templates for both character types,
 * and passes finished notices to the queue. Every builder joins its parts first and cuts last, so
 * the limit covers prefix, name and text together. The templates are defined here rather than in
 * the header, so other sources can link only the forms instantiated near the end.
 */
#include "client/shell/ChatLines.h"

#include "client/shell/NoticeQueue.h"

namespace client {
namespace {

// ASCII text in either character type.
template <typename Char>
std::basic_string<Char> Widened(std::string_view text) {
    // Converts char by char without decoding, so the input has to be ASCII; the prefix given to
    // ChatNotice passes through here too.
    return std::basic_string<Char>(text.begin(), text.end());
}

template <typename Char>
std::basic_string<Char> Cut(std::basic_string<Char> text, std::size_t limit) {
    if (text.size() > limit) {
        text.resize(limit);
    }
    return text;
}

}  // namespace

template <typename Char>
std::basic_string<Char> EmoteLine(std::basic_string_view<Char> name, std::basic_string_view<Char> text) {
    const std::size_t blank = text.find(Char(' '));
    // With "/me waves" the blank is at 3 and the rest is "waves"; "/me " leaves an empty rest,
    // just like text without a blank.
    const std::basic_string_view<Char> rest =
        blank == std::basic_string_view<Char>::npos ? std::basic_string_view<Char>() : text.substr(blank + 1);
    std::basic_string<Char> line(name);
    line += rest.empty() ? Widened<Char>(" waits patiently...") : Char(' ') + std::basic_string<Char>(rest);
    return Cut(std::move(line), kChatLineChars);
}

template <typename Char>
std::basic_string<Char> ChatLine(std::basic_string_view<Char> name, std::int32_t sender,
                                 std::basic_string_view<Char> text, bool emote) {
    // An emote from a sender below 1 falls through and becomes a plain "name: text" line.
    if (sender >= 1 && emote) {
        return EmoteLine(name, text);
    }
    std::basic_string<Char> line(name);
    if (sender >= 1) {
        line += Widened<Char>(" (" + std::to_string(sender) + ")");
    }
    line += Widened<Char>(": ");
    line += text;
    return Cut(std::move(line), kChatLineChars);
}

template <typename Char>
std::basic_string<Char> ChatNotice(std::string_view prefix, std::basic_string_view<Char> name,
                                   std::basic_string_view<Char> text) {
    std::basic_string<Char> line = Widened<Char>(prefix);
    line += name;
    line += Widened<Char>(": ");
    line += text;
    return Cut(std::move(line), kChatNoticeChars);
}

template std::string EmoteLine(std::string_view, std::string_view);
template std::u16string EmoteLine(std::u16string_view, std::u16string_view);
template std::string ChatLine(std::string_view, std::int32_t, std::string_view, bool);
template std::u16string ChatLine(std::u16string_view, std::int32_t, std::u16string_view, bool);
template std::string ChatNotice(std::string_view, std::string_view, std::string_view);
template std::u16string ChatNotice(std::string_view, std::u16string_view, std::u16string_view);

bool PostChatNotice(NoticeQueue& notices, std::string_view line) {
    return notices.PostAnsi(0, line);
}

bool PostChatNotice(NoticeQueue& notices, std::u16string_view line) {
    return notices.Post(0, line);
}

std::string FormatEmote(std::string_view name, std::string_view text) {
    return EmoteLine(name, text);
}

}  // namespace client
