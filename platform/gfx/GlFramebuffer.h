#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/D3DTypes.h"
#include "platform/gfx/GlContext.h"
#include "platform/gfx/GlTextures.h"

namespace platform {

// The back buffer: a framebuffer object with a colour image and, when asked,
// a depth (and stencil) buffer; multisampled images are resolved into a
// second, single-sampled one before they are shown or read.
class GlFramebuffer final : public GlImageHooks {
public:
    // Null when GL refuses the combination. depthFormat D3DFMT_UNKNOWN: no depth buffer.
    static std::shared_ptr<GlFramebuffer> Create(GlContext& context, std::uint32_t width,
                                                 std::uint32_t height, D3DFORMAT colourFormat,
                                                 D3DFORMAT depthFormat, std::uint32_t samples);
    ~GlFramebuffer() override;
    GlFramebuffer(const GlFramebuffer&) = delete;
    GlFramebuffer& operator=(const GlFramebuffer&) = delete;

    void Bind() const;
    std::uint32_t width() const { return width_; }
    std::uint32_t height() const { return height_; }
    bool hasDepth() const { return depth_ != 0; }
    bool hasStencil() const { return hasStencil_; }
    std::uint32_t depthBits() const { return depthBits_; }

    // Copies the image to the window, scaled to its drawable size, and leaves
    // this framebuffer bound for drawing.
    void Show(GlContext& context);
    // Pixels of a rectangle (top-left origin) as 0xAARRGGBB, row by row;
    // formats without alpha read as opaque.
    std::vector<std::uint32_t> ReadArgb(const RECT& rect);

    // The back-buffer surface's lock reads the pixels into a processor copy
    // made for that lock; its unlock writes them back and frees the copy.
    void ImageLocking(GlImage& image, std::uint32_t level, std::uint32_t face, const RECT& rect,
                      std::uint32_t flags) override;
    void ImageUnlocked(GlImage& image, std::uint32_t level, std::uint32_t face, bool written,
                       const RECT& rect) override;

private:
    GlFramebuffer() = default;
    // The single-sampled framebuffer to read from, resolving first when needed.
    std::uint32_t Resolved();
    // Copies `texture` (this target's single-sampled colour) into the bound
    // draw framebuffer of the same size; false when its program does not link.
    bool DrawToWindow(std::uint32_t texture);
    bool MakeShowProgram();

    GlContext* context_ = nullptr;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    D3DFORMAT colourFormat_ = D3DFMT_UNKNOWN;
    std::uint32_t samples_ = 0;
    std::uint32_t framebuffer_ = 0;
    std::uint32_t colourTexture_ = 0;       // single-sampled colour
    std::uint32_t colourRenderbuffer_ = 0;  // multisampled colour
    std::uint32_t depth_ = 0;
    bool hasStencil_ = false;
    std::uint32_t depthBits_ = 0;
    std::uint32_t resolveFramebuffer_ = 0;
    std::uint32_t resolveTexture_ = 0;
    std::uint32_t showProgram_ = 0;
    std::uint32_t showVertexArray_ = 0;
    bool showFailed_ = false;
};

}  // namespace platform
