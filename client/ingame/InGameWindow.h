#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "client/ingame/ViewType.h"
#include "client/world/WorldTypes.h"
#include "client/world/WorldViewGeometry.h"

namespace client {

class InGameHost;
struct StatusFigures;

// A rectangle of the screen, right and bottom outside it.
struct PanelRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    std::int32_t Width() const { return right - left; }
    std::int32_t Height() const { return bottom - top; }
    bool Contains(std::int32_t x, std::int32_t y) const {
        return x >= left && x < right && y >= top && y < bottom;
    }
};

// The status page asks for its frame as it draws: the screen it lies on, and
// the four panels (0 score, 1 session, 2 empire or attempt, 3 event radar) of
// the window that frames it.
struct StatusPagePanels {
    std::int32_t screenWidth = 0;
    std::int32_t availableHeight = 0;  // above the chat strip
    std::array<PanelRect, 4> panels{};
};

// What a view does with the in-game interface (the status display, the chat
// window and the toolbar) when it becomes current. Every change first puts
// the status display and the chat window away; no other window is touched.
enum class ViewWindows {
    Show,  // all three shown
    Hide,  // all three hidden
    Keep,  // the toolbar left as it is
};

// One in-game window as the session's window list drives it: made when the
// run state begins, saved and destroyed when it ends, and asked in between.
// A window that exists only while the run state runs keeps its widget in a
// member and is absent outside it; every operation on an absent window does
// nothing.
class InGameWindow {
public:
    virtual ~InGameWindow() = default;

    // Makes the window and places it in the root; the host outlives the window.
    virtual void Create(InGameHost& host) = 0;
    // Keeps what the window stores between sessions (position, settings).
    virtual void Save() {}
    // Out of the root and deleted (after Save when the run state ends normally).
    virtual void Destroy() = 0;
    // The session ends inside the game: deleted unsaved, the root left alone.
    virtual void Drop() = 0;
    // Brought to the front of the root once every window is made.
    virtual void Raise() {}
    // "/toggleui": shown with the interface, or hidden with it.
    virtual void ShowInGameUI(bool /*shown*/) {}
    // The view changed; `windows` says what the new view does with the interface.
    virtual void OnViewChanged(ViewType /*view*/, ViewWindows /*windows*/) {}
    // The view change is done: the new view is set up, its windows shown or hidden, and the view
    // left has closed what it closes last.
    virtual void OnViewSettled(ViewType /*view*/) {}
    // True when the pointer, the focus or a drag is the window's: the world then gets none.
    virtual bool HoldsPointer() const { return false; }
    // Once per tick of the run state.
    virtual void Step() {}
    // F1: the window's help page while what makes it the player's subject holds (shown, under
    // the pointer, hovering an entry: each window says); none otherwise.
    virtual std::optional<std::int32_t> ContextHelpPage() const { return std::nullopt; }
    // The periodic autosave: stores what would be lost if the program stopped now.
    virtual void Autosave() {}

    // Events the session broadcasts once through the list; a window takes those it cares about.
    // The server's new score block, as its status record arrives (before the session takes the
    // rest of the record).
    virtual void OnScoreBlock(std::span<const std::uint8_t> /*block*/) {}
    // The session took the whole status record; its score block.
    virtual void OnStatusRecordTaken(std::span<const std::uint8_t> /*block*/) {}
    // One of the server's values (index 0 the downtime, 1 the chat rooms' count).
    virtual void OnServerValue(std::int32_t /*index*/, std::int32_t /*value*/) {}
    // The online status the server confirmed (0 to 3).
    virtual void OnOnlineStatus(std::int32_t /*status*/) {}
    // The view on screen drew its frame (the views with the status overlay, after their drawing);
    // given in refresh order.
    virtual void OnViewDrawn() {}
    // The session's figures for the status overlay, right after OnViewDrawn; the window that
    // shows them writes the view buttons pressed back into them.
    virtual void OnStatusFigures(StatusFigures& /*figures*/) {}
    // The status page draws: the window that frames it shows and fills the panels; true then.
    virtual bool OnStatusPage(StatusPagePanels& /*page*/) { return false; }
    // The world learnt a player's name.
    virtual void OnPlayerNamed(std::int32_t /*player*/, std::string_view /*name*/) {}
    // The stored player lists (friends, allies, the counts) changed.
    virtual void OnPlayerListsChanged() {}
    // The server's answer to an order; true when the window took it (the pie menu gets it otherwise).
    virtual bool OnOrderReply(bool /*accepted*/, std::string_view /*reason*/, AgentId /*object*/) {
        return false;
    }
    // The server's answer about a player (status 1 illegal, 2 a match, 3 no match); `byNumber`
    // offers it to a search by number only, else to a search by name. True when a search took it.
    virtual bool OnPlayerSearchAnswer(bool /*byNumber*/, std::int32_t /*player*/, std::int32_t /*status*/,
                                      std::string_view /*name*/) {
        return false;
    }
    // A notice of an event the player can read on the status page.
    virtual void OnEventNotice() {}
    // "/resetui": the window's parts go back to their first places.
    virtual void OnResetPositions() {}
    // A console line the helper may say instead; true when it said it.
    virtual bool OnHelperLine(std::u16string_view /*line*/) { return false; }

    // What the views ask of the windows as they draw.
    // The player's bubble-help switch, when the window keeps it.
    virtual std::optional<bool> BubbleHelpOn() const { return std::nullopt; }
    // How the empire map shows the classes, when the window chooses it.
    virtual std::optional<ClassListDisplayMode> MapClassDisplay() const { return std::nullopt; }
};

}  // namespace client
