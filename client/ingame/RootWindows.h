#pragma once

#include <memory>

#include "client/ingame/InGameWindow.h"

namespace client {

class Widget;

// The in-game windows live directly in the component manager's root.
void AddToRoot(Widget& window);
void RemoveFromRoot(Widget* window);

// A window the player opens comes to the front of the root, where it lies:
// its place is the one it was given or the player dragged it to.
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
