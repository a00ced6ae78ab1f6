/*
 * Declares the drawing interface's implementation for the real display, so that widgets can draw
 * through UiRenderer without knowing the display classes. Coordinates for clipping and blitting
 * are passed as two corners, while text takes a position and a width. The texture calls hand
 * handles to the texture manager, which does the counting; the renderer itself keeps no record of
 * them.
 */
#pragma once

#include <cstdint>
#include <string_view>

#include "client/ui/UiRenderer.h"

namespace client {

// The class holds just a reference, so this declaration is enough and the display's header stays
// out of the widgets' includes.
class DisplaySystem;

// The toolkit's drawing on the real display: the process-wide quad blitter,
// the display object's text calls and fonts, the Unicode text clip rectangle
// and the texture manager.
class DisplayUiRenderer final : public UiRenderer {
public:
    // Explicit, so a display is not silently converted into a renderer.
    explicit DisplayUiRenderer(DisplaySystem& display);

    void SetClipRect(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) override;
    void Blit(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::uint32_t colour,
              ResourceHandle texture, std::int32_t srcX, std::int32_t srcY, bool clip,
              bool wholeTexture) override;
    void FlushQuads() override;
    void SetUnicodeTextClipRect(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) override;
    bool Text(std::string_view text, std::int32_t font, std::int32_t x, std::int32_t y, std::int32_t width,
              std::uint32_t colour, std::int32_t flags, bool flushFirst) override;
    bool TextW(std::u16string_view text, std::int32_t font, std::int32_t x, std::int32_t y,
               std::int32_t width, std::uint32_t colour, std::int32_t flags, bool flushFirst) override;
    std::int32_t TextWidth(std::string_view text, std::int32_t font, std::int32_t flags) override;
    std::int32_t TextWidthW(std::u16string_view text, std::int32_t font, std::int32_t flags) override;
    std::int32_t FontHeight(std::int32_t font) override;
    bool LoadTexture(ResourceHandle& handle, const char* path, bool mipmaps, bool compress, bool allowResize,
                     std::int32_t type, std::uint32_t priority) override;
    bool AddRef(ResourceHandle handle) override;
    bool Release(ResourceHandle handle) override;
    bool ReleaseIfLoaded(ResourceHandle handle) override;
    ResourceHandle DefaultTexture() const override;
    std::int32_t ScreenWidth() const override;
    std::int32_t ScreenHeight() const override;

private:
    // Not owned; a reference, so it is never null and cannot be pointed at another display later.
    DisplaySystem& display_;
};

}  // namespace client
