// The in-game windows of the session, one line each. Every place that walks
// the windows (making, saving, showing, the pointer, F1, the frame's refresh,
// the tick's steps, the view changes) walks this list in the orders its ranks
// give; a new window is its class in its own folder and one line here.
#include "client/shell/InGameWindowRegistry.h"

#include "client/eighthhouse/InGameEighthHouse.h"
#include "client/ingame/InGameWindowList.h"
#include "client/orders/InGamePiePanels.h"
#include "client/shell/GameSession.h"
#include "client/shell/InGameHelp.h"
#include "client/shell/MirelUI.h"
#include "client/shell/SessionChat.h"
#include "client/shell/SessionServices.h"
#include "client/windows/chat/InGameNotepad.h"
#include "client/windows/markers/InGameMarkerEditor.h"
#include "client/windows/markers/InGameMarkerTypes.h"
#include "client/windows/status/InGameFirstSession.h"
#include "client/windows/status/InGameMascot.h"
#include "client/windows/status/InGameObjectFinder.h"
#include "client/windows/status/InGamePlayerFinder.h"
#include "client/windows/status/InGameSettingsWindow.h"
#include "client/windows/status/InGameStatusDisplay.h"
#include "client/windows/status/InGameToolbar.h"
#include "client/windows/views/InGameClassList.h"
#include "client/windows/views/InGameCombatManager.h"
#include "client/windows/views/InGameIslandPopups.h"
#include "client/windows/views/InGameScanner.h"
#include "client/windows/views/InGameScoreWindows.h"

