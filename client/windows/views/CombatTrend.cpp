/*
 * Keeps the trend of a status row and splits its bar into pixel widths. Both work from the same
 * three counts, but the layout holds no state, while the trend compares each new share with the
 * last one.
 */
#include "client/windows/views/CombatTrend.h"

#include <algorithm>

namespace client {
namespace {

constexpr std::int64_t kSteadyAfterSeconds = 5;

}  // namespace

void CombatTrend::SetValues(std::int32_t first, std::int32_t last, std::int32_t middle, std::int64_t now) {
    if (first == first_ && last == last_ && middle == middle_) {
        // Exactly five seconds still keeps the old trend; the sixth makes it steady.
        if (now - changed_ > kSteadyAfterSeconds) {
            state_ = kSteady;
            changed_ = now;
        }
        return;
    }
    // In 64 bits: counts near the 32-bit ends still sum correctly.
    const std::int64_t sum = std::int64_t{first} + last + middle;
    if (sum != 0) {
        // Counts of 30 first, 60 last and 10 middle give 0.4; when last drops to 40 the share is
        // 0.5 and the trend rises. An equal share keeps the state but restarts the wait.
        const float ratio =
            static_cast<float>(static_cast<double>(std::int64_t{first} + middle) / static_cast<double>(sum));
        if (ratio > lastRatio_) {
            state_ = kRising;
        } else if (ratio < lastRatio_) {
            state_ = kFalling;
        }
        lastRatio_ = ratio;
    } else {
        lastRatio_ = 0.0f;
    }
    changed_ = now;
    first_ = first;
    last_ = last;
    middle_ = middle;
}

CombatBar LayOutCombatBar(std::int32_t width, std::int32_t first, std::int32_t last, std::int32_t middle,
                          bool includeMiddle, bool active) {
    CombatBar bar;
    const std::int64_t total =
        active ? std::int64_t{first} + last + (includeMiddle ? std::int64_t{middle} : 0) : 0;
    if (total <= 0 || width <= 0) {
        return bar;
    }
    bar.empty = false;
    const double scale = static_cast<double>(width) / static_cast<double>(total);
    bar.first = std::clamp(static_cast<std::int32_t>(first * scale), 0, width);
    bar.middle =
        includeMiddle ? std::clamp(static_cast<std::int32_t>(middle * scale), 0, width - bar.first) : 0;
    // The last segment takes the pixels lost to truncation: three equal counts over 100 pixels
    // give 33, 33 and 34.
    bar.last = width - bar.first - bar.middle;
    return bar;
}

}  // namespace client
