/*
 * Runs a single object finder window through the run state: Create makes it hidden, Toggle shows
 * or hides it, Save stores its place and Destroy or Drop ends it. finder_ stays null when the
 * window could not be made, and the other methods then do nothing or report nothing.
 */
#include "client/windows/status/InGameObjectFinder.h"

#include "client/ingame/RootWindows.h"
#include "client/windows/status/ObjectFinderWindow.h"

namespace client {

InGameObjectFinder::InGameObjectFinder() = default;

InGameObjectFinder::~InGameObjectFinder() = default;

void InGameObjectFinder::Create(InGameHost& host) {
    finder_ = std::make_unique<ObjectFinderWindow>(host);
    // Checked before AddToRoot, so an incomplete finder is never added and can simply be released.
    if (!finder_->Created()) {
        finder_.reset();
        return;
    }
    finder_->SetVisible(false);
    AddToRoot(*finder_);
    finder_->LoadPosition();
}

void InGameObjectFinder::Save() {
    if (finder_) {
        finder_->SavePosition();
    }
}

void InGameObjectFinder::Destroy() {
    DestroyInRoot(finder_);
}

void InGameObjectFinder::Drop() {
    finder_.reset();
}

bool InGameObjectFinder::HoldsPointer() const {
    return client::HoldsPointer(finder_.get());
}

std::optional<std::int32_t> InGameObjectFinder::ContextHelpPage() const {
    if (finder_ && finder_->IsVisible()) {
        return ObjectFinderWindow::kHelpPage;
    }
    return std::nullopt;
}

void InGameObjectFinder::OnViewDrawn() {
    if (finder_) {
        finder_->RefreshPendingNames();
    }
}

void InGameObjectFinder::OnResetPositions() {
    if (finder_) {
        finder_->ResetPosition();
    }
}

void InGameObjectFinder::Toggle() {
    if (finder_) {
        // Uses the window's own Show rather than SetVisible, which Create uses only for the hidden
        // start.
        finder_->Show(!finder_->IsVisible());
    }
}

std::unique_ptr<InGameWindow> MakeInGameObjectFinder() {
    return std::make_unique<InGameObjectFinder>();
}

}  // namespace client
