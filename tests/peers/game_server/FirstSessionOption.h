#pragma once

#include <optional>
#include <string>

#include "tests/peers/game_server/GameFilesWire.h"

namespace peers {

// The set-up of an empire's first session, with or without its home island.
enum class FirstSession {
    None,
    WithHome,
    WithoutHome,
};

// "home" or "no-home"; nothing for another name.
std::optional<FirstSession> FirstSessionNamed(const std::string& name);
// Session number 1 with the welcome asked for and not held back; without a
// home island the set-up names none.
void ApplyFirstSession(FirstSession session, SetupFields& setup);

}  // namespace peers
