// A window the player opens comes to the front where it lies; the views and
// "/toggleui" show and hide the in-game interface and leave those windows be.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "client/shell/HuntingMode.h"
#include "client/shell/SessionServices.h"
#include "client/shell/SessionStates.h"
#include "client/shell/SessionStatus.h"
#include "client/shell/tests/ChatRunFixture.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/Window.h"
#include "client/windows/chat/ChatWindow.h"
#include "client/windows/chat/ConferenceManager.h"
#include "client/windows/chat/ConferenceWindow.h"
#include "client/windows/chat/InGameChat.h"
#include "client/windows/chat/InGameNotepad.h"
#include "client/windows/chat/NotepadWindow.h"
#include "client/windows/markers/InGameMarkerEditor.h"
#include "client/windows/markers/InGameMarkerTypes.h"
#include "client/windows/markers/MarkerEditorWindow.h"
#include "client/windows/markers/MarkerTypesWindow.h"
#include "client/windows/status/ClientSettingsWindow.h"
#include "client/windows/status/InGameObjectFinder.h"
#include "client/windows/status/InGamePlayerFinder.h"
#include "client/windows/status/InGameSettingsWindow.h"
#include "client/windows/status/InGameStatusDisplay.h"
#include "client/windows/status/InGameToolbar.h"
#include "client/windows/status/ObjectFinderWindow.h"
#include "client/windows/status/PlayerFinderWindow.h"
#include "client/windows/status/StatusDisplay.h"
#include "client/windows/status/ToolbarWindow.h"
#include "client/windows/views/AgentClassListWindow.h"
#include "client/windows/views/CombatManager.h"
#include "client/windows/views/InGameClassList.h"
#include "client/windows/views/InGameCombatManager.h"
#include "client/windows/views/InGameScoreWindows.h"
#include "client/windows/views/ScoreDeltaWindow.h"
#include "core/SettingsStore.h"

namespace {

class OpenedWindowsSessionTest : public chattest::ChatRunFixture {
protected:
    bool Grant(std::int32_t view, std::int32_t value) {
        return Dispatch(runtest::RecordWriter(0x3021, 16).I32(8, view).I32(12, value).Record());
    }
    // Where a window lies among the root's children: higher is nearer the front.
    static std::ptrdiff_t Depth(const client::Widget* window) {
        const std::vector<client::Widget*>& children = client::GetComponentManager()->GetChildren();
        return std::find(children.begin(), children.end(), window) - children.begin();
    }
};

TEST_F(OpenedWindowsSessionTest, AWindowThePlayerOpensLiesInFrontOfTheWindowsShown) {
    client::InGameWindowList& windows = Session().Windows();
    struct Case {
        const char* what;
        std::function<void()> open;
        std::function<client::Widget*()> window;
    };
    const Case cases[] = {
        {"the marker colours", [&] { Session().ShowMarkerTypesWindow(); },
         [&] { return windows.Find<client::InGameMarkerTypes>()->Window(); }},
        {"/notepad", [&] { Session().ExecuteSlashCommand("/notepad", 0); }, [&] { return Notepad(); }},
        {"/deltas", [&] { Session().ExecuteSlashCommand("/deltas", 0); },
         [&] { return windows.Find<client::InGameScoreDelta>()->Window(); }},
        {"/acm", [&] { Session().ExecuteSlashCommand("/acm", 0); },
         [&] { return windows.Find<client::InGameCombatManager>()->Window(); }},
        {"/setup", [&] { Session().ExecuteSlashCommand("/setup", 0); },
         [&] { return windows.Find<client::InGameSettingsWindow>()->Window(); }},
        {"the object finder", [&] { windows.Find<client::InGameObjectFinder>()->Toggle(); },
         [&] { return windows.Find<client::InGameObjectFinder>()->Window(); }},
        {"the player finder", [&] { windows.Find<client::InGamePlayerFinder>()->Toggle(); },
         [&] { return windows.Find<client::InGamePlayerFinder>()->Window(); }},
    };
    client::ComponentManager& root = *client::GetComponentManager();
    root.Layout(0, 0, 1024, 768);
    Session().Status().setupReceived = true;  // "/setup" waits for it
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        client::Widget* window = c.window();
        ASSERT_NE(window, nullptr);
        window->SetVisible(false);
        // Shown last, as the island details are: in front of every window made before it.
        client::Window shown;
        shown.SetSize(400, 200);
        shown.SetOffset(0, 0);
        root.AddChild(&shown);
        c.open();
        root.UpdateInput(1023, 767, false, false, false, 0);  // queued windows are raised at its end
        EXPECT_TRUE(window->IsVisible());
        EXPECT_GT(Depth(window), Depth(&shown));
        root.RemoveChild(&shown);
        window->SetVisible(false);
    }
}

