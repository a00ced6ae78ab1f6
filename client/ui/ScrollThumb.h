#pragma once

#include <cstdint>
#include <memory>

#include "client/ui/ListenerList.h"
#include "client/ui/UiListeners.h"
#include "client/ui/WidgetContainer.h"

namespace client {

// The draggable part of a scroll bar; it moves only up and down its track.
class ScrollThumb : public WidgetContainer {
public:
    ScrollThumb();
    ~ScrollThumb() override;

    // Replaces the thumb's picture (the old one is deleted).
    void SetFrame(std::unique_ptr<Widget> frame);
    Widget* GetFrame() const { return frame_.get(); }
    void AddListener(ThumbListener* listener) { listeners_.Add(listener); }
    bool IsDragging() const { return dragging_; }

    void SetSize(std::int32_t width, std::int32_t height) override;
    void SetOpacity(float opacity) override;
    bool OnMouseMoved(MouseEvent event) override;
    bool OnLeftButtonDown(MouseEvent event) override;
    bool OnLeftButtonUp(MouseEvent event) override;
    // Taken here, so that a click on the thumb never pages the bar.
    bool OnLeftClick(MouseEvent event) override;

private:
    std::unique_ptr<Widget> frame_;
    ListenerList<ThumbListener> listeners_;
    bool dragging_ = false;
    std::int32_t startX_ = 0;
    std::int32_t startY_ = 0;
    std::int32_t startOffsetY_ = 0;
};

}  // namespace client
