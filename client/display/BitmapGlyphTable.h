#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace client {

// A glyph's rectangle in its font texture, in texels.
struct Glyph {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    friend bool operator==(const Glyph&, const Glyph&) = default;
};

// The glyphs of the character codes 32..255 of a bitmap font, looked up by
// the unsigned byte.
class BitmapGlyphTable {
public:
    static constexpr std::int32_t kFirstCode = 32;
    static constexpr std::int32_t kCodeCount = 224;
    // A table file larger than this is not one of ours.
    static constexpr std::size_t kMaxFileBytes = 64 * 1024;

    BitmapGlyphTable() = default;

    // Text of lines "code x y width height" (decimal), one for each code
    // 32..255 in any order; '#' starts a comment line. False, with the
    // reason, for anything else.
    [[nodiscard]] static bool Parse(std::string_view text, BitmapGlyphTable& table, std::string& error);
    // Parse of the file's contents (path as the client writes it, found
    // under `base`).
    [[nodiscard]] static bool Load(std::string_view path, std::string_view base, BitmapGlyphTable& table,
                                   std::string& error);

    // The glyph of a byte 32..255; the glyph of code 32 for a byte below 32.
    const Glyph& Of(unsigned char code) const { return glyphs_[code >= kFirstCode ? code - kFirstCode : 0]; }
    Glyph& At(unsigned char code) { return glyphs_[code >= kFirstCode ? code - kFirstCode : 0]; }
    // The widest glyph (the '&' marker must be this wide).
    std::int32_t MaxWidth() const;

private:
    std::array<Glyph, kCodeCount> glyphs_{};
};

}  // namespace client
