/*
 * Drives the status overlay: its visibility, its height for the current view, and the exchange of
 * figures and button presses with the session. Visibility comes from two sides, ShowInGameUI and
 * OnViewChanged, and the later call wins. interfaceHidden_ records only what ShowInGameUI last
 * asked for and is handed to the overlay's mode each time a view is drawn. OnStatusFigures works
 * both ways, showing new values and returning the player's requests.
 */
#include "client/windows/status/InGameStatusDisplay.h"

#include "client/ingame/InGameHost.h"
#include "client/ingame/RootWindows.h"
#include "client/ingame/StatusActions.h"
#include "client/windows/status/StatusDisplay.h"
#include "client/windows/status/StatusFigures.h"

namespace client {

InGameStatusDisplay::InGameStatusDisplay() = default;

InGameStatusDisplay::~InGameStatusDisplay() = default;

void InGameStatusDisplay::Create(InGameHost& host) {
    // Cleared for each run state so that a hidden interface from the previous one does not carry
    // over. The overlay itself still starts hidden below.
    interfaceHidden_ = false;
    display_ = std::make_unique<StatusDisplay>(host.StatusDisplayActions());
    display_->SetSize(StatusDisplay::kWidth, StatusDisplay::kHeight);
    display_->SetHorizontalAnchor(kAnchorFar);
    display_->SetOffset(0, 0);
    display_->SetShown(false);
    AddToRoot(*display_);
    display_->LoadPositions();
}

void InGameStatusDisplay::Save() {
    if (display_) {
        display_->SavePositions();
    }
}

void InGameStatusDisplay::Destroy() {
    DestroyInRoot(display_);
}

void InGameStatusDisplay::Drop() {
    display_.reset();
}

void InGameStatusDisplay::ShowInGameUI(bool shown) {
    interfaceHidden_ = !shown;
    if (display_) {
        display_->SetShown(shown);
    }
}

// Reads display_ without a null test, so callers must check it first.
void InGameStatusDisplay::FitToView(ViewType view) {
    const std::int32_t height =
        view == kViewEighthHouse ? StatusDisplay::kTopBarHeight : StatusDisplay::kHeight;
    // Runs for every drawn view, so the size is set only when the height really differs.
    if (display_->GetHeight() != height) {
        display_->SetSize(StatusDisplay::kWidth, height);
    }
}

void InGameStatusDisplay::OnViewChanged(ViewType view, ViewWindows windows) {
    if (!display_) {
        return;
    }
    FitToView(view);
    // Every change puts the overlay away; only a view that shows the interface brings it back.
    display_->SetShown(windows == ViewWindows::Show);
}

bool InGameStatusDisplay::HoldsPointer() const {
    return display_ && display_->HoldsPointer();
}

std::optional<std::int32_t> InGameStatusDisplay::ContextHelpPage() const {
    // Page 0 means nothing with help is under the pointer, and becomes an empty result.
    if (display_ && display_->GetHoveredHelpPage() != 0) {
        return display_->GetHoveredHelpPage();
    }
    return std::nullopt;
}

void InGameStatusDisplay::OnEventNotice() {
    if (display_) {
        display_->FlashMessagesButton();
    }
}

void InGameStatusDisplay::OnResetPositions() {
    if (display_) {
        display_->ResetPositions();
    }
}

void InGameStatusDisplay::OnViewDrawn() {
    StatusActions* actions = display_ ? display_->Actions() : nullptr;
    if (actions == nullptr) {
        return;
    }
    // The view is asked for afresh here, so the height is right even if no OnViewChanged came
    // first.
    FitToView(actions->Core().CurrentView());
    display_->SetMode(actions->OverlayMode(), interfaceHidden_);
}

void InGameStatusDisplay::OnStatusFigures(StatusFigures& figures) {
    if (!display_) {
        return;
    }
    display_->UpdateScores(figures.scoresReceived, figures.scores, figures.aboveName, figures.belowName);
    // UpdateSession both shows the session figures and returns the player's request, which is
    // passed on at once whatever its value. With no actions it goes no further.
    const std::int32_t request = display_->UpdateSession(figures.session);
    if (StatusActions* actions = display_->Actions()) {
        actions->SessionRequest(request);
    }
    display_->UpdateEmpire(figures.empire);
    // The caller finds the four button results in the same structure it passed in; when there is
    // no overlay, viewButtons is left as it was.
    figures.viewButtons = {display_->TakeButton1(), display_->TakeButton2(), display_->TakeButton3(),
                           display_->TakeButton4()};
}

std::unique_ptr<InGameWindow> MakeInGameStatusDisplay() {
    return std::make_unique<InGameStatusDisplay>();
}

}  // namespace client
