/*
 * Draws and measures text in eight fonts of two kinds behind one set of ids. A call maps its id to
 * a kind and slot, checks that the font exists, converts the text to the width that kind takes,
 * and passes it on to be drawn at once or queued. LoadFonts has to run first; until then text
 * calls log an inactive font. Queued text waits for DrawQueues. Device loss and reset are passed
 * to the Unicode fonts alone.
 */
#include "client/display/FontSet.h"

#include <algorithm>
#include <limits>

#include "client/display/DisplaySystem.h"
#include "client/display/DrawLogCodes.h"
#include "client/display/QuadBlitter.h"
#include "core/ClientMessageLog.h"
#include "core/TextConvert.h"

namespace client {

namespace {

// One row per bitmap font. LoadBitmapFont uses the font id as the row index, so the order of the
// rows must stay in step with the ids.
struct BitmapFontFile {
    const char* texture;
    const char* glyphs;
    std::int32_t height;
    std::int32_t originX;
    std::int32_t originY;
};

// Fonts 1 and 2 share one texture: font 2 lies in its lower half.
constexpr BitmapFontFile kBitmapFonts[FontSet::kSlotCount] = {
    {"assets\\textures\\smallfont.png", "assets\\textures\\smallfont.glyphs", 12, 0, 0},
    {"assets\\textures\\mediumfont.png", "assets\\textures\\mediumfont.glyphs", 16, 0, 0},
    {"assets\\textures\\mediumfont.png", "assets\\textures\\mediumfont2.glyphs", 16, 0, 128},
    {"assets\\textures\\largefont.png", "assets\\textures\\largefont.glyphs", 23, 0, 0},
};

// Bitmap texts are cut 100 pixels below their top.
constexpr std::int32_t kBitmapTextDepth = 100;

// Adds in 64 bits and clamps, so a huge width cannot wrap a rectangle's edge round to the other
// side. Example: 10 plus 2147483647 gives 2147483647, not a negative number.
std::int32_t SaturatedSum(std::int32_t a, std::int32_t b) {
    const std::int64_t sum = std::int64_t{a} + b;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// The format must take exactly one int, the font id. The log's result is passed on so that callers
// can log and return in one statement.
bool LogFont(const char* format, std::int32_t id) {
    return core::ClientMessageLog::Log(core::TheLog(), kLogTextFont, static_cast<std::uint32_t>(id), format,
                                       id);
}

}  // namespace

// An illegal id keeps slot -1, for which Bitmap and Unicode return null.
FontSet::FontSlot FontSet::MapFontId(std::int32_t id) {
    if (id >= 0 && id < kSlotCount) {
        return FontSlot{FontKind::Bitmap, id};
    }
    if (id >= kSlotCount && id < kFontCount) {
        return FontSlot{FontKind::Unicode, id - kSlotCount};
    }
    return FontSlot{};
}

// Converts the whole text even after a failure, putting '?' for each unit above 255. Example: 0xE9
// stays one byte, while 0x20AC becomes '?' and makes the result false. A surrogate pair yields two
// question marks.
bool FontSet::WideToAnsiChecked(std::u16string_view text, std::string& out) {
    out.clear();
    out.reserve(text.size());
    bool narrow = true;
    for (const char16_t character : text) {
        if (character > 0xFF) {
            narrow = false;
            out.push_back('?');
        } else {
            out.push_back(static_cast<char>(character));
        }
    }
    return narrow;
}

bool FontSet::AnsiToWide(std::string_view text, std::u16string& out) {
    out.clear();
    out.reserve(text.size());
    for (const char byte : text) {
        // The step through unsigned char prevents sign extension: where char is signed, byte 0xE9
        // would otherwise become 0xFFE9 instead of 0x00E9.
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(byte)));
    }
    return true;
}

