#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace client {

// One rasterised glyph: an 8-bit coverage image placed relative to the pen
// on the baseline (`top` counts upward from the baseline).
struct GlyphBitmap {
    std::int32_t advance = 0;
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> coverage;
};

// The glyphs of one face at one size, for the Unicode fonts.
class GlyphSource {
public:
    virtual ~GlyphSource() = default;
    // The face actually used (may differ from the one asked for).
    virtual const std::string& FaceName() const = 0;
    // Ascent plus descent in pixels; the line height of the font.
    virtual std::int32_t LineHeight() const = 0;
    // Pixels from the top of a line to its baseline.
    virtual std::int32_t Ascent() const = 0;
    // False when the glyph cannot be made; a character the face lacks gives
    // the face's replacement glyph.
    virtual bool Render(char32_t character, GlyphBitmap& glyph) = 0;
};

// Makes the glyph source for a face, a line height in pixels and a weight
// (400 regular, 700 bold); null when there is no such face.
using GlyphSourceMaker = std::function<std::unique_ptr<GlyphSource>(
    const std::string& face, std::int32_t height, std::int32_t weight)>;

// FreeType glyphs of the face fontconfig finds. Faces the installation does
// not have are asked for by their stand-in.
std::unique_ptr<GlyphSource> MakeFreeTypeGlyphSource(const std::string& face, std::int32_t height,
                                                     std::int32_t weight);

// Headless glyphs with fixed metrics: a space advances height / 4, '|' 2 and
// every other character height / 2 pixels; each glyph is a solid box one
// pixel narrower than its advance, from the baseline up to the ascent
// (three quarters of the height). The face name is the one asked for.
std::unique_ptr<GlyphSource> MakeFixedGlyphSource(const std::string& face, std::int32_t height,
                                                  std::int32_t weight);

// The face that stands in for one the installation lacks ("DejaVu Sans" for
// the Unicode face the client asks for); other names are returned as given.
std::string StandInFace(const std::string& face);

}  // namespace client
