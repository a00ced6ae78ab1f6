#pragma once

// What the display tests of the toolkit and of the windows built on it share:
// the display's stand-ins with the real toolkit as its interface root, and the
// colour channels of a read-back pixel.

#include <cstdint>

#include "client/display/DisplaySeams.h"
#include "client/ui/UiToolkit.h"

namespace uidisplaytest {

class ToolkitSeams final : public client::DisplaySeams {
public:
    client::UiToolkitSeam& UiToolkit() override { return toolkit_; }

private:
    client::UiToolkit toolkit_;
};

// Red, green and blue of a pixel.
struct Rgb {
    std::int32_t r;
    std::int32_t g;
    std::int32_t b;
};
inline Rgb Channels(std::uint32_t argb) {
    return {static_cast<std::int32_t>((argb >> 16) & 0xFF), static_cast<std::int32_t>((argb >> 8) & 0xFF),
            static_cast<std::int32_t>(argb & 0xFF)};
}

}  // namespace uidisplaytest
