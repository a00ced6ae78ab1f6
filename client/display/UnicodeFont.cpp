/*
 * Draws UTF-16 text from glyph bitmaps that are rendered on first use and packed into one texture
 * atlas. Measuring and drawing both go through Glyph, which caches metrics and atlas position;
 * bitmaps met while no sprite batch is open wait in pending_ until the next draw uploads them.
 * Draw puts one text on screen at once, while Queue stores texts for DrawQueue to draw in a single
 * batch. When the atlas fills up, the open batch is flushed and the cache starts again from
 * nothing. Public drawing and TextWidth depend on valid_, which the constructor sets last and
 * Release clears.
 */
#include "client/display/UnicodeFont.h"

#include <algorithm>
#include <cstring>

namespace client {

using namespace platform;

namespace {

constexpr std::int32_t kDefaultCharSet = 1;
constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;
// Glyphs keep a pixel of empty texels around them in the atlas.
constexpr std::int32_t kPadding = 1;
constexpr char32_t kReplacement = 0xFFFD;

// The next code point of UTF-16 text; a lone surrogate reads as the replacement.
char32_t NextCodePoint(std::u16string_view text, std::size_t& i) {
    const char16_t first = text[i++];
    if (first >= 0xD800 && first <= 0xDBFF) {
        if (i < text.size() && text[i] >= 0xDC00 && text[i] <= 0xDFFF) {
            const char16_t second = text[i++];
            return 0x10000 + ((static_cast<char32_t>(first) - 0xD800) << 10) + (second - 0xDC00);
        }
        return kReplacement;
    }
    if (first >= 0xDC00 && first <= 0xDFFF) {
        return kReplacement;
    }
    return first;
}

}  // namespace

std::int32_t UnicodeFont::HeightForId(std::uint32_t fontId) {
    switch (fontId) {
        case 4:
            return 18;
        case 5:
        case 6:
            return 22;
        case 7:
            return 28;
        default:
            return 14;
    }
}

// Ids 5 and 6 share a height and differ only in this weight.
std::int32_t UnicodeFont::WeightForId(std::uint32_t fontId) {
    return fontId == 6 ? 700 : 400;
}

// Both early returns leave before valid_ is set and keep the plain face name as the description.
// Without a glyph source or an atlas the object still exists but draws nothing.
UnicodeFont::UnicodeFont(Direct3DDevice9& device, std::uint32_t fontId, const std::string& face,
                         const GlyphSourceMaker& makeGlyphs)
    : device_(device), fontId_(fontId), description_(face) {
    sprite_ = std::make_unique<TextSprite>(device_);
    const std::int32_t height = HeightForId(fontId);
    if (makeGlyphs) {
        glyphs_ = makeGlyphs(face, height, WeightForId(fontId));
    }
    if (!glyphs_) {
        return;
    }
    if (FAILED(
            device_.CreateTexture(kAtlasSide, kAtlasSide, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, atlas_)) ||
        !atlas_) {
        glyphs_.reset();
        atlas_.reset();
        return;
    }
    lineHeight_ = glyphs_->LineHeight();
    description_ = face + " -> " + glyphs_->FaceName() + " (CharSet: " + std::to_string(kDefaultCharSet) +
                   ", Height: " + std::to_string(lineHeight_) + ")";
    // Measured before valid_ is set, which works because Measure does not test it. TextWidth later
    // subtracts this width.
    barWidth_ = Measure(u"|", false);
    valid_ = true;
}

// Empties the cache and the pending list together, since both refer to places in the atlas that
// are about to be reused. Pointers returned by Glyph are invalid afterwards.
void UnicodeFont::ResetAtlas() {
    cache_.clear();
    pending_.clear();
    shelfX_ = 0;
    shelfY_ = 0;
    shelfHeight_ = 0;
}

// Packs glyphs left to right on shelves, each shelf as high as its tallest cell. A 10 by 12 bitmap
// takes a 12 by 14 cell; in an empty atlas it lands at (1, 1) and the next cell starts at x 12. A
// bitmap too large for the whole atlas is refused before any shelf is touched, so after a reset
// the cell is sure to fit.
bool UnicodeFont::PlaceInAtlas(const GlyphBitmap& bitmap, CachedGlyph& glyph) {
    const auto side = static_cast<std::int32_t>(kAtlasSide);
    const auto width = static_cast<std::int32_t>(bitmap.width) + 2 * kPadding;
    const auto height = static_cast<std::int32_t>(bitmap.height) + 2 * kPadding;
    if (width > side || height > side) {
        return false;
    }
    if (shelfX_ + width > side) {
        shelfX_ = 0;
        shelfY_ += shelfHeight_;
        shelfHeight_ = 0;
    }
    if (shelfY_ + height > side) {
        // Full: what is queued from the old glyphs is drawn before they go.
        if (sprite_->Begun()) {
            sprite_->Flush();
        }
        ResetAtlas();
    }
    glyph.atlasX = shelfX_ + kPadding;
    glyph.atlasY = shelfY_ + kPadding;
    shelfX_ += width;
    shelfHeight_ = std::max(shelfHeight_, height);
    return true;
}

// Writes the whole cell, border included, so texels left from glyphs before a reset cannot show at
// the edges. The glyph's width and height must be set before the call, because they define the
// locked area.
bool UnicodeFont::Upload(const GlyphBitmap& bitmap, const CachedGlyph& glyph) {
    const RECT area{glyph.atlasX - kPadding, glyph.atlasY - kPadding, glyph.atlasX + glyph.width + kPadding,
                    glyph.atlasY + glyph.height + kPadding};
    D3DLOCKED_RECT locked;
    if (FAILED(atlas_->LockRect(0, locked, &area, 0)) || locked.pBits == nullptr) {
        return false;
    }
    auto* base = static_cast<std::uint8_t*>(locked.pBits);
    for (std::int32_t row = 0; row < area.bottom - area.top; ++row) {
        // Pitch is the distance between rows in bytes and may exceed the width of the area, so
        // rows are stepped in bytes.
        auto* line = reinterpret_cast<std::uint32_t*>(base + static_cast<std::size_t>(row) * locked.Pitch);
        for (std::int32_t column = 0; column < area.right - area.left; ++column) {
            const std::int32_t x = column - kPadding;
            const std::int32_t y = row - kPadding;
            std::uint32_t coverage = 0;
            if (x >= 0 && y >= 0 && x < glyph.width && y < glyph.height) {
                coverage = bitmap.coverage[static_cast<std::size_t>(y) * bitmap.width + x];
            }
            // White glyphs: the vertex colour gives them their colour.
            const std::uint32_t texel = coverage << 24 | 0x00FFFFFFu;
            std::memcpy(line + column, &texel, sizeof(texel));
        }
    }
    return SUCCEEDED(atlas_->UnlockRect(0));
}

// Returns null when the glyph cannot be rendered; that outcome is not cached, so the next call
// tries again. Use the pointer before asking for another glyph, as a full atlas empties the cache.
const UnicodeFont::CachedGlyph* UnicodeFont::Glyph(char32_t character) {
    if (const auto found = cache_.find(character); found != cache_.end()) {
        return &found->second;
    }
    GlyphBitmap bitmap;
    // The size check protects Upload, which indexes coverage by width and height.
    if (!glyphs_ || !glyphs_->Render(character, bitmap) ||
        bitmap.coverage.size() != static_cast<std::size_t>(bitmap.width) * bitmap.height) {
        return nullptr;
    }
    CachedGlyph glyph;
    glyph.advance = bitmap.advance;
    glyph.left = bitmap.left;
    glyph.top = bitmap.top;
    // Blank glyphs such as a space may have no pixels; they are cached for their advance and take
    // no atlas room.
    if (bitmap.width > 0 && bitmap.height > 0) {
        if (PlaceInAtlas(bitmap, glyph)) {
            glyph.width = static_cast<std::int32_t>(bitmap.width);
            glyph.height = static_cast<std::int32_t>(bitmap.height);
            if (!sprite_->Begun()) {
                // Measured only: the atlas (and its texture's storage) waits for a draw.
                pending_.push_back(PendingGlyph{character, std::move(bitmap)});
            } else if (!Upload(bitmap, glyph)) {
                // Zero size makes DrawLine skip the glyph but still move the pen. The entry stays
                // cached, so the upload is not repeated until the atlas is reset.
                glyph.width = 0;
                glyph.height = 0;
            }
        }
    }
    return &cache_.emplace(character, glyph).first->second;
}

// Runs before a batch begins, because glyphs met after that point are uploaded by Glyph itself.
void UnicodeFont::UploadPending() {
    for (const PendingGlyph& pending : pending_) {
        const auto found = cache_.find(pending.character);
        if (found != cache_.end() && !Upload(pending.bitmap, found->second)) {
            found->second.width = 0;
            found->second.height = 0;
        }
    }
    pending_.clear();
}

// Eight times the advance of "x", or of half a line height when that glyph is missing. The minimum
// of 1 keeps the result at 8 or more, so the divisions by it are valid.
std::int32_t UnicodeFont::TabWidth() {
    const CachedGlyph* x = Glyph(U'x');
    return 8 * std::max<std::int32_t>(1, x != nullptr ? x->advance : lineHeight_ / 2);
}

std::int32_t UnicodeFont::Measure(std::u16string_view text, bool expandTabs) {
    std::int32_t pen = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t character = NextCodePoint(text, i);
        if (expandTabs && character == U'\t') {
            const std::int32_t tab = TabWidth();
            // Goes to the next tab stop, even from a stop: with a tab width of 56, a pen at 60 or
            // at 56 moves to 112.
            pen = (pen / tab + 1) * tab;
            continue;
        }
        if (const CachedGlyph* glyph = Glyph(character)) {
            pen += glyph->advance;
        }
    }
    return pen;
}

