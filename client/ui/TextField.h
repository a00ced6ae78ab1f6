#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "client/ui/ListenerList.h"
#include "client/ui/UiListeners.h"
#include "client/ui/WidgetContainer.h"
#include "core/Stopwatch.h"

namespace client {

class Image;
class WideText;

// The toolkit's text entry: one or several lines of UTF-16 text with a
// blinking caret, typed into through the component manager while it has the
// focus. Modes: numeric (digits only), password (shown as '*'), ANSI-only
// (characters above 255 refused) and multi-line (Enter adds a line); a
// keystroke that would pass the maximum length or the field's height is undone.
class TextField : public WidgetContainer {
public:
    static constexpr std::int32_t kDefaultMaxLength = 64535;
    static constexpr const char* kBadConversion = "!BadConversion";
    static constexpr std::uint32_t kHighlightColour = 0xFF00D2FFu;
    static constexpr std::uint32_t kHighlightTextColour = 0xFF0000FFu;

    TextField();
    ~TextField() override;

    // Replace the frame shown without and with the focus (the old one is deleted).
    void SetFrame(std::unique_ptr<Widget> frame);
    void SetFocusFrame(std::unique_ptr<Widget> frame);
    void SetTextPlacement(std::int32_t x, std::int32_t y, std::int32_t horizontalAnchor,
                          std::int32_t verticalAnchor);
    void SetTextColour(std::uint32_t colour);
    void SetFont(std::int32_t kind);
    // Neither checks the modes or the limits; the caret goes to the end.
    void SetText(std::string_view text);
    void SetTextW(std::u16string_view text);
    const std::u16string& GetText() const { return text_; }
    // Characters above 255 become '?'.
    const std::string& GetAnsiText();
    // Numeric and password modes empty the text.
    void SetNumeric(bool numeric);
    void SetPassword(bool password);
    void SetAnsiOnly(bool ansiOnly) { ansiOnly_ = ansiOnly; }
    void SetMultiLine(bool multiLine) { multiLine_ = multiLine; }
    // The whole text highlighted; the first accepted keystroke replaces it.
    void SetReplaceOnType(bool replace);
    bool IsReplaceOnType() const { return replaceOnType_; }
    void SetMaxLength(std::int32_t length) { maxLength_ = length; }
    std::int32_t GetMaxLength() const { return maxLength_; }
    std::int32_t GetTextWidth() const;
    std::int32_t GetLineHeight() const;
    std::int32_t GetFieldHeight() const { return GetLineHeight() + 2; }
    std::int32_t GetCaretPosition() const { return caret_; }
    void AddListener(TextFieldListener* listener) { listeners_.Add(listener); }
    WideText& GetDisplayText() const { return *display_; }
    Image& GetCaret() const { return *caretImage_; }
    Widget* GetFrame() const { return frame_.get(); }
    Widget* GetFocusFrame() const { return focusFrame_.get(); }

    void SetSize(std::int32_t width, std::int32_t height) override;
    void Draw(ClipRect clip) override;
    // Takes the focus.
    bool Activate() override;
    bool OnFocusGained() override;
    bool OnFocusLost() override;
    bool OnKeyUp(std::int32_t virtualKey, bool control, bool shift) override;
    bool OnChar(char16_t character) override;
    bool OnMouseEnter(MouseEvent event) override;
    bool OnMouseLeave(MouseEvent event) override;
    bool OnLeftButtonDown(MouseEvent event) override;
    bool OnLeftButtonUp(MouseEvent event) override;
    // Nothing in password mode.
    std::u16string GetCopyText() override;
    std::u16string CutText() override;

private:
    bool Refused(char16_t character) const;
    // Applies one keystroke to the text; false when the handling ends there.
    bool Edit(char16_t character);
    void Refresh();
    void PlaceCaret();
    void ReplaceFrame(std::unique_ptr<Widget>& held, std::unique_ptr<Widget> frame);
    void SetFocusOf(Widget* widget);

    std::unique_ptr<Widget> frame_;
    std::unique_ptr<Widget> focusFrame_;
    std::unique_ptr<WideText> display_;
    std::unique_ptr<Image> caretImage_;
    std::uint32_t textColour_ = 0;
    core::Stopwatch caretClock_;
    std::u16string text_;
    std::string ansiText_;
    std::int32_t caret_ = 0;
    bool pressInside_ = false;
    bool ansiOnly_ = true;
    bool numeric_ = false;
    bool password_ = false;
    bool multiLine_ = false;
    bool replaceOnType_ = false;
    std::int32_t maxLength_ = kDefaultMaxLength;
    ListenerList<TextFieldListener> listeners_;
};

}  // namespace client
