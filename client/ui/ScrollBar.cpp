/*
 * Lays out the arrow buttons, track and thumb, and turns input on them into requests to the scroll
 * listeners. Direction 1 means up and -1 means down: arrow clicks ask for a line, track clicks for
 * a page, and a moved thumb for a fraction. Clicks leave the thumb where it is until a listener
 * answers with SetThumbPosition. Set the buttons before the size, because SetSize takes their
 * heights off the track.
 */
#include "client/ui/ScrollBar.h"

#include <algorithm>
#include <cmath>

#include "client/ui/Button.h"
#include "client/ui/ScrollThumb.h"

namespace client {

namespace {

// trackHeight x fraction truncated; a fraction that is not a number gives
// `fallback` instead of an undefined conversion.
std::int32_t PixelsOf(std::int32_t trackHeight, float fraction, float fallback) {
    const float used = std::isfinite(fraction) ? fraction : fallback;
    const double pixels = static_cast<double>(trackHeight) * static_cast<double>(used);
    // Clamped while still a double, which holds both limits exactly; converting a value outside
    // the integer's range would be undefined.
    return static_cast<std::int32_t>(std::clamp(pixels, -2147483648.0, 2147483647.0));
}

}  // namespace

ScrollBar::ScrollBar()
    : track_(std::make_unique<WidgetContainer>()), thumb_(std::make_unique<ScrollThumb>()) {
    AddChild(track_.get());
    // The thumb is a child of the track, so its offset counts from the track's top.
    track_->AddChild(thumb_.get());
    thumb_->AddListener(this);
}

ScrollBar::~ScrollBar() = default;

std::int32_t ScrollBar::ButtonHeight(const std::unique_ptr<Button>& button) const {
    return button ? button->GetHeight() : 0;
}

void ScrollBar::SetUpButton(std::unique_ptr<Button> button) {
    if (upButton_) {
        RemoveChild(upButton_.get());
    }
    upButton_ = std::move(button);
    if (!upButton_) {
        return;
    }
    upButton_->SetOffset(0, 0);
    upButton_->SetVerticalAnchor(kAnchorNear);
    upButton_->AddListener(this);
    AddChild(upButton_.get());
    track_->SetOffset(0, upButton_->GetHeight());
}

void ScrollBar::SetDownButton(std::unique_ptr<Button> button) {
    if (downButton_) {
        RemoveChild(downButton_.get());
    }
    downButton_ = std::move(button);
    if (!downButton_) {
        return;
    }
    downButton_->SetOffset(0, 0);
    downButton_->SetVerticalAnchor(kAnchorFar);
    downButton_->AddListener(this);
    AddChild(downButton_.get());
}

void ScrollBar::SetThumbFrame(std::unique_ptr<Widget> frame) {
    thumb_->SetFrame(std::move(frame));
}

void ScrollBar::SetThumbSize(float fraction) {
    sizeFraction_ = fraction;
    const std::int32_t trackHeight = track_->GetHeight();
    // The track's height is applied last, so it wins over the minimum. In a track of 200, 0.25
    // gives 50 and 0 is raised to 4; in a track of 3 the thumb is 3 high.
    const std::int32_t height =
        std::min(std::max(PixelsOf(trackHeight, fraction, 1.0f), kMinimumThumbHeight), trackHeight);
    thumb_->SetSize(track_->GetWidth(), height);
}

void ScrollBar::SetThumbPosition(float fraction) {
    // Stored as asked for, before the limits below.
    positionFraction_ = fraction;
    const std::int32_t trackHeight = track_->GetHeight();
    // The lower limit depends on the thumb's height, so set the size first. With a track of 200
    // and a thumb of 50, 0.875 gives 175, which is cut to 150.
    const std::int32_t y =
        std::min(std::max(PixelsOf(trackHeight, fraction, 0.0f), 0), trackHeight - thumb_->GetHeight());
    thumb_->SetOffset(0, y);
}

void ScrollBar::SetSize(std::int32_t width, std::int32_t height) {
    WidgetContainer::SetSize(width, height);
    track_->SetSize(width, height - ButtonHeight(upButton_) - ButtonHeight(downButton_));
    SetThumbSize(sizeFraction_);
}

void ScrollBar::SetOpacity(float opacity) {
    track_->SetOpacity(opacity);
    if (upButton_) {
        upButton_->SetOpacity(opacity);
    }
    if (downButton_) {
        downButton_->SetOpacity(opacity);
    }
    thumb_->SetOpacity(opacity);
}

void ScrollBar::Draw(ClipRect clip) {
    DrawChildren(clip);
}

bool ScrollBar::OnLeftClick(MouseEvent event) {
    // Clicks on the arrow buttons bubble up here too; only the track pages.
    if (!track_->HitTest(event.x, event.y)) {
        return true;
    }
    // Brings the click into the track's coordinates, the same ones the thumb's offset uses.
    const std::int32_t y = event.y - GetAbsoluteY() - track_->GetOffsetY();
    // With the thumb at 60, a click at 30 pages up and one at 150 pages down.
    const std::int32_t direction = y < thumb_->GetOffsetY() ? 1 : -1;
    listeners_.ForEach(
        LifeToken(), [this, direction](ScrollListener& listener) { listener.OnScrollPage(this, direction); });
    return true;
}

void ScrollBar::OnButtonClicked(Button* button) {
    std::int32_t direction = 0;
    if (button == upButton_.get()) {
        direction = 1;
    } else if (button == downButton_.get()) {
        direction = -1;
    } else {
        return;
    }
    listeners_.ForEach(
        LifeToken(), [this, direction](ScrollListener& listener) { listener.OnScrollLine(this, direction); });
}

void ScrollBar::OnThumbMoved(ScrollThumb*) {
    const std::int32_t trackHeight = track_->GetHeight();
    // A track without height has nowhere to go: the top.
    const float fraction =
        trackHeight > 0 ? static_cast<float>(thumb_->GetOffsetY()) / static_cast<float>(trackHeight) : 0.0f;
    listeners_.ForEach(LifeToken(),
                       [this, fraction](ScrollListener& listener) { listener.OnScrollTo(this, fraction); });
}

}  // namespace client
