#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "client/ui/Widget.h"

namespace client {

// A widget that holds other widgets: lays them out inside its rectangle, draws
// them in list order clipped to it, passes mouse events to the child under the
// pointer and tells children when the pointer enters and leaves them. The
// children are not owned: whoever creates a child deletes it, and needs not
// remove it first, as a deleted child leaves its container's list and a
// deleted container lets go of its children (in either order).
// It remembers whether the pointer is inside it, between its own enter and
// leave; an override of those calls the container's to keep that true.
class WidgetContainer : public Widget {
public:
    WidgetContainer();
    // The children are neither deleted nor told, but no longer name it as parent.
    ~WidgetContainer() override;

    // Appends on top of the earlier children; adding twice gives two entries.
    void AddChild(Widget* child);
    // The hovered child gets OnMouseLeave (0, 0, 0) once it is out of the list.
    void RemoveChild(Widget* child);
    // Moves the child to the end: drawn last, hit first.
    void BringToFront(Widget* child);
    // The last child in list order that is hit, or null.
    Widget* ChildAt(std::int32_t x, std::int32_t y);

    const std::vector<Widget*>& GetChildren() const { return children_; }
    Widget* GetHoveredChild() const { return hoveredChild_; }
    bool HasChild(const Widget* child) const;
    bool IsPointerInside() const { return pointerInside_; }
    // Shown with the pointer inside: the pointer is the interface's, not the
    // world's. A container that holds it in other ways too (an open list, a
    // drag) adds them.
    virtual bool HoldsPointer() const { return IsVisible() && pointerInside_; }

    void Layout(std::int32_t parentX, std::int32_t parentY, std::int32_t parentWidth,
                std::int32_t parentHeight) override;
    void Draw(ClipRect clip) override;
    bool OnMouseOver(MouseEvent event) override;
    bool OnMouseEnter(MouseEvent event) override;
    bool OnMouseLeave(MouseEvent event) override;
    bool OnHoverStill(MouseEvent event) override;
    bool OnMouseMoved(MouseEvent event) override;
    bool OnLeftButtonDown(MouseEvent event) override;
    bool OnLeftButtonUp(MouseEvent event) override;
    bool OnLeftButtonSpare(MouseEvent event) override;
    bool OnRightButtonDown(MouseEvent event) override;
    bool OnRightButtonUp(MouseEvent event) override;
    bool OnRightButtonSpare(MouseEvent event) override;
    bool OnMiddleButtonDown(MouseEvent event) override;
    bool OnMiddleButtonUp(MouseEvent event) override;
    bool OnMiddleButtonSpare(MouseEvent event) override;
    bool OnMouseWheel(MouseWheelEvent event) override;

    // A child being destroyed leaves the list without being called.
    void ForgetChild(Widget& child, WidgetDestroyKey);
    // The children or a descendant's size, offset or anchors changed: this
    // container and those above it lay out their children at their next Layout.
    void InvalidateLayout();

protected:
    // Draws the children with the clip rectangle cut to this container.
    void DrawChildren(ClipRect clip);
    // A container hidden under the pointer hears no leave: its owner forgets
    // it. Its parent forgets it as the hovered child too, so that shown again
    // under a pointer that has not moved it hears a fresh enter.
    void ForgetPointer();

private:
    std::vector<Widget*> children_;
    Widget* hoveredChild_ = nullptr;
    bool pointerInside_ = false;
    bool layoutDirty_ = true;
    // The rectangle (x, y, width, height) the children were last laid out in.
    std::array<std::int32_t, 4> laidOutIn_{};
};

// For an owner whose window may not exist.
inline bool HoldsPointer(const WidgetContainer* window) {
    return window != nullptr && window->HoldsPointer();
}

}  // namespace client
