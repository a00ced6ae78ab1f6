/*
 * Owns the combat manager window during a game and feeds it from the host. Create binds it to the
 * player's account and the combat session, and Update then hands it a fresh picture of the world
 * each time. Destroy and Drop clear both the window and the host pointer, after which the other
 * calls do nothing or report nothing shown.
 */
#include "client/windows/views/InGameCombatManager.h"

#include <chrono>

#include "client/ingame/InGameHost.h"
#include "client/ingame/RootWindows.h"
#include "client/ui/HelpPageIds.h"
#include "client/windows/views/CombatManager.h"
#include "client/world/ClientTheatre.h"
#include "core/SettingsStore.h"
#include "platform/base/Clock.h"

namespace client {

InGameCombatManager::InGameCombatManager() = default;

InGameCombatManager::~InGameCombatManager() = default;

void InGameCombatManager::Create(InGameHost& host) {
    host_ = &host;
    const PlayerAccount account = host.Account();
    window_ = std::make_unique<CombatManager>(core::TheSettings(), account.customer, account.player,
                                              account.server);
    window_->SetSession(host.CombatRequests());
    window_->SetVisible(false);
    AddToRoot(*window_);
    // Local databases discarded for another game: nothing stored per player belongs to this one.
    const ClientTheatre* theatre = host.Theatre();
    // Without a theatre the flag is false, so the settings are loaded as for an unchanged
    // database.
    window_->LoadSettings(theatre != nullptr && theatre->DatabaseReset());
}

void InGameCombatManager::Save() {
    SaveSettings();
}

void InGameCombatManager::Destroy() {
    DestroyInRoot(window_);
    host_ = nullptr;
}

void InGameCombatManager::Drop() {
    window_.reset();
    host_ = nullptr;
}

bool InGameCombatManager::HoldsPointer() const {
    // The qualifier is needed because this member hides the free function of the same name.
    return client::HoldsPointer(window_.get());
}

std::optional<std::int32_t> InGameCombatManager::ContextHelpPage() const {
    return IsShown() ? std::optional<std::int32_t>(helppage::kCombatManager) : std::nullopt;
}

void InGameCombatManager::Update() {
    if (!window_ || host_ == nullptr) {
        return;
    }
    // The view is built anew on each call, so nothing lingers from the last one; without a theatre
    // or combat session the matching fields keep their defaults. A hidden window is updated as
    // well.
    CombatWorldView world;
    world.detailView = host_->CurrentView() == kViewDetail;
    if (const ClientTheatre* theatre = host_->Theatre()) {
        world.census = &theatre->Census();
    }
    if (const CombatSession* combat = host_->CombatRequests()) {
        // The call also receives loadPercent to fill in, next to the result it returns.
        world.loaded = combat->WorldLoaded(world.loadPercent);
    }
    world.now =
        std::chrono::duration_cast<std::chrono::seconds>(platform::clock().WallClock().time_since_epoch())
            .count();
    window_->Update(world);
}

void InGameCombatManager::SetScoreBlock(std::span<const std::uint8_t> block) {
    if (window_) {
        window_->SetFigures(block);
    }
}

// Shared by Save and the periodic autosave, so it must leave the window usable.
void InGameCombatManager::SaveSettings() {
    if (window_) {
        window_->SaveSettings();
    }
}

void InGameCombatManager::Show() {
    if (window_) {
        window_->SetVisible(true);
        window_->BringToFront();
    }
}

bool InGameCombatManager::IsShown() const {
    return window_ && window_->IsVisible();
}

std::unique_ptr<InGameWindow> MakeInGameCombatManager() {
    return std::make_unique<InGameCombatManager>();
}

}  // namespace client
