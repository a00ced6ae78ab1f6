/*
 * Keeps an ordered list of children and passes layout, drawing and input on to them. The order is
 * the depth: drawing runs from first to last, so later children lie on top, and ChildAt searches
 * from the end to find the topmost. The container does not own its children; its destructor only
 * clears their parent links, and a dying child takes itself out through ForgetChild. Hover is
 * tracked as one child pointer per container, which together form a path down the tree. Handlers
 * may remove or delete widgets, so the order of steps around them matters.
 */
#include "client/ui/WidgetContainer.h"

#include <algorithm>

#include "client/ui/ComponentManager.h"

namespace client {

WidgetContainer::WidgetContainer() = default;

WidgetContainer::~WidgetContainer() {
    for (Widget* child : children_) {
        // A child added to another container since then has a new parent, and that link must
        // survive.
        if (child->GetParent() == this) {
            child->SetParent(nullptr, {});
        }
    }
}

void WidgetContainer::AddChild(Widget* child) {
    if (child == nullptr) {
        return;
    }
    // Appended at the end, so a new child starts on top of its siblings.
    children_.push_back(child);
    child->SetParent(this, {});
    InvalidateLayout();
}

void WidgetContainer::RemoveChild(Widget* child) {
    const auto found = std::find(children_.begin(), children_.end(), child);
    if (found == children_.end()) {
        return;
    }
    children_.erase(found);
    // A widget off the screen keeps no keys: typing must not reach it.
    if (ComponentManager* manager = GetComponentManager()) {
        manager->DropFocusWithin(*child);
    }
    child->SetParent(nullptr, {});
    InvalidateLayout();
    // Done last, when the list, parent link and hover pointer no longer refer to the child, so its
    // leave handler may remove or delete widgets. The event is a default one, with position (0,
    // 0), not the real pointer position.
    if (child == hoveredChild_) {
        hoveredChild_ = nullptr;
        child->OnMouseLeave(MouseEvent{});
    }
}

void WidgetContainer::ForgetChild(Widget& child, WidgetDestroyKey) {
    // Removes every entry for the child, so none is left dangling. Unlike RemoveChild this sends
    // no leave event, because the widget is already being destroyed.
    std::erase(children_, &child);
    InvalidateLayout();
    if (hoveredChild_ == &child) {
        hoveredChild_ = nullptr;
    }
}

void WidgetContainer::ForgetPointer() {
    pointerInside_ = false;
    // With the parent's hover pointer cleared, its next OnMouseOver at this container treats it as
    // newly reached and sends OnMouseEnter again. No leave handler runs here.
    if (WidgetContainer* parent = GetParent(); parent != nullptr && parent->hoveredChild_ == this) {
        parent->hoveredChild_ = nullptr;
    }
}

void WidgetContainer::BringToFront(Widget* child) {
    const auto found = std::find(children_.begin(), children_.end(), child);
    if (found == children_.end()) {
        return;
    }
    // Moves the child to the end and keeps the others in order: A B C D with B raised becomes A C
    // D B. Positions do not depend on the order, so no layout is needed.
    std::rotate(found, found + 1, children_.end());
}

bool WidgetContainer::HasChild(const Widget* child) const {
    return std::find(children_.begin(), children_.end(), child) != children_.end();
}

Widget* WidgetContainer::ChildAt(std::int32_t x, std::int32_t y) {
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        // The default HitTest refuses hidden and disabled widgets, so the pointer falls through
        // them to whatever lies beneath.
        if ((*it)->HitTest(x, y)) {
            return *it;
        }
    }
    return nullptr;
}

void WidgetContainer::InvalidateLayout() {
    // All the way up: a container cleared while its parent lays out is marked again.
    for (WidgetContainer* container = this; container != nullptr; container = container->GetParent()) {
        container->layoutDirty_ = true;
    }
}

void WidgetContainer::Layout(std::int32_t parentX, std::int32_t parentY, std::int32_t parentWidth,
                             std::int32_t parentHeight) {
    // The container's own position comes first: the comparison below and the children's placement
    // both use it.
    Widget::Layout(parentX, parentY, parentWidth, parentHeight);
    const std::array<std::int32_t, 4> rectangle{GetAbsoluteX(), GetAbsoluteY(), GetWidth(), GetHeight()};
    // Returning here skips the whole subtree, which is why InvalidateLayout has to mark every
    // ancestor: one unmarked container above a changed widget would keep the change from being
    // laid out.
    if (!layoutDirty_ && rectangle == laidOutIn_) {
        return;
    }
    // Cleared first: a child's layout that changes a widget marks it again.
    layoutDirty_ = false;
    laidOutIn_ = rectangle;
    // By index: a child's layout may not change the list, but stay safe if it does.
    for (std::size_t i = 0; i < children_.size(); ++i) {
        children_[i]->Layout(GetAbsoluteX(), GetAbsoluteY(), GetWidth(), GetHeight());
    }
}

void WidgetContainer::Draw(ClipRect clip) {
    DrawChildren(clip);
}

void WidgetContainer::DrawChildren(ClipRect clip) {
    if (!IsVisible()) {
        return;
    }
    const std::int32_t x = GetAbsoluteX();
    const std::int32_t y = GetAbsoluteY();
    // Skips a container wholly outside the clip; one that merely touches its edge still goes on to
    // its children.
    if (x > clip.x1 || y > clip.y1 || x + GetWidth() < clip.x0 || y + GetHeight() < clip.y0) {
        return;
    }
    // The overlap of container and clip: a container from x 50 to 150 in a clip from 0 to 100
    // hands its children 50 to 100. Nested containers can therefore only narrow the area.
    const ClipRect inner{std::max(x, clip.x0), std::max(y, clip.y0), std::min(x + GetWidth(), clip.x1),
                         std::min(y + GetHeight(), clip.y1)};
    for (std::size_t i = 0; i < children_.size(); ++i) {
        children_[i]->Draw(inner);
    }
}