// Measures the text with a bar appended and takes the bar off again: advances of 7 and 7 with a
// bar of 3 give 17 - 3 = 14. Tabs are not expanded here, unlike in DrawLine.
std::int32_t UnicodeFont::TextWidth(std::u16string_view text) {
    if (!valid_) {
        return 0;
    }
    std::u16string withBar(text);
    withBar += u'|';
    return Measure(withBar, false) - barWidth_;
}

// Needs an open sprite batch and a live glyph source; its callers see to both. Right alignment
// places the end of the text on the right edge, so a text that is too long loses its beginning.
void UnicodeFont::DrawLine(std::u16string_view text, const RECT& rect, Align align, std::uint32_t colour) {
    if (rect.right <= rect.left || rect.bottom <= rect.top) {
        return;
    }
    const bool right = align == Align::Right || align == Align::RightBottom;
    const bool bottom = align == Align::Bottom || align == Align::RightBottom;
    const std::int32_t start = right ? rect.right - Measure(text, true) : rect.left;
    const std::int32_t baseline = (bottom ? rect.bottom - lineHeight_ : rect.top) + glyphs_->Ascent();
    std::int32_t pen = start;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t character = NextCodePoint(text, i);
        if (character == U'\t') {
            const std::int32_t tab = TabWidth();
            // Tab stops count from the start of the text, not from the screen edge, so the result
            // agrees with Measure.
            pen = start + ((pen - start) / tab + 1) * tab;
            continue;
        }
        const CachedGlyph* glyph = Glyph(character);
        if (glyph == nullptr) {
            continue;
        }
        const std::int32_t left = pen + glyph->left;
        const std::int32_t top = baseline - glyph->top;
        // The pen moves before the visibility checks, so blank or clipped glyphs still take up
        // their space.
        pen += glyph->advance;
        if (glyph->width == 0) {
            continue;
        }
        // Cut the glyph to the rectangle; texels stay 1:1 with pixels.
        const std::int32_t x0 = std::max(left, rect.left);
        const std::int32_t y0 = std::max(top, rect.top);
        const std::int32_t x1 = std::min(left + glyph->width, rect.right);
        const std::int32_t y1 = std::min(top + glyph->height, rect.bottom);
        if (x1 <= x0 || y1 <= y0) {
            continue;
        }
        const float side = static_cast<float>(kAtlasSide);
        // Texture coordinates follow the cut. A glyph at left 95 with atlasX 21, cut at x 98,
        // starts at texel 21 + 3 = 24.
        const auto u = [&](std::int32_t x) { return static_cast<float>(glyph->atlasX + x - left) / side; };
        const auto v = [&](std::int32_t y) { return static_cast<float>(glyph->atlasY + y - top) / side; };
        sprite_->AddQuad(x0, y0, x1, y1, u(x0), v(y0), u(x1), v(y1), colour);
    }
}