// What a granted view does with the windows: the status display, the chat
// window and the toolbar come and go with the view (the passing view and a
// hunting mode already there leave the toolbar alone), the class list shows
// in the map only, the hunting mode turns the world's scanner off while it
// runs, and the windows the player opened stay as they were.
TEST_F(OpenedWindowsSessionTest, AGrantedViewShowsOrHidesTheInterfaceAndNothingElse) {
    Session().Services().hunting = client::MakeHuntingMode();
    client::InGameWindowList& windows = Session().Windows();
    client::Widget& display = *windows.Find<client::InGameStatusDisplay>()->Display();
    client::Widget& chat = *Chat().Window();
    client::Widget& toolbar = *windows.Find<client::InGameToolbar>()->Window();
    client::Widget& classList = *windows.Find<client::InGameClassList>()->Window();
    Dispatch(runtest::RecordWriter(0x3008, 24).I32(8, 0).I32(12, 4).I32(16, kOwnPlayer).Record());
    ASSERT_NE(Conferences().FindConference(4), nullptr);
    client::Widget* const opened[] = {
        windows.Find<client::InGameScoreDelta>()->Window(),
        windows.Find<client::InGameCombatManager>()->Window(),
        windows.Find<client::InGameSettingsWindow>()->Window(),
        windows.Find<client::InGameMarkerTypes>()->Window(),
        windows.Find<client::InGameMarkerEditor>()->Window(),
        windows.Find<client::InGameObjectFinder>()->Window(),
        windows.Find<client::InGamePlayerFinder>()->Window(),
        Notepad(),
        &Conferences().FindConference(4)->GetWindow(),
    };
    const struct {
        client::ViewType view;
        std::int32_t value;
        bool interface;  // the status display and the chat window
        bool toolbar;
        bool classList;
        bool scanner;
    } cases[] = {
        {client::kViewEmpire, 0, true, true, true, true},
        {client::kViewDetail, 23, true, true, false, true},
        {client::kViewStatus, 0, true, true, false, true},
        {client::kViewPassing, 0, false, true, false, true},
        {client::kViewEighthHouse, 0, true, true, false, true},
        {client::kViewHunting, 23, false, false, false, false},
        {client::kViewPlayerChoice, -1, false, false, false, true},
        {client::kViewPriming, 0, false, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view);
        ASSERT_TRUE(Grant(client::kViewStatus, 0));
        for (client::Widget* window : opened) {
            ASSERT_NE(window, nullptr);
            window->SetVisible(true);
        }
        ASSERT_TRUE(Grant(c.view, c.value));
        EXPECT_EQ(display.IsVisible(), c.interface);
        EXPECT_EQ(chat.IsVisible(), c.interface);
        EXPECT_EQ(toolbar.IsVisible(), c.toolbar);
        EXPECT_EQ(classList.IsVisible(), c.classList);
        EXPECT_EQ(Session().Theatre()->ScannerShown(), c.scanner);
        for (const client::Widget* window : opened) {
            EXPECT_TRUE(window->IsVisible());
        }
    }
    // A second grant of the hunting view leaves the toolbar as it is.
    ASSERT_TRUE(Grant(client::kViewHunting, 23));
    Session().ShowInGameUI(true);
    ASSERT_TRUE(Grant(client::kViewHunting, 24));
    EXPECT_FALSE(display.IsVisible());
    EXPECT_FALSE(chat.IsVisible());
    EXPECT_TRUE(toolbar.IsVisible());
    // Leaving the hunting mode turns the scanner back on.
    Session().Theatre()->SetScannerShown(false);
    ASSERT_TRUE(Grant(client::kViewStatus, 0));
    EXPECT_TRUE(Session().Theatre()->ScannerShown());
}

