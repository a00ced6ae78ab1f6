#pragma once

#include <cstdint>
#include <string_view>

#include "client/display/ResourceHandle.h"

namespace client {

// The display services the toolkit draws through: the 2D blitter, the text
// calls with font ids 0-7 and the texture manager's use counts. Widgets never
// reach the display any other way, so a test can record everything they draw.
class UiRenderer {
public:
    virtual ~UiRenderer() = default;

    // The 2D blitter.
    virtual void SetClipRect(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) = 0;
    // Texels map one to one from (srcX, srcY) unless wholeTexture stretches
    // the texture over the quad; clip cuts the quad to the clip rectangle.
    virtual void Blit(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                      std::uint32_t colour, ResourceHandle texture, std::int32_t srcX, std::int32_t srcY,
                      bool clip, bool wholeTexture) = 0;
    // Draws the pending quads now.
    virtual void FlushQuads() = 0;

    // Text. Fonts 0-3 are the bitmap fonts, 4-7 the Unicode fonts.
    virtual void SetUnicodeTextClipRect(std::int32_t x0, std::int32_t y0, std::int32_t x1,
                                        std::int32_t y1) = 0;
    virtual bool Text(std::string_view text, std::int32_t font, std::int32_t x, std::int32_t y,
                      std::int32_t width, std::uint32_t colour, std::int32_t flags, bool flushFirst) = 0;
    virtual bool TextW(std::u16string_view text, std::int32_t font, std::int32_t x, std::int32_t y,
                       std::int32_t width, std::uint32_t colour, std::int32_t flags, bool flushFirst) = 0;
    virtual std::int32_t TextWidth(std::string_view text, std::int32_t font, std::int32_t flags) = 0;
    virtual std::int32_t TextWidthW(std::u16string_view text, std::int32_t font, std::int32_t flags) = 0;
    // -1 for an illegal id or a missing font.
    virtual std::int32_t FontHeight(std::int32_t font) = 0;

    // Textures: the texture manager's uses. The handle is filled only on success.
    [[nodiscard]] virtual bool LoadTexture(ResourceHandle& handle, const char* path, bool mipmaps,
                                           bool compress, bool allowResize, std::int32_t type,
                                           std::uint32_t priority) = 0;
    virtual bool AddRef(ResourceHandle handle) = 0;
    virtual bool Release(ResourceHandle handle) = 0;
    // Release for a loaded texture; empty and stale handles are ignored.
    virtual bool ReleaseIfLoaded(ResourceHandle handle) = 0;
    // The texture plain rectangles are filled with (tinted by their colour).
    virtual ResourceHandle DefaultTexture() const = 0;

    // The size of the area the interface covers.
    virtual std::int32_t ScreenWidth() const = 0;
    virtual std::int32_t ScreenHeight() const = 0;
};

// The renderer widgets draw through. Never fails: until one is installed (and
// after it is removed) a renderer that draws nothing, measures 0 and loads
// nothing answers.
UiRenderer& TheUiRenderer();
void SetTheUiRenderer(UiRenderer* renderer);

// Installs a renderer for the lifetime of the guard; restores the previous one after.
class ScopedUiRenderer {
public:
    explicit ScopedUiRenderer(UiRenderer& renderer);
    ~ScopedUiRenderer();
    ScopedUiRenderer(const ScopedUiRenderer&) = delete;
    ScopedUiRenderer& operator=(const ScopedUiRenderer&) = delete;

private:
    UiRenderer* previous_;
};

}  // namespace client
