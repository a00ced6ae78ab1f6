#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "client/ui/ListenerList.h"
#include "client/ui/UiListeners.h"
#include "client/ui/WidgetContainer.h"

namespace client {

class WideText;

// A two-state box with one picture and one caption colour per look:
// 0 unchecked, 1 checked, 2 unchecked under the pointer, 3 checked under the
// pointer. Any left release over it toggles it; hot keys and Enter do not.
class CheckBox : public WidgetContainer {
public:
    CheckBox();
    ~CheckBox() override;

    void SetUncheckedImage(std::unique_ptr<Widget> picture) { Replace(0, std::move(picture)); }
    void SetCheckedImage(std::unique_ptr<Widget> picture) { Replace(1, std::move(picture)); }
    void SetUncheckedHoverImage(std::unique_ptr<Widget> picture) { Replace(2, std::move(picture)); }
    void SetCheckedHoverImage(std::unique_ptr<Widget> picture) { Replace(3, std::move(picture)); }

    void SetCaption(std::string_view text);
    void SetCaptionW(std::u16string_view text);
    void SetCaptionPlacement(std::int32_t x, std::int32_t y, std::int32_t horizontalAnchor,
                             std::int32_t verticalAnchor);
    std::int32_t GetCaptionWidth() const;
    std::int32_t GetCaptionHeight() const;
    const std::u16string& GetCaptionTextW() const;
    // Stores the fixed width and sizes an existing caption to (width, 12).
    void SetCaptionWidth(std::int32_t width);
    void SetUncheckedCaptionColour(std::uint32_t colour) { captionColours_[0] = colour; }
    void SetCheckedCaptionColour(std::uint32_t colour) { captionColours_[1] = colour; }
    void SetUncheckedHoverCaptionColour(std::uint32_t colour) { captionColours_[2] = colour; }
    void SetCheckedHoverCaptionColour(std::uint32_t colour) { captionColours_[3] = colour; }

    // Stores the flag only; the look stays.
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    void SetFlashing(bool flashing) { flashing_ = flashing; }
    void AddListener(CheckBoxListener* listener) { listeners_.Add(listener); }
    std::int32_t IsChecked() const { return checked_; }
    // 0 or 1 sets state and look; any other value changes nothing. Listeners are not told.
    void SetChecked(std::int32_t checked);
    std::int32_t GetLook() const { return look_; }

    void SetOpacity(float opacity) override;
    void Draw(ClipRect clip) override;
    bool OnMouseOver(MouseEvent event) override;
    bool OnMouseLeave(MouseEvent event) override;
    bool OnLeftButtonDown(MouseEvent event) override;
    bool OnLeftButtonUp(MouseEvent event) override;

private:
    void Replace(std::size_t look, std::unique_ptr<Widget> picture);
    WideText& EnsureCaption();
    void FitCaption();

    std::int32_t checked_ = 0;
    std::int32_t look_ = 0;
    std::array<std::unique_ptr<Widget>, 4> pictures_;
    std::unique_ptr<WideText> caption_;
    std::int32_t fixedCaptionWidth_ = 0;
    std::array<std::uint32_t, 4> captionColours_{};
    bool flashing_ = false;
    bool enabled_ = true;
    ListenerList<CheckBoxListener> listeners_;
};

}  // namespace client
