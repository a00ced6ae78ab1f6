/*
 * Turns X selection bytes into UTF-16 text and back, and checks a MULTIPLE request's items before
 * splitting them into pairs. UTF-8 is handed to Utf8ToUtf16 and Utf16ToUtf8, while Latin-1 is
 * converted here, since its byte values equal the code points U+0000 to U+00FF.
 */
#include "platform/window/SelectionText.h"

#include "platform/base/TextEncoding.h"

namespace platform {
namespace {

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

}  // namespace

std::u16string DecodeSelectionText(std::string_view bytes, SelectionCharset charset) {
    // Without a NUL, find gives npos and substr keeps the whole view.
    bytes = bytes.substr(0, bytes.find('\0'));
    if (charset == SelectionCharset::Utf8) {
        return Utf8ToUtf16(bytes);
    }
    std::u16string text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        // Through unsigned char first: where char is signed, byte 0xE9 would widen to 0xFFE9
        // instead of U+00E9.
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(byte)));
    }
    return text;
}

std::string EncodeSelectionText(std::u16string_view text, SelectionCharset charset) {
    if (charset == SelectionCharset::Utf8) {
        return Utf16ToUtf8(text);
    }
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c <= 0xFF) {
            bytes.push_back(static_cast<char>(c));
            continue;
        }
        // A pair stands for one character: one '?'.
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            ++i;
        }
        bytes.push_back('?');
    }
    return bytes;
}

std::optional<std::vector<SelectionPair>> ReadSelectionPairs(int format, std::span<const unsigned long> items,
                                                             bool more) {
    // 128 items make 64 pairs and pass; 130 make 65 and are refused.
    if (format != 32 || more || items.empty() || items.size() % 2 != 0 ||
        items.size() / 2 > kMaxSelectionPairs) {
        return std::nullopt;
    }
    std::vector<SelectionPair> pairs;
    pairs.reserve(items.size() / 2);
    for (std::size_t i = 0; i < items.size(); i += 2) {
        pairs.emplace_back(items[i], items[i + 1]);
    }
    return pairs;
}

}  // namespace platform
