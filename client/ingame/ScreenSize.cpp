/*
 * Reads the display's size afresh on each call; 0 by 0 without a display.
 */
#include "client/ingame/ScreenSize.h"

#include "client/display/DisplaySystem.h"

namespace client {

ScreenSize CurrentScreen() {
    const DisplaySystem* display = TheDisplay();
    return display != nullptr ? ScreenSize{display->Width(), display->Height()} : ScreenSize{};
}

}  // namespace client
