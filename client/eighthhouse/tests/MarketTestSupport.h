#pragma once

// Holding the market's amount arrows for a while, frame by frame.

#include <cstdint>

#include "client/eighthhouse/MarketControls.h"
#include "client/ui/Image.h"
#include "core/Stopwatch.h"
#include "platform/base/Clock.h"

namespace ehtest {

inline constexpr std::int32_t kFrameMs = 20;

// Presses an arrow of a laid-out selector, draws 20 ms frames for `ms`, and
// releases unless told to keep holding.
inline void HoldArrow(client::PurchaseAmountSelector& selector, bool increase, std::int64_t ms,
                      platform::ManualClock& clock, bool release = true) {
    const client::Image& arrow = increase ? selector.GetIncreaseControl() : selector.GetDecreaseControl();
    const client::MouseEvent at{arrow.GetAbsoluteX() + 2, arrow.GetAbsoluteY() + 2, 0};
    selector.OnLeftButtonDown(at);
    for (std::int64_t t = 0; t < ms; t += kFrameMs) {
        clock.AdvanceMs(kFrameMs);
        core::SampleCurrentTick();
        selector.Draw(client::ClipRect{0, 0, 1024, 768});
    }
    if (release) {
        selector.OnLeftButtonUp(at);
    }
}

}  // namespace ehtest
