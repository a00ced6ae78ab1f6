/*
 * Converts text between Windows-1252, UTF-8 and UTF-16, going through whole code points between
 * the two Unicode forms. The decoders read one character at a given position and report malformed
 * input to their caller, which picks the substitute: '?' towards Windows-1252, U+FFFD towards
 * Unicode, or no result at all in Utf16ToUtf8Exact. The appenders check nothing and rely on being
 * handed valid code points. Only one constant table is shared, so the functions can be called in
 * any order.
 */
#include "platform/base/TextEncoding.h"

#include <array>
#include <cstdint>

namespace platform {
namespace {

// Bytes 0x80-0x9F; the undefined five keep their own numbers.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr char16_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char32_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Expects a code point of at most U+10FFFF and does not check it. The longer forms put the top
// bits in the lead byte and six bits in each byte after it: U+20AC takes the three-byte branch and
// gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

void AppendUtf16(std::u16string& out, char32_t code) {
    if (code < 0x10000) {
        out.push_back(static_cast<char16_t>(code));
    } else {
        // Leaves 20 bits, ten for each half: U+1F600 becomes 0xF600, which gives D83D and DE00.
        code -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    }
}

// One well-formed UTF-8 sequence at text[pos]; length 0 for a malformed one.
struct Decoded {
    char32_t code = 0;
    std::size_t length = 0;
};

// Needs pos < text.size(), since the lead byte is read without a check. The lead byte fixes the
// length and the smallest value allowed for it.
Decoded DecodeUtf8(std::string_view text, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 0;
    char32_t code = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        return {lead, 1};
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, code = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code = lead & 0x07, minimum = 0x10000;
    } else {
        // A continuation byte (80-BF) or F8-FF cannot start a sequence.
        return {};
    }
    // pos lies inside text, so the subtraction cannot wrap. A sequence cut off by the end of the
    // text is refused before its missing bytes are read.
    if (text.size() - pos < length) {
        return {};
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80) {
            return {};
        }
        // Each following byte adds six bits below those gathered so far: E2 82 AC runs 0x2, 0x82,
        // 0x20AC.
        code = (code << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are malformed.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return {};
    }
    return {code, length};
}

// Code point at text[i], advancing i past a surrogate pair; an unpaired
// surrogate is reported through paired = false.
char32_t DecodeUtf16(std::u16string_view text, std::size_t& i, bool& paired) {
    char32_t code = text[i];
    paired = true;
    if (IsHighSurrogate(code)) {
        if (i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. i stops on the low half,
            // and the caller's own ++i then moves past the pair.
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
            ++i;
        } else {
            paired = false;
        }
    } else if (IsLowSurrogate(code)) {
        paired = false;
    }
    // For an unpaired surrogate this is the surrogate itself. Callers must look at paired first,
    // because AppendUtf8 would turn it into three bytes that DecodeUtf8 refuses.
    return code;
}

}  // namespace

char16_t Cp1252CharToUtf16(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) {
        return kHigh[byte - 0x80];
    }
    // Outside 0x80-0x9F the byte and the code point have the same number: 0xE9 is U+00E9.
    return byte;
}

bool Utf16CharToCp1252(char16_t character, char& out) {
    // U+0080 to U+009F are left to the table search: U+0081 is found there, while U+0080 has no
    // entry and fails.
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) {
        out = static_cast<char>(character);
        return true;
    }
    for (std::size_t i = 0; i < kHigh.size(); ++i) {
        if (kHigh[i] == character) {
            // The index is the distance from 0x80: U+20AC is entry 0 and gives 0x80, U+0178 is
            // entry 31 and gives 0x9F.
            out = static_cast<char>(0x80 + i);
            return true;
        }
    }
    return false;
}

std::string Cp1252ToUtf8(std::string_view text) {
    std::string out;
    // Only a starting size: one byte can become up to three, and the string grows further when it
    // must.
    out.reserve(text.size() + text.size() / 4);
    for (const char c : text) {
        AppendUtf8(out, Cp1252CharToUtf16(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string Utf8ToCp1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const Decoded decoded = DecodeUtf8(text, pos);
        // Stays '?' unless a conversion below succeeds, as a failing Utf16CharToCp1252 does not
        // touch it.
        char byte = '?';
        if (decoded.length == 0) {
            // Moves on by a single byte, so a good character right after a bad one is kept: E2 41
            // gives "?A".
            ++pos;
        } else {
            // Without this test the cast would cut off the high bits, and U+10041 would come out
            // as 'A'.
            if (decoded.code < 0x10000) {
                Utf16CharToCp1252(static_cast<char16_t>(decoded.code), byte);
            }
            pos += decoded.length;
        }
        out.push_back(byte);
    }
    return out;
}

std::u16string Cp1252ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (const char c : text) {
        out.push_back(Cp1252CharToUtf16(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string Utf16ToCp1252(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char byte = '?';
        if (!Utf16CharToCp1252(text[i], byte)) {
            byte = '?';
            // One '?' for a whole surrogate pair, as for any other missing character.
            if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
                ++i;
            }
        }
        out.push_back(byte);
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool paired = true;
        const char32_t code = DecodeUtf16(text, i, paired);
        AppendUtf8(out, paired ? code : kReplacement);
    }
    return out;
}

std::optional<std::string> Utf16ToUtf8Exact(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool paired = true;
        const char32_t code = DecodeUtf16(text, i, paired);
        if (!paired) {
            return std::nullopt;
        }
        AppendUtf8(out, code);
    }
    return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const Decoded decoded = DecodeUtf8(text, pos);
        if (decoded.length == 0) {
            out.push_back(kReplacement);
            // A sequence cut short gives one U+FFFD for each of its bytes, so E2 82 at the end
            // gives two.
            ++pos;
            continue;
        }
        AppendUtf16(out, decoded.code);
        pos += decoded.length;
    }
    return out;
}

}  // namespace platform
