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
    if (root != nullptr && root->HasChild(&window)) {
        root->BringToFront(&window);
    }
}

void AwayWhileHidden::OnViewChanged(Widget* window, ViewWindows windows) {
    if (window == nullptr || windows == ViewWindows::Keep) {
        return;
    }
    if (windows == ViewWindows::Hide) {
        if (window->IsVisible()) {
            window->SetVisible(false);
            away_ = true;
        }
        return;
    }
    if (away_) {
        window->SetVisible(true);
        away_ = false;
    }
}

}  // namespace client
