/*
 * Keeps one settings window for the run state, built hidden from the actions the host supplies.
 * Open fills it from the session and brings it forward, and Step keeps its options in line
 * afterwards. IsShown combines the null test with the visibility test, so the help page is offered
 * only for a window that exists and is visible.
 */
#include "client/windows/status/InGameSettingsWindow.h"

#include "client/ingame/InGameHost.h"
#include "client/ingame/RootWindows.h"
#include "client/ui/ComponentManager.h"
#include "client/windows/status/ClientSettingsWindow.h"

namespace client {

InGameSettingsWindow::InGameSettingsWindow() = default;

InGameSettingsWindow::~InGameSettingsWindow() = default;

void InGameSettingsWindow::Create(InGameHost& host) {
    window_ = std::make_unique<ClientSettingsWindow>(host.SettingsWindowActions());
    window_->SetSize(ClientSettingsWindow::kWidth, ClientSettingsWindow::kHeight);
    window_->SetVisible(false);
    AddToRoot(*window_);
    window_->LoadPosition();
}

void InGameSettingsWindow::Save() {
    if (window_) {
        window_->SavePosition();
    }
}

void InGameSettingsWindow::Destroy() {
    DestroyInRoot(window_);
}

void InGameSettingsWindow::Drop() {
    window_.reset();
}

bool InGameSettingsWindow::HoldsPointer() const {
    return client::HoldsPointer(window_.get());
}

std::optional<std::int32_t> InGameSettingsWindow::ContextHelpPage() const {
    return IsShown() ? std::optional<std::int32_t>(ClientSettingsWindow::kHelpPage) : std::nullopt;
}

void InGameSettingsWindow::Step() {
    if (window_) {
        // Called on every step while the window exists, with no test here for whether it is
        // visible.
        window_->SyncOptions();
    }
}

bool InGameSettingsWindow::Open() {
    // An open window is left alone, so a second request neither refills it nor raises it.
    if (!window_ || window_->IsVisible()) {
        return false;
    }
    window_->Refresh();
    // Raising is optional: without a component manager the window is still refreshed and true is
    // returned.
    if (ComponentManager* manager = GetComponentManager()) {
        manager->QueueBringToFront(window_.get());
    }
    return true;
}

bool InGameSettingsWindow::IsShown() const {
    return window_ && window_->IsVisible();
}

std::unique_ptr<InGameWindow> MakeInGameSettingsWindow() {
    return std::make_unique<InGameSettingsWindow>();
}

}  // namespace client
