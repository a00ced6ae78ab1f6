/*
 * Keeps the helper character's window for the run state and passes steps and spoken lines to it.
 * The window may be absent for the whole run state, so each use tolerates null, and Say reports
 * whether there was a window to speak.
 */
#include "client/windows/status/InGameMascot.h"

#include "client/ingame/RootWindows.h"
#include "client/windows/status/MascotWindow.h"

namespace client {

InGameMascot::InGameMascot() = default;

InGameMascot::~InGameMascot() = default;

void InGameMascot::Create(InGameHost&) {
    auto window = std::make_unique<MascotWindow>();
    // Tested while the window is still a local: an unbuilt one is destroyed on return and window_
    // is not touched.
    if (!window->IsBuilt()) {
        return;
    }
    window_ = std::move(window);
    AddToRoot(*window_);
    window_->LoadPosition();
    window_->SetShown(true);
}

void InGameMascot::Save() {
    if (window_) {
        window_->SavePosition();
    }
}

void InGameMascot::Destroy() {
    DestroyInRoot(window_);
}

void InGameMascot::Drop() {
    window_.reset();
}

bool InGameMascot::HoldsPointer() const {
    return client::HoldsPointer(window_.get());
}

void InGameMascot::Step() {
    if (window_) {
        window_->Step();
    }
}

bool InGameMascot::Say(std::u16string_view text) {
    if (!window_) {
        return false;
    }
    window_->Say(text);
    return true;
}

std::unique_ptr<InGameWindow> MakeInGameMascot() {
    return std::make_unique<InGameMascot>();
}

}  // namespace client
