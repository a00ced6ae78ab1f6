#pragma once

#include "core/Stopwatch.h"

namespace client {

// The one clock behind the flashing highlight of buttons and check boxes:
// started by the first control and never stopped, so all flash in step.
core::Stopwatch& ControlFlashClock();
void StartControlFlashClock();
// The highlight's opacity now: sin(3t) squared.
float ControlFlashOpacity();

}  // namespace client
