/*
 * Turns mouse events on a title bar into listener calls. A press that no child takes begins a
 * drag, each move then reports its step, and the release ends it; the bar does not move anything
 * itself, which is left to the listeners. The close button reports to the bar, which passes its
 * click on as OnCloseClicked.
 */
#include "client/ui/DragBar.h"

#include "client/ui/Button.h"
#include "client/ui/ComponentManager.h"

namespace client {

DragBar::DragBar() = default;

DragBar::~DragBar() {
    drag_.End(*this);
}

void DragBar::ReplacePart(std::unique_ptr<Widget>& held, std::unique_ptr<Widget> part) {
    if (held) {
        // The assignment below destroys the old part, so it leaves the child list while it is
        // still alive. The new part keeps its own size until the next SetSize.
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
        // The bar listens to its own button, which is how a click reaches OnButtonClicked.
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
    // The drag begins before the listeners hear of it.
    drag_.Begin(*this, event);
    listeners_.ForEach(LifeToken(), [](DragBarListener& listener) { listener.OnDragStart(); });
    return true;
}

bool DragBar::OnMouseMoved(MouseEvent event) {
    if (WidgetContainer::OnMouseMoved(event) || !drag_.IsDragging()) {
        return true;
    }
    // Listeners get the step as dx and dy, not the mouse position.
    const DragStep step = drag_.Follow(event);
    listeners_.ForEach(LifeToken(),
                       [step](DragBarListener& listener) { listener.OnDragMove(step.dx, step.dy); });
    return true;
}

bool DragBar::OnLeftButtonUp(MouseEvent event) {
    const bool childTook = WidgetContainer::OnLeftButtonUp(event);
    // A release always ends a drag, also over the close button (which takes
    // every release): otherwise the bar would keep the capture.
    return drag_.End(*this) || childTook;
}

void DragBar::OnButtonClicked(Button* button) {
    if (button == closeButton_.get()) {
        listeners_.ForEach(LifeToken(), [](DragBarListener& listener) { listener.OnCloseClicked(); });
    }
}

}  // namespace client
