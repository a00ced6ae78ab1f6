#pragma once

#include <memory>

#include "client/world/WorldSeams.h"

namespace client {

class GameSession;

// The detail view's drag box as the session fills it: the mouse state and
// the component manager's capture, and the session's pie menu, which closes
// and selects. Until the pie menu keeps a selection set of its own, an own
// object is marked and unmarked on the object itself.
std::unique_ptr<BoxSelectionSeam> MakePieBoxSelection(GameSession& session);

}  // namespace client
