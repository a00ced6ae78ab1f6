/*
 * Runs a small panel with a help button, a disconnect button, an online status selector and a
 * bubble help tick box, and asks for confirmation before a disconnect or an exit. Outside effects
 * go through the hooks given to the constructor. Both questions share one dialog: Ask notes in
 * pending_ which one is open, and a click on Yes in OnButtonClicked turns that into one of two
 * confirmed flags. The dialog is a child of the component manager, not of the panel, so it is
 * placed against the whole screen. Draw also ends the tick box's timed flash.
 */
#include "client/windows/status/ToolbarWindow.h"

#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/CheckBox.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/ConfirmDialog.h"
#include "client/ui/HelpPageIds.h"
#include "client/ui/Image.h"
#include "client/ui/NinePieceFrame.h"
#include "client/ui/OvlUIFactory.h"
#include "client/ui/SkinTexture.h"
#include "client/ui/UiTexts.h"
#include "client/windows/status/OnlineStatusSelector.h"

namespace client {
namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr const char* kToolbarTexture = kChatPanelTexture;
constexpr const char* kBubbleTip =
    "If bubble help is on, then moving your pointer over vehicles and buildings shows help";
constexpr std::int32_t kHelpPage = helppage::kStartPage;

constexpr const PieceRects& kToolbarPieces = kChatPanelPieces;

void Anchor(Widget& widget, std::int32_t horizontal, std::int32_t vertical, std::int32_t x, std::int32_t y) {
    widget.SetHorizontalAnchor(horizontal);
    widget.SetVerticalAnchor(vertical);
    widget.SetOffset(x, y);
}

}  // namespace

// Normal and hover pictures share the column sourceX, while the pressed one has its own column and
// row. The help button, for example, takes its pictures at x 126 from rows 103 (normal), 127
// (hover) and 151 (pressed), each 90 by 23. The panel becomes the listener here, so every button
// made this way reports to OnButtonClicked.
std::unique_ptr<Button> ToolbarWindow::MakeToolButton(std::int32_t sourceX, std::int32_t normalY,
                                                      std::int32_t pressedX, std::int32_t pressedY,
                                                      std::int32_t hoverY, std::int32_t height) {
    const SkinTexture skin(kUiTexture);
    auto button = std::make_unique<Button>();
    button->SetNormalImage(MakePicture(skin.Handle(), sourceX, normalY, 90, height, kWhite));
    button->SetPressedImage(MakePicture(skin.Handle(), pressedX, pressedY, 90, height, kWhite));
    button->SetHoverImage(MakePicture(skin.Handle(), sourceX, hoverY, 90, height, kWhite));
    button->SetSize(90, height);
    button->SetCaptionColour(kWhite);
    button->SetPressedCaptionColour(kWhite);
    button->SetHoverCaptionColour(kWhite);
    button->AddListener(this);
    return button;
}

// The argument is moved from at once, so the body must read hooks_ and not hooks.
ToolbarWindow::ToolbarWindow(Hooks hooks) : hooks_(std::move(hooks)) {
    ComponentManager* manager = GetComponentManager();
    dialog_ = std::make_unique<ConfirmDialog>();
    dialog_->SetMessage(UiText(kDisconnectQuestion));
    dialog_->Show(false);
    dialog_->AddListener(this);
    if (manager != nullptr) {
        dialog_->SetOffset(manager->GetWidth() / 2 - dialog_->GetWidth() / 2,
                           manager->GetHeight() / 2 - dialog_->GetHeight() / 2);
        manager->AddChild(dialog_.get());
    }

    frame_ = std::make_unique<NinePieceFrame>();
    {
        const SkinTexture skin(kToolbarTexture);
        // Without the texture the frame gets no pieces, but it is still added because SetSize uses
        // it unconditionally.
        if (skin.Loaded()) {
            SetPieces(*frame_, skin.Handle(), kToolbarPieces, kWhite);
        }
    }
    AddChild(frame_.get());

    help_ = MakeToolButton(126, 103, 126, 151, 127, 23);
    Anchor(*help_, kAnchorFar, kAnchorFar, 2, 30);
    help_->SetCaptionW(UiTextW(298));
    help_->SetCaptionPlacement(29, 0, kAnchorNear, kAnchorCentre);
    AddChild(help_.get());

    disconnect_ = MakeToolButton(136, 198, 66, 71, 224, 25);
    Anchor(*disconnect_, kAnchorFar, kAnchorFar, 2, 2);
    disconnect_->SetToolTipText(UiText(849));
    disconnect_->SetCaptionW(UiTextW(299));
    disconnect_->SetCaptionPlacement(12, 0, kAnchorNear, kAnchorCentre);
    AddChild(disconnect_.get());

    selector_ = std::make_unique<OnlineStatusSelector>(hooks_.setOnlineStatus);
    Anchor(*selector_, kAnchorFar, kAnchorNear, 2, 2);
    AddChild(selector_.get());

    // The bubble help row is placed from the help button's height: 23 gives offsets of 55, 57 and
    // 59 for picture, box and label. All three start hidden until SetDetailViewMode shows them.
    const std::int32_t helpHeight = help_->GetHeight();
    {
        const SkinTexture skin(kChatWindowButtonTexture);
        bubblePicture_ = MakePicture(skin.Handle(), 0, 135, 90, 17, kWhite);
    }
    Anchor(*bubblePicture_, kAnchorNear, kAnchorFar, 2, helpHeight + 32);
    bubblePicture_->SetToolTipText(kBubbleTip);
    bubblePicture_->SetVisible(false);
    AddChild(bubblePicture_.get());
    bubbleBox_ = OvlUIFactory::MakeChatCheckBox();
    Anchor(*bubbleBox_, kAnchorNear, kAnchorFar, 7, helpHeight + 34);
    bubbleBox_->SetToolTipText(kBubbleTip);
    // With no read hook the value is 1, so bubble help starts on; any stored value other than 1
    // starts it off.
    const std::int32_t stored = hooks_.readBubbleHelp ? hooks_.readBubbleHelp() : 1;
    bubbleBox_->SetChecked(stored == 1 ? 0 : 1);  // ticked is state 0
    bubbleBox_->SetVisible(false);
    AddChild(bubbleBox_.get());
    bubbleLabel_ = std::make_unique<AnsiText>();
    bubbleLabel_->SetText("Bubble help");
    bubbleLabel_->SetColour(0xFF00C6FFu);
    bubbleLabel_->SetShadow(true);
    bubbleLabel_->FitHeight();
    Anchor(*bubbleLabel_, kAnchorNear, kAnchorFar, bubbleBox_->GetWidth() + 7 + 4, helpHeight + 36);
    bubbleLabel_->SetToolTipText(kBubbleTip);
    bubbleLabel_->SetVisible(false);
    AddChild(bubbleLabel_.get());
}

