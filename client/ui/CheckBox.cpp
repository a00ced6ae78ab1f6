/*
 * Toggles between two states and keeps one number, look_, that picks both the picture and the
 * caption colour. The mouse handlers change only look_ and checked_; Draw later turns look_ into
 * picture visibility, so nothing shows before the next draw. A hover look is the resting look plus
 * 2, which is why leaving the box can simply copy checked_ back into look_. The caption work is
 * handed to the shared child caption functions.
 */
#include "client/ui/CheckBox.h"
#include "client/ui/ChildCaption.h"

#include "client/ui/ComponentManager.h"
#include "client/ui/ControlFlash.h"
#include "client/ui/WideText.h"

namespace client {

CheckBox::CheckBox() {
    StartControlFlashClock();
}

CheckBox::~CheckBox() {
    for (std::unique_ptr<Widget>& picture : pictures_) {
        picture.reset();
    }
}

void CheckBox::Replace(std::size_t look, std::unique_ptr<Widget> picture) {
    std::unique_ptr<Widget>& held = pictures_[look];
    // The old picture leaves the child list before the assignment below deletes it, since AddChild
    // was given only a raw pointer.
    if (held) {
        RemoveChild(held.get());
    }
    held = std::move(picture);
    if (held) {
        AddChild(held.get());
    }
}

WideText& CheckBox::EnsureCaption() {
    return EnsureChildCaption(*this, caption_);
}

void CheckBox::FitCaption() {
    FitChildCaption(*caption_, fixedCaptionWidth_);
}

void CheckBox::SetCaption(std::string_view text) {
    EnsureCaption().SetTextAnsi(text);
    FitCaption();
}

void CheckBox::SetCaptionW(std::u16string_view text) {
    EnsureCaption().SetText(text);
    FitCaption();
}

void CheckBox::SetCaptionPlacement(std::int32_t x, std::int32_t y, std::int32_t horizontalAnchor,
                                   std::int32_t verticalAnchor) {
    PlaceChildCaption(EnsureCaption(), x, y, horizontalAnchor, verticalAnchor);
}

std::int32_t CheckBox::GetCaptionWidth() const {
    return caption_ ? caption_->GetTextWidth() : 0;
}

std::int32_t CheckBox::GetCaptionHeight() const {
    return caption_ ? caption_->GetTextHeight() : 0;
}

const std::u16string& CheckBox::GetCaptionTextW() const {
    static const std::u16string kEmpty;
    return caption_ ? caption_->GetText() : kEmpty;
}

void CheckBox::SetCaptionWidth(std::int32_t width) {
    fixedCaptionWidth_ = width;
    if (caption_) {
        // The height of 12 lasts until the next caption text, when FitCaption takes the height
        // from the text and uses the stored width again.
        caption_->SetSize(width, 12);
    }
}

void CheckBox::SetChecked(std::int32_t checked) {
    if (checked != 0 && checked != 1) {
        return;
    }
    checked_ = checked;
    // This also drops a hover look; the next OnMouseOver adds the 2 again.
    look_ = checked;
}

void CheckBox::SetOpacity(float opacity) {
    if (caption_) {
        caption_->SetOpacity(opacity);
    }
    for (std::unique_ptr<Widget>& picture : pictures_) {
        if (picture) {
            picture->SetOpacity(opacity);
        }
    }
}

void CheckBox::Draw(ClipRect clip) {
    for (std::size_t look = 0; look < pictures_.size(); ++look) {
        if (pictures_[look]) {
            pictures_[look]->SetVisible(static_cast<std::int32_t>(look) == look_);
        }
    }
    if (caption_) {
        caption_->SetColour(captionColours_[static_cast<std::size_t>(look_)]);
    }
    DrawChildren(clip);
    // The checked hover picture doubles as the flash overlay. It is drawn a second time after the
    // children, so it lies over the caption too.
    Widget* overlay = pictures_[3].get();
    if (!flashing_ || overlay == nullptr || !IsVisible()) {
        return;
    }
    const bool wasVisible = overlay->IsVisible();
    overlay->SetOpacity(ControlFlashOpacity());
    overlay->SetVisible(true);
    overlay->Draw(clip);
    // Put back so that the picture's visibility agrees with look_ again.
    overlay->SetVisible(wasVisible);
    overlay->SetOpacity(1.0f);
}

bool CheckBox::OnMouseOver(MouseEvent event) {
    if (!enabled_) {
        return false;
    }
    WidgetContainer::OnMouseOver(event);
    // The manager sends this event on every update, so the test lets the 2 be added once: 0
    // becomes 2, 1 becomes 3, and both then stay inside the four looks.
    if (look_ == 0 || look_ == 1) {
        look_ += 2;
    }
    return true;
}

bool CheckBox::OnMouseLeave(MouseEvent event) {
    WidgetContainer::OnMouseLeave(event);
    // Runs for a disabled box as well, so one disabled under the pointer still returns to its
    // resting look.
    look_ = checked_;
    return true;
}

bool CheckBox::OnLeftButtonDown(MouseEvent event) {
    if (!enabled_) {
        return false;
    }
    // A press only previews the result; checked_ waits for the release.
    WidgetContainer::OnLeftButtonDown(event);
    // The other state, under the pointer.
    look_ = checked_ == 0 ? 3 : 2;
    return true;
}

bool CheckBox::OnLeftButtonUp(MouseEvent event) {
    if (!enabled_) {
        return false;
    }
    WidgetContainer::OnLeftButtonUp(event);
    // State and look are set before the listeners run, so IsChecked already gives the new value
    // inside a callback. The sound sits in a local, and no member is read after the listeners.
    const std::weak_ptr<const bool> life = LifeToken();
    std::int32_t sound = kSoundChecked;
    if (checked_ == 1) {
        checked_ = 0;
        look_ = 2;
        listeners_.ForEach(life, [this](CheckBoxListener& listener) { listener.OnUnchecked(this); });
        sound = kSoundUnchecked;
    } else {
        checked_ = 1;
        look_ = 3;
        listeners_.ForEach(life, [this](CheckBoxListener& listener) { listener.OnChecked(this); });
    }
    if (ComponentManager* manager = GetComponentManager()) {
        manager->PlaySound(sound, 0.0f, 1.0f);
    }
    return true;
}

}  // namespace client
