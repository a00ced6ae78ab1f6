/*
 * Keeps one clock, made on first use, and turns its seconds into a pulse between 0 and 1 that
 * repeats about every 1.05 seconds.
 */
#include "client/ui/ControlFlash.h"

#include <cmath>

namespace client {

core::Stopwatch& ControlFlashClock() {
    static core::Stopwatch clock;
    return clock;
}

void StartControlFlashClock() {
    core::Stopwatch& clock = ControlFlashClock();
    if (!clock.IsRunning()) {
        clock.Start();
    }
}

float ControlFlashOpacity() {
    const double wave = std::sin(3.0 * ControlFlashClock().Seconds());
    return static_cast<float>(wave * wave);
}

}  // namespace client
