#pragma once

#include <cstdint>
#include <memory>

#include "client/ui/UiListeners.h"
#include "client/ui/WidgetContainer.h"

namespace client {

// A viewport that moves a content container up and down (its y offset is 0 or
// negative) in answer to a scroll bar, and keeps the bar's thumb in step.
// The bar is placed and owned by the view's owner.
class ScrollView : public WidgetContainer, public ScrollListener {
public:
    static constexpr std::int32_t kLineStep = 12;

    ScrollView();
    ~ScrollView() override;

    // The owner adds the scrolled widgets here and sets its height.
    WidgetContainer& GetContent() const { return *content_; }
    // Not owned; the owner also adds the view as the bar's listener.
    void SetScrollBar(ScrollBar* bar) { scrollBar_ = bar; }
    ScrollBar* GetScrollBar() const { return scrollBar_; }
    // After the owner changed the content or the view: keeps the content's
    // end from rising above the view's bottom and sets the thumb.
    void UpdateScrollBar();

    void SetSize(std::int32_t width, std::int32_t height) override;
    void OnScrollLine(ScrollBar* bar, std::int32_t direction) override;
    void OnScrollPage(ScrollBar* bar, std::int32_t direction) override;
    void OnScrollTo(ScrollBar* bar, float fraction) override;

private:
    void MoveContentTo(std::int32_t y);
    // -y / C, or the top when there is no content.
    float ThumbPosition() const;

    std::unique_ptr<WidgetContainer> content_;
    ScrollBar* scrollBar_ = nullptr;
};

}  // namespace client
