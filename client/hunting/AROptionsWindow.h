#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "client/hunting/HuntingSkin.h"
#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/Image.h"
#include "client/ui/UiListeners.h"
#include "client/ui/WidgetContainer.h"

namespace client {

// An option of the options window: a picture button and a caption button,
// both reporting to the window.
class AROptionToggle final : public WidgetContainer {
public:
    AROptionToggle(ButtonListener& listener, std::string_view toolTip);
    ~AROptionToggle() override;
    void SetCaption(std::string_view text);
    bool Owns(const Button* button) const { return button == image_.get() || button == caption_.get(); }
    Button& GetImageButton() const { return *image_; }
    Button& GetCaptionButton() const { return *caption_; }

private:
    std::unique_ptr<Button> image_;
    std::unique_ptr<Button> caption_;
};

// A 78 x 20 button of the options window with a white centred caption.
std::unique_ptr<Button> MakeAROptionButton(std::string_view caption, std::string_view toolTip);

// The small window of the hunting display: units, pointer mode, Disconnect
// and Help. It only records which control was pressed; the manager takes the
// choice once per step.
class AROptionsWindow final : public WidgetContainer, public ButtonListener {
public:
    static constexpr std::int32_t kNoChoice = -1;
    static constexpr std::int32_t kUnits = 0;
    static constexpr std::int32_t kPointerMode = 1;
    static constexpr std::int32_t kDisconnect = 2;
    static constexpr std::int32_t kHelp = 3;

    AROptionsWindow(std::int32_t screenWidth, std::int32_t screenHeight);
    ~AROptionsWindow() override;

    void SetSize(std::int32_t width, std::int32_t height) override;
    void OnButtonClicked(Button* button) override;
    // The captions from the units flag (1 metric, 0 imperial) and the mouse-look choice.
    void SetModes(std::int32_t units, bool mouseLook);
    std::int32_t TakeChoice();
    void ClearChoice() { choice_ = kNoChoice; }

    bool IsReady() const { return ready_; }
    AROptionToggle& GetUnitsToggle() const { return *unitsToggle_; }
    AROptionToggle& GetModeToggle() const { return *modeToggle_; }
    Button& GetDisconnectButton() const { return *disconnectButton_; }
    Button& GetHelpButton() const { return *helpButton_; }

private:
    bool ready_ = false;
    std::int32_t choice_ = kNoChoice;
    std::unique_ptr<FramedContainer> frame_;
    std::unique_ptr<Image> header_;
    std::unique_ptr<AnsiText> unitsLabel_;
    std::unique_ptr<AROptionToggle> unitsToggle_;
    std::unique_ptr<AnsiText> modeLabel_;
    std::unique_ptr<AROptionToggle> modeToggle_;
    std::unique_ptr<AnsiText> escLabel_;
    std::unique_ptr<Button> disconnectButton_;
    std::unique_ptr<Button> helpButton_;
};

}  // namespace client
