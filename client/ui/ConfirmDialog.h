#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "client/ui/UiListeners.h"
#include "client/ui/WidgetContainer.h"
#include "client/ui/WidgetDrag.h"

namespace client {

class NinePieceFrame;
class WideText;

// The small movable yes/no box that asks the player to confirm an operation.
// No and close hide it; what yes does is the owner's business: the owner
// listens to the dialog's buttons and recognises the yes button. While it is
// shown, 'y' and 'n' answer it from the keyboard.
class ConfirmDialog : public WidgetContainer, public ButtonListener {
public:
    static constexpr std::int32_t kMinimumWidth = 192;
    static constexpr std::uint32_t kTextColour = 0xFFBDF0FFu;

    // Starts visible; owners hide it until needed.
    ConfirmDialog();
    ~ConfirmDialog() override;

    // Kind 0 the yes button, 1 the no button, anything else null; null also
    // when the skin texture cannot be loaded.
    static std::unique_ptr<Button> MakeButton(std::int32_t kind);

    void SetMessage(std::string_view question);
    void SetMessageW(std::u16string_view question);
    // With the yes, no and close buttons.
    void AddListener(ButtonListener* listener);
    Button* GetYesButton() const { return yesButton_.get(); }
    Button* GetNoButton() const { return noButton_.get(); }
    Button* GetCloseButton() const { return closeButton_.get(); }
    WideText* GetQuestion() const { return question_.get(); }
    bool IsDragging() const { return drag_.IsDragging(); }

    void SetSize(std::int32_t width, std::int32_t height) override;
    void SetOpacity(float opacity) override;
    bool OnMouseMoved(MouseEvent event) override;
    bool OnLeftButtonDown(MouseEvent event) override;
    bool OnLeftButtonUp(MouseEvent event) override;
    void OnButtonClicked(Button* button) override;
    // Showing binds 'y' and 'n' to the yes and no buttons; hiding unbinds them.
    virtual void Show(bool show);

private:
    std::int32_t QuestionHeight() const;
    std::int32_t SecondLineHeight() const;
    void UnbindHotKeys();

    DragTracker drag_;
    std::unique_ptr<NinePieceFrame> background_;
    std::unique_ptr<NinePieceFrame> titleStrip_;
    std::unique_ptr<Button> closeButton_;
    std::unique_ptr<WideText> question_;
    std::unique_ptr<WideText> secondLine_;
    std::unique_ptr<Button> yesButton_;
    std::unique_ptr<Button> noButton_;
};

}  // namespace client
