/*
 * Scrolls a content container by its y offset, which runs from 0 at the top to view height minus
 * content height at the end. Line and page requests move the content and then set the thumb from
 * the new offset. A drag request moves only the content, since the thumb is already where the drag
 * put it.
 */
#include "client/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "client/ui/ScrollBar.h"

namespace client {

ScrollView::ScrollView() : content_(std::make_unique<WidgetContainer>()) {
    AddChild(content_.get());
}

ScrollView::~ScrollView() = default;

float ScrollView::ThumbPosition() const {
    const std::int32_t contentHeight = content_->GetHeight();
    if (contentHeight <= 0) {
        return 0.0f;
    }
    // An offset of -100 in a content of 400 gives 0.25.
    return static_cast<float>(-content_->GetOffsetY()) / static_cast<float>(contentHeight);
}

void ScrollView::MoveContentTo(std::int32_t y) {
    content_->SetOffset(0, y);
}

void ScrollView::SetSize(std::int32_t width, std::int32_t height) {
    WidgetContainer::SetSize(width, height);
    content_->SetSize(width, content_->GetHeight());
    UpdateScrollBar();
}

void ScrollView::UpdateScrollBar() {
    if (scrollBar_ == nullptr) {
        return;
    }
    const std::int32_t view = GetHeight();
    const std::int32_t content = content_->GetHeight();
    const std::int32_t y = content_->GetOffsetY();
    // The content's end has risen above the view's bottom. With view 100, content 150 and offset
    // -80 the end is at 70, so the offset becomes -50; content shorter than the view goes back to
    // 0.
    if (content + y < view) {
        const std::int32_t pulled = view - content;
        content_->SetOffset(content_->GetOffsetX(), pulled < 0 ? pulled : 0);
    }
    // An empty content has nothing to divide by: a full thumb at the top.
    const bool scrolls = content != 0 && content >= view;
    scrollBar_->SetThumbSize(scrolls ? static_cast<float>(view) / static_cast<float>(content) : 1.0f);
    // Set after the size, because the bar limits the position by the thumb's height.
    scrollBar_->SetThumbPosition(ThumbPosition());
}

void ScrollView::OnScrollLine(ScrollBar*, std::int32_t direction) {
    const std::int32_t view = GetHeight();
    const std::int32_t content = content_->GetHeight();
    const std::int32_t y = content_->GetOffsetY();
    if (direction == -1 && content + y - view > 0) {
        // The last step is cut short at the end: with view 100 and content 150, -45 goes to -50,
        // not -57.
        MoveContentTo(std::max(y - kLineStep, view - content));
    } else if (direction == 1 && y < 0) {
        MoveContentTo(std::min(y + kLineStep, 0));
    }
    if (scrollBar_ != nullptr) {
        scrollBar_->SetThumbPosition(ThumbPosition());
    }
}

void ScrollView::OnScrollPage(ScrollBar*, std::int32_t direction) {
    const std::int32_t view = GetHeight();
    const std::int32_t content = content_->GetHeight();
    const std::int32_t y = content_->GetOffsetY();
    if (direction == -1) {
        // Pixels still hidden below the view. With view 100 and content 250, the first page moves
        // 100 and the second only the remaining 50.
        const std::int32_t below = content + y - view;
        if (below > 0) {
            MoveContentTo(y - std::min(view, below));
        }
    } else if (direction == 1 && y < 0) {
        MoveContentTo(y + std::min(view, -y));
    }
    if (scrollBar_ != nullptr) {
        scrollBar_->SetThumbPosition(ThumbPosition());
    }
}

void ScrollView::OnScrollTo(ScrollBar*, float fraction) {
    const std::int32_t view = GetHeight();
    const std::int32_t content = content_->GetHeight();
    const float used = std::isfinite(fraction) ? std::clamp(fraction, 0.0f, 1.0f) : 0.0f;
    std::int32_t y = -static_cast<std::int32_t>(static_cast<float>(content) * used);
    if (y <= view - content) {
        y = view - content;
    }
    // This check must follow the one above: for content shorter than the view, that one yields a
    // positive offset, which is brought back to the top here.
    if (y > 0) {
        y = 0;
    }
    MoveContentTo(y);
}

}  // namespace client
