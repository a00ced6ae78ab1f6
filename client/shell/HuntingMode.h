#pragma once

#include <cstdint>
#include <memory>

#include "client/shell/ShellSeams.h"

namespace client {

// The session's hold on the hunting mode: the manager while view 7 is shown,
// and the units flag, which outlives it for the whole session (not saved).
std::unique_ptr<HuntingSeam> MakeHuntingMode();

}  // namespace client
