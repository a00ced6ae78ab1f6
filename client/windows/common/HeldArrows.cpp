/*
 * Turns a held arrow into an amount that changes faster the longer it is held. Over and Press
 * choose the state, and Step applies it to the amount and colours the arrows. Press restarts the
 * clock and zeroes lastSeconds_ together, so the first step counts only time since the press.
 */
#include "client/windows/common/HeldArrows.h"

#include <cmath>

#include "client/ui/Image.h"
#include "client/windows/common/EighthHouseSkin.h"

namespace client {

void HeldArrows::Over(const Widget* under, const Widget& increase, const Widget& decrease) {
    // Hovering the arrow already held must not replace its pressed state, or the change would
    // stop.
    if (under == &increase && state_ != kIncreasing) {
        state_ = kOverIncrease;
    } else if (under == &decrease && state_ != kDecreasing) {
        state_ = kOverDecrease;
    }
}

void HeldArrows::Press(const Widget* under, const Widget& increase, const Widget& decrease) {
    if (under == &increase || under == &decrease) {
        state_ = under == &increase ? kIncreasing : kDecreasing;
        lastSeconds_ = 0.0f;
        holdClock_.Restart();
    } else {
        state_ = kIdle;
    }
}

bool HeldArrows::Step(float& amount, float maximum, Image& increase, Image& decrease) {
    const auto t = static_cast<float>(holdClock_.Seconds());
    // At a rate of 10, a step from 2.4 to 2.5 seconds adds 3 * 10 * 0.1 = 3.
    const float step = (std::floor(t) + 1.0f) * rate_ * (t - lastSeconds_);
    lastSeconds_ = t;
    const float before = amount;
    increase.SetColour(kEhCyan);
    decrease.SetColour(kEhCyan);
    switch (state_) {
        case kIncreasing:
            amount += step;
            if (amount > maximum) {
                amount = maximum;
            } else {
                increase.SetColour(kEhPale);
            }
            break;
        case kDecreasing:
            amount -= step;
            if (amount < 0.0f) {
                amount = 0.0f;
            } else {
                decrease.SetColour(kEhPale);
            }
            break;
        case kOverIncrease:
            increase.SetColour(kEhWhite);
            break;
        case kOverDecrease:
            decrease.SetColour(kEhWhite);
            break;
        default:
            break;
    }
    return amount != before;
}

}  // namespace client
