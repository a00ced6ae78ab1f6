// Bitmap font glyph tables (".glyphs"): any text parses or is refused with a
// reason, and a table that parsed, written out again, parses to itself.
#include <cstdint>
#include <string>

#include "client/display/BitmapGlyphTable.h"
#include "fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    client::BitmapGlyphTable table;
    std::string error;
    if (!client::BitmapGlyphTable::Parse(fuzz::AsText(data, size), table, error)) {
        fuzz::Check(!error.empty(), "a refusal gives its reason");
        return 0;
    }
    (void)table.MaxWidth();
    std::string text;
    for (int code = 0; code < 256; ++code) {
        const client::Glyph& glyph = table.Of(static_cast<unsigned char>(code));
        if (code >= client::BitmapGlyphTable::kFirstCode) {
            text += std::to_string(code) + " " + std::to_string(glyph.x) + " " + std::to_string(glyph.y) +
                    " " + std::to_string(glyph.width) + " " + std::to_string(glyph.height) + "\n";
        }
    }
    client::BitmapGlyphTable again;
    fuzz::Check(client::BitmapGlyphTable::Parse(text, again, error), "a table written out parses");
    for (int code = 0; code < 256; ++code) {
        fuzz::Check(again.Of(static_cast<unsigned char>(code)) == table.Of(static_cast<unsigned char>(code)),
                    "glyph table round trip");
    }
    return 0;
}
