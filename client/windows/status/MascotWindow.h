#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "client/ui/IdleFade.h"
#include "client/ui/UiListeners.h"
#include "client/ui/WidgetContainer.h"
#include "client/ui/WidgetDrag.h"
#include "core/Stopwatch.h"

namespace client {

class Button;
class Image;
class MascotBubble;
class NinePieceFrame;

// The helper character: a figure that blinks now and then, can be dragged
// about the screen, fades away a few seconds after it was last shown,
// touched or spoke, and says console lines in its speech bubble. Nothing is
// built when the player switched it off or its pictures are missing.
class MascotWindow final : public WidgetContainer, public ButtonListener {
public:
    static constexpr std::int32_t kWidth = 200;
    static constexpr std::int32_t kHeight = 256;
    static constexpr std::int32_t kEyeFrames = 4;
    static constexpr const char* kBodyTexture =
        "Assets\\Extras\\Vortimar\\QuorvaneGirl\\quorvanegirl_main_body.png";
    static constexpr const char* kPartsTexture =
        "Assets\\Extras\\Vortimar\\QuorvaneGirl\\quorvanegirl_anim_parts.png";

    // Adds its bubble to the component manager when built.
    MascotWindow();
    ~MascotWindow() override;

    // False: switched off or a picture missing; the owner deletes it.
    bool IsBuilt() const { return built_; }
    // Never shown unless built. Showing starts its time anew; hiding also hides the bubble.
    void SetShown(bool shown);
    // Shows the character and says the text (an empty one is not said).
    void Say(std::u16string_view text);
    void LoadPosition();
    void SavePosition() const;

    bool IsDragging() const { return drag_.IsDragging(); }
    // A drag holds the pointer even where it runs ahead of the character.
    bool HoldsPointer() const override {
        return WidgetContainer::HoldsPointer() || (IsVisible() && IsDragging());
    }
    // The eye frame shown (0 open to 3 shut).
    std::int32_t EyeFrame() const;
    // Seconds of the blink stopwatch at which the next blink starts.
    double NextBlinkTime() const { return nextBlinkTime_; }
    float GetOpacity() const { return opacity_; }
    // Null when not built.
    MascotBubble* Bubble() const { return bubble_.get(); }
    Button* CloseButton() const { return closeButton_.get(); }
    NinePieceFrame* HoverFrame() const { return hoverFrame_.get(); }
    Image* Body() const { return body_.get(); }

    void SetSize(std::int32_t width, std::int32_t height) override;
    void SetOpacity(float opacity) override;
    void Draw(ClipRect clip) override;
    // Once a tick: the fade while shown.
    void Step();
    bool OnMouseEnter(MouseEvent event) override;
    bool OnMouseLeave(MouseEvent event) override;
    bool OnMouseMoved(MouseEvent event) override;
    bool OnLeftButtonDown(MouseEvent event) override;
    bool OnLeftButtonUp(MouseEvent event) override;
    void OnButtonClicked(Button* button) override;

private:
    void Build();
    void ScheduleBlink();
    void ShowEyeFrame(std::int32_t frame);
    void StepBlink();
    void AnchorBubble();
    void SetHover(bool inside);

    bool built_ = false;
    DragTracker drag_;
    std::unique_ptr<NinePieceFrame> hoverFrame_;
    std::unique_ptr<Image> body_;
    std::unique_ptr<Button> closeButton_;
    // Gone after four quiet seconds and one of fading.
    IdleFade fade_{4.0};
    core::Stopwatch blinkStopwatch_;
    std::array<std::unique_ptr<Image>, kEyeFrames> eyes_;
    bool blinking_ = false;
    double nextBlinkTime_ = 0.0;
    double lastFrameTime_ = 0.0;
    std::int32_t frameStep_ = 0;
    float opacity_ = 1.0f;
    std::unique_ptr<MascotBubble> bubble_;
};

}  // namespace client
