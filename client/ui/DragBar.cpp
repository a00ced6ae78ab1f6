#include "client/ui/DragBar.h"

#include "client/ui/Button.h"
#include "client/ui/ComponentManager.h"

namespace client {

DragBar::DragBar() = default;

DragBar::~DragBar() {
    if (dragging_) {
        if (ComponentManager* manager = GetComponentManager()) {
            manager->ReleaseCapture(this);
        }
    }
    RemoveChild(background_.get());
    RemoveChild(activeBackground_.get());
    RemoveChild(closeButton_.get());
}

void DragBar::ReplacePart(std::unique_ptr<Widget>& held, std::unique_ptr<Widget> part) {
    if (held) {
        RemoveChild(held.get());
    }
    held = std::move(part);
    if (held) {
        AddChild(held.get());
    }
}

void DragBar::SetBackground(std::unique_ptr<Widget> background) {
    ReplacePart(background_, std::move(background));
}

void DragBar::SetActiveBackground(std::unique_ptr<Widget> background) {
    if (background) {
        background->SetVisible(false);
    }
    ReplacePart(activeBackground_, std::move(background));
}

void DragBar::SetCloseButton(std::unique_ptr<Button> button) {
    if (closeButton_) {
        closeButton_->RemoveListener(this);
        RemoveChild(closeButton_.get());
    }
    closeButton_ = std::move(button);
    if (closeButton_) {
        AddChild(closeButton_.get());
        closeButton_->AddListener(this);
    }
}

void DragBar::SetSize(std::int32_t width, std::int32_t height) {
    WidgetContainer::SetSize(width, height);
    if (background_) {
        background_->SetSize(width, height);
    }
    if (activeBackground_) {
        activeBackground_->SetSize(width, height);
    }
}

bool DragBar::OnLeftButtonDown(MouseEvent event) {
    if (WidgetContainer::OnLeftButtonDown(event)) {
        return true;
    }
    dragging_ = true;
    lastX_ = event.x;
    lastY_ = event.y;
    if (ComponentManager* manager = GetComponentManager()) {
        manager->SetCapture(this);
    }
    listeners_.ForEach(LifeToken(), [](DragBarListener& listener) { listener.OnDragStart(); });
    return true;
}

bool DragBar::OnMouseMoved(MouseEvent event) {
    if (WidgetContainer::OnMouseMoved(event) || !dragging_) {
        return true;
    }
    const std::int32_t dx = event.x - lastX_;
    const std::int32_t dy = event.y - lastY_;
    const std::weak_ptr<const bool> life = LifeToken();
    listeners_.ForEach(life, [dx, dy](DragBarListener& listener) { listener.OnDragMove(dx, dy); });
    if (!life.expired()) {
        lastX_ = event.x;
        lastY_ = event.y;
    }
    return true;
}

bool DragBar::OnLeftButtonUp(MouseEvent event) {
    const bool childTook = WidgetContainer::OnLeftButtonUp(event);
    // A release always ends a drag, also over the close button (which takes
    // every release): otherwise the bar would keep the capture.
    if (!dragging_) {
        return childTook;
    }
    dragging_ = false;
    if (ComponentManager* manager = GetComponentManager()) {
        manager->ReleaseCapture(this);
    }
    return true;
}

void DragBar::OnButtonClicked(Button* button) {
    if (button == closeButton_.get()) {
        listeners_.ForEach(LifeToken(), [](DragBarListener& listener) { listener.OnCloseClicked(); });
    }
}

}  // namespace client
