#include "client/windows/status/InGameStatusDisplay.h"

#include "client/ingame/InGameHost.h"
#include "client/ingame/RootWindows.h"
#include "client/windows/status/StatusDisplay.h"
#include "client/windows/status/StatusFigures.h"

namespace client {

InGameStatusDisplay::InGameStatusDisplay() = default;

InGameStatusDisplay::~InGameStatusDisplay() = default;

void InGameStatusDisplay::Create(InGameHost& host) {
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

void InGameStatusDisplay::OnViewChanged(ViewType view, ViewWindows windows) {
    if (!display_) {
        return;
    }
    // The Eighth House view keeps only the top bar.
    display_->SetSize(StatusDisplay::kWidth,
                      view == kViewEighthHouse ? StatusDisplay::kTopBarHeight : StatusDisplay::kHeight);
    // Every change puts the overlay away; only a view that shows the interface brings it back.
    display_->SetShown(windows == ViewWindows::Show);
}

bool InGameStatusDisplay::HoldsPointer() const {
    return display_ && display_->HoldsPointer();
}

std::optional<std::int32_t> InGameStatusDisplay::ContextHelpPage() const {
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

void InGameStatusDisplay::OnStatusFigures(StatusFigures& figures) {
    if (!display_) {
        return;
    }
    display_->SetMode(figures.mode, interfaceHidden_);
    display_->UpdateScores(figures.scoresReceived, figures.scores, figures.aboveName, figures.belowName);
    display_->UpdateEmpire(figures.empire);
    figures.sessionAction = display_->UpdateSession(figures.session);
    figures.viewButtons = {display_->TakeButton1(), display_->TakeButton2(), display_->TakeButton3(),
                           display_->TakeButton4()};
}

std::unique_ptr<InGameWindow> MakeInGameStatusDisplay() {
    return std::make_unique<InGameStatusDisplay>();
}

}  // namespace client
