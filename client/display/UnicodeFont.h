#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "client/display/GlyphSource.h"
#include "client/display/TextSprite.h"
#include "platform/gfx/Direct3DDevice9.h"
#include "platform/gfx/Direct3DTexture9.h"

namespace client {

// A wide-text font (font ids 4..7): glyphs from a glyph source, cached in a
// texture atlas as they are first used and drawn through a text sprite.
class UnicodeFont {
public:
    static constexpr std::uint32_t kAtlasSide = 512;
    // Requested by the client; the glyph source may use a stand-in.
    static constexpr const char* kFace = "Arial Unicode MS";

    struct QueuedText {
        std::u16string text;
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::int32_t maxWidth = -1;
        bool shadow = false;
        std::uint32_t colour = 0;
    };

    // Line height in pixels and weight of a font id.
    static std::int32_t HeightForId(std::uint32_t fontId);
    static std::int32_t WeightForId(std::uint32_t fontId);

    // `Valid()` tells whether the font could be made.
    UnicodeFont(platform::Direct3DDevice9& device, std::uint32_t fontId, const std::string& face,
                const GlyphSourceMaker& makeGlyphs);
    UnicodeFont(const UnicodeFont&) = delete;
    UnicodeFont& operator=(const UnicodeFont&) = delete;

    bool Valid() const { return valid_; }
    std::uint32_t FontId() const { return fontId_; }
    const std::string& Description() const { return description_; }
    std::int32_t LineHeight() const { return lineHeight_; }
    std::int32_t BarWidth() const { return barWidth_; }

    // One line at (x, y) in `colour`, cut to `clip` and to maxWidth (>= 0).
    bool Draw(std::u16string_view text, std::int32_t x, std::int32_t y, std::int32_t maxWidth,
              std::uint32_t colour, bool shadow, const platform::RECT& clip);
    // Width in pixels, trailing spaces included; 0 when it cannot be measured.
    std::int32_t TextWidth(std::u16string_view text);

    bool Queue(std::u16string_view text, std::int32_t x, std::int32_t y, std::int32_t maxWidth,
               std::uint32_t colour, bool shadow, bool immediate, const platform::RECT& clip);
    // Draws every queued text within the screen, then empties the queue.
    void DrawQueue(std::int32_t screenWidth, std::int32_t screenHeight);
    const std::vector<QueuedText>& Queued() const { return queue_; }

    // The atlas lives in the managed pool and survives a device reset; only
    // glyph quads not yet drawn are let go.
    void OnLostDevice();
    void OnResetDevice() {}
    void Release();

    // The atlas (tests read the glyphs drawn into it).
    const std::shared_ptr<platform::Direct3DTexture9>& Atlas() const { return atlas_; }

private:
    enum class Align { LeftTop, Right, Bottom, RightBottom };

    struct CachedGlyph {
        std::int32_t advance = 0;
        std::int32_t left = 0;
        std::int32_t top = 0;
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::int32_t atlasX = 0;
        std::int32_t atlasY = 0;
    };

    // A glyph placed while no text is being drawn (measured only): its
    // texels reach the atlas before the atlas is first drawn with.
    struct PendingGlyph {
        char32_t character = 0;
        GlyphBitmap bitmap;
    };

    const CachedGlyph* Glyph(char32_t character);
    void UploadPending();
    bool PlaceInAtlas(const GlyphBitmap& bitmap, CachedGlyph& glyph);
    bool Upload(const GlyphBitmap& bitmap, const CachedGlyph& glyph);
    void ResetAtlas();
    std::int32_t Measure(std::u16string_view text, bool expandTabs);
    std::int32_t TabWidth();
    void DrawLine(std::u16string_view text, const platform::RECT& rect, Align align, std::uint32_t colour);
    void DrawEntry(const QueuedText& entry, const platform::RECT& rect);

    platform::Direct3DDevice9& device_;
    std::uint32_t fontId_;
    std::string description_;
    std::int32_t lineHeight_ = -1;
    std::int32_t barWidth_ = 2;
    std::unique_ptr<GlyphSource> glyphs_;
    std::unique_ptr<TextSprite> sprite_;
    std::shared_ptr<platform::Direct3DTexture9> atlas_;
    std::unordered_map<char32_t, CachedGlyph> cache_;
    std::vector<PendingGlyph> pending_;
    std::int32_t shelfX_ = 0;
    std::int32_t shelfY_ = 0;
    std::int32_t shelfHeight_ = 0;
    bool valid_ = false;
    std::vector<QueuedText> queue_;
};

}  // namespace client
