#include "client/ingame/RootWindows.h"

#include <algorithm>

#include "client/ui/ComponentManager.h"

namespace client {
namespace {

// One title bar's height: the step shows the title of the window beneath.
constexpr std::int32_t kCascadeStep = 24;

bool PlacedFromTopLeft(const Widget& window) {
    return window.GetHorizontalAnchor() == kAnchorNear && window.GetVerticalAnchor() == kAnchorNear;
}

}  // namespace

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
    if (root == nullptr || !root->HasChild(&window)) {
        return;
    }
    const auto taken = [&](std::int32_t x, std::int32_t y) {
        return std::any_of(root->GetChildren().begin(), root->GetChildren().end(), [&](const Widget* other) {
            return other != &window && other->IsVisible() && PlacedFromTopLeft(*other) &&
                   other->GetOffsetX() == x && other->GetOffsetY() == y;
        });
    };
    const std::int32_t maxX = std::max(0, root->GetWidth() - window.GetWidth());
    const std::int32_t maxY = std::max(0, root->GetHeight() - window.GetHeight());
    std::int32_t x = window.GetOffsetX();
    std::int32_t y = window.GetOffsetY();
    while (taken(x, y)) {
        const std::int32_t nextX = std::min(x + kCascadeStep, maxX);
        const std::int32_t nextY = std::min(y + kCascadeStep, maxY);
        if (nextX == x && nextY == y) {
            break;  // the screen's corner: it stays there, in front
        }
        x = nextX;
        y = nextY;
    }
    window.SetOffset(x, y);
    root->BringToFront(&window);
}

}  // namespace client
