#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "client/ui/Window.h"

namespace client {

class Button;
class TitleBarFrame;
class WideText;
class WindowBodyFrame;

// The standard window: a skinned title bar with a title text and a close
// button, and a skinned body. Owners size, place and listen to it.
class InfoWindow : public Window {
public:
    explicit InfoWindow(std::u16string_view title);
    ~InfoWindow() override;

    // Where the body frame and both title-bar looks divide; -1 for the middle.
    void SetFrameSplit(std::int32_t x);
    // The title's width + 36: what the owner should allow at least.
    std::int32_t GetMinimumWidth() const;
    WideText* GetTitleText() const { return titleText_.get(); }

private:
    std::unique_ptr<WideText> titleText_;
    TitleBarFrame* normalLook_ = nullptr;
    TitleBarFrame* activeLook_ = nullptr;
    WindowBodyFrame* bodyFrame_ = nullptr;
};

// The 16 x 16 close button of the skinned title bars, at (4, 4).
std::unique_ptr<Button> MakeTitleCloseButton();

}  // namespace client
