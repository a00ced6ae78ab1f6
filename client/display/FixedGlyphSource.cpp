/*
 * Supplies glyphs without any font file: visible characters are solid boxes whose size follows
 * from the line height alone.
 */
#include "client/display/GlyphSource.h"

namespace client {

namespace {

class FixedGlyphSource final : public GlyphSource {
public:
    FixedGlyphSource(std::string face, std::int32_t height) : face_(std::move(face)), height_(height) {}

    const std::string& FaceName() const override { return face_; }
    std::int32_t LineHeight() const override { return height_; }
    // Three quarters of the line lie above the baseline: height 16 gives 12.
    std::int32_t Ascent() const override { return height_ * 3 / 4; }

    bool Render(char32_t character, GlyphBitmap& glyph) override {
        glyph = GlyphBitmap{};
        if (character == U' ') {
            glyph.advance = height_ / 4;
            return true;
        }
        glyph.advance = character == U'|' ? 2 : height_ / 2;
        // Leaves one empty pixel between neighbours. Height 16 gives advance 8 and width 7; a bar
        // gives 2 and 1.
        glyph.width = static_cast<std::uint32_t>(glyph.advance > 1 ? glyph.advance - 1 : 1);
        glyph.height = static_cast<std::uint32_t>(Ascent());
        glyph.top = Ascent();
        glyph.coverage.assign(static_cast<std::size_t>(glyph.width) * glyph.height, 0xFF);
        return true;
    }

private:
    std::string face_;
    std::int32_t height_;
};

}  // namespace

// The weight has no effect. A height of zero or less yields null, so the class works with positive
// heights.
std::unique_ptr<GlyphSource> MakeFixedGlyphSource(const std::string& face, std::int32_t height,
                                                  std::int32_t /*weight*/) {
    if (height <= 0) {
        return nullptr;
    }
    return std::make_unique<FixedGlyphSource>(face, height);
}

}  // namespace client
