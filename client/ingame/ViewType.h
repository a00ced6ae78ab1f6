#pragma once

#include <cstdint>

namespace client {

// The session's views as the server numbers them; 0 and 1 are the client's
// own values before the server grants one.
enum ViewType : std::int32_t {
    kViewNone = 0,        // no connection yet (and after each reset)
    kViewConnecting = 1,  // a connection is being made; no view granted yet
    kViewEmpire = 2,
    kViewDetail = 3,
    kViewStatus = 4,
    kViewPassing = 5,  // passing through: the run state asks for the status page at once
    kViewEighthHouse = 6,
    kViewHunting = 7,
    kViewPlayerChoice = 8,
    kViewPriming = 9,
};

// One past the highest view type: the size of a table indexed by the type.
inline constexpr std::int32_t kViewTypeCount = kViewPriming + 1;

// The views the server may grant; anything else in a grant is logged and dropped.
constexpr bool IsGrantableView(std::int32_t view) {
    return view >= kViewEmpire && view <= kViewPriming;
}

}  // namespace client
