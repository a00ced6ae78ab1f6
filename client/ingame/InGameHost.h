#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "client/ingame/ViewType.h"
#include "client/world/WorldTypes.h"

namespace client {

class ClientSettingsActions;
class ClientTheatre;
class CombatSession;
class EighthHouseActions;
class FinderActions;
class StatusActions;
class ToolbarActions;

// Who plays on which server: what the windows that keep values per player name them by.
struct PlayerAccount {
    std::int32_t customer = 0;
    std::int32_t player = 0;
    std::int32_t server = 0;
};

// What every in-game window may ask of the session: the core face the session
// hands each window when the run state makes it. An operation only one window
// needs lives in that window's role face, which the core hands out; a role
// face that needs a core operation reaches the core instead of declaring it
// again.
class InGameHost {
public:
    virtual ~InGameHost() = default;

    // A console line: kind 0 normal, 2 a warning or refusal.
    virtual void PrintLine(std::string_view text, std::int32_t kind) = 0;
    // A request to the server; false when it could not be sent.
    virtual bool SendToServer(std::span<const std::uint8_t> record, bool urgent = false) = 0;
    // The world while a game runs; null without one.
    virtual ClientTheatre* Theatre() const = 0;
    // The view the server granted.
    virtual ViewType CurrentView() const = 0;
    // Opens the help window on a page (negative: a fixed page).
    virtual void ShowHelpPage(std::int32_t page) = 0;
    // Opens or closes the player finder.
    virtual void TogglePlayerFinder() = 0;
    // Asks the server for a view; false when it could not be asked (a host without views).
    virtual bool RequestViewChange(std::int32_t /*view*/, std::int32_t /*value*/) { return false; }
    // Takes the camera to an object (selecting it when asked); false when it is not in the world
    // (or the host has no camera).
    virtual bool GoToObject(AgentId /*agent*/, bool /*select*/) { return false; }
    virtual bool GoToIsland(std::int32_t /*island*/) { return false; }
    // Takes the camera to an island without selecting it; false when it cannot.
    virtual bool CameraToIsland(std::int32_t /*island*/) { return false; }
    virtual bool ShowIslandDetails(std::int32_t /*island*/) { return false; }
    // Points the chat at a player and focuses its input; false outside the game.
    virtual bool ActivateChat(std::int32_t /*player*/, bool /*clearInput*/) { return false; }
    // A sound effect at the default pan and volume.
    virtual void PlaySfx(std::int32_t /*id*/) {}
    // The selected language needs the Unicode fonts.
    virtual bool WideLanguage() const { return false; }
    // The band texts class descriptions show for a range and for a size; empty without a session.
    virtual std::string RangeBandText(float /*value*/) const { return {}; }
    virtual std::string SizeBandText(float /*value*/) const { return {}; }
    // The logged-on account; zeros when the host has none.
    virtual PlayerAccount Account() const { return {}; }
    // The player's home island; -1 none.
    virtual std::int32_t HomeIsland() const { return -1; }
    // The player's text for a server error code; empty when it has none.
    virtual std::string ServerErrorText(std::int32_t /*code*/) const { return {}; }
    // The application's count of fixed 20 ms steps.
    virtual std::uint64_t StepCount() const { return 0; }

    // --- The role faces; null when nothing answers.
    // The status overlay and its figure windows.
    virtual StatusActions* StatusDisplayActions() { return nullptr; }
    // The settings window.
    virtual ClientSettingsActions* SettingsWindowActions() { return nullptr; }
    // The toolbar: online status, leaving the game or the program.
    virtual ToolbarActions* ToolbarRequests() { return nullptr; }
    // The player finder's lists and names.
    virtual FinderActions* FinderRequests() { return nullptr; }
    // The Eighth House's pages.
    virtual EighthHouseActions* HouseRequests() { return nullptr; }
    // The combat manager's groups and camera points.
    virtual CombatSession* CombatRequests() { return nullptr; }
};

}  // namespace client