// "/toggleui" hides the status display, the chat window, the toolbar and the
// scanner; a view that shows the interface brings back the three windows (so
// that the player can type again), and the next "/toggleui" brings back the
// scanner too. Two in a row leave everything as it was, in every view that
// shows the interface.
TEST_F(OpenedWindowsSessionTest, ToggleUiHidesTheInterfaceUntilAViewOrTheNextToggleBringsItBack) {
    client::InGameWindowList& windows = Session().Windows();
    client::Widget& display = *windows.Find<client::InGameStatusDisplay>()->Display();
    client::Widget& chat = *Chat().Window();
    client::Widget& toolbar = *windows.Find<client::InGameToolbar>()->Window();
    client::Widget& classList = *windows.Find<client::InGameClassList>()->Window();
    client::Widget& notepad = *Notepad();
    const auto state = [&] {
        return std::vector<bool>{display.IsVisible(),      chat.IsVisible(),
                                 toolbar.IsVisible(),      classList.IsVisible(),
                                 notepad.IsVisible(),      Session().Theatre()->ScannerShown(),
                                 Session().InGameUIShown()};
    };
    const auto toggle = [&] { ASSERT_TRUE(Session().ExecuteSlashCommand("/toggleui", 0)); };
    ASSERT_TRUE(Session().ExecuteSlashCommand("/notepad", 0));
    const std::pair<client::ViewType, std::int32_t> views[] = {{client::kViewEmpire, 0},
                                                               {client::kViewDetail, 23},
                                                               {client::kViewStatus, 0},
                                                               {client::kViewEighthHouse, 0}};
    for (const auto& [view, value] : views) {
        SCOPED_TRACE(view);
        ASSERT_TRUE(Grant(view, value));
        const std::vector<bool> before = state();
        toggle();
        EXPECT_FALSE(display.IsVisible());
        EXPECT_FALSE(chat.IsVisible());
        EXPECT_FALSE(toolbar.IsVisible());
        EXPECT_FALSE(Session().Theatre()->ScannerShown());
        EXPECT_EQ(classList.IsVisible(), view == client::kViewEmpire)
            << "the class list is not the interface's";
        EXPECT_TRUE(notepad.IsVisible());
        toggle();
        EXPECT_EQ(state(), before);
    }

    // Hidden in the detail view; the map and then home bring back the windows but not the scanner.
    ASSERT_TRUE(Grant(client::kViewDetail, 23));
    toggle();
    ASSERT_TRUE(Grant(client::kViewEmpire, 0));
    ASSERT_TRUE(Grant(client::kViewDetail, 24));
    EXPECT_TRUE(display.IsVisible());
    EXPECT_TRUE(chat.IsVisible());
    EXPECT_TRUE(toolbar.IsVisible());
    EXPECT_FALSE(Session().Theatre()->ScannerShown());
    EXPECT_FALSE(Session().InGameUIShown());
    toggle();
    EXPECT_EQ(state(), (std::vector<bool>{true, true, true, false, true, true, true}));
}

// A conference and the notepad both open at the top left corner, each over
// the other as it opens; neither is moved, so the notepad stores the place
// the player left it at.
TEST_F(OpenedWindowsSessionTest, AConferenceAndTheNotepadOpenAtTheCornerInFront) {
    client::NotepadWindow& notepad = *Notepad();
    ASSERT_TRUE(Session().ExecuteSlashCommand("/notepad", 0));
    EXPECT_EQ(notepad.GetOffsetX(), 0);
    EXPECT_EQ(notepad.GetOffsetY(), 0);
    ASSERT_TRUE(
        Dispatch(runtest::RecordWriter(0x3008, 24).I32(8, 0).I32(12, 4).I32(16, kOwnPlayer).Record()));
    ASSERT_NE(Conferences().FindConference(4), nullptr);
    const client::Widget& conference = Conferences().FindConference(4)->GetWindow();
    EXPECT_EQ(conference.GetOffsetX(), 0);
    EXPECT_EQ(conference.GetOffsetY(), 0);
    EXPECT_GT(Depth(&conference), Depth(&notepad));
    notepad.SetVisible(false);
    ASSERT_TRUE(Session().ExecuteSlashCommand("/notepad", 0));
    EXPECT_EQ(notepad.GetOffsetX(), 0);
    EXPECT_EQ(notepad.GetOffsetY(), 0);
    EXPECT_GT(Depth(&notepad), Depth(&conference));
    Session().RequestState(client::kStateQuit);
    Session().FrameStep();
    display->EndScene();
    EXPECT_EQ(core::TheSettings()->ReadLong("NotepadWindowXPos", 0, 5000, -1), 0);
    EXPECT_EQ(core::TheSettings()->ReadLong("NotepadWindowYPos", 0, 5000, -1), 0);
}

}  // namespace