bool UnicodeFont::Draw(std::u16string_view text, std::int32_t x, std::int32_t y, std::int32_t maxWidth,
                       std::uint32_t colour, bool shadow, const RECT& clip) {
    if (!valid_) {
        return false;
    }
    RECT rect{x, y, clip.right, y + lineHeight_};
    if (maxWidth >= 0 && x + maxWidth < rect.right) {
        rect.right = x + maxWidth;
    }
    // Text wholly outside the clip counts as drawn, so this returns true without opening a batch.
    if (rect.left >= clip.right || rect.right <= clip.left || rect.top >= clip.bottom ||
        rect.bottom <= clip.top) {
        return true;
    }
    bool alignRight = false;
    bool alignBottom = false;
    // When the left or top edge is cut off, the text is aligned to the opposite edge so that it
    // keeps its place. With x -30, maxWidth 100 and clip.left 0 the rectangle is 0 to 70, and a
    // text 100 wide starts at 70 - 100 = -30 again.
    if (rect.left < clip.left) {
        rect.left = clip.left;
        alignRight = true;
    }
    if (rect.top < clip.top) {
        rect.top = clip.top;
        alignBottom = true;
    }
    rect.right = std::min(rect.right, clip.right);
    rect.bottom = std::min(rect.bottom, clip.bottom);
    const Align align = alignRight ? (alignBottom ? Align::RightBottom : Align::Right)
                                   : (alignBottom ? Align::Bottom : Align::LeftTop);

    UploadPending();
    sprite_->Begin(atlas_);
    // The shadow goes first so that the text covers it.
    if (shadow) {
        const RECT shadowRect{rect.left + 1, rect.top + 1, rect.right + 1, rect.bottom + 1};
        DrawLine(text, shadowRect, align, kOpaqueBlack);
    }
    DrawLine(text, rect, align, colour);
    sprite_->End();
    return true;
}

