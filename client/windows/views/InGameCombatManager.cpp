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
    away_ = AwayWhileHidden{};
    host_ = &host;
    const PlayerAccount account = host.Account();
    window_ = std::make_unique<CombatManager>(core::TheSettings(), account.customer, account.player,
                                              account.server);
    window_->SetSession(this);
    window_->SetVisible(false);
    AddToRoot(*window_);
    // Local databases discarded for another game: nothing stored per player belongs to this one.
    const ClientTheatre* theatre = host.Theatre();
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
    return client::HoldsPointer(window_.get());
}

void InGameCombatManager::OnViewChanged(ViewType, ViewWindows windows) {
    away_.OnViewChanged(window_.get(), windows);
}

std::optional<std::int32_t> InGameCombatManager::ContextHelpPage() const {
    return HoldsPointer() ? std::optional<std::int32_t>(helppage::kCombatManager) : std::nullopt;
}

std::optional<std::int32_t> InGameCombatManager::ShownHelpPage() const {
    return IsShown() ? std::optional<std::int32_t>(helppage::kCombatManager) : std::nullopt;
}

void InGameCombatManager::Update() {
    if (!window_ || host_ == nullptr) {
        return;
    }
    CombatWorldView world;
    world.detailView = host_->CurrentView() == kViewDetail;
    if (const ClientTheatre* theatre = host_->Theatre()) {
        world.census = &theatre->Census();
    }
    world.loaded = host_->WorldLoaded(world.loadPercent);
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

SelectionSet* InGameCombatManager::Selection() {
    return host_ != nullptr ? host_->SelectionGroups() : nullptr;
}

bool InGameCombatManager::SelectionGroupCommand(std::int32_t command) {
    return host_ != nullptr && host_->SelectionGroupCommand(command);
}

bool InGameCombatManager::GoToObject(AgentId agent) {
    return host_ != nullptr && host_->GoToObject(agent, false);
}

bool InGameCombatManager::DetailViewCameraPoint(TheatrePosition& position, Vector3& lookAt) {
    return host_ != nullptr && host_->DetailViewCameraPoint(position, lookAt);
}

bool InGameCombatManager::CameraToPoint(const TheatrePosition& position, const Vector3& lookAt) {
    return host_ != nullptr && host_->CameraToPoint(position, lookAt);
}

bool InGameCombatManager::SquareRequested(std::int32_t squareX, std::int32_t squareY) const {
    const ClientTheatre* theatre = host_ != nullptr ? host_->Theatre() : nullptr;
    return theatre != nullptr && theatre->SquareFlagByIndex(theatre->SquareIndex(squareX, squareY)) != 0;
}

std::unique_ptr<InGameWindow> MakeInGameCombatManager() {
    return std::make_unique<InGameCombatManager>();
}

}  // namespace client
