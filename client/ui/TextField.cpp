/*
 * Edits text from keys, characters and mouse events and draws it with its frames, highlight and
 * pulsing caret. text_ is the real content and caret_ an index into it; display_ shows a copy, or
 * stars, and tells where each character stands. Refresh brings display_ up to date and must run
 * before PlaceCaret, which reads positions from it. OnChar hands a keystroke to Edit and then
 * undoes it if the result is too long or too tall.
 */
#include "client/ui/TextField.h"

#include <algorithm>
#include <cmath>

#include "client/ui/ComponentManager.h"
#include "client/ui/Image.h"
#include "client/ui/UiRenderer.h"
#include "client/ui/WideText.h"
#include "platform/window/WindowMessages.h"

namespace client {

namespace {

bool IsDigit(char16_t character) {
    return character >= u'0' && character <= u'9';
}

// Characters that can never be typed: they mean something to the chat.
bool IsReserved(char16_t character) {
    return character == u'|' || character == u'~';
}

}  // namespace

TextField::TextField() : display_(std::make_unique<WideText>()), caretImage_(std::make_unique<Image>()) {
    display_->SetLayoutMode(kLayoutWrapped);
    display_->SetPrefixUnderline(false);
    caretImage_->SetSource(TheUiRenderer().DefaultTexture(), 0, 0, textColour_);
    caretImage_->SetVisible(false);
    AddChild(display_.get());
    AddChild(caretImage_.get());
    caretClock_.Start();
    PlaceCaret();
}

TextField::~TextField() = default;

// The old frame leaves the child list before held is assigned, because the assignment destroys it
// and the list was given only a raw pointer. A null frame just removes the old one.
void TextField::ReplaceFrame(std::unique_ptr<Widget>& held, std::unique_ptr<Widget> frame) {
    if (held) {
        RemoveChild(held.get());
    }
    held = std::move(frame);
    if (held) {
        held->SetSize(GetWidth(), GetHeight());
        AddChild(held.get());
    }
    // The text and the caret draw above the frames.
    BringToFront(display_.get());
    BringToFront(caretImage_.get());
}

void TextField::SetFrame(std::unique_ptr<Widget> frame) {
    ReplaceFrame(frame_, std::move(frame));
}

void TextField::SetFocusFrame(std::unique_ptr<Widget> frame) {
    if (frame) {
        // Starts hidden; OnFocusGained and OnFocusLost swap the visibility of the two frames.
        frame->SetVisible(false);
    }
    ReplaceFrame(focusFrame_, std::move(frame));
}

void TextField::SetTextPlacement(std::int32_t x, std::int32_t y, std::int32_t horizontalAnchor,
                                 std::int32_t verticalAnchor) {
    display_->SetOffset(x, y);
    display_->SetHorizontalAnchor(horizontalAnchor);
    display_->SetVerticalAnchor(verticalAnchor);
}

void TextField::SetTextColour(std::uint32_t colour) {
    textColour_ = colour;
    display_->SetColour(colour);
    caretImage_->SetColour(colour);
}

void TextField::SetFont(std::int32_t kind) {
    display_->SetFont(kind);
    PlaceCaret();
}

void TextField::SetText(std::string_view text) {
    SetTextW(WidenAnsi(text));
}

void TextField::SetTextW(std::u16string_view text) {
    text_ = text;
    caret_ = static_cast<std::int32_t>(text_.size());
    Refresh();
    PlaceCaret();
}

const std::string& TextField::GetAnsiText() {
    // Kept in a member so that the returned reference outlives the call; the next call overwrites
    // it.
    ansiText_ = NarrowWide(text_, '?');
    return ansiText_;
}

void TextField::SetNumeric(bool numeric) {
    numeric_ = numeric;
    // The digit rule is applied only as characters are typed, so letters already in the field
    // would otherwise stay.
    SetTextW(u"");
}

void TextField::SetPassword(bool password) {
    password_ = password;
    SetTextW(u"");
}

void TextField::SetReplaceOnType(bool replace) {
    // An empty field has nothing to highlight, so the flag stays off there.
    replaceOnType_ = replace && !display_->GetText().empty();
}

std::int32_t TextField::GetTextWidth() const {
    return display_->GetTextWidth();
}

std::int32_t TextField::GetLineHeight() const {
    return display_->GetLineHeight();
}

void TextField::Refresh() {
    if (password_) {
        // One star for each UTF-16 unit, so that caret_ means the same position in display_ as in
        // text_.
        display_->SetText(std::u16string(text_.size(), u'*'));
    } else {
        display_->SetText(text_);
    }
}

// To be called after a change of text, font, size or caret_. With a line height of 16 the caret is
// 14 high and starts 2 pixels below the top of its line.
void TextField::PlaceCaret() {
    caretImage_->SetSize(1, display_->GetLineHeight() - 2);
    caretImage_->SetOffset(display_->GetOffsetX() + display_->GetCharX(caret_),
                           display_->GetOffsetY() + display_->GetCharY(caret_) + 2);
}

void TextField::SetFocusOf(Widget* widget) {
    if (ComponentManager* manager = GetComponentManager()) {
        manager->SetFocus(widget);
    }
}

void TextField::SetSize(std::int32_t width, std::int32_t height) {
    Widget::SetSize(width, height);
    if (frame_) {
        frame_->SetSize(width, height);
    }
    if (focusFrame_) {
        focusFrame_->SetSize(width, height);
    }
    const std::int32_t lineHeight = display_->GetLineHeight();
    // A font that reports no height gives no rows rather than a division by zero.
    const std::int32_t rows = lineHeight > 0 ? (height - 2 * display_->GetOffsetY()) / lineHeight : 0;
    // Only whole rows are kept: a height of 40 with a text offset of 3 and a line height of 16
    // gives 34 / 16 = 2 rows, so the text is 32 high.
    display_->SetSize(width - 2 * display_->GetOffsetX(), rows * lineHeight);
    PlaceCaret();
}

void TextField::Draw(ClipRect clip) {
    const double seconds = caretClock_.Seconds();
    // Maps the sine from -1..1 to 0..255, starting at 127 and pulsing about every 1.6 seconds.
    // Only the top byte of the colour changes; the rest comes from textColour_.
    const auto alpha = static_cast<std::uint32_t>((std::sin(4.0 * seconds) + 1.0) * 0.5 * 255.0);
    caretImage_->SetColour((std::min(alpha, 255u) << 24) | (textColour_ & 0x00FFFFFFu));

    if (!IsVisible() || !IntersectsRect(clip.x0, clip.y0, clip.x1, clip.y1)) {
        return;
    }
    const std::int32_t x = GetAbsoluteX();
    const std::int32_t y = GetAbsoluteY();
    // The overlap of the field and the caller's clip, so that long text does not draw past the
    // field's edges.
    const ClipRect inner{std::max(x, clip.x0), std::max(y, clip.y0), std::min(x + GetWidth(), clip.x1),
                         std::min(y + GetHeight(), clip.y1)};
    UiRenderer& renderer = TheUiRenderer();
    renderer.SetClipRect(inner.x0, inner.y0, inner.x1, inner.y1);
    if (focusFrame_ && focusFrame_->IsVisible()) {
        focusFrame_->Draw(inner);
    }
    if (frame_ && frame_->IsVisible()) {
        frame_->Draw(inner);
    }
    // The band reaches one pixel past the text on both sides: text at 104 and 50 wide is backed
    // from 103 to 155. The text's own colour is put back after drawing.
    if (replaceOnType_) {
        const std::int32_t textX = x + display_->GetOffsetX();
        renderer.Blit(textX - 1, y + 1, textX + GetTextWidth() + 1, y + GetHeight() - 1, kHighlightColour,
                      renderer.DefaultTexture(), 0, 0, false, false);
        const std::uint32_t own = display_->GetColour();
        display_->SetColour(kHighlightTextColour);
        display_->Draw(inner);
        display_->SetColour(own);
    } else if (display_->IsVisible()) {
        display_->Draw(inner);
    }
    if (caretImage_->IsVisible()) {
        caretImage_->Draw(inner);
    }
}

bool TextField::Activate() {
    SetFocusOf(this);
    return true;
}

bool TextField::OnFocusGained() {
    if (frame_) {
        frame_->SetVisible(false);
    }
    if (focusFrame_) {
        focusFrame_->SetVisible(true);
    }
    caretImage_->SetVisible(true);
    // Focus changes are told to the first listener only, unlike Enter and non-ANSI characters,
    // which go through ForEach.
    if (TextFieldListener* first = listeners_.First()) {
        first->OnFocusGained(this);
    }
    return true;
}

bool TextField::OnFocusLost() {
    if (frame_) {
        frame_->SetVisible(true);
    }
    if (focusFrame_) {
        focusFrame_->SetVisible(false);
    }
    caretImage_->SetVisible(false);
    if (TextFieldListener* first = listeners_.First()) {
        first->OnFocusLost(this);
    }
    return true;
}

bool TextField::OnKeyUp(std::int32_t virtualKey, bool, bool shift) {
    switch (virtualKey) {
        case platform::VK_HOME:
            caret_ = 0;
            PlaceCaret();
            return true;
        case platform::VK_END:
            caret_ = static_cast<std::int32_t>(text_.size());
            PlaceCaret();
            return true;
        case platform::VK_DELETE:
            if (shift) {
                SetTextW(u"");
                return false;
            }
            if (replaceOnType_) {
                SetTextW(u"");
                // SetTextW leaves this flag alone, so it has to be cleared here.
                replaceOnType_ = false;
                return true;
            }
            if (caret_ < static_cast<std::int32_t>(text_.size())) {
                text_.erase(static_cast<std::size_t>(caret_), 1);
                Refresh();
                PlaceCaret();
            }
            return true;
        default:
            return false;
    }
}

// Backspace, line feed and carriage return are below 32 too, but Edit deals with them before it
// asks here.
bool TextField::Refused(char16_t character) const {
    return character < 32 || (numeric_ && !IsDigit(character)) || IsReserved(character) ||
           (ansiOnly_ && character >= 256);
}

bool TextField::OnChar(char16_t character) {
    if (Widget::OnChar(character)) {
        return true;
    }
    // A refused character above 255 still empties a highlighted field.
    if (replaceOnType_ && !IsReserved(character) && (character == 8 || character >= 32) &&
        (!numeric_ || IsDigit(character))) {
        SetTextW(u"");
        replaceOnType_ = false;
    }
    if (character == 27) {
        SetFocusOf(nullptr);
        return true;
    }
    // Taken after a highlighted text has been emptied, so undoing the keystroke does not bring
    // that text back.
    const std::u16string before = text_;
    const std::int32_t caretBefore = caret_;
    // Edit calls listeners, which may destroy the field. Once the token has expired, no member may
    // be touched.
    const std::weak_ptr<const bool> life = LifeToken();
    if (!Edit(character) || life.expired()) {
        return true;
    }
    Refresh();
    // The line count is known only after Refresh has wrapped the new text, so the limits are
    // tested afterwards. In a field 40 high with 16-pixel lines, a third line needs 48 and is
    // taken back.
    if (static_cast<std::int64_t>(text_.size()) > maxLength_ ||
        display_->GetLineCount() * display_->GetLineHeight() > GetHeight()) {
        text_ = before;
        caret_ = caretBefore;
        Refresh();
    }
    PlaceCaret();
    return true;
}

// True does not mean that the text changed: a refused character and a backspace at the start
// return it too. Only Enter in a single-line field returns false.
bool TextField::Edit(char16_t character) {
    const auto at = static_cast<std::size_t>(caret_);
    if (character == 8) {
        if (caret_ > 0) {
            text_.erase(at - 1, 1);
            --caret_;
        }
        return true;
    }
    if (character == 10 || character == 13) {
        if (!multiLine_) {
            listeners_.ForEach(LifeToken(), [this](TextFieldListener& listener) { listener.OnEnter(this); });
            if (ComponentManager* manager = GetComponentManager()) {
                manager->PlaySound(kSoundTextEnter, 0.0f, 1.0f);
            }
            return false;
        }
        text_.insert(at, 1, u'\n');
        ++caret_;
        return true;
    }
    if (Refused(character)) {
        return true;
    }
    // Reached only with ansiOnly_ off, since Refused has stopped these characters otherwise.
    if (character > 255) {
        listeners_.ForEach(LifeToken(),
                           [this](TextFieldListener& listener) { listener.OnNonAnsiChar(this); });
    }
    // Inserted at the caret as it is now: a listener may have changed the text.
    const std::size_t insertAt = std::min(static_cast<std::size_t>(caret_), text_.size());
    // If the caret was at 5 and the text now has 3 characters, the new one goes in at 3 and the
    // caret ends at 4.
    text_.insert(insertAt, 1, character);
    caret_ = static_cast<std::int32_t>(insertAt) + 1;
    return true;
}

bool TextField::OnMouseEnter(MouseEvent) {
    return true;
}

bool TextField::OnMouseLeave(MouseEvent) {
    // Leaving cancels the press, so a release after coming back neither takes the focus nor moves
    // the caret.
    pressInside_ = false;
    return false;
}

bool TextField::OnLeftButtonDown(MouseEvent event) {
    WidgetContainer::OnLeftButtonDown(event);
    pressInside_ = true;
    return true;
}

bool TextField::OnLeftButtonUp(MouseEvent event) {
    WidgetContainer::OnLeftButtonUp(event);
    if (!pressInside_) {
        return true;
    }
    // Changing the focus runs handlers that may destroy the field, so the token is tested before
    // the caret is placed.
    const std::weak_ptr<const bool> life = LifeToken();
    SetFocusOf(this);
    if (life.expired()) {
        return true;
    }
    pressInside_ = false;
    // Clamped so that a click in the left or top margin counts as one at the text's edge.
    const std::int32_t rx = std::max(0, event.x - GetAbsoluteX() - display_->GetOffsetX());
    const std::int32_t ry = std::max(0, event.y - GetAbsoluteY() - display_->GetOffsetY());
    std::int32_t position = static_cast<std::int32_t>(text_.size());
    // Searches backwards for the last position that starts at or before the click in both
    // directions. With characters 8 pixels wide, a click at 13 in "abc" passes 24 and 16 and stops
    // at 8, which puts the caret before "b".
    while (position > 0 && !(display_->GetCharX(position) <= rx && display_->GetCharY(position) <= ry)) {
        --position;
    }
    caret_ = position;
    PlaceCaret();
    return true;
}

std::u16string TextField::GetCopyText() {
    return password_ ? std::u16string() : text_;
}

std::u16string TextField::CutText() {
    if (password_) {
        return {};
    }
    std::u16string text = std::move(text_);
    // A moved-from string has no defined content; this makes it empty and resets the display and
    // the caret.
    SetTextW(u"");
    return text;
}

}  // namespace client
