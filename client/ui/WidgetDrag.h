#pragma once

#include <cstdint>
#include <limits>

#include "client/ui/UiTypes.h"

namespace client {

class Widget;

// The pointer's movement between two moves of a drag.
struct DragStep {
    std::int32_t dx = 0;
    std::int32_t dy = 0;
};

// The area a dragged widget is kept inside, from (0, 0).
struct DragBound {
    static constexpr std::int32_t kNone = std::numeric_limits<std::int32_t>::max();
    std::int32_t width = kNone;
    std::int32_t height = kNone;
};

// The component manager's screen; no bound at all while none lives.
DragBound ScreenBoundOrNone();

// An offset along one axis kept in 0..bound - 1 - size: one pixel clear of the
// far edge, and at 0 when the widget is larger than the bound.
std::int32_t KeepInBound(std::int32_t offset, std::int32_t size, std::int32_t bound);

// Moves the widget by the step, kept inside the bound on both axes.
void MoveKeptInside(Widget& widget, DragStep step, DragBound bound);

// One press-move-release drag of a widget: the pointer between moves, and the
// widget's hold on the mouse capture while it lasts.
class DragTracker {
public:
    // Remembers the pointer and captures the mouse for the widget.
    void Begin(Widget& widget, MouseEvent event);
    // The pointer's movement since the last call (zero when no drag is under way).
    DragStep Follow(MouseEvent event);
    // Ends a drag under way and gives up the capture the widget still holds;
    // false when there was none.
    bool End(Widget& widget);
    bool IsDragging() const { return dragging_; }

private:
    bool dragging_ = false;
    std::int32_t lastX_ = 0;
    std::int32_t lastY_ = 0;
};

}  // namespace client
