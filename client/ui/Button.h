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

// A push button with a background, an optional icon and a caption colour for
// each of three looks (normal, pressed, hover). It owns its pictures and
// caption; a click, Enter or activation reaches its ButtonListeners.
class Button : public WidgetContainer {
public:
    enum Look : std::int32_t { kLookNormal = 0, kLookPressed = 1, kLookHover = 2 };

    Button();
    ~Button() override;

    // Each replaces one picture (the old one is deleted); null leaves the slot empty.
    void SetNormalImage(std::unique_ptr<Widget> picture);
    void SetPressedImage(std::unique_ptr<Widget> picture);
    void SetHoverImage(std::unique_ptr<Widget> picture);
    void SetNormalIcon(std::unique_ptr<Widget> picture);
    void SetPressedIcon(std::unique_ptr<Widget> picture);
    void SetHoverIcon(std::unique_ptr<Widget> picture);

    void SetCaption(std::string_view text);
    void SetCaptionW(std::u16string_view text);
    // Offset and anchors of the caption inside the button.
    void SetCaptionPlacement(std::int32_t x, std::int32_t y, std::int32_t horizontalAnchor,
                             std::int32_t verticalAnchor);
    // 0: the caption is as wide as its text; otherwise it is cut with "...".
    void SetCaptionWidth(std::int32_t width);
    std::int32_t GetCaptionWidth() const;
    const std::string& GetCaptionText();
    WideText* GetCaption() const { return caption_.get(); }
    void SetCaptionColour(std::uint32_t colour) { captionColours_[kLookNormal] = colour; }
    void SetPressedCaptionColour(std::uint32_t colour) { captionColours_[kLookPressed] = colour; }
    void SetHoverCaptionColour(std::uint32_t colour) { captionColours_[kLookHover] = colour; }

    // Disabling also shows the normal look; a disabled button ignores mouse,
    // Enter and activation.
    void SetEnabled(bool enabled);
    bool IsButtonEnabled() const { return enabled_; }
    void SetFlashing(bool flashing) { flashing_ = flashing; }
    std::int32_t GetLook() const { return look_; }
    void AddListener(ButtonListener* listener) { listeners_.Add(listener); }
    void RemoveListener(ButtonListener* listener) { listeners_.Remove(listener); }

    void SetOpacity(float opacity) override;
    void Draw(ClipRect clip) override;
    bool Activate() override;
    bool OnChar(char16_t character) override;
    bool OnMouseOver(MouseEvent event) override;
    bool OnMouseEnter(MouseEvent event) override;
    bool OnMouseLeave(MouseEvent event) override;
    bool OnLeftButtonDown(MouseEvent event) override;
    bool OnLeftButtonUp(MouseEvent event) override;

private:
    enum Slot : std::size_t { kNormal, kPressed, kHover, kNormalIcon, kPressedIcon, kHoverIcon, kSlotCount };

    void Replace(Slot slot, std::unique_ptr<Widget> picture);
    WideText& EnsureCaption();
    void FitCaption();
    // Enter and activation: every listener, the click sound after the first.
    void ClickFromKeyboard();

    std::array<std::unique_ptr<Widget>, kSlotCount> pictures_;
    std::unique_ptr<WideText> caption_;
    std::int32_t fixedCaptionWidth_ = 0;
    std::array<std::uint32_t, 3> captionColours_{};
    std::int32_t look_ = kLookNormal;
    bool flashing_ = false;
    bool enabled_ = true;
    ListenerList<ButtonListener> listeners_;
};

}  // namespace client
