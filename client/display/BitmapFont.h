#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "client/display/BitmapGlyphTable.h"
#include "client/display/ResourceHandle.h"
#include "platform/gfx/D3DTypes.h"

namespace client {

// An 8-bit text font (font ids 0..3): glyphs cut from a font texture and
// drawn with the quad blitter.
class BitmapFont {
public:
    // An '&' marks the next character with the marker image.
    static constexpr std::uint32_t kMarkFlag = 1;
    // A black copy is drawn 1 pixel right and down first.
    static constexpr std::uint32_t kShadowFlag = 2;

    struct QueuedText {
        std::string text;
        platform::RECT rect;
        std::uint32_t flags = 0;
        std::uint32_t colour = 0;
    };

    BitmapFont() = default;
    ~BitmapFont();
    BitmapFont(const BitmapFont&) = delete;
    BitmapFont& operator=(const BitmapFont&) = delete;

    // Loads the texture; false when it does not load or the glyphs (with
    // the origin and the marker right of glyph 255) do not lie inside it.
    [[nodiscard]] bool Load(const char* path, const BitmapGlyphTable& glyphs, std::int32_t height,
                            std::int32_t originX, std::int32_t originY);
    // Draws (or only measures) one line in the rectangle; returns the x after the last character.
    std::int32_t Draw(std::string_view text, const platform::RECT& rect, std::uint32_t flags,
                      std::uint32_t colour, bool measureOnly);
    std::int32_t Width(std::string_view text, std::uint32_t flags);
    void Queue(std::string_view text, const platform::RECT& rect, std::uint32_t flags, std::uint32_t colour,
               bool immediate);
    // Draws every queued text in order, then the blitter's quads, and empties the queue.
    void DrawQueue();
    void Release();

    ResourceHandle Texture() const { return texture_; }
    const BitmapGlyphTable& Glyphs() const { return glyphs_; }
    std::int32_t Height() const { return height_; }
    std::int32_t OriginX() const { return originX_; }
    std::int32_t OriginY() const { return originY_; }
    const std::vector<QueuedText>& Queued() const { return queue_; }

private:
    void DrawGlyph(std::int32_t x, std::int32_t y, std::int32_t right, std::int32_t width,
                   std::int32_t height, std::int32_t sourceX, std::int32_t sourceY, std::uint32_t flags,
                   std::uint32_t colour);
    bool FitsTexture() const;

    ResourceHandle texture_;
    BitmapGlyphTable glyphs_;
    std::int32_t originX_ = 0;
    std::int32_t originY_ = 0;
    std::int32_t height_ = 0;
    std::vector<QueuedText> queue_;
};

}  // namespace client
