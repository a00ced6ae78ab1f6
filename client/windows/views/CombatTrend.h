#pragma once

#include <cstdint>

namespace client {

// The trend of one status row of the combat manager: whether the share of the
// first and middle counts rose or fell at its last change, steady after more
// than five seconds without one.
class CombatTrend {
public:
    enum State : std::int32_t { kRising = 0, kFalling = 1, kSteady = 2 };

    // `now` in wall-clock seconds.
    void SetValues(std::int32_t first, std::int32_t last, std::int32_t middle, std::int64_t now);
    State GetState() const { return state_; }
    std::int32_t First() const { return first_; }
    std::int32_t Last() const { return last_; }
    std::int32_t Middle() const { return middle_; }

private:
    State state_ = kSteady;
    std::int32_t first_ = 0;
    std::int32_t last_ = 0;
    std::int32_t middle_ = 0;
    float lastRatio_ = 0.0f;
    std::int64_t changed_ = 0;
};

// The widths of a row's bar segments: first, middle, and the last one filling the rest.
struct CombatBar {
    std::int32_t first = 0;
    std::int32_t middle = 0;
    std::int32_t last = 0;
    bool empty = true;  // drawn black
};
CombatBar LayOutCombatBar(std::int32_t width, std::int32_t first, std::int32_t last, std::int32_t middle,
                          bool includeMiddle, bool active);

}  // namespace client
