/*
 * Supplies the default behaviour of a widget: its placement in the parent, its tooltip and its
 * answers to input, where false means not handled. Setters that affect placement mark the parents
 * for layout, and the next Layout turns anchors, offsets and sizes into the absolute position.
 * HitTest and IntersectsRect read that position, so a new offset shows there only after a layout.
 * Button presses are recorded with the component manager, while left and right clicks climb the
 * parents. The manager can be null, so it is tested before each use.
 */
#include "client/ui/Widget.h"

#include "client/ui/ComponentManager.h"
#include "client/ui/WidgetContainer.h"

namespace client {

std::u16string WidenAnsi(std::string_view text) {
    std::u16string wide;
    wide.reserve(text.size());
    for (const char byte : text) {
        // Through unsigned char because plain char may be signed: byte 0xE9 would otherwise extend
        // to 0xFFE9 instead of 0x00E9.
        wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(byte)));
    }
    return wide;
}

std::string NarrowWide(std::u16string_view text, char replacement) {
    std::string narrow;
    narrow.reserve(text.size());
    for (const char16_t character : text) {
        // Works per UTF-16 unit, so a character stored as a surrogate pair becomes two
        // replacements.
        narrow.push_back(character < 256 ? static_cast<char>(static_cast<unsigned char>(character))
                                         : replacement);
    }
    return narrow;
}

Widget::Widget() = default;

Widget::~Widget() {
    // The parent lists its children by bare pointer, so the widget must be taken out before its
    // memory goes. The derived parts are already destroyed here: a virtual call on this widget now
    // reaches only the versions in Widget.
    if (ComponentManager* manager = GetComponentManager()) {
        manager->ForgetWidget(*this, {});
    }
    if (parent_ != nullptr) {
        parent_->ForgetChild(*this, {});
    }
}

void Widget::SetSize(std::int32_t width, std::int32_t height) {
    // Setting the same size again marks nothing, so repeated calls do not force a new layout.
    if (width != width_ || height != height_) {
        width_ = width;
        height_ = height;
        NoteLayoutChange();
    }
}

void Widget::NoteLayoutChange() {
    // Only the parents are marked. A container whose own size changed finds that out in its Layout
    // by comparing rectangles; a widget without a parent is covered when AddChild marks the
    // container.
    if (parent_ != nullptr) {
        parent_->InvalidateLayout();
    }
}

void Widget::SetOpacity(float) {}

namespace {

// Where one axis starts for an anchor; an unknown anchor puts it at 0.
std::int32_t Anchored(std::int32_t anchor, std::int32_t parentStart, std::int32_t parentSize,
                      std::int32_t size, std::int32_t offset) {
    // For a parent at 100 with size 300, and a widget of size 50 with offset 10: near gives 110,
    // centre 225, far 340. A widget larger than its parent is centred with a negative shift and
    // sticks out on both sides.
    switch (anchor) {
        case kAnchorNear:
            return parentStart + offset;
        case kAnchorCentre:
            return parentStart + (parentSize - size) / 2;
        case kAnchorFar:
            return parentStart + parentSize - size - offset;
        default:
            return 0;
    }
}

}  // namespace

void Widget::Layout(std::int32_t parentX, std::int32_t parentY, std::int32_t parentWidth,
                    std::int32_t parentHeight) {
    absoluteX_ = Anchored(horizontalAnchor_, parentX, parentWidth, width_, offsetX_);
    absoluteY_ = Anchored(verticalAnchor_, parentY, parentHeight, height_, offsetY_);
}

void Widget::Draw(ClipRect) {}

bool Widget::Activate() {
    return false;
}

bool Widget::OnFocusGained() {
    return false;
}

bool Widget::OnFocusLost() {
    return false;
}

bool Widget::OnKeyUp(std::int32_t, bool, bool) {
    return false;
}

bool Widget::OnChar(char16_t character) {
    // Tab moves the focus only when a successor is set and a manager exists; otherwise the
    // character is reported as not handled.
    if (character != u'\t' || nextInTabOrder_ == nullptr) {
        return false;
    }
    ComponentManager* manager = GetComponentManager();
    if (manager == nullptr) {
        return false;
    }
    manager->SetFocus(nextInTabOrder_);
    return true;
}

bool Widget::OnMouseOver(MouseEvent) {
    return false;
}

bool Widget::OnMouseEnter(MouseEvent) {
    return false;
}

bool Widget::OnMouseLeave(MouseEvent) {
    if (ComponentManager* manager = GetComponentManager()) {
        manager->HideToolTip();
    }
    // False even after hiding the tooltip, so a container passing the leave on continues with its
    // own handling.
    return false;
}