// Fills in the default maker here, so LoadFonts can pass makeGlyphs on without testing it.
FontSet::FontSet(FontSetup setup) : setup_(std::move(setup)) {
    if (!setup_.makeGlyphs) {
        setup_.makeGlyphs = MakeFreeTypeGlyphSource;
    }
}

FontSet::~FontSet() {
    Release();
}

// Takes a slot from 0 to 3, not a font id. The pointer is borrowed and ends with Release; null
// means a bad slot or a font not loaded.
BitmapFont* FontSet::Bitmap(std::int32_t slot) const {
    return slot >= 0 && slot < kSlotCount ? bitmapFonts_[static_cast<std::size_t>(slot)].get() : nullptr;
}

// Unicode slots also start at 0, so font id 5 is slot 1 here.
UnicodeFont* FontSet::Unicode(std::int32_t slot) const {
    return slot >= 0 && slot < kSlotCount ? unicodeFonts_[static_cast<std::size_t>(slot)].get() : nullptr;
}

// The id must be 0 to 3, since it indexes the table unchecked. The font enters its slot after both
// glyph table and texture have loaded, so a failure leaves the slot empty.
bool FontSet::LoadBitmapFont(std::int32_t id) {
    const BitmapFontFile& file = kBitmapFonts[id];
    BitmapGlyphTable glyphs;
    std::string error;
    auto font = std::make_unique<BitmapFont>();
    if (!BitmapGlyphTable::Load(file.glyphs, setup_.baseFolder, glyphs, error) ||
        !font->Load(file.texture, glyphs, file.height, file.originX, file.originY)) {
        return core::ClientMessageLog::Log(core::TheLog(), kLogFontCreate, static_cast<std::uint32_t>(id),
                                           "(ANSIFont Load) failed at %d", id);
    }
    bitmapFonts_[static_cast<std::size_t>(id)] = std::move(font);
    return true;
}

// Goes through the ids in order, bitmap fonts first. After a false result the fonts already made
// stay in place, so another call stops at the first occupied slot unless Release is called before
// it.
bool FontSet::LoadFonts(platform::Direct3DDevice9& device) {
    for (std::int32_t id = 0; id < kFontCount; ++id) {
        const FontSlot slot = MapFontId(id);
        const auto index = static_cast<std::size_t>(slot.slot);
        const auto context = static_cast<std::uint32_t>(id);
        if (slot.kind == FontKind::Unicode) {
            if (unicodeFonts_[index]) {
                return core::ClientMessageLog::Log(core::TheLog(), kLogFontCreate, context,
                                                   "Unicode font %d already created", id);
            }
            // The Unicode font receives the full id, 4 to 7, not its slot number.
            auto font = std::make_unique<UnicodeFont>(device, static_cast<std::uint32_t>(id),
                                                      UnicodeFont::kFace, setup_.makeGlyphs);
            if (!font->Valid()) {
                core::ClientMessageLog::Log(core::TheLog(), kLogFontCreate, context,
                                            "[WARN] - Unicode font %-d failed", id);
                // The slot stays null, so later text calls for this id log it as not active while
                // the other fonts keep working.
                continue;
            }
            unicodeFonts_[index] = std::move(font);
            continue;
        }
        if (bitmapFonts_[index]) {
            return core::ClientMessageLog::Log(core::TheLog(), kLogFontCreate, context,
                                               "ANSI font %d already created", id);
        }
        if (!LoadBitmapFont(id)) {
            return false;
        }
    }
    return true;
}

// A true result from LoadFonts does not imply this one, because failed Unicode fonts are passed
// over there.
bool FontSet::UnicodeFontsLoaded() const {
    return std::all_of(unicodeFonts_.begin(), unicodeFonts_.end(),
                       [](const auto& font) { return font != nullptr; });
}

std::string FontSet::ListFonts() const {
    std::string list;
    for (const auto& font : unicodeFonts_) {
        if (font) {
            list += "[" + font->Description() + "(" + std::to_string(font->LineHeight()) + "px)] ";
        }
    }
    return list;
}

