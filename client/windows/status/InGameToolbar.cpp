/*
 * Connects the toolbar window with the host: hooks carry the player's choices out, and Step
 * collects confirmed exits and disconnects. The toolbar does not act on a confirmation itself;
 * AskExit and AskDisconnect put the question, and a later Step turns the answer into a request.
 * The host is kept by pointer and captured by reference in the hooks, so it must outlive the
 * toolbar.
 */
#include "client/windows/status/InGameToolbar.h"

#include <algorithm>

#include "client/ingame/InGameHost.h"
#include "client/ingame/RootWindows.h"
#include "client/ingame/ScreenSize.h"
#include "client/ingame/ToolbarActions.h"
#include "client/ui/ConfirmDialog.h"
#include "client/windows/common/StripLayout.h"
#include "client/windows/status/ToolbarWindow.h"
#include "core/SettingNames.h"
#include "core/SettingsStore.h"

namespace client {

InGameToolbar::InGameToolbar() = default;

InGameToolbar::~InGameToolbar() = default;

void InGameToolbar::Create(InGameHost& host) {
    host_ = &host;
    ToolbarWindow::Hooks hooks;
    hooks.setOnlineStatus = [&host](std::int32_t status) {
        // The actions are looked up on each call, not stored, since they can be null at one time
        // and present at another.
        if (ToolbarActions* actions = host.ToolbarRequests()) {
            actions->SetOnlineStatus(status);
        }
    };
    hooks.showHelpPage = [&host](std::int32_t page) { host.ShowHelpPage(page); };
    hooks.readBubbleHelp = [] {
        const core::SettingsStore* settings = core::TheSettings();
        // With no settings store, bubble help reads as 1, and the write hook below does nothing.
        return settings != nullptr ? settings->ReadLong(core::setting::kBubbleHelpEnable, 0, 1, 1) : 1;
    };
    hooks.writeBubbleHelp = [](std::int32_t value) {
        if (const core::SettingsStore* settings = core::TheSettings()) {
            settings->WriteLong(core::setting::kBubbleHelpEnable, value);
        }
    };
    toolbar_ = std::make_unique<ToolbarWindow>(std::move(hooks));
    toolbar_->SetHorizontalAnchor(kAnchorFar);
    toolbar_->SetVerticalAnchor(kAnchorFar);
    const ToolbarActions* actions = host.ToolbarRequests();
    // Without actions the toolbar starts at index 0.
    toolbar_->SelectedIndex(actions != nullptr ? actions->OnlineStatus() : 0);
    // The chat window takes the strip but for the toolbar's corner.
    const ScreenSize screen = CurrentScreen();
    // The width is capped by the screen, so a screen narrower than kToolbarWidth gets a toolbar
    // exactly as wide as itself.
    toolbar_->SetSize(std::min(kToolbarWidth, screen.width), ChatStripHeight(screen.height));
    AddToRoot(*toolbar_);
}

void InGameToolbar::Save() {
    if (toolbar_) {
        // Bubble help is the one thing stored here; the toolbar's place is set by its anchors and
        // not saved.
        toolbar_->SaveBubbleHelp();
    }
}

void InGameToolbar::Destroy() {
    DestroyInRoot(toolbar_);
}

void InGameToolbar::Drop() {
    toolbar_.reset();
}

void InGameToolbar::ShowInGameUI(bool shown) {
    if (toolbar_) {
        toolbar_->SetShown(shown);
    }
}

void InGameToolbar::OnViewChanged(ViewType view, ViewWindows windows) {
    if (!toolbar_) {
        return;
    }
    toolbar_->SetDetailViewMode(view == kViewDetail);
    // Keep leaves the visibility as it is, so only the detail mode follows the view; any other
    // value but Show hides the toolbar.
    if (windows != ViewWindows::Keep) {
        toolbar_->SetShown(windows == ViewWindows::Show);
    }
}

bool InGameToolbar::HoldsPointer() const {
    if (!toolbar_) {
        return false;
    }
    // The question is modal in effect: only it counts while it is up.
    if (const ConfirmDialog* question = toolbar_->GetDialog(); question != nullptr && question->IsVisible()) {
        // Returned as it stands, even when false: the toolbar behind the question does not count
        // then.
        return question->HoldsPointer();
    }
    return toolbar_->HoldsPointer();
}

void InGameToolbar::Step() {
    ToolbarActions* actions = host_ != nullptr ? host_->ToolbarRequests() : nullptr;
    // Leaving before the Take calls keeps a confirmation from being taken while there is nobody to
    // carry it out.
    if (!toolbar_ || actions == nullptr) {
        return;
    }
    if (toolbar_->TakeDisconnectConfirmed()) {
        actions->RequestDisconnect();
    }
    // Tested separately from the disconnect, so both requests can go out in one step, the
    // disconnect first.
    if (toolbar_->TakeExitConfirmed()) {
        actions->RequestQuit();
    }
}

bool InGameToolbar::AskExit() {
    return toolbar_ && toolbar_->AskExit();
}

bool InGameToolbar::AskDisconnect() {
    return toolbar_ && toolbar_->AskDisconnect();
}

void InGameToolbar::ShowOnlineStatus(std::int32_t status) {
    if (toolbar_) {
        toolbar_->SelectedIndex(status);
    }
}

std::optional<bool> InGameToolbar::BubbleHelpOn() const {
    // An empty result means there is no toolbar to ask, which the caller can tell apart from
    // bubble help being off.
    return toolbar_ ? std::optional<bool>(toolbar_->IsBubbleHelpOn()) : std::nullopt;
}

std::unique_ptr<InGameWindow> MakeInGameToolbar() {
    return std::make_unique<InGameToolbar>();
}

}  // namespace client
