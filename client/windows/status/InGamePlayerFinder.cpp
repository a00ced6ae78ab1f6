/*
 * Runs the player finder window through the run state and turns the server's search answers into
 * its result line. Create makes the window hidden and loads the names known so far; OnPlayerNamed
 * adds the later ones. A search answer is accepted only while the window is set to the same kind
 * of search, and the return value tells the caller whether it was. Without a window, events are
 * ignored and answers refused.
 */
#include "client/windows/status/InGamePlayerFinder.h"

#include <cstdio>
#include <string>

#include "client/ingame/InGameHost.h"
#include "client/ingame/RootWindows.h"
#include "client/ui/ComponentManager.h"
#include "client/windows/status/PlayerFinderWindow.h"
#include "client/world/ClientTheatre.h"

namespace client {
namespace {

constexpr std::int32_t kResultIllegal = 1;
constexpr std::int32_t kResultMatch = 2;

}  // namespace

InGamePlayerFinder::InGamePlayerFinder() = default;

// The window type is complete only in this file, and deleting through unique_ptr requires that.
InGamePlayerFinder::~InGamePlayerFinder() = default;

void InGamePlayerFinder::Create(InGameHost& host) {
    finder_ = std::make_unique<PlayerFinderWindow>(host);
    finder_->SetVisible(false);
    AddToRoot(*finder_);
    finder_->LoadPosition();
    // The names the world learnt before the run state began.
    if (ClientTheatre* theatre = host.Theatre()) {
        // Covers players named before finder_ existed, since OnPlayerNamed discards names until
        // then. A player whose name cannot be fetched is left out.
        theatre->ForEachNamedPlayer([this, theatre](std::int32_t player, std::int32_t) {
            char name[64] = "";
            if (theatre->GetPlayerName(player, name, sizeof name)) {
                finder_->SetPlayerName(player, name);
            }
            return true;
        });
    }
}

void InGamePlayerFinder::Save() {
    if (finder_) {
        finder_->SavePosition();
    }
}

void InGamePlayerFinder::Destroy() {
    DestroyInRoot(finder_);
}

void InGamePlayerFinder::Drop() {
    finder_.reset();
}

bool InGamePlayerFinder::HoldsPointer() const {
    return client::HoldsPointer(finder_.get());
}

std::optional<std::int32_t> InGamePlayerFinder::ContextHelpPage() const {
    if (finder_ && finder_->IsVisible()) {
        return PlayerFinderWindow::kHelpPage;
    }
    return std::nullopt;
}

void InGamePlayerFinder::OnResetPositions() {
    if (finder_) {
        finder_->ResetPosition();
    }
}

void InGamePlayerFinder::OnPlayerNamed(std::int32_t player, std::string_view name) {
    if (finder_) {
        finder_->SetPlayerName(player, name);
    }
}

void InGamePlayerFinder::OnPlayerListsChanged() {
    if (finder_) {
        finder_->UpdateInfoLines();
    }
}

// Both kinds of search end in ShowPlayer with a number and a line of text, where -1 stands for no
// player. A failed search still returns true, because the window has shown its outcome; false
// means the answer was not for this window.
bool InGamePlayerFinder::OnPlayerSearchAnswer(bool byNumber, std::int32_t player, std::int32_t status,
                                              std::string_view name) {
    if (!finder_) {
        return false;
    }
    const long number = player;
    const std::string named(name);
    // snprintf cuts anything longer than 319 characters and still ends the line with a zero, so a
    // long name cannot overrun it.
    char line[320];
    if (byNumber) {
        if (finder_->SearchKind() != PlayerFinderWindow::kSearchByNumber) {
            return false;
        }
        // Only status 1 is a failure here: player 7 with status 2, or any other value, shows as
        // "7: " and the name.
        if (status == kResultIllegal) {
            std::snprintf(line, sizeof line, "Player %-ld does not exist", number);
            finder_->ShowPlayer(-1, line);
        } else {
            std::snprintf(line, sizeof line, "%-ld: %s", number, named.c_str());
            finder_->ShowPlayer(player, line);
        }
        return true;
    }
    if (finder_->SearchKind() != PlayerFinderWindow::kSearchByName) {
        return false;
    }
    // Here only status 2 is a success; the player number is ignored otherwise and -1 is passed on.
    if (status == kResultMatch) {
        std::snprintf(line, sizeof line, "%-ld: %s", number, named.c_str());
        finder_->ShowPlayer(player, line);
    } else {
        std::snprintf(line, sizeof line, "Could not find an empire name containing '%s'",
                      finder_->GetSearchText().substr(0, 64).c_str());
        finder_->ShowPlayer(-1, line);
    }
    return true;
}

void InGamePlayerFinder::Toggle() {
    if (!finder_) {
        return;
    }
    finder_->SetVisible(!finder_->IsVisible());
    ComponentManager* manager = GetComponentManager();
    // Hiding the window must not raise it, so the new visibility is tested, not the old one.
    if (manager != nullptr && finder_->IsVisible()) {
        manager->QueueBringToFront(finder_.get());
    }
}

std::unique_ptr<InGameWindow> MakeInGamePlayerFinder() {
    return std::make_unique<InGamePlayerFinder>();
}

}  // namespace client
