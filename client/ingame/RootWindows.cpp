/*
 * Adds windows to the component manager's root, takes them out and reorders them; without a
 * manager each call does nothing.
 */
#include "client/ingame/RootWindows.h"

#include "client/ui/ComponentManager.h"

namespace client {

void AddToRoot(Widget& window) {
    if (ComponentManager* root = GetComponentManager()) {
        root->AddChild(&window);
    }
}

void RemoveFromRoot(Widget* window) {
    ComponentManager* root = GetComponentManager();
    if (root != nullptr && window != nullptr) {
        root->RemoveChild(window);
    }
}

void OpenInFront(Widget& window) {
    ComponentManager* root = GetComponentManager();
    // A window outside the root is left alone, not added.
    if (root != nullptr && root->HasChild(&window)) {
        root->BringToFront(&window);
    }
}

}  // namespace client
