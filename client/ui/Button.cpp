/*
 * Runs a push button with three looks: normal, hover and pressed. The mouse handlers move look_
 * between them, and Draw turns look_ into the visible picture, icon and caption colour. A mouse
 * click counts on release, if the look is still pressed; Activate and the Enter characters reach
 * the same listeners without touching the look. While the button is disabled, its mouse handlers
 * and Activate do nothing and return false.
 */
#include "client/ui/Button.h"
#include "client/ui/ChildCaption.h"

#include "client/ui/ComponentManager.h"
#include "client/ui/ControlFlash.h"
#include "client/ui/WideText.h"

namespace client {

namespace {

void PlayUiSound(std::int32_t event) {
    if (ComponentManager* manager = GetComponentManager()) {
        manager->PlaySound(event, 0.0f, 1.0f);
    }
}

}  // namespace

Button::Button() {
    StartControlFlashClock();
}

Button::~Button() {
    for (std::unique_ptr<Widget>& picture : pictures_) {
        picture.reset();
    }
}

// The old picture leaves the child list before the assignment deletes it, or the list would hold a
// dead pointer. A null picture just empties the slot.
void Button::Replace(Slot slot, std::unique_ptr<Widget> picture) {
    std::unique_ptr<Widget>& held = pictures_[slot];
    if (held) {
        RemoveChild(held.get());
    }
    held = std::move(picture);
    if (held) {
        AddChild(held.get());
    }
}

void Button::SetNormalImage(std::unique_ptr<Widget> picture) {
    Replace(kNormal, std::move(picture));
}

void Button::SetPressedImage(std::unique_ptr<Widget> picture) {
    Replace(kPressed, std::move(picture));
}

void Button::SetHoverImage(std::unique_ptr<Widget> picture) {
    Replace(kHover, std::move(picture));
}

void Button::SetNormalIcon(std::unique_ptr<Widget> picture) {
    Replace(kNormalIcon, std::move(picture));
}

void Button::SetPressedIcon(std::unique_ptr<Widget> picture) {
    Replace(kPressedIcon, std::move(picture));
}

void Button::SetHoverIcon(std::unique_ptr<Widget> picture) {
    Replace(kHoverIcon, std::move(picture));
}

WideText& Button::EnsureCaption() {
    return EnsureChildCaption(*this, caption_);
}

// Needs an existing caption, so callers go through EnsureCaption first.
void Button::FitCaption() {
    FitChildCaption(*caption_, fixedCaptionWidth_);
}

void Button::SetCaption(std::string_view text) {
    EnsureCaption().SetTextAnsi(text);
    FitCaption();
}

void Button::SetCaptionW(std::u16string_view text) {
    EnsureCaption().SetText(text);
    FitCaption();
}

void Button::SetCaptionPlacement(std::int32_t x, std::int32_t y, std::int32_t horizontalAnchor,
                                 std::int32_t verticalAnchor) {
    PlaceChildCaption(EnsureCaption(), x, y, horizontalAnchor, verticalAnchor);
}

// Without a caption the width is just stored, and FitCaption passes it on once a text is set.
void Button::SetCaptionWidth(std::int32_t width) {
    fixedCaptionWidth_ = width;
    if (caption_) {
        caption_->SetSize(width, caption_->GetHeight());
    }
}

std::int32_t Button::GetCaptionWidth() const {
    return caption_ ? caption_->GetTextWidth() : 0;
}

const std::string& Button::GetCaptionText() {
    // Static, so the returned reference stays valid when there is no caption.
    static const std::string kEmpty;
    return caption_ ? caption_->GetAnsiText() : kEmpty;
}

void Button::SetEnabled(bool enabled) {
    enabled_ = enabled;
    // OnMouseLeave does nothing while disabled, so a hover or pressed look left here would stay on
    // screen.
    if (!enabled) {
        look_ = kLookNormal;
    }
}

void Button::SetOpacity(float opacity) {
    if (caption_) {
        caption_->SetOpacity(opacity);
    }
    for (const Slot slot : {kHover, kNormal, kPressed}) {
        if (pictures_[slot]) {
            pictures_[slot]->SetOpacity(opacity);
        }
    }
}

void Button::Draw(ClipRect clip) {
    for (std::size_t look = 0; look < 3; ++look) {
        // The look doubles as a slot index: the first three slots must follow the order of the
        // looks, and the icons must follow in that same order from kNormalIcon on.
        const bool current = static_cast<std::int32_t>(look) == look_;
        if (pictures_[look]) {
            pictures_[look]->SetVisible(current);
        }
        if (pictures_[look + kNormalIcon]) {
            pictures_[look + kNormalIcon]->SetVisible(current);
        }
    }
    if (caption_) {
        caption_->SetColour(captionColours_[static_cast<std::size_t>(look_)]);
    }
    DrawChildren(clip);
    // A hidden button does not flash.
    Widget* overlay = pictures_[kHover].get();
    if (!flashing_ || overlay == nullptr || !IsVisible()) {
        return;
    }
    // The flash paints the hover picture once more over the finished button, whatever the look,
    // then puts its visibility back for the next frame.
    const bool wasVisible = overlay->IsVisible();
    overlay->SetOpacity(ControlFlashOpacity());
    overlay->SetVisible(true);
    overlay->Draw(clip);
    overlay->SetVisible(wasVisible);
    overlay->SetOpacity(1.0f);
}

// Doesn't check enabled_; Activate and OnChar do that before calling. The sound comes after the
// first listener, so a button without listeners stays silent here, unlike on a mouse click.
void Button::ClickFromKeyboard() {
    bool soundPlayed = false;
    listeners_.ForEach(LifeToken(), [this, &soundPlayed](ButtonListener& listener) {
        listener.OnButtonClicked(this);
        if (!soundPlayed) {
            soundPlayed = true;
            PlayUiSound(kSoundButtonClicked);
        }
    });
}

bool Button::Activate() {
    if (!enabled_) {
        return false;
    }
    ClickFromKeyboard();
    return true;
}

bool Button::OnChar(char16_t character) {
    if (Widget::OnChar(character)) {
        return true;
    }
    // 10 and 13 are line feed and carriage return.
    if (!enabled_ || (character != 10 && character != 13)) {
        return false;
    }
    ClickFromKeyboard();
    return true;
}

bool Button::OnMouseOver(MouseEvent event) {
    if (!enabled_) {
        return false;
    }
    WidgetContainer::OnMouseOver(event);
    if (look_ == kLookNormal) {
        look_ = kLookHover;
    }
    return true;
}

bool Button::OnMouseEnter(MouseEvent event) {
    if (!enabled_) {
        return false;
    }
    WidgetContainer::OnMouseEnter(event);
    if (look_ == kLookNormal) {
        look_ = kLookHover;
    }
    return true;
}

bool Button::OnMouseLeave(MouseEvent event) {
    if (!enabled_) {
        return false;
    }
    WidgetContainer::OnMouseLeave(event);
    // Leaving cancels a press: a release after that finds no pressed look and sends no click, even
    // if the pointer has come back.
    if (look_ == kLookPressed || look_ == kLookHover) {
        look_ = kLookNormal;
    }
    return true;
}

bool Button::OnLeftButtonDown(MouseEvent event) {
    if (!enabled_) {
        return false;
    }
    WidgetContainer::OnLeftButtonDown(event);
    // A press counts from the hover look, so the pointer must have been seen over the button
    // first.
    if (look_ == kLookHover) {
        look_ = kLookPressed;
    }
    return true;
}

bool Button::OnLeftButtonUp(MouseEvent event) {
    if (!enabled_) {
        return false;
    }
    WidgetContainer::OnLeftButtonUp(event);
    if (look_ != kLookPressed) {
        return true;
    }
    // Set before the listeners run, so that one which disables the button keeps the normal look
    // SetEnabled gives it.
    look_ = kLookHover;
    listeners_.ForEach(LifeToken(), [this](ButtonListener& listener) { listener.OnButtonClicked(this); });
    PlayUiSound(kSoundButtonClicked);
    return true;
}

}  // namespace client
