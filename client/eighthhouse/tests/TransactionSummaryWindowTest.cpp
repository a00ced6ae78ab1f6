// The market's summary window: its sums, where it appears, how long it stays.

#include <gtest/gtest.h>

#include "client/eighthhouse/TransactionSummaryWindow.h"
#include "client/eighthhouse/tests/EighthHouseTestSupport.h"
#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/ComponentManager.h"

namespace client {
namespace {

class TransactionSummaryTest : public ehtest::EighthHouseTest {
protected:
    TransactionSummaryTest() {
        manager->AddChild(&summary);
        summary.Reset();
    }
    ~TransactionSummaryTest() override { manager->RemoveChild(&summary); }
    // Time passes by whole frames.
    // Time passes, then a frame: the summary's step and the drawing.
    void Wait(std::int64_t ms) {
        Advance(ms);
        summary.Step();
        Draw();
    }
    std::string Row(std::int32_t row) {
        return summary.GetTonsText(row).GetText() + " " + summary.GetPriceText(row).GetText() + " " +
               summary.GetCostText(row).GetText();
    }

    TransactionSummaryWindow summary;
};

TEST_F(TransactionSummaryTest, RowsAddTonsMeanPriceAndCostAndTheTotalsThePayments) {
    EXPECT_EQ(Row(1), "- - -");
    EXPECT_EQ(summary.GetTotal5Text().GetText(), "-");
    summary.AddAmount(1, 0, 10.0f, 2.0f);
    summary.AddAmount(1, 0, 30.0f, 4.0f);
    // The plain mean of the two prices, not the 3.5 a mean by tons would give.
    EXPECT_EQ(Row(1), "40.00 t (3.00/ton) 140.00 t");
    summary.AddAmount(5, 0, 12.5f, 0.0f);
    summary.AddAmount(4, 0, 2.0f, 0.0f);
    summary.AddAmount(4, 0, 1.25f, 0.0f);
    EXPECT_EQ(summary.GetTotal5Text().GetText(), "12.50 t");
    EXPECT_EQ(summary.GetTotal4Text().GetText(), "3.25 t");
    for (const std::int32_t untouched : {0, 2, 3}) {
        EXPECT_EQ(Row(untouched), "- - -") << untouched;
    }
    // Texts are fitted to what they say; the cost keeps to the right edge.
    EXPECT_EQ(summary.GetTonsText(1).GetWidth(), summary.GetTonsText(1).GetTextWidth());
    EXPECT_EQ(summary.GetCostText(1).GetHorizontalAnchor(), kAnchorFar);
    summary.Reset();
    EXPECT_EQ(Row(1), "- - -");
    EXPECT_EQ(summary.GetTotal4Text().GetText(), "-");
}

TEST_F(TransactionSummaryTest, ItIsCentredOnlyWhenItGoesFromHiddenToShown) {
    EXPECT_FALSE(summary.IsVisible());
    summary.SetShown(true);
    EXPECT_TRUE(summary.IsVisible());
    EXPECT_EQ(summary.GetOffsetX(), 1024 / 2 - 150);
    EXPECT_EQ(summary.GetOffsetY(), 768 / 2 - 140);
    EXPECT_EQ(summary.GetHeight(), 245);
    summary.SetOffset(10, 20);
    summary.SetShown(true);
    EXPECT_EQ(summary.GetOffsetX(), 10);
    summary.SetShown(false);
    summary.SetShown(true);
    EXPECT_EQ(summary.GetOffsetX(), 1024 / 2 - 150);
}

TEST_F(TransactionSummaryTest, ItFadesDuringTheEleventhQuietSecondThenHides) {
    summary.SetShown(true);
    Wait(10000);
    EXPECT_FLOAT_EQ(summary.Opacity(), 1.0f);
    Wait(500);
    EXPECT_NEAR(summary.Opacity(), 0.5f, 0.01f);
    EXPECT_TRUE(summary.IsVisible());
    // A report, even for no resource it knows, brings it back to full for another ten seconds.
    summary.AddAmount(9, 0, 5.0f, 5.0f);
    EXPECT_EQ(Row(0) + Row(3), "- - -- - -");
    Wait(20);
    EXPECT_FLOAT_EQ(summary.Opacity(), 1.0f);
    Wait(9900);
    EXPECT_TRUE(summary.IsVisible());
    Wait(1200);
    EXPECT_FALSE(summary.IsVisible());
}

TEST_F(TransactionSummaryTest, APointerRestingOnItKeepsItAndTheCloseButtonHidesIt) {
    summary.SetShown(true);
    Draw();
    const std::int32_t x = summary.GetAbsoluteX() + 20;
    const std::int32_t y = summary.GetAbsoluteY() + 100;
    Frame(x, y);
    EXPECT_TRUE(summary.IsPointerInside());
    for (int i = 0; i < 4; ++i) {
        Wait(10000);
    }
    EXPECT_TRUE(summary.IsVisible());
    EXPECT_FLOAT_EQ(summary.Opacity(), 1.0f);
    Frame(5, 5);
    EXPECT_FALSE(summary.IsPointerInside());
    Wait(10500);
    EXPECT_LT(summary.Opacity(), 1.0f);
    const Button& close = summary.GetCloseButton();
    Click(close.GetAbsoluteX() + 64, close.GetAbsoluteY() + 12);
    EXPECT_FALSE(summary.IsVisible());
}

}  // namespace
}  // namespace client
