/*
 * Moves a thumb up and down inside its parent, the track. A press stores the pointer and the
 * thumb's offset and captures the mouse; moves then place the thumb from those stored values and
 * tell the listeners, until the release. The frame is only the picture and is kept at the thumb's
 * size.
 */
#include "client/ui/ScrollThumb.h"

#include <algorithm>

#include "client/ui/ComponentManager.h"

namespace client {

ScrollThumb::ScrollThumb() = default;

ScrollThumb::~ScrollThumb() {
    if (dragging_) {
        if (ComponentManager* manager = GetComponentManager()) {
            manager->ReleaseCapture(this);
        }
    }
}

void ScrollThumb::SetFrame(std::unique_ptr<Widget> frame) {
    if (frame_) {
        RemoveChild(frame_.get());
    }
    frame_ = std::move(frame);
    if (frame_) {
        frame_->SetSize(GetWidth(), GetHeight());
        AddChild(frame_.get());
    }
}

void ScrollThumb::SetSize(std::int32_t width, std::int32_t height) {
    WidgetContainer::SetSize(width, height);
    if (frame_) {
        frame_->SetSize(width, height);
    }
}

void ScrollThumb::SetOpacity(float opacity) {
    if (frame_) {
        frame_->SetOpacity(opacity);
    }
}

bool ScrollThumb::OnLeftButtonDown(MouseEvent event) {
    WidgetContainer::OnLeftButtonDown(event);
    dragging_ = true;
    startX_ = event.x;
    startY_ = event.y;
    startOffsetY_ = GetOffsetY();
    if (ComponentManager* manager = GetComponentManager()) {
        manager->SetCapture(this);
    }
    return true;
}

bool ScrollThumb::OnMouseMoved(MouseEvent event) {
    if (!dragging_) {
        return WidgetContainer::OnMouseMoved(event);
    }
    const WidgetContainer* track = GetParent();
    // Without a parent the range below shrinks to nothing and the thumb stays at 0.
    const std::int32_t trackHeight = track != nullptr ? track->GetHeight() : GetHeight();
    // Counted from the press, so a pointer that overshoots an end must come back before the thumb
    // follows again. Offset 20, pressed at 100 and moved to 130, gives 50.
    std::int32_t y = startOffsetY_ + (event.y - startY_);
    y = std::min(std::max(y, 0), trackHeight - GetHeight());
    SetOffset(0, y);
    listeners_.ForEach(LifeToken(), [this](ThumbListener& listener) { listener.OnThumbMoved(this); });
    return true;
}

bool ScrollThumb::OnLeftButtonUp(MouseEvent event) {
    WidgetContainer::OnLeftButtonUp(event);
    dragging_ = false;
    if (ComponentManager* manager = GetComponentManager()) {
        manager->ReleaseCapture(this);
    }
    return true;
}

bool ScrollThumb::OnLeftClick(MouseEvent) {
    return true;
}

}  // namespace client
