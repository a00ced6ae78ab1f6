// F1 in the run state over the real window list: the page the pie menu left
// waiting, then the windows in their order, each on its own condition, then
// the view's page.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "client/orders/PieManager.h"
#include "client/shell/SessionServices.h"
#include "client/shell/tests/ChatRunFixture.h"
#include "client/shell/views/DetailView.h"
#include "client/shell/views/SessionViews.h"
#include "client/ui/Widget.h"
#include "client/windows/chat/ChatWindow.h"
#include "client/windows/markers/InGameMarkerEditor.h"
#include "client/windows/markers/MarkerEditorWindow.h"
#include "client/windows/status/ClientSettingsWindow.h"
#include "client/windows/status/InGameObjectFinder.h"
#include "client/windows/status/InGamePlayerFinder.h"
#include "client/windows/status/InGameSettingsWindow.h"
#include "client/windows/status/InGameStatusDisplay.h"
#include "client/windows/status/ObjectFinderWindow.h"
#include "client/windows/status/PlayerFinderWindow.h"
#include "client/windows/status/StatusDisplay.h"
#include "client/windows/views/AgentClassListWindow.h"
#include "client/windows/views/CombatManager.h"
#include "client/windows/views/InGameClassList.h"
#include "client/windows/views/InGameCombatManager.h"
#include "client/windows/views/InGameScoreWindows.h"
#include "client/windows/views/ScoreDeltaWindow.h"
#include "client/world/ClientTheatre.h"

namespace {

using runtest::RecordWriter;

// What the player has in front of them when pressing F1.
enum class Has {
    kPieUnderPointer,  // the detail view's last frame had the pointer over the open pie menu
    kScannerUnderPointer,
    kChatUnderPointer,
    kMarkerEditorUnderPointer,
    kDeltasShown,
    kSettingsShown,
    kCombatShown,
    kStatusPartUnderPointer,  // the overlay's scores window
    kPlayerFinderShown,
    kObjectFinderShown,
    kClassHovered,  // class 57 in the class list
};

constexpr std::int32_t kSquare = 23;  // the ship's square (3, 2)
// A class's number is also its help page, so the test expects 57 itself.
constexpr std::int32_t kClass = 57;
constexpr std::int32_t kStatusPart = -11;

// Puts the session into a chosen situation and asks which help page F1 would open. SetUp brings a
// ship into the theatre, has the detail view granted on its square and opens the pie menu on it.
// Arrange then switches a set of situations on or off through the real views and windows, and
// ContextHelpPage gives the answer to compare.
class ContextHelpSessionTest : public chattest::ChatRunFixture {
protected:
    void SetUp() override {
        ChatRunFixture::SetUp();
        Session().AttachPieMenu(kOwnPlayer);
        // The ship has to exist before the pie menu can select it, and the menu has to be open
        // before a frame can find the pointer over it.
        ASSERT_NE(Session().Theatre()->CreateLocalAgent(
                      1, 0, ship, kOwnPlayer, client::TheatrePosition{5, 6, 7, 3, 2}, {0, 0, 0, 1}, 0),
                  nullptr);
        ASSERT_TRUE(Grant(client::kViewDetail, kSquare));
        Session().Services().pieMenu->SelectObject(ship, client::PieManager::kReplace);
        ASSERT_TRUE(Session().Services().pieMenu->IsOpen());
    }
    bool Grant(std::int32_t view, std::int32_t value) {
        // The view's number stands at offset 8 and its value at 12, which fills the 16 bytes. For
        // the detail view the value is the square; the other views get 0. The result tells whether
        // the session handled the record.
        return Dispatch(RecordWriter(0x3021, 16).I32(8, view).I32(12, value).Record());
    }
    client::DetailView& Detail() { return *Session().Views().Find<client::DetailView>(); }
    // The situations made by showing a window.
    static bool Window(Has what) {
        return what == Has::kDeltasShown || what == Has::kSettingsShown || what == Has::kCombatShown ||
               what == Has::kPlayerFinderShown || what == Has::kObjectFinderShown ||
               what == Has::kMarkerEditorUnderPointer;
    }
    // Gives the window behind a situation, or null for one that is not made by showing a window.
    // Its cases and the list in Window have to agree: a situation added there alone would fail the
    // null check in Arrange.
    client::Widget* Shown(Has what) {
        client::InGameWindowList& windows = Session().Windows();
        switch (what) {
            case Has::kDeltasShown:
                return windows.Find<client::InGameScoreDelta>()->Window();
            case Has::kSettingsShown:
                return windows.Find<client::InGameSettingsWindow>()->Window();
            case Has::kCombatShown:
                return windows.Find<client::InGameCombatManager>()->Window();
            case Has::kPlayerFinderShown:
                return windows.Find<client::InGamePlayerFinder>()->Window();
            case Has::kObjectFinderShown:
                return windows.Find<client::InGameObjectFinder>()->Window();
            case Has::kMarkerEditorUnderPointer:
                return windows.Find<client::InGameMarkerEditor>()->Window();
            default:
                return nullptr;
        }
    }
    // The detail view's frame with the pointer where the situation puts it, then the windows.
    void Arrange(const std::vector<Has>& situation, bool on) {
        const auto has = [&](Has what) {
            return std::find(situation.begin(), situation.end(), what) != situation.end();
        };
        // Only switching on draws a frame. Switching off leaves the view as it was, and the frame
        // of the next situation decides anew what lies under the pointer.
        if (on) {
            const std::int32_t width = display->Width();
            // There is one pointer, so the pie menu wins if a situation names the scanner too.
            // (100, 5) is over the menu, the second place over the scanner, and the middle over
            // neither.
            if (has(Has::kPieUnderPointer)) {
                Detail().Step(100, 5);
            } else if (has(Has::kScannerUnderPointer)) {
                Detail().Step(width - 114, 105);
            } else {
                Detail().Step(width / 2, 400);
            }
        }
        const client::MouseEvent pointer{};
        for (const Has what : situation) {
            if (Window(what)) {
                ASSERT_NE(Shown(what), nullptr);
                // Shown before the pointer enters it below, as the marker editor needs both:
                // visible and under the pointer.
                Shown(what)->SetVisible(on);
            }
            if (what == Has::kMarkerEditorUnderPointer) {
                on ? Shown(what)->OnMouseEnter(pointer) : Shown(what)->OnMouseLeave(pointer);
            }
            if (what == Has::kChatUnderPointer) {
                on ? Chat().Window()->OnMouseEnter(client::MouseEvent{10, 700})
                   : Chat().Window()->OnMouseLeave(client::MouseEvent{10, 100});
            }
            if (what == Has::kStatusPartUnderPointer) {
                // "Nothing hovered" is 0 here but -1 for the class list below.
                Session().Windows().Find<client::InGameStatusDisplay>()->Display()->SetHoveredHelpPage(
                    on ? kStatusPart : 0);
            }
            if (what == Has::kClassHovered) {
                Session().Windows().Find<client::InGameClassList>()->Window()->List().SetHoveredClass(
                    on ? kClass : -1);
            }
        }
    }

