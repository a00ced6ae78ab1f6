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

// A window the player opened steps away while a view hides the in-game
// windows (the hunting mode takes the whole screen) and comes back when a
// view shows them again; a window that was closed stays closed.
class AwayWhileHidden {
public:
    void OnViewChanged(Widget* window, ViewWindows windows);

private:
    bool away_ = false;
};

// Takes the window out of the root and deletes it; nothing without one.
template <typename Window>
void DestroyInRoot(std::unique_ptr<Window>& window) {
    if (window) {
        RemoveFromRoot(window.get());
        window.reset();
    }
}

}  // namespace client