// The caller must have checked that the slot holds a font, as it is used here without a test.
bool FontSet::QueueBitmap(std::string_view text, std::int32_t slot, std::int32_t x, std::int32_t y,
                          std::int32_t maxWidth, std::uint32_t colour, std::uint32_t flags, bool immediate) {
    if (maxWidth < 0) {
        // For bitmap fonts "no limit" means one pixel more than the screen width. With a screen of
        // 800 and x 10, the right edge lies at 811.
        maxWidth = SaturatedSum(setup_.screenWidth, 1);
    }
    // With y 20 the bottom edge is at 120. Both sums saturate because position and width come
    // straight from the caller.
    const platform::RECT rect{x, y, SaturatedSum(x, maxWidth), SaturatedSum(y, kBitmapTextDepth)};
    Bitmap(slot)->Queue(text, rect, flags, colour, immediate);
    return true;
}

// Needs a loaded font in the slot, like QueueBitmap. Of the flags, only the shadow bit has meaning
// here, and a negative maxWidth is passed on as it is.
bool FontSet::QueueUnicode(std::u16string_view text, std::int32_t slot, std::int32_t x, std::int32_t y,
                           std::int32_t maxWidth, std::uint32_t colour, std::uint32_t flags, bool immediate) {
    // Queued text needs no flush at this point, since it is drawn later by DrawQueues.
    if (immediate) {
        // The text lands above the quads queued before it.
        if (QuadBlitter* blitter = TheQuadBlitter()) {
            blitter->Flush();
        }
    }
    return Unicode(slot)->Queue(text, x, y, maxWidth, colour, (flags & kShadowFlag) != 0, immediate,
                                ScreenClipRect());
}

// Takes 8-bit text. A bitmap font gets the bytes unchanged; for a Unicode font each byte becomes
// the character of the same number, so UTF-8 sequences are not decoded.
bool FontSet::Text(std::string_view text, std::int32_t id, std::int32_t x, std::int32_t y,
                   std::int32_t maxWidth, std::uint32_t colour, std::uint32_t flags, bool immediate) {
    const FontSlot slot = MapFontId(id);
    switch (slot.kind) {
        case FontKind::Unicode: {
            if (Unicode(slot.slot) == nullptr) {
                return LogFont("Text: Unicode font %d not active", id);
            }
            std::u16string wide;
            AnsiToWide(text, wide);
            return QueueUnicode(wide, slot.slot, x, y, maxWidth, colour, flags, immediate);
        }
        case FontKind::Bitmap:
            if (Bitmap(slot.slot) == nullptr) {
                return LogFont("Text: ANSI font %d not active", id);
            }
            return QueueBitmap(text, slot.slot, x, y, maxWidth, colour, flags, immediate);
        case FontKind::Illegal:
            break;
    }
    return LogFont("Text: font %d illegal", id);
}

bool FontSet::TextW(std::u16string_view text, std::int32_t id, std::int32_t x, std::int32_t y,
                    std::int32_t maxWidth, std::uint32_t colour, std::uint32_t flags, bool immediate) {
    const FontSlot slot = MapFontId(id);
    switch (slot.kind) {
        case FontKind::Unicode:
            if (Unicode(slot.slot) == nullptr) {
                return LogFont("TextW: Unicode font %d not active", id);
            }
            return QueueUnicode(text, slot.slot, x, y, maxWidth, colour, flags, immediate);
        case FontKind::Bitmap: {
            if (Bitmap(slot.slot) == nullptr) {
                return LogFont("TextW: ANSI font %d not active", id);
            }
            std::string narrow;
            // A single character above 255 replaces the entire text with the notice; the partly
            // converted version with question marks is not drawn.
            if (!WideToAnsiChecked(text, narrow)) {
                narrow = kNonAnsiText;
            }
            return QueueBitmap(narrow, slot.slot, x, y, maxWidth, colour, flags, immediate);
        }
        case FontKind::Illegal:
            break;
    }
    return LogFont("TextW: font %d illegal", id);
}

