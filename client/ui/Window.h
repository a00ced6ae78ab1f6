#pragma once

#include <cstdint>
#include <memory>

#include "client/ui/ListenerList.h"
#include "client/ui/UiListeners.h"
#include "client/ui/WidgetContainer.h"

namespace client {

class ComponentManager;
class DragBar;
class ResizeGrip;

// Only the component manager switches a window's active look.
class WindowActivationKey {
    friend class ComponentManager;
    WindowActivationKey() = default;
};

// A movable window: a title bar, a body and an optional resize grip. Dragging
// the title bar moves it with edge snapping, the grip resizes it within
// limits, a press anywhere makes it the active window; owners hear about
// activation and close requests and decide what closing means.
class Window : public WidgetContainer, public DragBarListener, public ResizeListener {
public:
    Window();
    ~Window() override;

    // The old title bar stops reporting and is deleted.
    void SetTitleBar(std::unique_ptr<DragBar> titleBar);
    void SetBody(std::unique_ptr<Widget> body);
    // Creates the grip wrapper on first use; see ResizeGrip::SetGripWidget.
    void SetResizeGrip(std::unique_ptr<Widget> grip);
    void SetMinimumSize(std::int32_t width, std::int32_t height);
    std::int32_t GetMinimumWidth() const { return minimumWidth_; }
    std::int32_t GetMinimumHeight() const { return minimumHeight_; }
    void AddListener(WindowListener* listener) { listeners_.Add(listener); }
    DragBar* GetTitleBar() const { return titleBar_.get(); }
    Widget* GetBody() const { return body_.get(); }
    ResizeGrip* GetResizeGrip() const { return resizeGrip_.get(); }

    // The title bar's active look (background hidden, active background shown).
    void Activate(WindowActivationKey);
    // The normal look, then every listener hears OnWindowDeactivated.
    void Deactivate(WindowActivationKey);

    void SetSize(std::int32_t width, std::int32_t height) override;
    bool OnLeftButtonDown(MouseEvent event) override;
    void OnDragStart() override;
    void OnDragMove(std::int32_t dx, std::int32_t dy) override;
    void OnCloseClicked() override;
    void OnResize(std::int32_t dx, std::int32_t dy) override;

    using Widget::Activate;

private:
    // Listeners hear OnWindowActivated, then the window becomes the active one.
    void BecomeActive();

    std::unique_ptr<DragBar> titleBar_;
    std::unique_ptr<Widget> body_;
    std::unique_ptr<ResizeGrip> resizeGrip_;
    std::int32_t minimumWidth_ = 0;
    std::int32_t minimumHeight_ = 0;
    ListenerList<WindowListener> listeners_;
};

}  // namespace client