bool WidgetContainer::OnMouseOver(MouseEvent event) {
    Widget* under = ChildAt(event.x, event.y);
    // Enter and leave are sent only when the child under the pointer changes; movement within the
    // same child goes straight to its OnMouseOver.
    if (under != hoveredChild_) {
        if (hoveredChild_ != nullptr) {
            // Cleared first: the leave handler may remove or delete widgets.
            Widget* left = hoveredChild_;
            hoveredChild_ = nullptr;
            left->OnMouseLeave(event);
        }
        // The leave handler may have removed or deleted this child. HasChild compares addresses
        // without touching the widget, so it can be asked even then; the same check is repeated
        // after the enter handler.
        if (under != nullptr && HasChild(under)) {
            under->OnMouseEnter(event);
        }
        hoveredChild_ = under != nullptr && HasChild(under) ? under : nullptr;
    }
    return hoveredChild_ != nullptr ? hoveredChild_->OnMouseOver(event) : false;
}

bool WidgetContainer::OnMouseEnter(MouseEvent event) {
    pointerInside_ = true;
    Widget* under = ChildAt(event.x, event.y);
    if (under == nullptr) {
        return false;
    }
    // Set before the child's handler runs: if that handler removes or destroys the child,
    // RemoveChild or ForgetChild can still clear the pointer. It also keeps the next OnMouseOver
    // from entering the same child twice.
    hoveredChild_ = under;
    return under->OnMouseEnter(event);
}

bool WidgetContainer::OnMouseLeave(MouseEvent event) {
    pointerInside_ = false;
    if (hoveredChild_ != nullptr) {
        Widget* left = hoveredChild_;
        hoveredChild_ = nullptr;
        // A child that handles the leave ends it here, and the tooltip is left alone. The default
        // handler returns false, so the container then hides the tooltip too.
        if (left->OnMouseLeave(event)) {
            return true;
        }
    }
    if (ComponentManager* manager = GetComponentManager()) {
        manager->HideToolTip();
    }
    return false;
}

bool WidgetContainer::OnHoverStill(MouseEvent event) {
    Widget* under = ChildAt(event.x, event.y);
    // The child is asked first; the container's own tooltip serves for gaps and for children that
    // show none.
    if (under != nullptr && under->OnHoverStill(event)) {
        return true;
    }
    return Widget::OnHoverStill(event);
}

bool WidgetContainer::OnMouseMoved(MouseEvent event) {
    Widget* under = ChildAt(event.x, event.y);
    return under != nullptr ? under->OnMouseMoved(event) : false;
}

bool WidgetContainer::OnLeftButtonDown(MouseEvent event) {
    if (ComponentManager* manager = GetComponentManager()) {
        // Recorded before the event goes down, so the manager hears of the outer container first
        // and the pressed child last.
        manager->RecordPressed(this);
    }
    Widget* under = ChildAt(event.x, event.y);
    return under != nullptr ? under->OnLeftButtonDown(event) : false;
}

bool WidgetContainer::OnLeftButtonUp(MouseEvent event) {
    if (ComponentManager* manager = GetComponentManager()) {
        manager->RecordReleased(this);
    }
    // Looked up afresh: after a drag the release goes to the child now under the pointer, which
    // need not be the one that was pressed.
    Widget* under = ChildAt(event.x, event.y);
    return under != nullptr ? under->OnLeftButtonUp(event) : false;
}

bool WidgetContainer::OnLeftButtonSpare(MouseEvent event) {
    Widget* under = ChildAt(event.x, event.y);
    return under != nullptr ? under->OnLeftButtonSpare(event) : false;
}

bool WidgetContainer::OnRightButtonDown(MouseEvent event) {
    // Unlike the left button, the container does not record itself; the default handler of the
    // widget finally reached does the recording.
    Widget* under = ChildAt(event.x, event.y);
    return under != nullptr ? under->OnRightButtonDown(event) : false;
}

bool WidgetContainer::OnRightButtonUp(MouseEvent event) {
    Widget* under = ChildAt(event.x, event.y);
    return under != nullptr ? under->OnRightButtonUp(event) : false;
}

bool WidgetContainer::OnRightButtonSpare(MouseEvent event) {
    Widget* under = ChildAt(event.x, event.y);
    return under != nullptr ? under->OnRightButtonSpare(event) : false;
}

bool WidgetContainer::OnMiddleButtonDown(MouseEvent event) {
    Widget* under = ChildAt(event.x, event.y);
    return under != nullptr ? under->OnMiddleButtonDown(event) : false;
}

bool WidgetContainer::OnMiddleButtonUp(MouseEvent event) {
    Widget* under = ChildAt(event.x, event.y);
    return under != nullptr ? under->OnMiddleButtonUp(event) : false;
}

bool WidgetContainer::OnMiddleButtonSpare(MouseEvent event) {
    Widget* under = ChildAt(event.x, event.y);
    return under != nullptr ? under->OnMiddleButtonSpare(event) : false;
}

bool WidgetContainer::OnMouseWheel(MouseWheelEvent event) {
    // The wheel follows the pointer, not the keyboard focus, and is reported as not handled when
    // no child is under it.
    Widget* under = ChildAt(event.x, event.y);
    return under != nullptr ? under->OnMouseWheel(event) : false;
}

}  // namespace client