bool Widget::OnHoverStill(MouseEvent event) {
    ComponentManager* manager = GetComponentManager();
    // Without a tooltip text the answer is false, which lets the enclosing container show its own
    // instead.
    if (toolTipText_.empty() || manager == nullptr) {
        return false;
    }
    manager->ShowToolTip(toolTipText_, event.x, event.y - 2, this);
    return true;
}

bool Widget::OnMouseMoved(MouseEvent) {
    return false;
}

bool Widget::OnLeftButtonDown(MouseEvent) {
    if (ComponentManager* manager = GetComponentManager()) {
        // The press is recorded but still reported as not handled. An override that should keep
        // the recording has to call this version or record the press itself.
        manager->RecordPressed(this);
    }
    return false;
}

bool Widget::OnLeftButtonUp(MouseEvent) {
    if (ComponentManager* manager = GetComponentManager()) {
        manager->RecordReleased(this);
    }
    return false;
}

bool Widget::OnLeftClick(MouseEvent event) {
    // Containers do not override this, so a click climbs until a widget handles it or the root
    // returns false. Middle clicks do not climb.
    return parent_ != nullptr ? parent_->OnLeftClick(event) : false;
}

bool Widget::OnLeftButtonSpare(MouseEvent) {
    return false;
}

bool Widget::OnRightButtonDown(MouseEvent) {
    if (ComponentManager* manager = GetComponentManager()) {
        manager->RecordPressed(this);
    }
    return false;
}

bool Widget::OnRightButtonUp(MouseEvent) {
    if (ComponentManager* manager = GetComponentManager()) {
        manager->RecordReleased(this);
    }
    return false;
}

bool Widget::OnRightClick(MouseEvent event) {
    return parent_ != nullptr ? parent_->OnRightClick(event) : false;
}

bool Widget::OnRightButtonSpare(MouseEvent) {
    return false;
}

bool Widget::OnMiddleButtonDown(MouseEvent) {
    return false;
}

bool Widget::OnMiddleButtonUp(MouseEvent) {
    return false;
}

bool Widget::OnMiddleClick(MouseEvent) {
    return false;
}

bool Widget::OnMiddleButtonSpare(MouseEvent) {
    return false;
}

bool Widget::OnMouseWheel(MouseWheelEvent) {
    return false;
}

std::u16string Widget::GetCopyText() {
    return {};
}

std::u16string Widget::CutText() {
    return {};
}

bool Widget::HitTest(std::int32_t x, std::int32_t y) {
    // The far edges are excluded: at x 10 with width 5, 10 to 14 hit and 15 does not, so
    // neighbours share no pixel. A width or height of 0 is never hit.
    return visible_ && enabled_ && x >= absoluteX_ && x < absoluteX_ + width_ && y >= absoluteY_ &&
           y < absoluteY_ + height_;
}

void Widget::SetOffset(std::int32_t x, std::int32_t y) {
    if (x != offsetX_ || y != offsetY_) {
        offsetX_ = x;
        offsetY_ = y;
        NoteLayoutChange();
    }
}

void Widget::SetVerticalAnchor(std::int32_t anchor) {
    if (anchor != verticalAnchor_) {
        verticalAnchor_ = anchor;
        NoteLayoutChange();
    }
}

void Widget::SetHorizontalAnchor(std::int32_t anchor) {
    if (anchor != horizontalAnchor_) {
        horizontalAnchor_ = anchor;
        NoteLayoutChange();
    }
}

void Widget::SetVisible(bool visible) {
    // Set before the manager is called, so the widget already counts as hidden there. No layout is
    // requested, since visibility plays no part in placement.
    visible_ = visible;
    if (!visible) {
        if (ComponentManager* manager = GetComponentManager()) {
            manager->ForgetActiveWindow(this);
            manager->DropFocusWithin(*this);
        }
    }
}

void Widget::SetToolTipText(std::string_view text) {
    toolTipText_ = WidenAnsi(text);
}

void Widget::SetToolTipTextW(std::u16string_view text) {
    toolTipText_ = text;
}

bool Widget::IntersectsRect(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) const {
    // The edges count here, unlike in HitTest: a widget at x 10 with width 5 still meets a
    // rectangle that starts at x 15.
    return absoluteX_ <= x1 && absoluteY_ <= y1 && absoluteX_ + width_ >= x0 && absoluteY_ + height_ >= y0;
}

}  // namespace client
