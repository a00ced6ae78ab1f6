// A window the player opens comes to the front where it lies.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "client/shell/HuntingMode.h"
#include "client/shell/SessionServices.h"
#include "client/shell/SessionStates.h"
#include "client/shell/SessionStatus.h"
#include "client/shell/tests/ChatRunFixture.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/Window.h"
#include "client/windows/chat/ConferenceManager.h"
#include "client/windows/chat/ConferenceWindow.h"
#include "client/windows/chat/InGameChat.h"
#include "client/windows/chat/NotepadWindow.h"
#include "client/windows/markers/InGameMarkerTypes.h"
#include "client/windows/markers/MarkerTypesWindow.h"
#include "client/windows/status/ClientSettingsWindow.h"
#include "client/windows/status/InGameFinders.h"
#include "client/windows/status/InGameSettingsWindow.h"
#include "client/windows/status/ObjectFinderWindow.h"
#include "client/windows/status/PlayerFinderWindow.h"
#include "client/windows/views/CombatManager.h"
#include "client/windows/views/InGameCombatManager.h"
#include "client/windows/views/InGameScoreWindows.h"
#include "client/windows/views/ScoreDeltaWindow.h"
#include "core/SettingsStore.h"

namespace {

class OpenedWindowsSessionTest : public chattest::ChatRunFixture {
protected:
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
        {"/notepad", [&] { Session().ExecuteSlashCommand("/notepad", 0); }, [&] { return Chat().Notepad(); }},
        {"/deltas", [&] { Session().ExecuteSlashCommand("/deltas", 0); },
         [&] { return windows.Find<client::InGameScoreDelta>()->Window(); }},
        {"/acm", [&] { Session().ExecuteSlashCommand("/acm", 0); },
         [&] { return windows.Find<client::InGameCombatManager>()->Window(); }},
        {"/setup", [&] { Session().ExecuteSlashCommand("/setup", 0); },
         [&] { return windows.Find<client::InGameSettingsWindow>()->Window(); }},
        {"the object finder", [&] { windows.Find<client::InGameFinders>()->ToggleObjectFinder(); },
         [&] { return windows.Find<client::InGameFinders>()->ObjectFinder(); }},
        {"the player finder", [&] { windows.Find<client::InGameFinders>()->TogglePlayerFinder(); },
         [&] { return windows.Find<client::InGameFinders>()->PlayerFinder(); }},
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

// The hunting mode takes the whole screen: the windows the player opened step
// away while it lasts and come back after it, as they were.
TEST_F(OpenedWindowsSessionTest, OpenedWindowsStepAwayForTheHuntingModeAndComeBack) {
    Session().Services().hunting = client::MakeHuntingMode();
    const auto grant = [this](client::ViewType view) {
        ASSERT_TRUE(Dispatch(runtest::RecordWriter(0x3021, 16).I32(8, view).Record()));
    };
    client::InGameWindowList& windows = Session().Windows();
    client::InGameFinders& finders = *windows.Find<client::InGameFinders>();
    client::Widget* const opened[] = {
        windows.Find<client::InGameScoreDelta>()->Window(),
        windows.Find<client::InGameCombatManager>()->Window(),
        windows.Find<client::InGameSettingsWindow>()->Window(),
        windows.Find<client::InGameMarkerTypes>()->Window(),
        finders.ObjectFinder(),
    };
    client::Widget* const closed = finders.PlayerFinder();
    for (client::Widget* window : opened) {
        ASSERT_NE(window, nullptr);
        window->SetVisible(true);
    }
    closed->SetVisible(false);
    grant(client::kViewHunting);
    for (const client::Widget* window : opened) {
        EXPECT_FALSE(window->IsVisible());
    }
    grant(client::kViewStatus);
    for (const client::Widget* window : opened) {
        EXPECT_TRUE(window->IsVisible());
    }
    EXPECT_FALSE(closed->IsVisible());
}

// A conference and the notepad both open at the top left corner, each over
// the other as it opens; neither is moved, so the notepad stores the place
// the player left it at.
TEST_F(OpenedWindowsSessionTest, AConferenceAndTheNotepadOpenAtTheCornerInFront) {
    client::NotepadWindow& notepad = *Chat().Notepad();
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
