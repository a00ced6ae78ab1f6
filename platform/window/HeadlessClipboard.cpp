/*
 * Stores a single UTF-16 text; the narrow calls convert to and from Windows-1252 around it.
 * Unavailability makes reads and writes fail but leaves the stored text in place.
 */
#include "platform/window/HeadlessClipboard.h"

#include "platform/base/TextEncoding.h"

namespace platform {

std::optional<std::string> HeadlessClipboard::GetText() {
    if (unavailable_ || !content_) {
        return std::nullopt;
    }
    return Utf16ToCp1252(*content_);
}

std::optional<std::u16string> HeadlessClipboard::GetTextW() {
    if (unavailable_ || !content_) {
        return std::nullopt;
    }
    return content_;
}

bool HeadlessClipboard::SetText(std::string_view text) {
    if (unavailable_) {
        return false;
    }
    // A terminated text on the system clipboard: a NUL ends it.
    content_ = Cp1252ToUtf16(text.substr(0, text.find('\0')));
    return true;
}

bool HeadlessClipboard::SetTextW(std::u16string_view text) {
    if (unavailable_) {
        return false;
    }
    // Without a NUL, find gives npos and the whole text is kept.
    content_ = std::u16string(text.substr(0, text.find(u'\0')));
    return true;
}

}  // namespace platform
