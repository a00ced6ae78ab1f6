/*
 * Joins a title bar, a body and a resize grip into one window and turns their callbacks into
 * moves, resizes and activation. The window owns the parts while the container base lists them as
 * plain pointers, so the setters change ownership and the child list together. Presses and drag
 * starts both pass through BecomeActive, whose listeners run before the manager is told.
 */
#include "client/ui/Window.h"

#include <algorithm>

#include "client/ui/ComponentManager.h"
#include "client/ui/DragBar.h"
#include "client/ui/ResizeGrip.h"

namespace client {

Window::Window() = default;

// The manager lets go of the window first, while its parts still exist. They are deleted here,
// with the container base still alive for them to leave its list.
Window::~Window() {
    if (ComponentManager* manager = GetComponentManager()) {
        manager->ForgetActiveWindow(this);
    }
    if (resizeGrip_) {
        resizeGrip_.reset();
    }
    if (titleBar_) {
        titleBar_.reset();
    }
    if (body_) {
        body_.reset();
    }
}

void Window::SetTitleBar(std::unique_ptr<DragBar> titleBar) {
    if (titleBar_) {
        // The old bar must leave the list and drop its listener before the assignment below
        // deletes it.
        RemoveChild(titleBar_.get());
        titleBar_->RemoveListener(this);
    }
    titleBar_ = std::move(titleBar);
    if (titleBar_) {
        AddChild(titleBar_.get());
        titleBar_->AddListener(this);
    }
}

void Window::SetBody(std::unique_ptr<Widget> body) {
    if (body_) {
        RemoveChild(body_.get());
    }
    body_ = std::move(body);
    if (body_) {
        AddChild(body_.get());
    }
}

void Window::SetResizeGrip(std::unique_ptr<Widget> grip) {
    // The wrapper is registered as child and listener once, at creation; later calls swap just the
    // widget inside it.
    if (!resizeGrip_) {
        resizeGrip_ = std::make_unique<ResizeGrip>();
        resizeGrip_->AddListener(this);
        AddChild(resizeGrip_.get());
    }
    resizeGrip_->SetGripWidget(std::move(grip));
}

void Window::SetMinimumSize(std::int32_t width, std::int32_t height) {
    minimumWidth_ = width;
    minimumHeight_ = height;
}

void Window::Activate(WindowActivationKey) {
    // Both backgrounds must exist, otherwise hiding one would leave the bar with none.
    if (titleBar_ && titleBar_->GetBackground() != nullptr && titleBar_->GetActiveBackground() != nullptr) {
        titleBar_->GetBackground()->SetVisible(false);
        titleBar_->GetActiveBackground()->SetVisible(true);
    }
}

void Window::Deactivate(WindowActivationKey) {
    if (titleBar_ && titleBar_->GetBackground() != nullptr && titleBar_->GetActiveBackground() != nullptr) {
        titleBar_->GetBackground()->SetVisible(true);
        titleBar_->GetActiveBackground()->SetVisible(false);
    }
    listeners_.ForEach(LifeToken(), [this](WindowListener& listener) { listener.OnWindowDeactivated(this); });
}

void Window::SetSize(std::int32_t width, std::int32_t height) {
    WidgetContainer::SetSize(width, height);
    // The title bar keeps its height and the body takes the rest: 300 x 200 with a bar of 20 gives
    // a body of 300 x 180. With either part absent, neither is resized here.
    if (body_ && titleBar_) {
        const std::int32_t titleHeight = titleBar_->GetHeight();
        titleBar_->SetSize(width, titleHeight);
        body_->SetSize(width, height - titleHeight);
    }
}

void Window::BecomeActive() {
    // A listener may delete the window, so the token is taken before the calls and checked before
    // a member is used again.
    const std::weak_ptr<const bool> life = LifeToken();
    listeners_.ForEach(life, [this](WindowListener& listener) { listener.OnWindowActivated(this); });
    if (life.expired()) {
        return;
    }
    if (ComponentManager* manager = GetComponentManager()) {
        manager->SetActiveWindow(this);
    }
}

bool Window::OnLeftButtonDown(MouseEvent event) {
    const std::weak_ptr<const bool> life = LifeToken();
    BecomeActive();
    if (life.expired()) {
        return true;
    }
    return WidgetContainer::OnLeftButtonDown(event);
}

void Window::OnDragStart() {
    BecomeActive();
}

void Window::OnDragMove(std::int32_t dx, std::int32_t dy) {
    const WidgetContainer* parent = GetParent();
    std::int32_t x = GetOffsetX() + dx;
    std::int32_t y = GetOffsetY() + dy;
    if (parent == nullptr) {
        SetOffset(x, y);
        return;
    }
    // A fiftieth of the parent's width serves both axes: 1000 gives 20. A leftward step ending at
    // 15 snaps to 0, while a rightward step from 0 to 5 stays at 5, so a window can be pulled off
    // its edge.
    const std::int32_t snap = parent->GetWidth() / 50;
    if (x < snap && dx <= 0) {
        x = 0;
    } else if (x + GetWidth() > parent->GetWidth() - snap && dx >= 0) {
        x = parent->GetWidth() - GetWidth();
    }
    if (y < snap && dy <= 0) {
        y = 0;
    } else if (y + GetHeight() > parent->GetHeight() - snap && dy >= 0) {
        y = parent->GetHeight() - GetHeight();
    }
    SetOffset(x, y);
}

void Window::OnCloseClicked() {
    listeners_.ForEach(LifeToken(),
                       [this](WindowListener& listener) { listener.OnWindowCloseRequested(this); });
}

void Window::OnResize(std::int32_t dx, std::int32_t dy) {
    // The minimum is applied before the screen limit, so the screen wins: at offset 700 on a
    // screen 800 wide, a minimum of 200 still ends as 100.
    std::int32_t width = std::max(minimumWidth_, GetWidth() + dx);
    std::int32_t height = std::max(minimumHeight_, GetHeight() + dy);
    if (const ComponentManager* screen = GetComponentManager()) {
        if (GetOffsetX() + width > screen->GetWidth()) {
            width = screen->GetWidth() - GetOffsetX();
        }
        if (GetOffsetY() + height > screen->GetHeight()) {
            height = screen->GetHeight() - GetOffsetY();
        }
    }
    SetSize(width, height);
}

}  // namespace client
