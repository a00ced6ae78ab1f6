/*
 * Applies one of four bitmap fonts, with its line height, to a label.
 */
#include "client/ui/AnsiText.h"

namespace client {

AnsiText::AnsiText() = default;

void AnsiText::SetFont(std::int32_t kind) {
    if (kind < 0 || kind > 3) {
        return;
    }
    SetFontAndHeight(kind, BitmapLineHeight(kind));
}

}  // namespace client
