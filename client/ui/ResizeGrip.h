#pragma once

#include <cstdint>
#include <memory>

#include "client/ui/ListenerList.h"
#include "client/ui/UiListeners.h"
#include "client/ui/WidgetContainer.h"

namespace client {

// Wraps a small widget and reports drags on it as resize requests.
class ResizeGrip : public WidgetContainer {
public:
    ResizeGrip();
    ~ResizeGrip() override;

    // Replaces the grip widget (the old one is deleted); the wrapper takes its
    // anchors, size and offset. Null leaves the wrapper empty where it is.
    void SetGripWidget(std::unique_ptr<Widget> grip);
    Widget* GetGripWidget() const { return grip_.get(); }
    void AddListener(ResizeListener* listener) { listeners_.Add(listener); }
    bool IsResizing() const { return resizing_; }

    bool OnMouseMoved(MouseEvent event) override;
    bool OnLeftButtonDown(MouseEvent event) override;
    bool OnLeftButtonUp(MouseEvent event) override;

private:
    std::unique_ptr<Widget> grip_;
    bool resizing_ = false;
    std::int32_t lastX_ = 0;
    std::int32_t lastY_ = 0;
    ListenerList<ResizeListener> listeners_;
};

}  // namespace client
