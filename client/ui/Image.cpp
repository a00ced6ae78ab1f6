/*
 * Draws a texture region or a plain quad in a colour, keeping a counted use of the texture between
 * SetSource calls.
 */
#include "client/ui/Image.h"

#include "client/ui/UiRenderer.h"

namespace client {

Image::Image() = default;

Image::~Image() {
    TheUiRenderer().ReleaseIfLoaded(texture_);
}

void Image::SetSource(ResourceHandle texture, std::int32_t sourceX, std::int32_t sourceY,
                      std::uint32_t colour) {
    UiRenderer& renderer = TheUiRenderer();
    renderer.ReleaseIfLoaded(texture_);
    // A handle that names no texture holds no use and draws a plain quad.
    texture_ = texture;
    // When no use could be taken the handle is dropped, or the destructor would release one this
    // image never had.
    if (!texture.IsNone() && !renderer.AddRef(texture)) {
        texture_ = kNoResource;
    }
    sourceX_ = sourceX;
    sourceY_ = sourceY;
    colour_ = colour;
}

void Image::Draw(ClipRect clip) {
    if (!IsVisible()) {
        return;
    }
    UiRenderer& renderer = TheUiRenderer();
    renderer.SetClipRect(clip.x0, clip.y0, clip.x1, clip.y1);
    const std::int32_t x = GetAbsoluteX();
    const std::int32_t y = GetAbsoluteY();
    // Opacity is applied to a copy of the colour, so repeated fades do not build up in colour_.
    renderer.Blit(x, y, x + GetWidth(), y + GetHeight(), ScaleAlphaRounded(colour_, opacity_), texture_,
                  sourceX_, sourceY_, true, stretch_);
}

}  // namespace client
