/*
 * Turns drags on a wrapped widget into resize steps for the listeners. A press stores the pointer
 * and captures the mouse, each move until the release reports a distance, and the release gives
 * the capture back. The drag does not move or size the grip itself; that is up to the listeners.
 */
#include "client/ui/ResizeGrip.h"

#include "client/ui/ComponentManager.h"

namespace client {

ResizeGrip::ResizeGrip() = default;

ResizeGrip::~ResizeGrip() {
    if (resizing_) {
        if (ComponentManager* manager = GetComponentManager()) {
            manager->ReleaseCapture(this);
        }
    }
}

void ResizeGrip::SetGripWidget(std::unique_ptr<Widget> grip) {
    if (grip_) {
        // Must come before the assignment below, which deletes the old widget.
        RemoveChild(grip_.get());
    }
    grip_ = std::move(grip);
    if (!grip_) {
        return;
    }
    AddChild(grip_.get());
    SetHorizontalAnchor(grip_->GetHorizontalAnchor());
    SetVerticalAnchor(grip_->GetVerticalAnchor());
    SetSize(grip_->GetWidth(), grip_->GetHeight());
    SetOffset(grip_->GetOffsetX(), grip_->GetOffsetY());
}

bool ResizeGrip::OnLeftButtonDown(MouseEvent event) {
    WidgetContainer::OnLeftButtonDown(event);
    resizing_ = true;
    lastX_ = event.x;
    lastY_ = event.y;
    if (ComponentManager* manager = GetComponentManager()) {
        manager->SetCapture(this);
    }
    return true;
}

bool ResizeGrip::OnMouseMoved(MouseEvent event) {
    WidgetContainer::OnMouseMoved(event);
    if (!resizing_) {
        return true;
    }
    // Steps count from the previous move, not the press: 100, 103, 108 reports 3, then 5.
    const std::int32_t dx = event.x - lastX_;
    const std::int32_t dy = event.y - lastY_;
    // A listener may delete this grip, so the members are touched afterwards only if the token
    // still lives.
    const std::weak_ptr<const bool> life = LifeToken();
    listeners_.ForEach(life, [dx, dy](ResizeListener& listener) { listener.OnResize(dx, dy); });
    if (!life.expired()) {
        lastX_ = event.x;
        lastY_ = event.y;
    }
    return true;
}

bool ResizeGrip::OnLeftButtonUp(MouseEvent event) {
    WidgetContainer::OnLeftButtonUp(event);
    resizing_ = false;
    if (ComponentManager* manager = GetComponentManager()) {
        manager->ReleaseCapture(this);
    }
    return true;
}

}  // namespace client
