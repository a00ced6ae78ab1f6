/*
 * Owns two search windows for the length of the run state and passes session events on to them.
 * Create builds both hidden and gives the player finder the names already known; later names, list
 * changes and search answers go to that same window. The object finder can be absent even after
 * Create, and both are null before Create and after Drop, so the event methods test for null
 * first. Save writes through the live windows and does nothing once they are gone, so it has to
 * run before they are destroyed.
 */
#include "client/windows/status/InGameFinders.h"

#include <cstdio>
#include <string>

#include "client/ingame/InGameHost.h"
#include "client/ingame/RootWindows.h"
#include "client/ui/ComponentManager.h"
#include "client/windows/status/ObjectFinderWindow.h"
#include "client/windows/status/PlayerFinderWindow.h"
#include "client/world/ClientTheatre.h"

namespace client {
namespace {

constexpr std::int32_t kResultIllegal = 1;
constexpr std::int32_t kResultMatch = 2;

}  // namespace

InGameFinders::InGameFinders() = default;

// Defined here because the unique_ptr members need the full window types to delete them, and the
// header only declares those types.
InGameFinders::~InGameFinders() = default;

void InGameFinders::Create(InGameHost& host) {
    objectFinder_ = std::make_unique<ObjectFinderWindow>(host);
    // A finder that was only partly made is discarded before it reaches the root, so the other
    // methods meet either a whole window or null.
    if (objectFinder_->Created()) {
        objectFinder_->SetVisible(false);
        AddToRoot(*objectFinder_);
        objectFinder_->LoadPosition();
    } else {
        objectFinder_.reset();
    }
    playerFinder_ = std::make_unique<PlayerFinderWindow>(host);
    playerFinder_->SetVisible(false);
    AddToRoot(*playerFinder_);
    playerFinder_->LoadPosition();
    // The names the world learnt before the run state began.
    if (ClientTheatre* theatre = host.Theatre()) {
        // PlayerNamed ignores names while the window is null, so those that came before Create
        // have to be fetched here or the finder would miss them.
        theatre->ForEachNamedPlayer([this, theatre](std::int32_t player, std::int32_t) {
            char name[64] = "";
            if (theatre->GetPlayerName(player, name, sizeof name)) {
                playerFinder_->SetPlayerName(player, name);
            }
            return true;
        });
    }
}

void InGameFinders::Save() {
    if (objectFinder_) {
        objectFinder_->SavePosition();
    }
    if (playerFinder_) {
        playerFinder_->SavePosition();
    }
}

void InGameFinders::Destroy() {
    DestroyInRoot(objectFinder_);
    DestroyInRoot(playerFinder_);
}

void InGameFinders::Drop() {
    // Releases the windows directly, without going through DestroyInRoot as Destroy does.
    objectFinder_.reset();
    playerFinder_.reset();
}

bool InGameFinders::HoldsPointer() const {
    // The client:: prefix is needed to reach the free function, which the member of the same name
    // would otherwise hide.
    return client::HoldsPointer(objectFinder_.get()) || client::HoldsPointer(playerFinder_.get());
}

// Returns true only when the window took the answer; one for the other kind of search leaves it
// untouched. By number, player 12 with status 1 gives "Player 12 does not exist" and selects -1,
// while any other status gives "12: " and the name.
bool InGameFinders::OnPlayerSearchAnswer(bool byNumber, std::int32_t player, std::int32_t status,
                                         std::string_view name) {
    if (!playerFinder_) {
        return false;
    }
    const long number = player;
    // A string_view need not end in a zero, which the %s below relies on, hence the copy.
    const std::string named(name);
    char line[320];
    if (byNumber) {
        if (playerFinder_->SearchKind() != PlayerFinderWindow::kSearchByNumber) {
            return false;
        }
        if (status == kResultIllegal) {
            std::snprintf(line, sizeof line, "Player %-ld does not exist", number);
            playerFinder_->ShowPlayer(-1, line);
        } else {
            std::snprintf(line, sizeof line, "%-ld: %s", number, named.c_str());
            playerFinder_->ShowPlayer(player, line);
        }
        return true;
    }
    if (playerFinder_->SearchKind() != PlayerFinderWindow::kSearchByName) {
        return false;
    }
    // By name the test is the other way round: only status 2 counts as found, and every other
    // value, 1 included, reports a failure.
    if (status == kResultMatch) {
        std::snprintf(line, sizeof line, "%-ld: %s", number, named.c_str());
        playerFinder_->ShowPlayer(player, line);
    } else {
        // The search text is cut to 64 characters; with the 43 of the fixed wording the line is at
        // most 107 long and fits the buffer.
        std::snprintf(line, sizeof line, "Could not find an empire name containing '%s'",
                      playerFinder_->GetSearchText().substr(0, 64).c_str());
        playerFinder_->ShowPlayer(-1, line);
    }
    return true;
}

void InGameFinders::OnPlayerListsChanged() {
    if (playerFinder_) {
        playerFinder_->UpdateInfoLines();
    }
}

void InGameFinders::OnViewDrawn() {
    if (objectFinder_) {
        objectFinder_->RefreshPendingNames();
    }
}

std::optional<std::int32_t> InGameFinders::ContextHelpPage() const {
    if (playerFinder_ && playerFinder_->IsVisible()) {
        return PlayerFinderWindow::kHelpPage;
    }
    if (objectFinder_ && objectFinder_->IsVisible()) {
        return ObjectFinderWindow::kHelpPage;
    }
    return std::nullopt;
}

void InGameFinders::ToggleObjectFinder() {
    if (objectFinder_) {
        objectFinder_->Show(!objectFinder_->IsVisible());
    }
}

void InGameFinders::TogglePlayerFinder() {
    if (!playerFinder_) {
        return;
    }
    playerFinder_->SetVisible(!playerFinder_->IsVisible());
    ComponentManager* manager = GetComponentManager();
    // Visibility is read after the flip, so the window is raised only when this call has just
    // shown it.
    if (manager != nullptr && playerFinder_->IsVisible()) {
        manager->QueueBringToFront(playerFinder_.get());
    }
}

void InGameFinders::OnResetPositions() {
    if (playerFinder_) {
        playerFinder_->ResetPosition();
    }
    if (objectFinder_) {
        objectFinder_->ResetPosition();
    }
}

void InGameFinders::PlayerNamed(std::int32_t player, std::string_view name) {
    if (playerFinder_) {
        playerFinder_->SetPlayerName(player, name);
    }
}

std::unique_ptr<InGameWindow> MakeInGameFinders() {
    return std::make_unique<InGameFinders>();
}

}  // namespace client