namespace client {
namespace {

std::unique_ptr<InGameWindow> MakePiePanels(GameSession& session) {
    return std::make_unique<InGamePiePanels>(
        session.Services().pieMenu, [&session]() -> std::optional<InGamePiePanels::Point> {
            const MirelUI* application = session.Application();
            if (application == nullptr) {
                return std::nullopt;
            }
            return InGamePiePanels::Point{application->PointerX(), application->PointerY()};
        });
}

}  // namespace

std::unique_ptr<InGameWindowList> MakeInGameWindows(const std::unique_ptr<HelpSeam>& help,
                                                    const std::unique_ptr<ChatWindowSeam>& chat,
                                                    GameSession& session) {
    // Ranks run from low to high and leave room for the windows of later work. The windows are
    // made in the game's order and saved in its order (the rows that the game keeps elsewhere
    // go where it does their work). A raise rank of 0: the window does not raise itself. F1 asks
    // the windows in help order (after the page the pie menu left waiting, before the view's
    // page): the chat window, the scanner, the marker editor, the score deltas, the settings
    // window and the combat manager, the status display, the player finder, the object finder,
    // the class list; the others have no page and keep 100. The refresh after each view's frame
    // steps its windows in the game's order, which has a rank of its own so that F1's order
    // stays free: the status display's layout for the view, the combat manager, the Eighth
    // House, then the object finder's pending names; the others do nothing then and keep 100.
    const InGameWindowRow rows[] = {
        // clang-format off
        //  window           made by                  create  pointer  raise  save  help  refresh
        // Made first, as the game makes it (it sizes itself from the screen, not from the chat
        // window). Asked among the first; while its question is up, only the question counts (its
        // own answer, whatever the order). Saved late: it keeps the bubble-help switch.
        {"toolbar",        &MakeInGameToolbar,          10,     10,      0,   140,  100,  100},
        // Made right after the toolbar: it takes the strip but for the toolbar's corner. Asked
        // right after the pie panels. Saved late, after the toolbar: it keeps its player panel's
        // width.
        {"chat",           [&chat, &session] { return std::make_unique<SessionChat>(chat, session); },
                                                        20,      5,      0,   141,   10,  100},
        // The world makes it after every window and lets it go after them. Asked right after the
        // chat: the detail view's scanner has the pointer before any window.
        {"scanner",        &MakeInGameScanner,         160,      7,      0,   150,   20,  100},
        // Made before the windows that lie over it in view 6; asked after them. Saved late,
        // unsaved: it keeps nothing. Refreshed after the combat manager.
        {"eighth house",   &MakeInGameEighthHouse,      40,     50,      0,   142,   65,   20},
        // Made after the finders. Saved between the finders: it keeps its place.
        {"marker editor",  &MakeInGameMarkerEditor,     70,     20,      0,    30,   30,  100},
        // Asked before the marker windows: its figure windows lie over the screen's right edge.
        // Saved after the helper: it keeps its figure windows' places and its filter boxes.
        // Refreshed first: its layout for the view, before the windows that step after it.
        {"status display", &MakeInGameStatusDisplay,    50,     15,      0,   110,   70,    5},
        // Made hidden after the overlay, before the object finder. Saved right after the class
        // list, before the marker editor: it keeps its place.
        {"player finder",  &MakeInGamePlayerFinder,     60,     45,      0,    20,   80,  100},
        // Made hidden after the player finder, and kept only when all of it could be made. Saved
        // after the marker editor: it keeps its place. Refreshed last: its rows' pending names.
        {"object finder",  &MakeInGameObjectFinder,     65,     46,      0,    40,   81,   30},
        // Made hidden; shown by the overlay's button and "/setup". Saved early: it keeps its place.
        {"settings",       &MakeInGameSettingsWindow,   90,     44,      0,    60,   50,  100},
        // Saved first: it keeps its groups' open states.
        {"class list",     &MakeInGameClassList,       120,     40,      0,    10,   90,  100},
        // Made right after the chat, below the windows made after it (it leaves the strip to the
        // chat and the toolbar). Saved between the settings and the combat manager: it keeps its
        // settings.
        {"status bar",     &MakeInGameStatusBar,        30,     95,      0,    70,  100,  100},
        // Made hidden; shown by "/deltas" and the overlay's button. Saved early: it keeps its
        // place and the last session's snapshot.
        {"score deltas",   &MakeInGameScoreDelta,       80,     43,      0,    50,   40,  100},
        // Made hidden; shown by "/acm" and the overlay's button. Saved early: it keeps its place,
        // panels and baselines. Refreshed first.
        {"combat manager", &MakeInGameCombatManager,   100,     42,      0,    80,   60,   10},
        // Saved late, unsaved: it keeps nothing.
        {"marker types",   &MakeInGameMarkerTypes,     110,     30,      0,   143,  100,  100},
        // Made hidden after the class list, before the helper; shown by "/notepad". Saved after
        // the combat manager, before the helper: it keeps its notes.
        {"notepad",        &MakeInGameNotepad,         130,      6,      0,    90,  100,  100},
        // Made after the notepad, before the tutorial, and shown at once. Asked early: it stands
        // over the windows it is dragged across. Saved after the notepad: it keeps its place.
        {"helper",         &MakeInGameMascot,          140,     12,      0,   100,  100,  100},
        // Made after the other windows: the tutorial comes last of them. Raised last: the help
        // and tip windows stay above all the others. Saved after the windows that keep something.
        {"help windows",   [&help] { return std::make_unique<InGameHelp>(help); },
                                                       150,     90,    100,   130,  100,  100},
        // Made with the pie menu, which keeps them; this row makes nothing. Asked first: a shown
        // panel or one of the menu's dialogs lies over the windows. Closed with the menu as the
        // game is left, before the windows are saved.
        {"pie panels",     [&session] { return MakePiePanels(session); },
                                                         0,      0,      0,     2,  100,  100},
        // Made with the world, which keeps them; this row makes nothing. Asked after every
        // window. The run state closes them as the game is left, their typed notes kept, before
        // the windows are saved.
        {"island pop-ups", [&session] { return std::make_unique<InGameIslandPopups>(session); },
                                                         0,    100,      0,     4,  100,  100},
        // Opened by the views after the windows are made, over them all. Holds no pointer: while
        // it is up the views give it the frame and take no clicks. Closed first as the game is
        // left: the interface comes back as it was and its windows are saved as they were.
        {"first session",  [] { return std::make_unique<InGameFirstSession>(); },
                                                       180,    100,      0,     1,  100,  100},
        // clang-format on
    };
    return std::make_unique<InGameWindowList>(rows);
}

}  // namespace client
