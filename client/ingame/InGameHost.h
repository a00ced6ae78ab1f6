#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "client/ingame/ViewType.h"
#include "client/world/WorldTypes.h"

namespace client {

class ClientSettingsActions;
class ClientTheatre;
class SelectionSet;
class StatusActions;

// Who plays on which server: what the windows that keep values per player name them by.
struct PlayerAccount {
    std::int32_t customer = 0;
    std::int32_t player = 0;
    std::int32_t server = 0;
};

// What an in-game window may ask of the session: the narrow face the session
// hands each window when the run state makes it. Everything else a window
// needs it is given by its own folder or the toolkit.
class InGameHost {
public:
    virtual ~InGameHost() = default;

    // A console line: kind 0 normal, 2 a warning or refusal.
    virtual void PrintLine(std::string_view text, std::int32_t kind) = 0;
    // A request to the server; false when it could not be sent.
    virtual bool SendToServer(std::span<const std::uint8_t> record, bool urgent) = 0;
    // The world while a game runs; null without one.
    virtual ClientTheatre* Theatre() const = 0;
    // The view the server granted.
    virtual ViewType CurrentView() const = 0;
    // Opens the help window on a page (negative: a fixed page).
    virtual void ShowHelpPage(std::int32_t page) = 0;
    // The online status the server confirmed (0 to 3), and the player's choice of one.
    virtual std::int32_t OnlineStatus() const = 0;
    virtual bool SetOnlineStatus(std::int32_t status) = 0;
    // The player confirmed leaving the game, or the whole program.
    virtual void RequestDisconnect() = 0;
    virtual void RequestQuit() = 0;
    // Opens or closes the player finder.
    virtual void TogglePlayerFinder() = 0;
    // What the status overlay asks of the session; null when nothing answers.
    virtual StatusActions* StatusDisplayActions() { return nullptr; }
    // What the settings window asks of the session; null when nothing answers.
    virtual ClientSettingsActions* SettingsWindowActions() { return nullptr; }
    // Asks the server for a view; false when it could not be asked (a host without views).
    virtual bool RequestViewChange(std::int32_t /*view*/, std::int32_t /*value*/) { return false; }
    // Takes the camera to an object (selecting it when asked); false when it is not in the world
    // (or the host has no camera).
    virtual bool GoToObject(AgentId /*agent*/, bool /*select*/) { return false; }
    // The finders' requests; false when the host cannot answer them.
    virtual bool GoToIsland(std::int32_t /*island*/) { return false; }
    virtual bool ShowIslandDetails(std::int32_t /*island*/) { return false; }
    virtual bool ActivateChat(std::int32_t /*player*/, bool /*clearInput*/) { return false; }
    // Operation 0 friend, 1 remove, 3 ally, 5 ignore, 7 watch.
    virtual bool FriendOperation(std::int32_t /*operation*/, std::int32_t /*player*/) { return false; }
    // A player's name (at most 47 characters) when known; otherwise asks the server for it.
    virtual std::optional<std::string> LookUpPlayerName(std::int32_t /*player*/) { return std::nullopt; }
    // A sound effect at the default pan and volume.
    virtual void PlaySfx(std::int32_t /*id*/) {}
    // The selected language needs the Unicode fonts.
    virtual bool WideLanguage() const { return false; }
    // Asks the server to count the waiting messages again (and refresh what
    // it keeps for the player); false when it could not be sent.
    virtual bool RequestWaitingCount() { return false; }
    // A text of the context-help index; nothing without a help manager.
    virtual std::optional<std::string> HelpText(std::int32_t /*id*/) const { return std::nullopt; }
    // The band texts class descriptions show for a range and for a size; empty without a session.
    virtual std::string RangeBandText(float /*value*/) const { return {}; }
    virtual std::string SizeBandText(float /*value*/) const { return {}; }
    // The logged-on account; zeros when the host has none.
    virtual PlayerAccount Account() const { return {}; }
    // The pie menu's eight selection groups; null without a pie menu.
    virtual SelectionSet* SelectionGroups() { return nullptr; }
    // A selection-group command of the pie menu in the current view; false when it failed.
    virtual bool SelectionGroupCommand(std::int32_t /*command*/) { return false; }
    // The detail view's camera and the point it looks at; false outside the detail view.
    virtual bool DetailViewCameraPoint(TheatrePosition& /*position*/, Vector3& /*lookAt*/) const {
        return false;
    }
    virtual bool CameraToPoint(const TheatrePosition& /*position*/, const Vector3& /*lookAt*/) {
        return false;
    }
    // The world's first data: true once it is complete, else how much arrived (0 to 100).
    virtual bool WorldLoaded(float& percent) const {
        percent = 0.0f;
        return false;
    }
};

}  // namespace client
