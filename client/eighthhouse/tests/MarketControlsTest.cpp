// The market's quote panel with its trend arrows, and the press-and-hold
// amount selector.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "client/eighthhouse/MarketControls.h"
#include "client/eighthhouse/tests/EighthHouseTestSupport.h"
#include "client/eighthhouse/tests/MarketTestSupport.h"
#include "client/ui/AnsiText.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/Image.h"
#include "client/windows/common/EighthHouseSkin.h"
#include "core/TextEdit.h"

namespace client {
namespace {

// Exercises the two market controls on a clock that moves only when a test advances it. A quote
// panel compares each quote with the one before it to set the price change, the colours and the
// trend arrows, and drawing it updates the age and the blinking. An amount selector grows or
// shrinks its amount while an arrow is held, within 0 and its maximum. The widgets have to be
// placed in the manager before they are drawn or pointed at, and taken out again before they are
// destroyed.
constexpr std::uint32_t kWood = 0xFF808000u;

// Takes a widget of the test's out of the manager before it goes.
struct Unplace {
    ComponentManager* manager;
    Widget* widget;
    ~Unplace() { manager->RemoveChild(widget); }
};

class MarketControlsTest : public ehtest::EighthHouseTest {
protected:
    MarketControlsTest() {
        // Quotes are stamped in wall-clock seconds; start well after 1970.
        Advance(1'000'000);
    }
    std::string Value(const MarketQuotePanel& panel, std::int32_t column) {
        return panel.GetValue(column).GetText();
    }
    // The arrow is let go at the end, so the selector is idle again afterwards. Tests that need it
    // to stay pressed call HoldArrow themselves with a last argument of false.
    void Hold(PurchaseAmountSelector& selector, bool increase, std::int64_t ms) {
        ehtest::HoldArrow(selector, increase, ms, clock_);
    }
    PurchaseAmountSelector& PlacedSelector(float maximum) {
        selectors_.push_back(std::make_unique<PurchaseAmountSelector>("coal", kWood));
        selectors_.back()->SetMaximum(maximum);
        // The selector is already in the list when its place is worked out, so the first sits at y
        // = 140 and the second at 180.
        return Place(*selectors_.back(), 100, 100 + 40 * static_cast<std::int32_t>(selectors_.size()), 0, 0);
    }
    // Takes the selectors out of the manager before the list that owns them is destroyed.
    ~MarketControlsTest() override {
        for (const auto& selector : selectors_) {
            manager->RemoveChild(selector.get());
        }
    }
    // Held by pointer so that references from PlacedSelector stay valid when the list grows, as in
    // the test that places two.
    std::vector<std::unique_ptr<PurchaseAmountSelector>> selectors_;
};

TEST_F(MarketControlsTest, APanelShowsQuestionMarksThenTheQuoteWithItsChanges) {
    MarketQuotePanel panel("wood", kWood, 0);
    Place(panel, 0, 0, 400, 0);
    // Declared after the panel, so it is destroyed first and the manager lets go while the panel
    // still exists. It also runs when an ASSERT leaves the test early.
    const Unplace unplace{manager, &panel};
    Draw();
    EXPECT_EQ(Value(panel, 0), "wood");
    EXPECT_EQ(panel.GetValue(0).GetColour(), kWood);
    for (std::int32_t column = 1; column < 7; ++column) {
        EXPECT_EQ(Value(panel, column), "?") << column;
    }
    // Before a quote the age column shows a dash, unlike the question marks of the six columns
    // before it.
    EXPECT_EQ(Value(panel, 7), "-");
    EXPECT_EQ(panel.GetLabel(2).GetText(), Text(1929));

    // The first quote has no change: plus and 0.00 in cyan, no arrow.
    panel.SetValues(1.25f, 2.5f, 4.0f, 5.0f, 100.0f, MarketNow());
    const struct {
        std::int32_t column;
        const char* text;
    } first[] = {{1, "1.25"}, {2, "2.50"}, {3, "+ 0.00"}, {4, "4.00"}, {5, "5.00"}, {6, "100.00 tons"}};
    for (const auto& c : first) {
        EXPECT_EQ(Value(panel, c.column), c.text) << c.column;
        EXPECT_EQ(panel.GetValue(c.column).GetColour(), kEhCyan) << c.column;
    }
    EXPECT_EQ(panel.GetPriceTrend().GetTrend(), TrendIndicator::kSteady);
    EXPECT_EQ(panel.GetTonsTrend().GetTrend(), TrendIndicator::kSteady);

    // The price falls by 0.50 and the tons rise.
    panel.SetValues(1.25f, 2.0f, 4.0f, 5.0f, 120.0f, MarketNow());
    // The change is the new price less the last one, 2.0 - 2.5, shown as a sign, a space and the
    // size without its sign.
    EXPECT_EQ(Value(panel, 3), "- 0.50");
    EXPECT_EQ(panel.GetValue(3).GetColour(), kEhOrange);
    EXPECT_EQ(panel.GetPriceTrend().GetTrend(), TrendIndicator::kFalling);
    EXPECT_EQ(Value(panel, 6), "120.00 tons");
    EXPECT_EQ(panel.GetValue(6).GetColour(), kEhGreen);
    EXPECT_EQ(panel.GetTonsTrend().GetTrend(), TrendIndicator::kRising);
}

TEST_F(MarketControlsTest, ANewTrendBlinksForTwoAndAHalfSecondsThenStaysLit) {
    MarketQuotePanel panel("wood", kWood, 0);
    Place(panel, 0, 0, 400, 0);
    const Unplace unplace{manager, &panel};
    panel.SetValues(0.0f, 2.5f, 0.0f, 0.0f, 10.0f, MarketNow());
    // The second quote is what starts the blinking: the price drops from 2.5 to 2.0 while the tons
    // stay at 10.
    panel.SetValues(0.0f, 2.0f, 0.0f, 0.0f, 10.0f, MarketNow());
    const TrendIndicator& trend = panel.GetPriceTrend();
    const struct {
        // Steps add up: the frames fall at 0, 150, 250, 1250, 1350, 2650 and 3150 ms.
        std::int64_t afterMs;
        bool lit;
    } frames[] = {{0, false},  {150, true},  {100, false}, {1000, false},
                  {100, true}, {1300, true}, {500, true}};
    for (const auto& frame : frames) {
        Advance(frame.afterMs);
        Draw();
        EXPECT_EQ(trend.GetDownArrow().IsVisible(), frame.lit) << frame.afterMs;
        EXPECT_FALSE(trend.GetUpArrow().IsVisible());
    }
    // The tons did not move: neither of their arrows shows.
    EXPECT_FALSE(panel.GetTonsTrend().GetUpArrow().IsVisible());
    EXPECT_FALSE(panel.GetTonsTrend().GetDownArrow().IsVisible());
}

TEST_F(MarketControlsTest, TheAgeColumnCountsMinutesAndSeconds) {
    MarketQuotePanel panel("wood", kWood, 0);
    Place(panel, 0, 0, 400, 0);
    const Unplace unplace{manager, &panel};
    const struct {
        std::int64_t age;
        const char* text;
    } ages[] = {{0, "00:00"}, {75, "01:15"}, {3599, "59:59"}, {6000, "100:00"}};
    for (const auto& c : ages) {
        panel.SetValues(0.0f, 1.0f, 0.0f, 0.0f, 1.0f, MarketNow() - c.age);
        Draw();
        EXPECT_EQ(Value(panel, MarketQuotePanel::kAgeColumn), c.text) << c.age;
    }
}

TEST_F(MarketControlsTest, ColumnsSpreadOverThePanelWidthWithArrowsBesideTheChanges) {
    MarketQuotePanel panel("wood", kWood, 2);
    Place(panel, 0, 0, 400, 0);
    const Unplace unplace{manager, &panel};
    // The gaps are uneven, from 40 to 55 wide, so offsets cannot be had by multiplying one column
    // width.
    const std::int32_t expected[] = {0, 55, 110, 165, 210, 250, 290, 345};
    for (std::int32_t column = 0; column < MarketQuotePanel::kColumns; ++column) {
        EXPECT_EQ(panel.GetLabel(column).GetOffsetX(), expected[column]) << column;
        EXPECT_EQ(panel.GetValue(column).GetOffsetX(), expected[column]) << column;
    }
    // Each arrow starts 16 left of its column and is 14 wide, leaving 2 free before the text.
    EXPECT_EQ(panel.GetPriceTrend().GetOffsetX(), 165 - 16);
    EXPECT_EQ(panel.GetTonsTrend().GetOffsetX(), 290 - 16);
    EXPECT_EQ(panel.GetPriceTrend().GetWidth(), 14);
    panel.SetSize(800, 10);
    // Column 1 moves from 55 to 105 when the width doubles, which fits an eighth of the width plus
    // 5.
    EXPECT_EQ(panel.GetLabel(1).GetOffsetX(), 60 + 45);
    // The height of 10 given above is not kept: the panel works out its own from the label height.
    EXPECT_EQ(panel.GetHeight(), 34 + 2 * (panel.GetLabel(0).GetHeight() + 5) + 8);
}

TEST_F(MarketControlsTest, TheMaximumIsTheWholeTonsNeverBelowZeroAndCutsTheAmount) {
    const struct {
        float tons;
        float maximum;
    } cases[] = {{37.9f, 37.0f}, {150.0f, 150.0f}, {0.4f, 0.0f}, {-5.5f, 0.0f}, {-0.5f, 0.0f}};
    for (const auto& c : cases) {
        PurchaseAmountSelector selector("coal", kWood);
        selector.SetMaximum(c.tons);
        EXPECT_EQ(selector.Maximum(), c.maximum) << c.tons;
    }
    PurchaseAmountSelector& selector = PlacedSelector(150.0f);
    Hold(selector, true, 3000);
    // Makes sure there is something to cut: with 50 or less the check against 37 would prove
    // little.
    ASSERT_GT(selector.Amount(), 50.0f);
    selector.SetMaximum(37.9f);
    EXPECT_EQ(selector.Amount(), 37.0f);
    std::string cut = Text(472);
    // The expected text is built from the same template with no decimals, which shows that
    // lowering the maximum also renews the text.
    core::ReplaceStarFloat(cut, 37.0f, 0);
    EXPECT_EQ(selector.GetAmountText().GetText(), cut);
    selector.SetMaximum(-12.0f);
    EXPECT_EQ(selector.Amount(), 0.0f);
}

TEST_F(MarketControlsTest, HoldingAnArrowSpeedsUpEachSecondWithinZeroAndTheMaximum) {
    PurchaseAmountSelector& selector = PlacedSelector(150.0f);
    // 12 t in the first second, 24 in the second, half of 36 in the third;
    // the frame ending on a whole second already runs at the next rate.
    Hold(selector, true, 2500);
    EXPECT_NEAR(selector.Amount(), 54.0f, 1.0f);
    EXPECT_EQ(selector.GetState(), PurchaseAmountSelector::kIdle);
    std::string shown = Text(472);
    // The text shows the amount rounded up to a whole ton, while Amount() keeps its fraction.
    core::ReplaceStarFloat(shown, std::ceil(selector.Amount()), 0);
    EXPECT_EQ(selector.GetAmountText().GetText(), shown);
    // Held for longer than it takes to reach the limit, so the amount has to stop at exactly 150;
    // the hold downwards does the same at 0.
    Hold(selector, true, 8000);
    EXPECT_EQ(selector.Amount(), 150.0f);
    Hold(selector, false, 6000);
    EXPECT_EQ(selector.Amount(), 0.0f);

    // Nothing quoted yet: the maximum is 0 and a press changes nothing.
    PurchaseAmountSelector& none = PlacedSelector(0.0f);
    Hold(none, true, 1000);
    EXPECT_EQ(none.Amount(), 0.0f);
}

TEST_F(MarketControlsTest, HoveringTheOtherArrowStopsAHeldChangeAndLeavingEndsIt) {
    PurchaseAmountSelector& selector = PlacedSelector(150.0f);
    const Image& up = selector.GetIncreaseControl();
    const Image& down = selector.GetDecreaseControl();
    // The points are in screen coordinates, so they are taken after the selector has been placed.
    const MouseEvent overUp{up.GetAbsoluteX() + 2, up.GetAbsoluteY() + 2, 0};
    const MouseEvent overDown{down.GetAbsoluteX() + 2, down.GetAbsoluteY() + 2, 0};
    const MouseEvent between{selector.GetAbsoluteX() + 80, selector.GetAbsoluteY() + 25, 0};
    selector.OnMouseOver(overUp);
    EXPECT_EQ(selector.GetState(), PurchaseAmountSelector::kOverIncrease);
    // Hovering sets the state; the colours are looked at after a draw.
    selector.Draw(ClipRect{0, 0, 1024, 768});
    EXPECT_EQ(up.GetColour(), kEhWhite);
    EXPECT_EQ(down.GetColour(), kEhCyan);
    // The arrow stays pressed when this returns, so the mouse moves below happen during a running
    // change.
    ehtest::HoldArrow(selector, true, 500, clock_, false);
    EXPECT_EQ(up.GetColour(), kEhPale);
    // Off both arrows but still on the selector, the change goes on.
    selector.OnMouseOver(between);
    EXPECT_EQ(selector.GetState(), PurchaseAmountSelector::kIncreasing);
    selector.OnMouseOver(overDown);
    // Moving onto the other arrow ends the change but does not start one the other way, as the
    // unchanged amount after another 500 ms shows.
    EXPECT_EQ(selector.GetState(), PurchaseAmountSelector::kOverDecrease);
    const float held = selector.Amount();
    Advance(500);
    selector.Draw(ClipRect{0, 0, 1024, 768});
    EXPECT_EQ(selector.Amount(), held);
    EXPECT_EQ(down.GetColour(), kEhWhite);
    // The event still carries a point inside the selector: it is the leave call itself, not the
    // position, that makes it idle.
    selector.OnMouseLeave(between);
    EXPECT_EQ(selector.GetState(), PurchaseAmountSelector::kIdle);
    selector.Reset();
    EXPECT_EQ(selector.Amount(), 0.0f);
}

}  // namespace
}  // namespace client
