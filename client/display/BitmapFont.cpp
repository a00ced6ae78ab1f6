/*
 * Draws single lines of text from a texture that holds one cell per character code. Load must
 * succeed first: it takes the texture and checks that the cells lie inside it. Draw then walks the
 * text and sends each glyph to the quad blitter, either at once or later from the queue that
 * DrawQueue empties. Measuring runs through the same walk with drawing turned off, so widths and
 * drawn text agree.
 */
#include "client/display/BitmapFont.h"

#include <algorithm>
#include <limits>

#include "client/display/QuadBlitter.h"
#include "client/display/TextureManager.h"

namespace client {

using namespace platform;

namespace {
constexpr unsigned char kAmpersand = '&';
constexpr unsigned char kFirstPrintable = 32;
constexpr unsigned char kLastCode = 255;
constexpr std::uint32_t kAlphaMask = 0xFF000000u;
}  // namespace

BitmapFont::~BitmapFont() {
    Release();
}

bool BitmapFont::Load(const char* path, const BitmapGlyphTable& glyphs, std::int32_t height,
                      std::int32_t originX, std::int32_t originY) {
    TextureManager* textures = TheTextureManager();
    if (textures == nullptr ||
        !textures->LoadTexture(texture_, path, false, false, false, TextureManager::kTypeTexture, 1)) {
        texture_ = kNoResource;
        return false;
    }
    glyphs_ = glyphs;
    height_ = height;
    originX_ = originX;
    originY_ = originY;
    // The check reads the glyph table, the origin and the texture, so all of them have to be set
    // before it.
    if (!FitsTexture()) {
        Release();
        return false;
    }
    return true;
}

// Relies on Load having found a texture manager, and on texture_ being loaded.
bool BitmapFont::FitsTexture() const {
    const TextureManager* textures = TheTextureManager();
    const auto width = static_cast<std::int32_t>(textures->GetWidth(texture_));
    const auto height = static_cast<std::int32_t>(textures->GetHeight(texture_));
    const auto inside = [&](std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
        return x + originX_ >= 0 && y + originY_ >= 0 && x + originX_ + w <= width &&
               y + originY_ + h <= height;
    };
    for (std::int32_t code = kFirstPrintable; code <= kLastCode; ++code) {
        const Glyph& glyph = glyphs_.Of(static_cast<unsigned char>(code));
        if (!inside(glyph.x, glyph.y, glyph.width, glyph.height)) {
            return false;
        }
    }
    // The marker cell sits directly right of code 255 and is drawn as wide as the character it
    // marks, so the widest glyph has to fit there.
    const Glyph& last = glyphs_.Of(kLastCode);
    return inside(last.x + last.width, last.y, glyphs_.MaxWidth(), last.height);
}

void BitmapFont::DrawGlyph(std::int32_t x, std::int32_t y, std::int32_t right, std::int32_t width,
                           std::int32_t height, std::int32_t sourceX, std::int32_t sourceY,
                           std::uint32_t flags, std::uint32_t colour) {
    QuadBlitter* blitter = TheQuadBlitter();
    if (blitter == nullptr) {
        return;
    }
    // Clips at the right edge only: a glyph 10 wide at x 95 with right at 100 ends at 100.
    const std::int32_t end = std::min(x + width, right);
    // The shadow goes first, one pixel right and down, so that the glyph covers it. The mask keeps
    // the alpha and clears the colour, which gives black of the same opacity.
    if ((flags & kShadowFlag) != 0) {
        blitter->Blit(x + 1, y + 1, end + 1, y + height + 1, colour & kAlphaMask, texture_, sourceX, sourceY,
                      true, false);
    }
    blitter->Blit(x, y, end, y + height, colour, texture_, sourceX, sourceY, true, false);
}

// Returns the x after the last glyph. Glyphs beyond the right edge are not drawn but still move x
// on, so the result covers the whole text.
std::int32_t BitmapFont::Draw(std::string_view text, const RECT& rect, std::uint32_t flags,
                              std::uint32_t colour, bool measureOnly) {
    std::int32_t x = rect.left;
    const std::int32_t y = rect.top;
    bool afterAmpersand = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Codes above 127 would be negative where char is signed; the cast keeps them in 128 to
        // 255.
        const auto code = static_cast<unsigned char>(text[i]);
        const bool followsAmpersand = afterAmpersand;
        afterAmpersand = code == kAmpersand;
        if (code < kFirstPrintable) {
            continue;
        }
        // With kMarkFlag set, "a&&b" draws a marker at the first ampersand and the second as an
        // ordinary glyph over it, because it follows an ampersand. One at the very end of the text
        // has nothing to mark and is drawn as itself.
        if ((flags & kMarkFlag) != 0 && code == kAmpersand && !followsAmpersand && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if (next < kFirstPrintable) {
                // A marker for a control character is dropped with it.
                continue;
            }
            // The marker lies right of the last glyph; the next character is drawn over it.
            const Glyph& marked = glyphs_.Of(next);
            const Glyph& last = glyphs_.Of(kLastCode);
            if (!measureOnly && x < rect.right) {
                DrawGlyph(x, y, rect.right, marked.width, marked.height, last.x + last.width + originX_,
                          last.y + originY_, flags, colour);
            }
            // x stays where it is, so a marker adds nothing to the width.
            continue;
        }
        const Glyph& glyph = glyphs_.Of(code);
        if (!measureOnly && x < rect.right) {
            DrawGlyph(x, y, rect.right, glyph.width, glyph.height, glyph.x + originX_, glyph.y + originY_,
                      flags, colour);
        }
        x += glyph.width;
    }
    return x;
}

// The rectangle starts at 0, so the end position returned by Draw is the width itself. The flags
// matter, since marker ampersands take no room.
std::int32_t BitmapFont::Width(std::string_view text, std::uint32_t flags) {
    const RECT whole{0, 0, std::numeric_limits<std::int32_t>::max(),
                     std::numeric_limits<std::int32_t>::max()};
    return Draw(text, whole, flags, 0, true);
}

void BitmapFont::Queue(std::string_view text, const RECT& rect, std::uint32_t flags, std::uint32_t colour,
                       bool immediate) {
    if (immediate) {
        Draw(text, rect, flags, colour, false);
        return;
    }
    // The text is copied because the caller's view may be gone by the time the queue is drawn.
    queue_.push_back(QueuedText{std::string(text), rect, flags, colour});
}

void BitmapFont::DrawQueue() {
    for (const QueuedText& entry : queue_) {
        Draw(entry.text, entry.rect, entry.flags, entry.colour, false);
    }
    // Flushing comes after the whole queue has been handed over, so its glyphs go out together.
    if (QuadBlitter* blitter = TheQuadBlitter()) {
        blitter->Flush();
    }
    queue_.clear();
}

// Queued text is dropped along with the texture it would have been drawn from. The handle is reset
// even when the texture manager is already gone.
void BitmapFont::Release() {
    if (TextureManager* textures = TheTextureManager()) {
        textures->ReleaseIfLoaded(texture_);
    }
    texture_ = kNoResource;
    queue_.clear();
}

}  // namespace client
