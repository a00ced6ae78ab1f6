#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "client/ui/UiListeners.h"
#include "client/ui/WidgetContainer.h"
#include "client/ui/WidgetDrag.h"

namespace client {

class AnsiText;
class NinePieceFrame;
class TextField;

// A small movable prompt box around one text field, asking the player for a
// text or a number; the owner listens to the field for Enter.
class SimpleTextEditDialogs : public WidgetContainer, public ButtonListener, public TextFieldListener {
public:
    static constexpr std::uint32_t kTextColour = 0xFFBDF0FFu;

    SimpleTextEditDialogs();
    ~SimpleTextEditDialogs() override;

    // Widens the box when the title needs it.
    void SetTitle(std::string_view title);
    // Numeric mode empties the field.
    void SetPrompt(std::string_view prompt, bool numeric, std::int32_t maxLength);
    // Fills the field, gives it the focus, raises the box and shows it.
    void Open(std::string_view text, bool replaceOnType);
    const std::string& GetAnsiText();
    void AddListener(TextFieldListener* listener);
    TextField& GetField() const { return *field_; }
    bool IsDragging() const { return drag_.IsDragging(); }

    void SetSize(std::int32_t width, std::int32_t height) override;
    void SetOpacity(float opacity) override;
    bool OnMouseMoved(MouseEvent event) override;
    bool OnLeftButtonDown(MouseEvent event) override;
    bool OnLeftButtonUp(MouseEvent event) override;
    void OnButtonClicked(Button* button) override;
    void OnEnter(TextField*) override {}
    // Hiding takes the focus from the field.
    virtual void Show(bool show);

private:
    std::unique_ptr<NinePieceFrame> outerFrame_;
    std::unique_ptr<NinePieceFrame> titleBand_;
    std::unique_ptr<Button> closeButton_;
    std::unique_ptr<AnsiText> title_;
    std::unique_ptr<TextField> field_;
    std::unique_ptr<AnsiText> prompt_;
    DragTracker drag_;
};

}  // namespace client
