#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "client/display/BitmapFont.h"
#include "client/display/GlyphSource.h"
#include "client/display/UnicodeFont.h"
#include "platform/gfx/Direct3DDevice9.h"

namespace client {

// What the fonts need to know of the display.
struct FontSetup {
    // The glyph tables are found from here (empty: the working folder).
    std::string baseFolder;
    std::int32_t screenWidth = 0;
    std::int32_t screenHeight = 0;
    // Null: FreeType glyphs.
    GlyphSourceMaker makeGlyphs;
};

// The display's eight fonts: ids 0..3 the bitmap fonts (8-bit text), 4..7
// the Unicode fonts. Texts are drawn at once or queued until the display
// flushes its 2D layer.
class FontSet {
public:
    static constexpr std::int32_t kSlotCount = 4;
    static constexpr std::int32_t kFontCount = 8;
    static constexpr std::uint32_t kShadowFlag = BitmapFont::kShadowFlag;
    // Shown in place of wide text a bitmap font cannot draw.
    static constexpr const char* kNonAnsiText = "!RU4: Unicode string contains non-ANSI characters";

    enum class FontKind { Illegal, Bitmap, Unicode };
    struct FontSlot {
        FontKind kind = FontKind::Illegal;
        std::int32_t slot = -1;
    };

    // Id 0..3: bitmap slot 0..3; 4..7: Unicode slot 0..3; anything else is illegal.
    static FontSlot MapFontId(std::int32_t id);
    // Byte-for-byte conversions; narrowing fails on a character above 255.
    static bool WideToAnsiChecked(std::u16string_view text, std::string& out);
    static bool AnsiToWide(std::string_view text, std::u16string& out);

    explicit FontSet(FontSetup setup);
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    // Creates the eight fonts; false when a bitmap font cannot be loaded or
    // a slot is taken (a Unicode font that cannot be made is only a warning).
    bool LoadFonts(platform::Direct3DDevice9& device);
    bool UnicodeFontsLoaded() const;
    // "[description(height px)] " for each Unicode font.
    std::string ListFonts() const;

    // maxWidth < 0: no limit.
    bool Text(std::string_view text, std::int32_t id, std::int32_t x, std::int32_t y, std::int32_t maxWidth,
              std::uint32_t colour, std::uint32_t flags, bool immediate);
    bool TextW(std::u16string_view text, std::int32_t id, std::int32_t x, std::int32_t y,
               std::int32_t maxWidth, std::uint32_t colour, std::uint32_t flags, bool immediate);
    std::int32_t TextWidth(std::string_view text, std::int32_t id, std::uint32_t flags);
    std::int32_t TextWidthW(std::u16string_view text, std::int32_t id, std::uint32_t flags);
    // The line height; -1 for an illegal id or a missing font.
    std::int32_t FontHeight(std::int32_t id) const;

    // Draws every queued text, font slot by font slot.
    void DrawQueues();
    void OnLostDevice();
    void OnResetDevice();
    void Release();

    BitmapFont* Bitmap(std::int32_t slot) const;
    UnicodeFont* Unicode(std::int32_t slot) const;

private:
    bool LoadBitmapFont(std::int32_t id);
    bool QueueBitmap(std::string_view text, std::int32_t slot, std::int32_t x, std::int32_t y,
                     std::int32_t maxWidth, std::uint32_t colour, std::uint32_t flags, bool immediate);
    bool QueueUnicode(std::u16string_view text, std::int32_t slot, std::int32_t x, std::int32_t y,
                      std::int32_t maxWidth, std::uint32_t colour, std::uint32_t flags, bool immediate);

    FontSetup setup_;
    std::array<std::unique_ptr<BitmapFont>, kSlotCount> bitmapFonts_;
    std::array<std::unique_ptr<UnicodeFont>, kSlotCount> unicodeFonts_;
};

}  // namespace client
