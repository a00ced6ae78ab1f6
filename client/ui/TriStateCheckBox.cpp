/*
 * Keeps a state and, apart from it, a look that names which of six pictures is shown. Pointer
 * events pick the look from the kLooks row of the current state, and a left-button release
 * advances the state and tells the listeners. Draw then turns the look into picture visibility, so
 * event handlers never touch the pictures themselves.
 */
#include "client/ui/TriStateCheckBox.h"

#include "client/ui/ControlFlash.h"

namespace client {

namespace {

// Per state: the look at rest, under the pointer, and while pressed.
struct StateLooks {
    std::int32_t rest;
    std::int32_t hover;
    std::int32_t pressed;
};
// Pressing in state 0 shows look 3, which is also the look the release sets on entering state 1.
constexpr std::array<StateLooks, 3> kLooks{{{0, 2, 3}, {1, 3, 2}, {4, 5, 5}}};

}  // namespace

TriStateCheckBox::TriStateCheckBox() {
    StartControlFlashClock();
}

TriStateCheckBox::~TriStateCheckBox() {
    for (std::unique_ptr<Widget>& picture : pictures_) {
        picture.reset();
    }
}

void TriStateCheckBox::Replace(std::size_t look, std::unique_ptr<Widget> picture) {
    std::unique_ptr<Widget>& held = pictures_[look];
    if (held) {
        // Detach the old picture before the assignment below destroys it, while its pointer is
        // still valid.
        RemoveChild(held.get());
    }
    held = std::move(picture);
    if (held) {
        AddChild(held.get());
    }
}

void TriStateCheckBox::SetState(std::int32_t state) {
    // The range check keeps state_ a valid index into kLooks, which the pointer handlers use
    // unchecked.
    if (state < 0 || state > 2) {
        return;
    }
    state_ = state;
    look_ = kLooks[static_cast<std::size_t>(state)].rest;
}

void TriStateCheckBox::SetOpacity(float opacity) {
    for (std::unique_ptr<Widget>& picture : pictures_) {
        if (picture) {
            picture->SetOpacity(opacity);
        }
    }
}

void TriStateCheckBox::Draw(ClipRect clip) {
    for (std::size_t look = 0; look < pictures_.size(); ++look) {
        if (pictures_[look]) {
            pictures_[look]->SetVisible(static_cast<std::int32_t>(look) == look_);
        }
    }
    DrawChildren(clip);
}

bool TriStateCheckBox::OnMouseOver(MouseEvent event) {
    WidgetContainer::OnMouseOver(event);
    const StateLooks& looks = kLooks[static_cast<std::size_t>(state_)];
    // Only the resting look changes, so moving the pointer with the button held does not undo the
    // pressed look.
    if (look_ == looks.rest) {
        look_ = looks.hover;
    }
    return true;
}

bool TriStateCheckBox::OnMouseLeave(MouseEvent event) {
    WidgetContainer::OnMouseLeave(event);
    look_ = kLooks[static_cast<std::size_t>(state_)].rest;
    return true;
}

bool TriStateCheckBox::OnLeftButtonDown(MouseEvent event) {
    WidgetContainer::OnLeftButtonDown(event);
    look_ = kLooks[static_cast<std::size_t>(state_)].pressed;
    return true;
}

bool TriStateCheckBox::OnLeftButtonUp(MouseEvent event) {
    WidgetContainer::OnLeftButtonUp(event);
    // State and look are written before the listeners run, so a callback reading GetState sees the
    // new state; no member is used after ForEach returns.
    const std::weak_ptr<const bool> life = LifeToken();
    switch (state_) {
        case 0:
            state_ = 1;
            look_ = 3;
            listeners_.ForEach(life, [this](TriStateListener& listener) { listener.OnEnteredState1(this); });
            break;
        case 1:
            state_ = 2;
            look_ = 5;
            listeners_.ForEach(life, [this](TriStateListener& listener) { listener.OnEnteredState2(this); });
            break;
        default:
            state_ = 0;
            look_ = 2;
            listeners_.ForEach(life, [this](TriStateListener& listener) { listener.OnEnteredState0(this); });
            break;
    }
    return true;
}

}  // namespace client
