#pragma once

#include "client/shell/MirelUI.h"

namespace client {

// The components the program builds its application object on: the one
// place where the real audio, windows, camera controller and full session
// states take over from the stand-ins as they are built.
ApplicationServices MakeClientServices();

}  // namespace client
