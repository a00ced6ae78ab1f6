// The market's records in the run state: quotes and purchase reports reach
// the buy-resources page, bad ones are dropped and logged, and the summary
// window counts as a window under the pointer.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

#include "client/eighthhouse/BuyResourcesPage.h"
#include "client/eighthhouse/EighthHousePage.h"
#include "client/eighthhouse/EighthHouseWindow.h"
#include "client/eighthhouse/InGameEighthHouse.h"
#include "client/eighthhouse/MarketControls.h"
#include "client/eighthhouse/TransactionSummaryWindow.h"
#include "client/ingame/InGameWindowList.h"
#include "client/shell/RunState.h"
#include "client/shell/RunValues.h"
#include "client/shell/tests/RunTestSupport.h"
#include "client/shell/views/SessionViews.h"
#include "client/ui/AnsiText.h"
#include "client/ui/ComponentManager.h"

namespace {

using runtest::RecordWriter;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The record writer takes integers, so a float travels as its raw bit pattern. A bit cast keeps
// NaN and infinity intact, which the bad-value cases below rely on.
std::int32_t Bits(float value) {
    return std::bit_cast<std::int32_t>(value);
}

// Builds a quote with the resource index at byte 16, a fixed 1.0 at 20, the price at 24 and the
// tons at 28. The default size is the accepted one; a smaller size makes a truncated record.
client::GameMessage QuoteRecord(std::int32_t resource, float price, float tons, std::size_t size = 48) {
    RecordWriter writer(0x3047, size);
    writer.I32(16, resource).I32(20, Bits(1.0f)).I32(24, Bits(price));
    // The tons fill bytes 28 to 31, so they are written only when the record reaches 32 bytes. A
    // 47-byte quote still carries them and is short only at its tail.
    if (size >= 32) {
        writer.I32(28, Bits(tons));
    }
    return writer.Record();
}

// Unlike a quote, a report has its tons at 24 and its price at 28. At 31 bytes the price no longer
// fits and is left out.
client::GameMessage ReportRecord(std::int32_t resource, float tons, float price, std::size_t size = 32) {
    RecordWriter writer(0x3048, size);
    writer.I32(16, resource).I32(24, Bits(tons));
    if (size >= 32) {
        writer.I32(28, Bits(price));
    }
    return writer.Record();
}

// Window() and Page() dereference what they find without a check, so each test calls Enter()
// first.
class MarketSessionTest : public runtest::EnteredRunFixture {
protected:
    client::EighthHouseWindow& Window() {
        return *Session().Windows().Find<client::InGameEighthHouse>()->Window();
    }
    client::BuyResourcesPage& Page() {
        return *Window().Find<client::BuyResourcesPage>(client::kPageBuyResources);
    }
    void Enter() {
        ASSERT_TRUE(Dispatch(RecordWriter(0x3021, 16).I32(8, client::kViewEighthHouse).Record()));
    }
};

TEST_F(MarketSessionTest, QuotesAndReportsReachTheBuyPage) {
    Enter();
    // Drops whatever entering the house logged, so the empty-log check at the end covers only the
    // records dispatched here.
    log.Take();
    ASSERT_TRUE(Dispatch(QuoteRecord(1, 2.5f, 400.0f)));
    EXPECT_TRUE(Page().Quote(1).valid);
    EXPECT_FLOAT_EQ(Page().Quote(1).values.price, 2.5f);
    // The offer of 400 t is capped at 150; a smaller offer, such as the 30 t in the next test,
    // becomes the maximum unchanged.
    EXPECT_EQ(Page().Selector(1).Maximum(), 150.0f);
    ASSERT_TRUE(Dispatch(ReportRecord(1, 10.0f, 2.0f)));
    // Index 5 is no resource row: its tons land in the summary's second total.
    ASSERT_TRUE(Dispatch(ReportRecord(5, 20.0f, 0.0f)));
    const client::TransactionSummaryWindow& summary = Page().GetSummaryWindow();
    EXPECT_TRUE(summary.IsVisible());
    EXPECT_EQ(summary.GetTonsText(1).GetText(), "10.00 t");
    EXPECT_EQ(summary.GetTotal5Text().GetText(), "20.00 t");
    EXPECT_TRUE(log.TakeCodes().empty());
}

TEST_F(MarketSessionTest, ShortBadIndexAndNonFiniteRecordsAreDroppedAndLogged) {
    Enter();
    ASSERT_TRUE(Dispatch(QuoteRecord(0, 2.0f, 30.0f)));
    log.Take();
    // The short records are one byte under the accepted sizes, 47 of 48 and 31 of 32. The bad
    // quotes carry 9.0 wherever the value is finite, so a leaked one would differ from the good
    // quote's 2.0 and 30.0.
    const struct {
        const char* what;
        client::GameMessage record;
        std::uint32_t code;
    } cases[] = {{"short quote", QuoteRecord(0, 9.0f, 9.0f, 47), client::kLogBadRunRecord},
                 {"short report", ReportRecord(0, 9.0f, 9.0f, 31), client::kLogBadRunRecord},
                 {"quote for resource 4", QuoteRecord(4, 9.0f, 9.0f), client::kLogBadRunField},
                 {"report for resource 6", ReportRecord(6, 9.0f, 9.0f), client::kLogBadRunField},
                 {"price not a number", QuoteRecord(0, kNaN, 9.0f), client::kLogBadRunField},
                 {"tons infinite", QuoteRecord(0, 9.0f, std::numeric_limits<float>::infinity()),
                  client::kLogBadRunField},
                 {"reported tons not a number", ReportRecord(2, kNaN, 1.0f), client::kLogBadRunField}};
    for (const auto& c : cases) {
        Dispatch(c.record);
        // Exactly one code per record; taking the codes also empties the log for the next case.
        EXPECT_EQ(log.TakeCodes(), std::vector<std::uint32_t>{c.code}) << c.what;
    }
    // What was shown stays.
    EXPECT_FLOAT_EQ(Page().Quote(0).values.price, 2.0f);
    EXPECT_EQ(Page().Quote(0).quoteCount, 1);
    EXPECT_EQ(Page().Selector(0).Maximum(), 30.0f);
    EXPECT_FALSE(Page().GetSummaryWindow().IsVisible());
}

TEST_F(MarketSessionTest, TheSummaryFadesOnTheRunStatesStepsAfterTenQuietSeconds) {
    Enter();
    ASSERT_TRUE(Dispatch(ReportRecord(0, 1.0f, 1.0f)));
    const client::TransactionSummaryWindow& summary = Page().GetSummaryWindow();
    // Steps are in milliseconds: 10500 is ten quiet seconds plus 500 of fade, and 600 more brings
    // the total to 11100, past the fade's end.
    Step(10500);
    EXPECT_TRUE(summary.IsVisible());
    // Half way through its fade (the session's stopwatch runs on a calibrated rate).
    EXPECT_NEAR(summary.Opacity(), 0.5f, 0.1f);
    Step(600);
    EXPECT_FALSE(summary.IsVisible());
}

TEST_F(MarketSessionTest, TheSummaryWindowHoldsThePointerEvenAfterTheHouseCloses) {
    Enter();
    ASSERT_TRUE(Dispatch(ReportRecord(0, 1.0f, 1.0f)));
    client::TransactionSummaryWindow& summary = Page().GetSummaryWindow();
    client::ComponentManager& manager = *client::GetComponentManager();
    manager.Layout(0, 0, manager.GetWidth(), manager.GetHeight());
    Window().SetVisible(false);  // the page's window gone, its summary still up
    manager.UpdateInput(summary.GetAbsoluteX() + 10, summary.GetAbsoluteY() + 10, false, false, false, 0);
    EXPECT_TRUE(Session().PointerOverWindow());
    // The pointer has not moved since the last input update, so hiding the summary alone must
    // change the answer.
    summary.SetShown(false);
    EXPECT_FALSE(Session().PointerOverWindow());
}

}  // namespace
