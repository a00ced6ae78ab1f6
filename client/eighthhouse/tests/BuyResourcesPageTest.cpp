// The buy-resources page: quotes limiting the selectors, the cost on the buy
// line, when it may be bought, order 55 and the purchase reports.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>

#include "client/eighthhouse/BuyResourcesPage.h"
#include "client/eighthhouse/EighthHousePages.h"
#include "client/eighthhouse/EighthHouseResourceLine.h"
#include "client/eighthhouse/MarketControls.h"
#include "client/eighthhouse/TransactionSummaryWindow.h"
#include "client/eighthhouse/tests/EighthHouseTestSupport.h"
#include "client/eighthhouse/tests/MarketTestSupport.h"
#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/MeshView.h"
#include "platform/gfx/Math.h"

namespace client {
namespace {

class BuyResourcesTest : public ehtest::GateWindowTest {
protected:
    BuyResourcesTest() {
        Advance(1'000'000);
        window.Open();
        window.Layout(0, 0, 1024, 768);
    }
    BuyResourcesPage& Page() { return *window.Find<BuyResourcesPage>(kPageBuyResources); }
    void Quote(std::int32_t resource, float price, float tons) {
        EXPECT_TRUE(Page().OnPrices(resource, 1.0f, price, tons, 2.0f, 3.0f, 0, 0));
    }
    // Holds a selector's increase arrow until the amount stops at its maximum.
    void Fill(std::int32_t resource) { ehtest::HoldArrow(Page().Selector(resource), true, 8000, clock_); }
    bool BuyShown() {
        Page().Update();
        return Page().GetBuyLine().IsVisible() && Page().GetBuyLine().GetBuyButton().IsVisible();
    }
};

TEST_F(BuyResourcesTest, TheBuyTakesTheWholeTonsOfEachSelectorPackedInOrder55) {
    // Amounts of 13, 0, 150 and 3 t: the quotes' tons cut the held arrows there.
    Quote(0, 0.5f, 13.0f);
    Quote(2, 0.1f, 400.0f);
    Quote(3, 1.0f, 3.9f);
    for (const std::int32_t resource : {0, 2, 3}) {
        Fill(resource);
    }
    EXPECT_EQ(Page().Selector(2).Amount(), 150.0f);
    // 13 x 0.5 + 150 x 0.1 + 3 x 1 = 24.5 in the second amount; the player has 100 of each.
    ASSERT_TRUE(BuyShown());
    EXPECT_FLOAT_EQ(Page().GetBuyLine().FirstPrice(), 24.5f);
    EXPECT_FLOAT_EQ(Page().GetBuyLine().SecondPrice(), 196.0f);
    Page().OnButtonClicked(&Page().GetBuyLine().GetBuyButton());
    EXPECT_EQ(LastOrder(), (std::vector<std::uint32_t>{kOrderBuyResources, FloatBits(13.0f),
                                                       FloatBits(3.0f * 1024.0f + 150.0f), FloatBits(0.0f)}));
    EXPECT_TRUE(window.OrderPending());
    // The selectors keep their amounts; a fraction of a ton counts whole.
    EXPECT_EQ(Page().Selector(0).Amount(), 13.0f);
    Quote(1, 1.0f, 100.0f);
    ehtest::HoldArrow(Page().Selector(1), true, 40, clock_);
    EXPECT_GT(Page().Selector(1).Amount(), 0.0f);
    EXPECT_LT(Page().Selector(1).Amount(), 1.0f);
    EXPECT_EQ(Page().PackedAmounts()[0], (1u << 10) | 13u);
}

TEST_F(BuyResourcesTest, TheBuyButtonShowsWhileEitherAmountCoversItsCost) {
    EXPECT_FALSE(BuyShown());
    EXPECT_FALSE(Page().GetBuyLine().IsVisible());  // nothing chosen: no line
    Quote(0, 10.0f, 100.0f);
    ehtest::HoldArrow(Page().Selector(0), true, 40, clock_);  // part of a ton: one whole ton, cost 10
    const struct {
        float second;
        float first;
        bool shown;
    } cases[] = {{9.0f, 80.0f, true}, {9.0f, 79.0f, false}, {10.0f, 0.0f, true}, {0.0f, 0.0f, false}};
    for (const auto& c : cases) {
        SetAmounts(c.first, c.second);
        EXPECT_EQ(BuyShown(), c.shown) << c.second << " " << c.first;
        EXPECT_TRUE(Page().GetBuyLine().IsVisible());
    }
    // Before a resource's first quote its price is 0: choosing it costs nothing more.
    Page().Reset();
    EXPECT_EQ(Page().Selector(0).Amount(), 0.0f);
    EXPECT_FALSE(BuyShown());
    EXPECT_FALSE(Page().GetBuyLine().IsVisible());
}

TEST_F(BuyResourcesTest, QuotesCapTheSelectorsAtOneHundredFiftyAndLaterOnesCutAChoice) {
    Quote(2, 1.0f, 400.0f);
    EXPECT_EQ(Page().Selector(2).Maximum(), 150.0f);
    ehtest::HoldArrow(Page().Selector(2), true, 2700, clock_);
    ASSERT_GE(Page().Selector(2).Amount(), 60.0f);
    Quote(2, 1.5f, 20.0f);
    EXPECT_EQ(Page().Selector(2).Amount(), 20.0f);
    const MarketQuote& quote = Page().Quote(2);
    EXPECT_TRUE(quote.valid);
    EXPECT_EQ(quote.quoteCount, 2);
    EXPECT_FLOAT_EQ(quote.values.price, 1.5f);
    EXPECT_EQ(quote.quoteTime, MarketNow());
    EXPECT_EQ(Page().QuotePanel(2).GetValue(3).GetText(), "+ 0.50");
    // A resource the market does not sell changes nothing.
    EXPECT_FALSE(Page().OnPrices(4, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0, 0));
    EXPECT_FALSE(Page().OnPrices(-1, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0, 0));
    EXPECT_FALSE(Page().Quote(0).valid);
}

TEST_F(BuyResourcesTest, AReportShowsTheSummaryCentredAndClosingTheWindowClearsIt) {
    TransactionSummaryWindow& summary = Page().GetSummaryWindow();
    EXPECT_FALSE(summary.IsVisible());
    EXPECT_TRUE(manager->HasChild(&summary));
    Page().OnTransaction(0, 0, 10.0f, 2.0f);
    EXPECT_TRUE(summary.IsVisible());
    EXPECT_EQ(summary.GetOffsetX(), 1024 / 2 - 150);
    EXPECT_EQ(summary.GetTonsText(0).GetText(), "10.00 t");
    summary.SetOffset(40, 40);
    Page().OnTransaction(5, 0, 20.0f, 0.0f);
    EXPECT_EQ(summary.GetOffsetX(), 40);
    EXPECT_EQ(summary.GetTotal5Text().GetText(), "20.00 t");
    // The summary outlives the page being hidden, not the window closing.
    window.Close();
    EXPECT_FALSE(summary.IsVisible());
    EXPECT_EQ(summary.GetTonsText(0).GetText(), "-");
}

TEST_F(BuyResourcesTest, ThePageTakesThePageAreaAndItsModelTurnsAFullCircleAtATime) {
    Page().Update();
    EXPECT_EQ(Page().GetWidth(), window.PageAreaWidth());
    EXPECT_EQ(Page().QuotePanel(0).GetWidth(), window.PageAreaWidth() - 204);
    EXPECT_EQ(Page().GetMeshView().GetMesh(), 19);
    Page().SetVisible(true);
    const auto expected = [](float t) {
        const platform::D3DXVECTOR3 axis{std::sin(t), std::cos(t), 0.0f};
        platform::D3DXQUATERNION q;
        platform::D3DXQuaternionRotationAxis(&q, &axis, t);
        return q;
    };
    // The first frame comes long after the page was made: past a full turn, it restarts the clock.
    Page().Draw(ClipRect{0, 0, 1024, 768});
    // Then 3 seconds, 6.5 (past a full turn again, still used for that frame), and 1.
    const struct {
        std::int64_t afterMs;
        float angle;
    } frames[] = {{3000, 3.0f}, {3500, 6.5f}, {1000, 1.0f}};
    for (const auto& frame : frames) {
        Advance(frame.afterMs);
        Page().Draw(ClipRect{0, 0, 1024, 768});
        const platform::D3DXQUATERNION want = expected(frame.angle);
        const platform::D3DXQUATERNION& got = Page().GetMeshView().GetOrientation();
        EXPECT_NEAR(got.x, want.x, 1e-3f) << frame.angle;
        EXPECT_NEAR(got.w, want.w, 1e-3f) << frame.angle;
    }
}

}  // namespace
}  // namespace client
