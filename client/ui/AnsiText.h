#pragma once

#include <cstdint>

#include "client/ui/TextLabel.h"

namespace client {

// An 8-bit text label drawn with the bitmap fonts.
class AnsiText : public TextLabel<char> {
public:
    AnsiText();

    // Kinds 0-3; any other value changes nothing. The lines are not rebuilt,
    // so callers set the font before the text or the size.
    void SetFont(std::int32_t kind);
};

}  // namespace client
