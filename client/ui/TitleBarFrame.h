#pragma once

#include <cstdint>

#include "client/ui/SplitFrame.h"

namespace client {

// A title-bar background in one colour (the normal and the active look).
class TitleBarFrame final : public SplitFrame {
public:
    explicit TitleBarFrame(std::uint32_t colour);
};

}  // namespace client
