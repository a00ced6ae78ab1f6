// The island pop-up and its controller over a small world: fading and
// keep-alive, placement and dragging, the survey button, the owner and type,
// the pending actions and the survey command, and the stored options.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/CheckBox.h"
#include "client/ui/Image.h"
#include "client/ui/TextField.h"
#include "client/ui/UiTexts.h"
#include "client/ui/tests/SkinPictures.h"
#include "client/windows/views/tests/IslandPopupTestSupport.h"

namespace popuptest {
namespace {

using client::IslandPopupWindow;

// Reads the title's opacity as the measure of how far the whole pop-up has faded.
float Opacity(IslandPopupWindow& popup) {
    return popup.Title().GetOpacity();
}

// The clock moves only through Advance, so each step lands on an exact age since the last
// keep-alive.
TEST_F(PopupTest, AnIslandLeftStaysOpaqueUntilThreeQuartersOfASecondThenFadesAndHides) {
    AddIsland(3, kOwn);
    Controller().Hover(3, 100, 100);
    ASSERT_TRUE(Popup().IsVisible());
    EXPECT_EQ(Popup().ShownIsland(), 3);
    EXPECT_TRUE(Controller().IsShowingIsland(3));
    // Island -1 means that the pointer is over no island. No time has passed since the hover
    // above, so the ages below count from this moment.
    Controller().Hover(-1, -1, -1);
    // Full opacity lasts to 750 ms and then falls evenly to nothing at 1000 ms: at 900 ms, (1000 -
    // 900) / 250 = 0.4 is left. At 1001 ms the pop-up is hidden.
    const struct {
        std::int64_t at;  // ms since the last keep-alive
        bool visible;
        float opacity;
    } steps[] = {{500, true, 1.0f}, {750, true, 1.0f}, {900, true, 0.4f}, {1001, false, 0.0f}};
    std::int64_t now = 0;
    for (const auto& s : steps) {
        // The table holds ages, so only the difference is added: 500, 250, 150 and 101 ms.
        Advance(s.at - now);
        now = s.at;
        Controller().Tick();
        EXPECT_EQ(Popup().IsVisible(), s.visible) << s.at;
        if (s.visible) {
            EXPECT_NEAR(Opacity(Popup()), s.opacity, 0.01f) << s.at;
        }
    }
    // Hiding also forgets the island, so a later hover starts from none.
    EXPECT_EQ(Popup().ShownIsland(), -1);
    EXPECT_FALSE(Popup().CloseUp().IsVisible()) << "hiding hides the close-up";
}

// Each loop runs 5 * 400 = 2000 ms, twice the time in which a pop-up left alone would vanish. The
// first loop is kept alive by the pointer, the second by the remembered place.
TEST_F(PopupTest, APointerRestingOnThePopupOrARememberedPlaceKeepsItAlive) {
    AddIsland(3, kOwn);
    Controller().Hover(3, 100, 100);
    Popup().OnMouseEnter({150, 150, 0});
    for (int i = 0; i < 5; ++i) {
        Advance(400);
        Controller().Hover(-1, -1, -1);
        Controller().Tick();
    }
    EXPECT_TRUE(Popup().IsVisible());
    // Takes the first reason for staying away, so that the second loop rests on the check box
    // alone.
    Popup().OnMouseLeave({0, 0, 0});
    // State 0 of the box means that the place is remembered, and state 1 that it is not.
    Popup().PositionCheckBox()->SetChecked(0);
    for (int i = 0; i < 5; ++i) {
        Advance(400);
        Controller().Hover(-1, -1, -1);
        Controller().Tick();
    }
    EXPECT_TRUE(Popup().IsVisible()) << "an unchecked box keeps it";
    // Staying visible is not enough; the pop-up must not have begun to fade either.
    EXPECT_FLOAT_EQ(Opacity(Popup()), 1.0f);
}

// "Stay on-screen and remember screen position" is ticked while the pop-up
// keeps its place; the pop-up's and the details window's pictures are painted.
TEST_F(PopupTest, ThePositionBoxShowsItsTickWhileThePlaceIsRemembered) {
    AddIsland(3, kOwn);
    Controller().Hover(3, 100, 100);
    uitest::ShippedSkins skins;
    // The box's state runs against its picture: state 0 is the remembered place and shows the
    // tick, state 1 shows none. The order leaves the box at 1, which the check after the loop
    // relies on.
    for (const std::int32_t state : {0, 1}) {
        Popup().PositionCheckBox()->SetChecked(state);
        EXPECT_EQ(skins.ShowsTick(*Popup().PositionCheckBox(), renderer), Popup().IsPositionRemembered())
            << state;
    }
    EXPECT_FALSE(Popup().IsPositionRemembered());

    std::vector<uitest::SkinCut> cuts;
    uitest::CollectCuts(Popup(), renderer, cuts);
    uitest::CollectCuts(Details(), renderer, cuts);
    // Comparing with an empty list, rather than checking for emptiness, makes a failure print each
    // faulty cut.
    EXPECT_EQ(skins.Faults(cuts), std::vector<std::string>{});
}

TEST_F(PopupTest, ThePopupOpensAtThePointerOrItsRememberedPlaceAndKeepsItsRightAndBottomOnScreen) {
    AddIsland(3, kOwn);
    AddIsland(4, kOwn);
    // The screen is 1024 by 768 and the pop-up 320 wide, 312 high expanded and 56 collapsed. A
    // pointer at (900, 700) therefore opens an expanded pop-up at (704, 456), and one at (900,
    // 750) a collapsed one at (704, 712).
    const struct {
        bool expanded;
        std::int32_t x, y;
        std::int32_t wantX, wantY;
    } cases[] = {
        {true, 100, 100, 100, 100},
        {true, 900, 700, 1024 - 320, 768 - 312},
        {false, 900, 750, 1024 - 320, 768 - 56},
        {false, -20, -30, -20, -30},  // no clamp at 0 here
    };
    for (const auto& c : cases) {
        Popup().SetExpanded(c.expanded);
        // Hidden first, so that each hover opens the pop-up anew at its own pointer position.
        Popup().Show(false);
        Controller().Hover(3, c.x, c.y);
        EXPECT_EQ(Popup().GetOffsetX(), c.wantX) << c.x;
        EXPECT_EQ(Popup().GetOffsetY(), c.wantY) << c.y;
        EXPECT_EQ(Popup().GetHeight(), c.expanded ? 312 : 56);
        EXPECT_EQ(Popup().CloseUp().IsVisible(), c.expanded);
    }
    // Unchecked: the remembered place wins over the pointer.
    Popup().SetStickyPosition(40, 60, true);
    Popup().Show(false);
    // Uses another island and a far pointer, so neither can account for the pop-up standing at
    // (40, 60).
    Controller().Hover(4, 500, 500);
    EXPECT_EQ(Popup().GetOffsetX(), 40);
    EXPECT_EQ(Popup().GetOffsetY(), 60);
}

// Plays the pointer through whole frames, with the third argument of Frame as the pressed button,
// so that capture and release take their normal route through the manager.
TEST_F(PopupTest, ADragKeepsThePopupInsideTheScreenAndAClickWithoutMovingGoesNowhereUnpicked) {
    AddIsland(3, kOwn);
    Popup().SetExpanded(false);
    Controller().Hover(3, 300, 300);
    Draw();
    // The frame's margin, where no control lies.
    Frame(302, 302);
    // The press lands 2 pixels inside the pop-up's corner at (300, 300), and the frames that
    // follow drag it from there.
    Frame(302, 302, true);
    Frame(2000, 2000, true);
    // A drag stops one pixel short of the limit used when opening: x ends at 703 here, where an
    // opening pop-up may stand at 704.
    EXPECT_EQ(Popup().GetOffsetX(), 1024 - 1 - 320);
    EXPECT_EQ(Popup().GetOffsetY(), 768 - 1 - 56);
    Frame(-3000, -3000, true);
    EXPECT_EQ(Popup().GetOffsetX(), 0);
    EXPECT_EQ(Popup().GetOffsetY(), 0);
    // The remembered place follows the drag, so the pop-up can come back where it was dropped.
    EXPECT_EQ(Popup().StickyX(), 0);
    Frame(-3000, -3000, false);
    // The release has to give up the capture, or the pop-up would go on receiving the pointer.
    EXPECT_EQ(manager->GetCapture(), nullptr);
    EXPECT_TRUE(host_.calls.empty()) << "a drag goes nowhere";
    // The drag left the pop-up at (0, 0), so (2, 2) is the same spot of margin as before. Press
    // and release at one point make a click, not a drag.
    Frame(2, 2);
    Frame(2, 2, true);
    Frame(2, 2, false);
    EXPECT_TRUE(host_.calls.empty()) << "nothing picked in the close-up";
}

TEST_F(PopupTest, TheSurveyButtonShowsTheAgeAndWaitsAMinuteAfterASurvey) {
    client::Island& island = AddIsland(3, kOwn);
    // An own tower about 14 units from the island's centre; without such an object the button
    // would stay off.
    AddObject(10, 50, kOwn, 110.0f, 60.0f);
    Controller().Hover(3, 10, 10);
    EXPECT_EQ(Popup().SurveyButton().GetCaptionText(), client::UiText(1603));
    EXPECT_TRUE(Popup().SurveyButton().IsButtonEnabled());
    // A resource that was never surveyed reads as a question mark, not as zero.
    for (std::int32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(Popup().ResourceValue(i).GetText(), "?") << i;
    }
    // Setting a resource also stamps the survey time. The fraction is dropped in the display,
    // 420.4 becoming "420t".
    island.SetResource(0, 420.4f);
    island.SetResource(5, 12.0f);
    // The open pop-up takes over the new values and the survey's age through this call.
    Controller().RefreshIsland(3);
    EXPECT_EQ(Popup().ResourceValue(0).GetText(), "420t");
    EXPECT_EQ(Popup().ResourceValue(1).GetText(), "?");
    EXPECT_EQ(Popup().ResourceValue(5).GetText(), "12t");
    EXPECT_FALSE(Popup().SurveyButton().IsButtonEnabled()) << "surveyed just now";
    EXPECT_EQ(Popup().SurveyButton().GetCaptionText(), "Surveyed 0 days 0 hours ago");
    // One second past the minute during which a fresh survey keeps the button off.
    Advance(61'000);
    Controller().RefreshIsland(3);
    EXPECT_TRUE(Popup().SurveyButton().IsButtonEnabled());
    // With the 61 seconds already passed this makes 26 * 3600 = 93,600 seconds, which reads as 1
    // day and 2 hours.
    Advance((26 * 3600 - 61) * 1000LL);
    Controller().RefreshIsland(3);
    EXPECT_EQ(Popup().SurveyButton().GetCaptionText(), "Surveyed 1 days 2 hours ago");
    // Without survey objects the button stays off whatever the age.
    ASSERT_TRUE(theatre_->CreateIslandFS(IslandAt(4, kOwn, 2, 1, "bare")));
    // The square is made known so that the missing objects alone keep the button off; the tower
    // stands in square (1, 1).
    theatre_->RequestGridSquare(2, 1);
    Popup().Show(false);
    Controller().Hover(4, 10, 10);
    EXPECT_FALSE(Popup().SurveyButton().IsButtonEnabled());
}

// Caption, tool tip and enabled state depend on how the owner relates to the player. Only another
// player, ally or not, can be spoken to, so the button is off for unowned and own islands.
TEST_F(PopupTest, TheOwnerButtonNamesTheOwnerByClass) {
    client::PlayerListMsg allies;
    allies.count = 1;
    allies.players = {kAllyPlayer};
    ASSERT_TRUE(theatre_->SetAllyList(allies));
    ASSERT_TRUE(theatre_->SetPlayerName(kAllyPlayer, "Harbour Friends", false, false));
    ASSERT_TRUE(theatre_->SetPlayerName(kOtherPlayer, "Cinder League", false, false));
    const std::string known = client::UiText(1605);
    // Owners 0 and -1 both count as nobody and give the same texts. The caption carries the owner
    // in brackets, while the tool tip puts a text for the known square before one for the owner's
    // class.
    const struct {
        std::int32_t owner;
        std::string caption;
        std::string tip;
        bool enabled;
    } cases[] = {
        {0, " (" + client::UiText(1610) + ")", known + client::UiText(1610), false},
        {kOwn, " (" + client::UiText(1611) + ")", known + client::UiText(1607), false},
        {-1, " (" + client::UiText(1610) + ")", known + client::UiText(1610), false},
        {kAllyPlayer, " (Harbour Friends)", known + client::UiText(1608), true},
        {kOtherPlayer, " (Cinder League)", known + client::UiText(1609), true},
    };
    std::int32_t index = 0;
    // Every case gets an island of its own, numbered from 0, so each hover shows a new island.
    for (const auto& c : cases) {
        AddIsland(index, c.owner);
        Controller().Hover(index, 10, 10);
        client::Button& owner = Popup().OwnerButton();
        EXPECT_EQ(owner.GetCaptionText(), c.caption) << c.owner;
        EXPECT_EQ(client::NarrowWide(owner.GetToolTipText(), '?'), c.tip) << c.owner;
        EXPECT_EQ(owner.IsButtonEnabled(), c.enabled) << c.owner;
        // The button is placed after the title, so its offset moves with the width of the island's
        // name.
        EXPECT_EQ(owner.GetOffsetX(), Popup().Title().GetWidth() + 44);
        ++index;
    }
    // An island on a square not yet asked for says so.
    ASSERT_TRUE(theatre_->CreateIslandFS(IslandAt(9, kOwn, 2, 2, "far")));
    // Same owner class as the own island above; only the first half of the tool tip changes, from
    // text 1605 to 1606.
    Controller().Hover(9, 10, 10);
    EXPECT_EQ(client::NarrowWide(Popup().OwnerButton().GetToolTipText(), '?'),
              client::UiText(1606) + client::UiText(1607));
}

TEST_F(PopupTest, TheTypeIconFollowsTheTypesMagnitudeAndAnOddTypeLeavesThePreviousOne) {
    // The icon is the type's magnitude less one: 3 shows icon 2, -10 shows 9 and -1 shows 0. Types
    // 0 and 11 have no icon and keep the 9 of the case before, so the order of the rows matters.
    const struct {
        std::int32_t type;
        std::int32_t shown;  // the icon shown afterwards
    } cases[] = {{3, 2}, {-10, 9}, {0, 9}, {11, 9}, {-1, 0}};
    std::int32_t index = 0;
    for (const auto& c : cases) {
        AddIsland(index, kOwn, "isle", c.type);
        Controller().Hover(index, 10, 10);
        // Goes through all icons, so a previous one left visible beside the new one is caught as
        // well.
        for (std::int32_t i = 0; i < IslandPopupWindow::kTypeIcons; ++i) {
            EXPECT_EQ(Popup().TypeIcon(i).IsVisible(), i == c.shown) << c.type << " icon " << i;
        }
        ++index;
    }
}

TEST_F(PopupTest, TheSurveyCommandGoesToTheTowerThenTheVesselFoundAtTheIsland) {
    AddIsland(3, kOwn);
    // The island's centre is (100, 50). The vessel is created before the tower, so the expected
    // order, tower first, cannot come from the order of creation.
    AddObject(10, 63, kOwn, 130.0f, 40.0f);          // the vessel
    AddObject(11, 50, kOwn, 90.0f, 70.0f);           // the tower
    AddObject(12, 50, kOwn, 400.0f, 400.0f);         // too far
    AddObject(13, 63, kOtherPlayer, 100.0f, 50.0f);  // not ours
    client::AgentId first;
    client::AgentId second;
    // Fills both ids through its reference arguments, the standing tower in the first and the
    // moving vessel in the second.
    ASSERT_TRUE(Controller().CollectIslandObjects(3, first, second));
    EXPECT_EQ(first.id, 11);
    EXPECT_EQ(second.id, 10);
    Controller().Hover(3, 10, 10);
    ASSERT_TRUE(Popup().SurveyButton().IsButtonEnabled());
    // The click only notes the wish and turns the button off; the commands leave with the next
    // hover. This keeps a second click from asking twice.
    Popup().OnButtonClicked(&Popup().SurveyButton());
    EXPECT_FALSE(Popup().SurveyButton().IsButtonEnabled()) << "off at once";
    EXPECT_TRUE(Commands().empty()) << "sent at the next pick";
    Controller().Hover(3, 10, 10);
    // Pairs of slot and command: command 11 goes to slot 11, the tower, and then to slot 10, the
    // vessel.
    const std::vector<std::pair<std::int32_t, std::int32_t>> want{{11, 11}, {10, 11}};
    EXPECT_EQ(Commands(), want);
    // A further hover must not send again, since the pending action is cleared once it has been
    // carried out.
    Controller().Hover(3, 10, 10);
    EXPECT_EQ(Commands().size(), 2u) << "taken once";
    // Without a known square there is nothing to ask.
    ASSERT_TRUE(theatre_->CreateIslandFS(IslandAt(8, kOwn, 2, 2, "far")));
    // The ids still hold the tower and the vessel from the first call, so this also shows that a
    // failed search clears what it was given.
    EXPECT_FALSE(Controller().CollectIslandObjects(8, first, second));
    EXPECT_TRUE(first.IsNone());
}

TEST_F(PopupTest, TheDetailsAndOwnerButtonsActAtTheNextPick) {
    ASSERT_TRUE(theatre_->SetPlayerName(kOtherPlayer, "Cinder League", false, false));
    AddIsland(3, kOtherPlayer, "cinder holm");
    AddIsland(4, kOwn, "home reach");
    Controller().Hover(3, 10, 10);
    Popup().OnButtonClicked(&Popup().OwnerButton());
    // The pointer is over no island here, yet the pending action still goes to the owner of the
    // island shown, player 12. The record has no " cleared", so the chat is opened with its clear
    // flag off.
    Controller().Hover(-1, -1, -1);
    EXPECT_EQ(host_.calls, std::vector<std::string>{"chat 12"});
    EXPECT_FALSE(Details().IsVisible());
    Popup().OnButtonClicked(&Popup().DetailsButton());
    // The details button works the same way: nothing opens until this hover takes the action.
    Controller().Hover(3, 10, 10);
    ASSERT_TRUE(Details().IsVisible());
    EXPECT_EQ(Details().ShownIsland(), 3);
    // The window raises the first letter of the name; the island itself was created as "cinder
    // holm".
    EXPECT_EQ(Details().Name().GetText(), "Cinder holm");
    // The details window follows the hovered island, its notes reloaded.
    theatre_->GetIsland(4)->SetNotes("own notes");
    // Changes only the text field. The island receives the text when the window moves on to
    // another one, which is what keeps typed notes from being lost.
    Details().Notes().SetText("typed for cinder");
    Controller().Hover(4, 10, 10);
    EXPECT_EQ(Details().ShownIsland(), 4);
    EXPECT_EQ(Details().Notes().GetAnsiText(), "own notes");
    EXPECT_EQ(theatre_->GetIsland(3)->Notes(), "typed for cinder") << "kept for the island left";
    // A hidden pop-up takes no action.
    Popup().OnButtonClicked(&Popup().OwnerButton());
    // Hidden between the click and the next hover, so the pending action has to be dropped. The
    // one call counted below is the earlier chat.
    Popup().Show(false);
    Controller().Hover(-1, -1, -1);
    EXPECT_EQ(host_.calls.size(), 1u);
}

// Writes the options with one controller and reads them with a second one built on the same
// settings.
TEST_F(PopupTest, TheOptionsAndTheDetailsPlaceAreStoredAndReadBackWithinTheScreen) {
    AddIsland(3, kOwn);
    Popup().SetExpanded(false);
    Popup().SetStickyPosition(123, 456, true);
    Details().SetOffset(300, 200);
    Controller().SaveAndClose();
    // Asks the controller for the pointer itself, because the fixture's Popup() would dereference
    // the null left by SaveAndClose.
    EXPECT_EQ(Controller().Popup(), nullptr);
    EXPECT_EQ(settings_.ReadLong(core::setting::kOvlIslandPopupExpanded, 0, 9, 9), 0);
    EXPECT_EQ(settings_.ReadLong(core::setting::kOvlIslandStickyX, 0, 9999, 9), 123);
    EXPECT_EQ(settings_.ReadLong(core::setting::kOvlIslandStickyY, 0, 9999, 9), 456);
    EXPECT_EQ(settings_.ReadLong(core::setting::kOvlIslandRememberPos, 0, 9, 9), 1);
    EXPECT_EQ(settings_.ReadLong(core::setting::kIslandDetailsWindowXPos, 0, 9999, 9), 300);
    EXPECT_EQ(settings_.ReadLong(core::setting::kIslandDetailsWindowYPos, 0, 9999, 9), 200);

    // Overwrites the stored places with ones beyond the screen. The details window's y is left at
    // the saved 200 and has to come back unchanged.
    ASSERT_TRUE(settings_.WriteLong(core::setting::kOvlIslandStickyX, 5000));
    ASSERT_TRUE(settings_.WriteLong(core::setting::kOvlIslandStickyY, 5000));
    ASSERT_TRUE(settings_.WriteLong(core::setting::kIslandDetailsWindowXPos, 5000));
    // The next call to Popup() builds a new controller, which reads the settings just written.
    controller_.reset();
    EXPECT_FALSE(Popup().IsExpanded());
    EXPECT_TRUE(Popup().IsPositionRemembered());
    // Clamped to 1024 - 320 = 704. The y below becomes 768 - 56 = 712, which is possible only if
    // the collapsed state is applied before the clamp.
    EXPECT_EQ(Popup().StickyX(), 1024 - 320);
    EXPECT_EQ(Popup().StickyY(), 768 - 56) << "clamped for the collapsed height";
    EXPECT_EQ(Details().GetOffsetX(), 1024 - 260);
    EXPECT_EQ(Details().GetOffsetY(), 200);
    // The place is remembered, but not whether the details window was open.
    EXPECT_FALSE(Details().IsVisible());
}

TEST_F(PopupTest, TheExpandButtonTogglesTheCloseUpAndLiftsAWindowThatWouldPassTheBottom) {
    AddIsland(3, kOwn);
    Popup().SetExpanded(false);
    // Collapsed, the pop-up ends at 700 + 56 = 756 and fits. Expanded it would end at 1012, so it
    // must be lifted to 768 - 312 = 456.
    Controller().Hover(3, 10, 700);
    ASSERT_NE(Popup().ExpandButton(), nullptr);
    Popup().OnButtonClicked(Popup().ExpandButton());
    EXPECT_TRUE(Popup().IsExpanded());
    EXPECT_EQ(Popup().GetHeight(), 312);
    EXPECT_EQ(Popup().GetOffsetY(), 768 - 312);
    EXPECT_TRUE(Popup().CloseUp().IsVisible());
    // Expanding during a hover has to give the close-up the island already shown, without a new
    // hover.
    EXPECT_EQ(Popup().CloseUp().Island(), 3);
    Popup().OnButtonClicked(Popup().ExpandButton());
    EXPECT_FALSE(Popup().IsExpanded());
    EXPECT_EQ(Popup().GetHeight(), 56);
    EXPECT_FALSE(Popup().CloseUp().IsVisible());
}

}  // namespace
}  // namespace popuptest