    const client::AgentId ship{4, 10};
};

TEST_F(ContextHelpSessionTest, TheFirstPageThatAppliesInTheGamesOrder) {
    struct Case {
        const char* what;
        std::vector<Has> situation;
        std::int32_t page;
    };
    // The cases form a chain that fixes the whole order, since a situation that wins one case
    // loses another. The settings, for example, lose to the score deltas (-31) and then win over
    // the combat manager (-32). Many rows name the winner last, so the order of arranging cannot
    // be what decides.
    const Case cases[] = {
        {"nothing: the detail view's page", {}, -3},
        {"the pie menu's page waits before every window",
         {Has::kPieUnderPointer, Has::kChatUnderPointer, Has::kDeltasShown},
         -38},
        {"the chat under the pointer before the scanner",
         {Has::kChatUnderPointer, Has::kScannerUnderPointer},
         -8},
        {"the scanner before the marker editor",
         {Has::kScannerUnderPointer, Has::kMarkerEditorUnderPointer},
         -7},
        {"the marker editor before the windows shown",
         {Has::kMarkerEditorUnderPointer, Has::kDeltasShown},
         -14},
        {"the score deltas shown before the settings and the combat manager",
         {Has::kCombatShown, Has::kSettingsShown, Has::kDeltasShown},
         -31},
        {"the settings shown before the combat manager", {Has::kCombatShown, Has::kSettingsShown}, -32},
        {"the combat manager shown before the overlay's part under the pointer",
         {Has::kStatusPartUnderPointer, Has::kCombatShown},
         -37},
        {"the overlay's part before a finder shown",
         {Has::kPlayerFinderShown, Has::kStatusPartUnderPointer},
         kStatusPart},
        {"the player finder shown before the object finder and the class",
         {Has::kObjectFinderShown, Has::kPlayerFinderShown, Has::kClassHovered},
         -13},
        {"the object finder shown before the class", {Has::kClassHovered, Has::kObjectFinderShown}, -42},
        {"the hovered class before the view", {Has::kClassHovered}, kClass},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Arrange(c.situation, true);
        EXPECT_EQ(Session().ContextHelpPage(), c.page);
        // Undoes the windows and hovers, or they would still be there to win in the next case.
        Arrange(c.situation, false);
    }
}

TEST_F(ContextHelpSessionTest, AWaitingPageTheHelpDoesNotKnowOpensPageZero) {
    // -38 is the page the pie menu leaves waiting, as the first test shows.
    helpCalls.unknownPages = {-38};
    Arrange({Has::kPieUnderPointer, Has::kDeltasShown}, true);
    // The deltas are shown as well, yet the answer is 0 and not their -31: an unknown waiting page
    // still ends the search and does not pass it on to the windows.
    EXPECT_EQ(Session().ContextHelpPage(), 0);
    // The next frame without the menu under the pointer leaves nothing waiting.
    Detail().Step(display->Width() / 2, 400);
    // The deltas were never hidden, so their page applies as soon as nothing is waiting.
    EXPECT_EQ(Session().ContextHelpPage(), -31);
}

TEST_F(ContextHelpSessionTest, TheViewsPageComesLast) {
    const struct {
        std::int32_t view;
        bool deltasShown;
        std::int32_t page;
    } cases[] = {
        {client::kViewEmpire, false, -2},
        {client::kViewStatus, false, -1},
        {client::kViewEighthHouse, false, -5},
        // In view 6 a shown window's page comes before the Eighth House's.
        {client::kViewEighthHouse, true, -31},
        {client::kViewEmpire, true, -31},
    };
    for (const auto& c : cases) {
        // The view is changed by a grant from the peer's side, as in play; without it the detail
        // view from SetUp would still be current.
        ASSERT_TRUE(Grant(c.view, 0));
        // Set in every row, both ways, because the window keeps its state from one row to the
        // next.
        Shown(Has::kDeltasShown)->SetVisible(c.deltasShown);
        EXPECT_EQ(Session().ContextHelpPage(), c.page) << c.view << (c.deltasShown ? " with the deltas" : "");
    }
}

}  // namespace
