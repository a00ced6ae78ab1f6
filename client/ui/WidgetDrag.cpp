/*
 * Turns pointer positions into movement steps and shifts a widget by them without letting it leave
 * a bound. A drag starts by storing the press position, then yields the difference from the stored
 * position at each move and stores the new one, so steps add up to the whole movement.
 */
#include "client/ui/WidgetDrag.h"

#include <algorithm>

#include "client/ui/ComponentManager.h"
#include "client/ui/Widget.h"

namespace client {

DragBound ScreenBoundOrNone() {
    if (const ComponentManager* manager = GetComponentManager()) {
        return DragBound{manager->GetWidth(), manager->GetHeight()};
    }
    return DragBound{};
}

// With size 100 and bound 800 an offset of 750 becomes 699; with size 900 the inner minimum gives
// -101 and the outer maximum lifts it to 0.
std::int32_t KeepInBound(std::int32_t offset, std::int32_t size, std::int32_t bound) {
    // The near edge wins: a widget wider than the bound shows its left or top.
    return std::max(std::min(offset, bound - 1 - size), 0);
}

void MoveKeptInside(Widget& widget, DragStep step, DragBound bound) {
    widget.SetOffset(KeepInBound(widget.GetOffsetX() + step.dx, widget.GetWidth(), bound.width),
                     KeepInBound(widget.GetOffsetY() + step.dy, widget.GetHeight(), bound.height));
}

void DragTracker::Begin(Widget& widget, MouseEvent event) {
    dragging_ = true;
    lastX_ = event.x;
    lastY_ = event.y;
    if (ComponentManager* manager = GetComponentManager()) {
        manager->SetCapture(&widget);
    }
}

DragStep DragTracker::Follow(MouseEvent event) {
    if (!dragging_) {
        return DragStep{};
    }
    const DragStep step{event.x - lastX_, event.y - lastY_};
    lastX_ = event.x;
    lastY_ = event.y;
    return step;
}

bool DragTracker::End(Widget& widget) {
    if (!dragging_) {
        return false;
    }
    dragging_ = false;
    if (ComponentManager* manager = GetComponentManager()) {
        // Another widget may hold the capture by now, and its hold must stay untouched.
        if (manager->GetCapture() == &widget) {
            manager->ReleaseCapture(&widget);
        }
    }
    return true;
}

}  // namespace client
