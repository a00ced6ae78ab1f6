/*
 * Builds and runs a yes/no box whose height follows its texts. The constructor adds frame, title
 * strip, texts and buttons as children and ends in SetSize, which lays them out; a new question
 * runs SetSize again. Mouse events go to the children first, and a press they leave starts a drag
 * of the whole box. A click on no or close comes back through OnButtonClicked and ends in
 * Show(false), which also drops the hot keys.
 */
#include "client/ui/ConfirmDialog.h"

#include <algorithm>

#include "client/ui/Button.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/Image.h"
#include "client/ui/NinePieceFrame.h"
#include "client/ui/OvlUIFactory.h"
#include "client/ui/SkinTexture.h"
#include "client/ui/UiTexts.h"
#include "client/ui/WideText.h"

namespace client {

namespace {

constexpr std::int32_t kYesTextId = 1;
constexpr std::int32_t kNoTextId = 2;
constexpr std::int32_t kSecondLineTextId = 9;

}  // namespace

std::unique_ptr<Button> ConfirmDialog::MakeButton(std::int32_t kind) {
    if (kind != 0 && kind != 1) {
        return nullptr;
    }
    const SkinTexture skin(kUiFactoryTexture);
    if (!skin.Loaded()) {
        return nullptr;
    }
    // The texture holds the two buttons side by side in cells of 90 by 25: yes at x 0, no at x 90.
    // Down each column come normal at y 0, hover at 25 and pressed at 50.
    const std::int32_t x = kind == 0 ? 0 : 90;
    constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
    constexpr std::uint32_t kCaption = 0xFF0B3F60u;
    auto button = std::make_unique<Button>();
    button->SetNormalImage(MakePicture(skin.Handle(), x, 0, 90, 25, kWhite));
    button->SetPressedImage(MakePicture(skin.Handle(), x, 50, 90, 25, kWhite));
    button->SetHoverImage(MakePicture(skin.Handle(), x, 25, 90, 25, kWhite));
    button->SetSize(90, 25);
    button->SetCaption(UiText(kind == 0 ? kYesTextId : kNoTextId));
    button->SetCaptionPlacement(0, 0, kAnchorCentre, kAnchorCentre);
    button->SetCaptionColour(kCaption);
    button->SetPressedCaptionColour(kCaption);
    button->SetHoverCaptionColour(kCaption);
    return button;
}

ConfirmDialog::ConfirmDialog() {
    background_ = OvlUIFactory::MakeEighthHouseFrame(0xFFFFFFFFu);
    AddChild(background_.get());
    titleStrip_ = OvlUIFactory::MakeEighthHouseFrame(0xFF094A87u);
    titleStrip_->SetOffset(4, 4);
    AddChild(titleStrip_.get());
    closeButton_ = OvlUIFactory::MakeChatWindowButton();
    // From here on the parts depend on each other: without a close button there are no texts and
    // no yes button, and without a yes button there is no no button. Any of these pointers may
    // therefore stay null.
    if (closeButton_) {
        closeButton_->SetOffset(4, 4);
        closeButton_->SetHorizontalAnchor(kAnchorFar);
        closeButton_->SetVerticalAnchor(kAnchorNear);
        closeButton_->AddListener(this);
        AddChild(closeButton_.get());

        question_ = std::make_unique<WideText>();
        question_->SetColour(kTextColour);
        question_->SetOffset(8, 4);
        question_->SetText(u"Confirm operation");
        question_->FitHeight();
        AddChild(question_.get());

        secondLine_ = std::make_unique<WideText>();
        secondLine_->SetColour(kTextColour);
        secondLine_->SetText(UiTextW(kSecondLineTextId));
        secondLine_->SetFontForText(0);
        secondLine_->SetOffset(8, QuestionHeight() + 10);
        secondLine_->SetShadow(true);
        secondLine_->FitHeight();
        AddChild(secondLine_.get());

        yesButton_ = MakeButton(0);
    }
    if (yesButton_) {
        yesButton_->SetOffset(4, 4);
        yesButton_->SetVerticalAnchor(kAnchorFar);
        yesButton_->SetHorizontalAnchor(kAnchorNear);
        yesButton_->AddListener(this);
        AddChild(yesButton_.get());
        noButton_ = MakeButton(1);
    }
    if (noButton_) {
        noButton_->SetOffset(4, 4);
        noButton_->SetVerticalAnchor(kAnchorFar);
        noButton_->SetHorizontalAnchor(kAnchorFar);
        noButton_->AddListener(this);
        AddChild(noButton_.get());
    }
    SetSize(kMinimumWidth, 0);
}

ConfirmDialog::~ConfirmDialog() {
    // The hot keys are unbound by button pointer, so this has to happen before the members are
    // destroyed.
    drag_.End(*this);
    UnbindHotKeys();
}

std::int32_t ConfirmDialog::QuestionHeight() const {
    return question_ ? question_->GetHeight() : 0;
}

std::int32_t ConfirmDialog::SecondLineHeight() const {
    return secondLine_ ? secondLine_->GetHeight() : 0;
}

void ConfirmDialog::SetMessage(std::string_view question) {
    if (!question_) {
        return;
    }
    question_->SetFont(0);
    question_->SetTextAnsi(question);
    question_->FitHeight();
    // Width 0 falls back to kMinimumWidth, so a new message also undoes a wider size set earlier.
    SetSize(0, 0);
}

void ConfirmDialog::SetMessageW(std::u16string_view question) {
    if (!question_) {
        return;
    }
    question_->SetText(question);
    question_->SetFontForText(0);
    question_->FitHeight();
    SetSize(0, 0);
}

void ConfirmDialog::AddListener(ButtonListener* listener) {
    // A listener is added to all three buttons or to none.
    if (listener == nullptr || !yesButton_ || !noButton_ || !closeButton_) {
        return;
    }
    yesButton_->AddListener(listener);
    noButton_->AddListener(listener);
    closeButton_->AddListener(listener);
}

void ConfirmDialog::SetSize(std::int32_t width, std::int32_t) {
    // The height argument is ignored. With both texts 12 high the box is 12 + 12 + 41 = 65 high,
    // the title strip 12 + 4 = 16, and the second line runs from 12 + 10 = 22 to 34. The 31 left
    // below it take the 25 high buttons and their offset of 4.
    const std::int32_t height = QuestionHeight() + SecondLineHeight() + 41;
    WidgetContainer::SetSize(std::max(width, kMinimumWidth), height);
    background_->SetSize(GetWidth(), height);
    titleStrip_->SetSize(GetWidth() - 8, QuestionHeight() + 4);
    // The second line follows the question when its font changes height.
    if (secondLine_) {
        secondLine_->SetOffset(8, QuestionHeight() + 10);
    }
}

void ConfirmDialog::SetOpacity(float opacity) {
    for (Widget* part : {static_cast<Widget*>(background_.get()), static_cast<Widget*>(titleStrip_.get()),
                         static_cast<Widget*>(question_.get()), static_cast<Widget*>(secondLine_.get()),
                         static_cast<Widget*>(closeButton_.get()), static_cast<Widget*>(yesButton_.get()),
                         static_cast<Widget*>(noButton_.get())}) {
        if (part != nullptr) {
            part->SetOpacity(opacity);
        }
    }
}

void ConfirmDialog::Show(bool show) {
    // Visibility changes even when no manager lives; only the hot keys need one.
    SetVisible(show);
    ComponentManager* manager = GetComponentManager();
    if (manager == nullptr) {
        return;
    }
    if (show) {
        manager->RegisterHotKey('n', noButton_.get());
        manager->RegisterHotKey('y', yesButton_.get());
    } else {
        UnbindHotKeys();
    }
}

void ConfirmDialog::UnbindHotKeys() {
    if (ComponentManager* manager = GetComponentManager()) {
        manager->UnregisterHotKey('n', noButton_.get());
        manager->UnregisterHotKey('y', yesButton_.get());
    }
}

void ConfirmDialog::OnButtonClicked(Button* button) {
    if (button != nullptr && (button == closeButton_.get() || button == noButton_.get())) {
        // A click on yes leaves the dialog shown, so whoever acts on it also has to hide it. Show
        // is virtual, so an override runs here too.
        Show(false);
    }
}

bool ConfirmDialog::OnLeftButtonDown(MouseEvent event) {
    // A press taken by a child neither raises the dialog nor starts a drag.
    if (WidgetContainer::OnLeftButtonDown(event)) {
        return true;
    }
    if (ComponentManager* manager = GetComponentManager()) {
        manager->QueueBringToFront(this);
    }
    drag_.Begin(*this, event);
    return true;
}

bool ConfirmDialog::OnMouseMoved(MouseEvent event) {
    // The move counts as taken on every path, but the dialog itself moves only during a drag and
    // when no child took the event.
    if (WidgetContainer::OnMouseMoved(event) || !drag_.IsDragging()) {
        return true;
    }
    MoveKeptInside(*this, drag_.Follow(event), ScreenBoundOrNone());
    return true;
}

bool ConfirmDialog::OnLeftButtonUp(MouseEvent event) {
    // The children get the release first, and their answer is kept so that End can stand on the
    // left of the || below, where it cannot be skipped.
    const bool childTook = WidgetContainer::OnLeftButtonUp(event);
    // A release always ends a drag, also over a button (buttons take every release).
    return drag_.End(*this) || childTook;
}

}  // namespace client
