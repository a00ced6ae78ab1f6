/*
 * Codes values for the account service's addresses and decodes them from its replies, one byte at
 * a time and without regard to the locale.
 */
#include "launcher/UrlCoding.h"

namespace launcher {
namespace {

bool IsAsciiAlnum(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

std::string UrlEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    // unsigned char keeps bytes from 0x80 up positive, so the shift below gives an index from 0 to
    // 15: 0xE9 becomes "%E9".
    for (unsigned char c : text) {
        if (IsAsciiAlnum(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

std::string UrlDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        // In "a%4" the '%' at index 1 is copied as it is, since 1 + 2 is not below the size of 3;
        // both digit reads below therefore stay inside the text.
        if (text[i] != '%' || i + 2 >= text.size()) {
            out += text[i++];
            continue;
        }
        const int high = HexValue(text[i + 1]);
        const int low = HexValue(text[i + 2]);
        if (high < 0 || low < 0) {
            out += ' ';
        } else if (const int byte = high * 16 + low; byte != 0) {
            out += static_cast<char>(byte);
        }
        i += 3;
    }
    return out;
}

}  // namespace launcher