bool UnicodeFont::Queue(std::u16string_view text, std::int32_t x, std::int32_t y, std::int32_t maxWidth,
                        std::uint32_t colour, bool shadow, bool immediate, const RECT& clip) {
    if (!valid_) {
        return false;
    }
    if (immediate) {
        return Draw(text, x, y, maxWidth, colour, shadow, clip);
    }
    // Stores a copy of the text, so the caller's buffer may go away. The clip is not stored:
    // DrawQueue cuts queued texts to the screen instead.
    queue_.push_back(QueuedText{std::u16string(text), x, y, maxWidth, shadow, colour});
    return true;
}

void UnicodeFont::DrawEntry(const QueuedText& entry, const RECT& rect) {
    if (entry.shadow) {
        const RECT shadowRect{rect.left + 1, rect.top + 1, rect.right + 1, rect.bottom + 1};
        DrawLine(entry.text, shadowRect, Align::LeftTop, kOpaqueBlack);
    }
    DrawLine(entry.text, rect, Align::LeftTop, entry.colour);
}

void UnicodeFont::DrawQueue(std::int32_t screenWidth, std::int32_t screenHeight) {
    // Without a valid font the texts are dropped, so the queue cannot grow from frame to frame.
    if (queue_.empty() || !valid_) {
        queue_.clear();
        return;
    }
    UploadPending();
    sprite_->Begin(atlas_);
    for (const QueuedText& entry : queue_) {
        RECT rect{entry.x, entry.y, screenWidth - 1, screenHeight - 1};
        // A negative width means no limit.
        if (entry.maxWidth >= 0 && entry.x + entry.maxWidth < rect.right) {
            rect.right = entry.x + entry.maxWidth;
        }
        DrawEntry(entry, rect);
    }
    sprite_->End();
    queue_.clear();
}

// Only the open batch has to end. The atlas is in the managed pool, which Direct3D restores itself
// after a device loss.
void UnicodeFont::OnLostDevice() {
    if (sprite_ && sprite_->Begun()) {
        sprite_->End();
    }
}

// Ends an open batch before the atlas it was begun with goes away. The sprite object itself stays.
void UnicodeFont::Release() {
    OnLostDevice();
    queue_.clear();
    cache_.clear();
    pending_.clear();
    atlas_.reset();
    glyphs_.reset();
    valid_ = false;
}

}  // namespace client