ToolbarWindow::~ToolbarWindow() {
    // Saving reads the tick box, so it has to happen here, before the members are destroyed.
    SaveBubbleHelp();
    ComponentManager* manager = GetComponentManager();
    if (manager != nullptr) {
        manager->UnregisterHotKey('d', disconnect_.get());
    }
}

void ToolbarWindow::SaveBubbleHelp() const {
    if (hooks_.writeBubbleHelp) {
        hooks_.writeBubbleHelp(IsBubbleHelpOn() ? 1 : 0);
    }
}

void ToolbarWindow::SelectedIndex(std::int32_t index) {
    selector_->SetSelected(index);
}

// The hot key 'd' is bound to the disconnect button only while the panel is shown.
void ToolbarWindow::SetShown(bool shown) {
    shown_ = shown;
    SetVisible(shown);
    if (ComponentManager* manager = GetComponentManager()) {
        if (shown) {
            manager->RegisterHotKey('d', disconnect_.get());
        } else {
            manager->UnregisterHotKey('d', disconnect_.get());
        }
    }
}

void ToolbarWindow::SetDetailViewMode(bool detailView) {
    bubblePicture_->SetVisible(detailView);
    bubbleLabel_->SetVisible(detailView);
    bubbleBox_->SetVisible(detailView);
    bubbleBox_->SetEnabled(detailView);
    // Only bubble help that is on gets the flash. Calling again restarts the time, and Draw
    // switches the flash off.
    if (detailView && IsBubbleHelpOn()) {
        bubbleBox_->SetFlashing(true);
        flashStopwatch_.Restart();
    }
}

bool ToolbarWindow::Ask(std::int32_t question, std::int32_t textId) {
    if (!dialog_) {
        return false;
    }
    // Only a hidden dialog is centred again, so one already open stays where it is. The text and
    // pending_ are replaced either way: asking to exit over an open disconnect question makes Yes
    // confirm the exit alone.
    if (!dialog_->IsVisible()) {
        if (ComponentManager* manager = GetComponentManager()) {
            dialog_->SetOffset(manager->GetWidth() / 2 - dialog_->GetWidth() / 2,
                               manager->GetHeight() / 2 - dialog_->GetHeight() / 2);
        }
    }
    dialog_->SetMessage(UiText(textId));
    dialog_->Show(true);
    if (ComponentManager* manager = GetComponentManager()) {
        manager->BringToFront(dialog_.get());
    }
    pending_ = question;
    return true;
}

bool ToolbarWindow::AskDisconnect() {
    // Drops an earlier Yes to the other question, so it cannot stand beside this one; AskExit does
    // the reverse.
    exitConfirmed_ = false;
    return Ask(1, kDisconnectQuestion);
}

bool ToolbarWindow::AskExit() {
    disconnectConfirmed_ = false;
    return Ask(2, kExitQuestion);
}

bool ToolbarWindow::IsBubbleHelpOn() const {
    // State 0 means on, the reverse of the stored value, where 1 means on. Without a box the
    // answer is off.
    return bubbleBox_ && bubbleBox_->IsChecked() == 0;
}

bool ToolbarWindow::HoldsPointer() const {
    // A hidden panel gives false even when the pointer is over the dialog.
    return IsVisible() && (IsPointerInside() || (dialog_ && dialog_->IsPointerInside()));
}

void ToolbarWindow::SetSize(std::int32_t width, std::int32_t height) {
    WidgetContainer::SetSize(width, height);
    frame_->SetSize(width, height);
}

void ToolbarWindow::Draw(ClipRect clip) {
    if (!IsVisible()) {
        return;
    }
    WidgetContainer::Draw(clip);
    // Checked only on frames where the panel is drawn, so the flash ends on the first such frame
    // after kFlashSeconds. Stopping the watch keeps this from running again until the next
    // restart.
    if (flashStopwatch_.IsRunning() && flashStopwatch_.Seconds() > kFlashSeconds) {
        bubbleBox_->SetFlashing(false);
        flashStopwatch_.Stop();
    }
}

void ToolbarWindow::OnButtonClicked(Button* button) {
    if (button == disconnect_.get()) {
        AskDisconnect();
    } else if (button == help_.get()) {
        if (hooks_.showHelpPage) {
            hooks_.showHelpPage(kHelpPage);
        }
    } else if (dialog_ && button == dialog_->GetYesButton()) {
        dialog_->Show(false);
        // Both flags are assigned from pending_, so at most one is true afterwards: 1 gives a
        // confirmed disconnect, 2 a confirmed exit.
        disconnectConfirmed_ = pending_ == 1;
        exitConfirmed_ = pending_ == 2;
    }
}

}  // namespace client
