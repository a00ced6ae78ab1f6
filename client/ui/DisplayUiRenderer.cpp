/*
 * Carries the toolkit's drawing calls to three places: quads to the process-wide blitter, text and
 * screen size to the display given at construction, and textures to the process-wide texture
 * manager. The blitter and the manager are looked up on each call and may be absent; then drawing
 * is skipped and texture calls report failure. The display is a reference and is used without a
 * check.
 */
#include "client/ui/DisplayUiRenderer.h"

#include "client/display/DisplaySystem.h"
#include "client/display/QuadBlitter.h"
#include "client/display/TextureManager.h"

namespace client {

namespace {

// Draw flags are bits; a negative value from a caller is no flag at all.
std::uint32_t Flags(std::int32_t flags) {
    // A plain cast would turn -1 into 0xFFFFFFFF and so set every flag; here it gives 0, while 5
    // stays 5.
    return flags > 0 ? static_cast<std::uint32_t>(flags) : 0u;
}

}  // namespace

// The display is only referred to, so it has to outlive this renderer.
DisplayUiRenderer::DisplayUiRenderer(DisplaySystem& display) : display_(display) {}

void DisplayUiRenderer::SetClipRect(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    if (QuadBlitter* blitter = TheQuadBlitter()) {
        blitter->SetClipRect(x0, y0, x1, y1);
    }
}

void DisplayUiRenderer::Blit(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                             std::uint32_t colour, ResourceHandle texture, std::int32_t srcX,
                             std::int32_t srcY, bool clip, bool wholeTexture) {
    if (QuadBlitter* blitter = TheQuadBlitter()) {
        blitter->Blit(x0, y0, x1, y1, colour, texture, srcX, srcY, clip, wholeTexture);
    }
}

void DisplayUiRenderer::FlushQuads() {
    // Flushing touches the blitter's quads alone; the text calls have their own flushFirst
    // argument, handed on to the display.
    if (QuadBlitter* blitter = TheQuadBlitter()) {
        blitter->Flush();
    }
}

void DisplayUiRenderer::SetUnicodeTextClipRect(std::int32_t x0, std::int32_t y0, std::int32_t x1,
                                               std::int32_t y1) {
    // Unicode text has a clip rectangle apart from the blitter's, so SetClipRect does not change
    // it. The write goes straight into the shared rectangle and stays in force until something
    // sets it again.
    platform::RECT& clip = ScreenClipRect();
    clip.left = x0;
    clip.top = y0;
    clip.right = x1;
    clip.bottom = y1;
}

bool DisplayUiRenderer::Text(std::string_view text, std::int32_t font, std::int32_t x, std::int32_t y,
                             std::int32_t width, std::uint32_t colour, std::int32_t flags, bool flushFirst) {
    return display_.Text(text, font, x, y, width, colour, Flags(flags), flushFirst);
}

bool DisplayUiRenderer::TextW(std::u16string_view text, std::int32_t font, std::int32_t x, std::int32_t y,
                              std::int32_t width, std::uint32_t colour, std::int32_t flags, bool flushFirst) {
    return display_.TextW(text, font, x, y, width, colour, Flags(flags), flushFirst);
}

std::int32_t DisplayUiRenderer::TextWidth(std::string_view text, std::int32_t font, std::int32_t flags) {
    return display_.TextWidth(text, font, Flags(flags));
}

std::int32_t DisplayUiRenderer::TextWidthW(std::u16string_view text, std::int32_t font, std::int32_t flags) {
    return display_.TextWidthW(text, font, Flags(flags));
}

std::int32_t DisplayUiRenderer::FontHeight(std::int32_t font) {
    return display_.FontHeight(font);
}

bool DisplayUiRenderer::LoadTexture(ResourceHandle& handle, const char* path, bool mipmaps, bool compress,
                                    bool allowResize, std::int32_t type, std::uint32_t priority) {
    TextureManager* textures = TheTextureManager();
    // Without a manager the && stops before the load, so the handle is not written and the caller
    // sees false.
    return textures != nullptr &&
           textures->LoadTexture(handle, path, mipmaps, compress, allowResize, type, priority);
}

bool DisplayUiRenderer::AddRef(ResourceHandle handle) {
    TextureManager* textures = TheTextureManager();
    return textures != nullptr && textures->AddRef(handle);
}

bool DisplayUiRenderer::Release(ResourceHandle handle) {
    TextureManager* textures = TheTextureManager();
    return textures != nullptr && textures->Release(handle);
}

bool DisplayUiRenderer::ReleaseIfLoaded(ResourceHandle handle) {
    TextureManager* textures = TheTextureManager();
    return textures != nullptr && textures->ReleaseIfLoaded(handle);
}

ResourceHandle DisplayUiRenderer::DefaultTexture() const {
    const TextureManager* textures = TheTextureManager();
    // The fallback is kNoResource, so a caller gets a defined handle even before a texture manager
    // exists.
    return textures != nullptr ? textures->NoTexture() : kNoResource;
}

std::int32_t DisplayUiRenderer::ScreenWidth() const {
    return display_.Width();
}

std::int32_t DisplayUiRenderer::ScreenHeight() const {
    return display_.Height();
}

}  // namespace client