// Errors return the log's bool as a number, so a false result reads as width 0. The flags matter
// for bitmap fonts alone.
std::int32_t FontSet::TextWidth(std::string_view text, std::int32_t id, std::uint32_t flags) {
    const FontSlot slot = MapFontId(id);
    switch (slot.kind) {
        case FontKind::Unicode: {
            if (Unicode(slot.slot) == nullptr) {
                return LogFont("TextWidth: Unicode font %d not active", id);
            }
            std::u16string wide;
            AnsiToWide(text, wide);
            return Unicode(slot.slot)->TextWidth(wide);
        }
        case FontKind::Bitmap:
            if (Bitmap(slot.slot) == nullptr) {
                return LogFont("TextWidth: ANSI font %d not active", id);
            }
            return Bitmap(slot.slot)->Width(text, flags);
        case FontKind::Illegal:
            break;
    }
    return LogFont("TextWidth: font %d illegal", id);
}

std::int32_t FontSet::TextWidthW(std::u16string_view text, std::int32_t id, std::uint32_t flags) {
    const FontSlot slot = MapFontId(id);
    switch (slot.kind) {
        case FontKind::Unicode:
            if (Unicode(slot.slot) == nullptr) {
                return LogFont("TextWidthW: Unicode font %d not active", id);
            }
            return Unicode(slot.slot)->TextWidth(text);
        case FontKind::Bitmap: {
            if (Bitmap(slot.slot) == nullptr) {
                return LogFont("TextWidthW: ANSI font %d not active", id);
            }
            std::string narrow;
            // Text that cannot be narrowed measures 0, not the width of the notice TextW would
            // draw for it.
            return WideToAnsiChecked(text, narrow) ? Bitmap(slot.slot)->Width(narrow, flags) : 0;
        }
        case FontKind::Illegal:
            break;
    }
    return LogFont("TextWidthW: font %d illegal", id);
}

// Does not log, unlike the text calls, so it can also be used to ask whether a font is present.
std::int32_t FontSet::FontHeight(std::int32_t id) const {
    const FontSlot slot = MapFontId(id);
    if (slot.kind == FontKind::Bitmap && Bitmap(slot.slot) != nullptr) {
        return Bitmap(slot.slot)->Height();
    }
    if (slot.kind == FontKind::Unicode && Unicode(slot.slot) != nullptr) {
        return Unicode(slot.slot)->LineHeight();
    }
    return -1;
}

// Bitmap and Unicode fonts alternate by slot, giving the id order 0, 4, 1, 5, 2, 6, 3, 7. Where
// texts of different fonts overlap, this order decides which lies on top, not the order in which
// they were queued.
void FontSet::DrawQueues() {
    for (std::int32_t slot = 0; slot < kSlotCount; ++slot) {
        if (BitmapFont* font = Bitmap(slot)) {
            font->DrawQueue();
        }
        if (UnicodeFont* font = Unicode(slot)) {
            font->DrawQueue(setup_.screenWidth, setup_.screenHeight);
        }
    }
}

// Must come before the device reset, with OnResetDevice after it. Slots left empty by a failed
// load are skipped.
void FontSet::OnLostDevice() {
    for (const auto& font : unicodeFonts_) {
        if (font) {
            font->OnLostDevice();
        }
    }
}

void FontSet::OnResetDevice() {
    for (const auto& font : unicodeFonts_) {
        if (font) {
            font->OnResetDevice();
        }
    }
}

// Empties the slots, which makes a second call harmless and lets LoadFonts start afresh. The
// destructor ends here too.
void FontSet::Release() {
    for (auto& font : bitmapFonts_) {
        if (font) {
            font->Release();
            font.reset();
        }
    }
    for (auto& font : unicodeFonts_) {
        if (font) {
            font->Release();
            font.reset();
        }
    }
}

}  // namespace client
