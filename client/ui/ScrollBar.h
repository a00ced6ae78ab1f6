#pragma once

#include <cstdint>
#include <memory>

#include "client/ui/ListenerList.h"
#include "client/ui/UiListeners.h"
#include "client/ui/WidgetContainer.h"

namespace client {

class ScrollThumb;

// A vertical scroll bar: an up button, a track with a draggable thumb and a
// down button. It reports line, page and drag requests to ScrollListeners;
// the thumb's size and place are set by whoever scrolls.
class ScrollBar : public WidgetContainer, public ButtonListener, public ThumbListener {
public:
    static constexpr std::int32_t kMinimumThumbHeight = 4;

    ScrollBar();
    ~ScrollBar() override;

    // At the top; the track moves below it.
    void SetUpButton(std::unique_ptr<Button> button);
    // At the bottom; the track is not moved.
    void SetDownButton(std::unique_ptr<Button> button);
    void SetThumbFrame(std::unique_ptr<Widget> frame);
    void AddListener(ScrollListener* listener) { listeners_.Add(listener); }
    // The thumb's height as a fraction of the track (at least 4 pixels, at most the track).
    void SetThumbSize(float fraction);
    // The thumb's top as a fraction of the track, kept inside it.
    void SetThumbPosition(float fraction);
    float GetThumbSizeFraction() const { return sizeFraction_; }
    float GetThumbPositionFraction() const { return positionFraction_; }
    WidgetContainer& GetTrack() const { return *track_; }
    ScrollThumb& GetThumb() const { return *thumb_; }
    Button* GetUpButton() const { return upButton_.get(); }
    Button* GetDownButton() const { return downButton_.get(); }

    void SetSize(std::int32_t width, std::int32_t height) override;
    void SetOpacity(float opacity) override;
    void Draw(ClipRect clip) override;
    // A click on the track beside the thumb pages up or down; clicks that
    // bubble up from the arrow buttons are taken without paging.
    bool OnLeftClick(MouseEvent event) override;
    void OnButtonClicked(Button* button) override;
    void OnThumbMoved(ScrollThumb* thumb) override;

private:
    std::int32_t ButtonHeight(const std::unique_ptr<Button>& button) const;

    std::unique_ptr<WidgetContainer> track_;
    std::unique_ptr<Button> upButton_;
    std::unique_ptr<Button> downButton_;
    std::unique_ptr<ScrollThumb> thumb_;
    float sizeFraction_ = 1.0f;
    float positionFraction_ = 0.0f;
    ListenerList<ScrollListener> listeners_;
};

}  // namespace client
