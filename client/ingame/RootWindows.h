#pragma once

#include <memory>

#include "client/ingame/InGameWindow.h"

namespace client {

class Widget;

// The in-game windows live directly in the component manager's root.
void AddToRoot(Widget& window);
void RemoveFromRoot(Widget* window);

// A window the player opens comes to the front of the root. While another
// shown window placed from the top left starts at the same corner (windows at
// their first place do), it first steps down and right, a title bar at a
// time, as far as the screen allows. The window is placed from the top left.
void OpenInFront(Widget& window);

// Takes the window out of the root and deletes it; nothing without one.
template <typename Window>
void DestroyInRoot(std::unique_ptr<Window>& window) {
    if (window) {
        RemoveFromRoot(window.get());
        window.reset();
    }
}

}  // namespace client
