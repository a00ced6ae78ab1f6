// The island details window: amounts and ratings, notes, the player number,
// the go-to and marker buttons.

#include <gtest/gtest.h>

#include <cmath>

#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/MeshView.h"
#include "client/ui/TextField.h"
#include "client/ui/UiTexts.h"
#include "client/windows/views/tests/IslandPopupTestSupport.h"

namespace popuptest {
namespace {

using client::IslandDetailsWindow;
using client::UiText;

// Checks how the details window turns an island's resources into points and ratings, where typed
// notes and player numbers end up, and what its buttons show and do. Most tests fill the fixture's
// window with FillForIsland and read its controls back. Its second argument matters: true loads
// the fields afresh, while false is a refill that leaves typing alone. The teardown and pointer
// tests build their own IslandPopups instead, since they check what happens around the window.
// Host requests are read from the calls recorded in host_.
TEST(IslandDetailsRatings, AmountsScoreStrictlyAboveTheirThresholds) {
    // Above 200 an amount scores 1, above 320 it scores 2, above 500 it scores 3 and above 1000 it
    // scores 5; a score of 4 does not occur. An amount equal to a threshold gets the lower score,
    // so 1000 gives 3.
    const struct {
        float amount;
        std::int32_t points;
    } cases[] = {{1000.5f, 5}, {1000.0f, 3}, {500.0f, 2}, {320.0f, 1}, {200.0f, 0}, {200.5f, 1}, {0.0f, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(IslandDetailsWindow::ResourcePoints(c.amount), c.points) << c.amount;
    }
}

TEST_F(PopupTest, RatingsCountTheirResourcesAndSayWhatIsUnknown) {
    client::Island& island = AddIsland(3, kOwn, "rich isle");
    ASSERT_TRUE(Details().FillForIsland(3, true));
    EXPECT_EQ(Details().SurveyAge().GetText(), "?");
    EXPECT_EQ(Details().RatingA().GetText(), UiText(1619));
    EXPECT_EQ(Details().RatingB().GetText(), UiText(1619));
    EXPECT_EQ(Details().Amount(2).GetText(), UiText(218));
    // A: 1 + 3 + 5 + 2 = 11; B: 3 + 2 + 2 x 1 = 7 (moss unknown).
    const float amounts[] = {201.0f, 501.0f, 1001.0f, 321.0f, 300.0f};
    // Rating A adds up resources 0 to 3. Rating B takes resource 1 (3 points), resource 3 (2
    // points) and twice resource 4 (1 point), which makes 7. Resource 5 is left unset, so it adds
    // nothing and B gets the extra text 1711.
    for (std::int32_t i = 0; i < 5; ++i) {
        island.SetResource(i, amounts[i]);
    }
    ASSERT_TRUE(Details().FillForIsland(3, false));
    EXPECT_EQ(Details().RatingA().GetText(), "11: " + UiText(1714));
    EXPECT_EQ(Details().RatingB().GetText(), "7: " + UiText(1715) + " " + UiText(1711));
    EXPECT_EQ(Details().Amount(2).GetText(), "1001.00 t");
    EXPECT_EQ(Details().SurveyAge().GetText(), "Surveyed 0 days 0 hours ago");
    // Resource 0 unknown on a surveyed island is named on rating A.
    client::Island& bare = AddIsland(4, kOwn, "bare");
    // Resource 5 counts double in rating B as well: 2000 scores 5, and 2 x 5 = 10. Now that it is
    // known, the extra text is gone from B.
    bare.SetResource(5, 2000.0f);
    ASSERT_TRUE(Details().FillForIsland(4, false));
    EXPECT_EQ(Details().RatingA().GetText(), "0: " + UiText(1718) + " " + UiText(1710));
    EXPECT_EQ(Details().RatingB().GetText(), "10: " + UiText(1714));
    // The rows stand at the edges of the bands: 26 has the top word, then come 15 to 25, 8 to 14,
    // 4 to 7, and 2 to 3, while 1 and 0 have a word each.
    const struct {
        std::int32_t score;
        std::int32_t text;
    } words[] = {{26, 1712}, {25, 1713}, {15, 1713}, {14, 1714}, {8, 1714}, {7, 1715},
                 {4, 1715},  {3, 1716},  {2, 1716},  {1, 1717},  {0, 1718}};
    for (const auto& w : words) {
        EXPECT_EQ(IslandDetailsWindow::RatingText(w.score), std::to_string(w.score) + ": " + UiText(w.text));
    }
}

TEST_F(PopupTest, NotesReachTheIslandByEnterClosingOrAnotherIslandAndAreKeptToTheFieldsLength) {
    AddIsland(3, kOwn, "first");
    AddIsland(4, kOwn, "second");
    // Longer than the field holds, so the window shows only the first 255 characters of these 400.
    theatre_->GetIsland(4)->SetNotes(std::string(400, 'n'));
    ASSERT_TRUE(Details().FillForIsland(3, true));
    Details().Notes().SetText("good harbour");
    ASSERT_TRUE(Details().FillForIsland(3, false));
    EXPECT_EQ(Details().Notes().GetAnsiText(), "good harbour") << "a timed refill keeps the typing";
    // Filling for another island first hands the typed notes to the island shown until now, and
    // only then loads the new one's.
    ASSERT_TRUE(Details().FillForIsland(4, true));
    EXPECT_EQ(theatre_->GetIsland(3)->Notes(), "good harbour");
    EXPECT_EQ(Details().Notes().GetAnsiText().size(), 255u);
    Details().Notes().SetText("reef to the north");
    Details().OnEnter(&Details().Notes());
    EXPECT_EQ(theatre_->GetIsland(4)->Notes(), "reef to the north");
    // Typed after Enter has already saved, so only the closing can bring this text to the island.
    Details().Notes().SetText("closing words");
    Details().OnWindowCloseRequested(&Details());
    EXPECT_EQ(theatre_->GetIsland(4)->Notes(), "closing words");
    EXPECT_FALSE(Details().IsVisible());
    EXPECT_EQ(Details().ShownIsland(), -1);
    EXPECT_FALSE(Details().FillForIsland(42, true));
}

// Notes typed but neither confirmed nor closed belong to the player too: the
// world's teardown closes the window and saves them with the islands.
TEST_F(PopupTest, NotesStillBeingTypedSurviveTheWorldsTeardown) {
    client::WorldServices services = world_.Services();
    client::IslandPopupParts parts;
    parts.host = &host_;
    parts.settings = &settings_;
    parts.view = &view_;
    // The lambda holds parts by reference, so parts has to live for as long as the theatre may
    // call it.
    services.makeMapObjects = [&parts](client::ClientTheatre& theatre) {
        return std::make_unique<client::IslandPopups>(theatre, parts);
    };
    // The old theatre is destroyed before the next is built. Assignment alone would construct the
    // new one first, and both would exist for a moment.
    theatre_.reset();
    theatre_ = std::make_unique<client::ClientTheatre>(worldtest::SmallWorld(), services);
    ASSERT_FALSE(theatre_->IsNotReady("test"));
    AddIsland(3, kOwn, "first");
    AddIsland(4, kOwn, "second");
    theatre_->GetIsland(4)->SetNotes("left alone");
    ASSERT_TRUE(theatre_->ShowIslandDetails(3));
    client::ComponentManager& desktop = *client::GetComponentManager();
    client::IslandDetailsWindow* details = nullptr;
    // This window belongs to the popups made by the hook above, not to the fixture, so it is
    // looked up among the desktop's children.
    for (client::Widget* child : desktop.GetChildren()) {
        if (auto* window = dynamic_cast<client::IslandDetailsWindow*>(child)) {
            details = window;
        }
    }
    ASSERT_NE(details, nullptr);
    details->Notes().SetText("half typed");

    // Destroying the theatre is the teardown under test. It must finish before Make() builds the
    // next one, which has to find the saved notes.
    theatre_.reset();
    theatre_ = world_.Make();
    ASSERT_NE(theatre_->GetIsland(3), nullptr);
    EXPECT_EQ(theatre_->GetIsland(3)->Notes(), "half typed");
    EXPECT_EQ(theatre_->GetIsland(4)->Notes(), "left alone");
}

TEST_F(PopupTest, TheGoToAndMarkerButtonsShowWhatCanBeDone) {
    client::Island& home = AddIsland(3, kOwn, "home");
    ASSERT_TRUE(theatre_->CreateIslandFS(IslandAt(4, kOwn, 2, 2, "far")));
    AddIsland(5, kOwn, "near");
    // With this flag byte set, the go-to button for island 3 is disabled and has its own caption
    // and tip. Island 4 is disabled for another reason: its square was never requested.
    home.SetFlagByte(1);
    const struct {
        std::int32_t island;
        std::int32_t caption;
        bool enabled;
        std::int32_t tip;
    } cases[] = {{3, 1722, false, 1708}, {4, 1700, false, 1709}, {5, 1317, true, 1707}};
    for (const auto& c : cases) {
        ASSERT_TRUE(Details().FillForIsland(c.island, true));
        EXPECT_EQ(Details().GoToButton().GetCaptionText(), UiText(c.caption)) << c.island;
        EXPECT_EQ(Details().GoToButton().IsButtonEnabled(), c.enabled) << c.island;
        EXPECT_EQ(client::NarrowWide(Details().GoToButton().GetToolTipText(), '?'), UiText(c.tip));
    }
    // The loop ends on island 5, so the checks and clicks from here on concern that island.
    EXPECT_EQ(Details().OwnerLabel().GetText(), UiText(1703));
    Details().OnButtonClicked(&Details().GoToButton());
    EXPECT_EQ(host_.calls, std::vector<std::string>{"island 5"});
    EXPECT_EQ(Details().MarkerButton().GetCaptionText(), UiText(1617));
    ASSERT_TRUE(Details().MarkerButton().IsButtonEnabled());
    Details().OnButtonClicked(&Details().MarkerButton());
    EXPECT_EQ(Details().MarkerButton().GetCaptionText(), UiText(1702));
    EXPECT_FALSE(Details().MarkerButton().IsButtonEnabled());
    ASSERT_TRUE(Details().FillForIsland(4, true));
    EXPECT_EQ(Details().OwnerLabel().GetText(), UiText(1618)) << "square not known";
}

TEST_F(PopupTest, APlayerNumberConfirmedNamesThePlayerOnTheSendButtonAndTheOwnerOpensAChat) {
    ASSERT_TRUE(theatre_->SetPlayerName(kOtherPlayer, "Cinder League", false, false));
    AddIsland(3, kOtherPlayer, "cinder");
    ASSERT_TRUE(Details().FillForIsland(3, true));
    EXPECT_EQ(Details().Relation().GetText(), UiText(1705));
    EXPECT_EQ(Details().OwnerButton().GetCaptionText(), "Cinder League");
    // 12 is the number of kOtherPlayer, as the chat call below shows, so confirming it finds the
    // name set at the start.
    Details().PlayerNumber().SetText("12");
    Details().OnEnter(&Details().PlayerNumber());
    EXPECT_EQ(client::NarrowWide(Details().SendButton().GetToolTipText(), '?'),
              UiText(1701) + " Cinder League");
    Details().OnButtonClicked(&Details().OwnerButton());
    Details().OnButtonClicked(&Details().FinderButton());
    const std::vector<std::string> want{"chat 12", "finder"};
    EXPECT_EQ(host_.calls, want);
    // The model turns with the window's clock.
    EXPECT_TRUE(Details().Model().IsVisible());
    Advance(1000);
    Draw();
    // sin(0.15) is about 0.149, so with this tolerance a model still at 0 would fail.
    EXPECT_NEAR(Details().Model().GetOrientation().z, std::sin(0.15f), 0.01f);
}

// The session counts a shown pop-up or details window under the pointer as an
// in-game window, so a click there never reaches the map or the world under it.
TEST_F(PopupTest, AShownWindowUnderThePointerHoldsIt) {
    AddIsland(3, kOwn);
    client::IslandPopupParts parts;
    parts.host = &host_;
    parts.settings = &settings_;
    parts.view = &view_;
    parts.canvas = &canvas_;
    client::IslandPopups popups(*theatre_, parts);
    EXPECT_FALSE(popups.HoldsPointer());  // no controller yet
    ASSERT_TRUE(popups.CreatePopupController());
    // The windows are reached through the controller, so this works only after
    // CreatePopupController has succeeded.
    client::IslandDetailsWindow& details = *popups.Controller()->Details();
    details.OnMouseEnter(client::MouseEvent{});
    EXPECT_FALSE(popups.HoldsPointer());  // hidden
    // No second enter event is sent: the window remembers the pointer from while it was hidden,
    // and holds it as soon as it is shown.
    ASSERT_TRUE(popups.ShowIslandDetails(3));
    EXPECT_TRUE(popups.HoldsPointer());
    details.OnMouseLeave(client::MouseEvent{});
    EXPECT_FALSE(popups.HoldsPointer());
    client::IslandPopupWindow& popup = *popups.Controller()->Popup();
    popup.Show(true);
    popup.OnMouseEnter(client::MouseEvent{});
    EXPECT_TRUE(popups.HoldsPointer());
    // No leave event comes before this, so closing alone has to end the hold.
    popups.SaveAndClose();
    EXPECT_FALSE(popups.HoldsPointer());
}

}  // namespace
}  // namespace popuptest
