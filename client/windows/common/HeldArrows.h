#pragma once

#include <cstdint>

#include "core/Stopwatch.h"

namespace client {

class Image;
class Widget;

// Two arrows that move an amount while one is held down: the longer it is
// held, the faster the amount runs (the first second's rate, twice that in
// the second second, and so on), always within 0 and a maximum. Hovering the
// other arrow during a press stops the change; the amount bar and the
// market's selectors work this way.
class HeldArrows {
public:
    enum State : std::int32_t {
        kIncreasing = 0,
        kDecreasing = 1,
        kOverIncrease = 2,
        kOverDecrease = 3,
        kIdle = 4,
    };

    explicit HeldArrows(float firstSecondRate) : rate_(firstSecondRate) {}

    // The pointer over `under`: hovering an arrow that is not the one held.
    void Over(const Widget* under, const Widget& increase, const Widget& decrease);
    // A press on `under`: an arrow starts its change, anything else ends one.
    void Press(const Widget* under, const Widget& increase, const Widget& decrease);
    void Release() { state_ = kIdle; }

    // This frame's move of `amount`, with the arrows coloured by the state;
    // true when the amount changed.
    bool Step(float& amount, float maximum, Image& increase, Image& decrease);

    std::int32_t GetState() const { return state_; }

private:
    core::Stopwatch holdClock_;
    float lastSeconds_ = 0.0f;
    float rate_;
    std::int32_t state_ = kIdle;
};

}  // namespace client
