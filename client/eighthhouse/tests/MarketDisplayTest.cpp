// The buy-resources page drawn for real on the GL backend with the shipped
// skins: four quotes, chosen amounts, the buy line and the summary window
// over it, saved as a PNG and checked at a few telling pixels.

#include <gtest/gtest.h>

#include <algorithm>

#include "client/display/DisplaySystem.h"
#include "client/display/tests/DisplayTestSupport.h"
#include "client/eighthhouse/BuyResourcesPage.h"
#include "client/eighthhouse/EighthHousePage.h"
#include "client/eighthhouse/EighthHouseRecords.h"
#include "client/eighthhouse/EighthHouseResourceLine.h"
#include "client/eighthhouse/EighthHouseServiceList.h"
#include "client/eighthhouse/EighthHouseWindow.h"
#include "client/eighthhouse/MarketControls.h"
#include "client/eighthhouse/TransactionSummaryWindow.h"
#include "client/eighthhouse/tests/EighthHouseTestSupport.h"
#include "client/eighthhouse/tests/MarketTestSupport.h"
#include "client/orders/PieManager.h"
#include "client/ui/AnsiText.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/tests/ToolkitDisplayFixture.h"
#include "client/ui/tests/UiDisplayTestSupport.h"
#include "client/windows/common/EighthHouseSkin.h"
#include "client/world/tests/WorldToolkitDisplayFixture.h"
#include "tests/support/display/DisplayTestHarness.h"

namespace {

using testsupport::DisplayTestHarness;
using uidisplaytest::Channels;
using uidisplaytest::Rgb;

constexpr client::AgentId kGate{4, 10};

class MarketDisplayTest : public worldtest::WorldToolkitDisplayFixture {
protected:
    void SetUp() override {
        StartDisplay({"eighthhousewindow.png", "eighthhousewindow2.png", "eighthhousewindow3.png",
                      "8th_title.png", "OnlineStatus.png"});
        if (HasFatalFailure()) {
            return;
        }
        StartWorld();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_NE(theatre->CreateLocalAgent(80, 0, kGate, 7, client::TheatrePosition{0, 0, 0, 1, 1},
                                            client::kIdentityQuaternion, 0),
                  nullptr);
    }
};

TEST_F(MarketDisplayTest, QuotesChosenAmountsAndTheSummary) {
    ehtest::RecordingHost host(theatre.get());
    ehtest::RecordingScene scene;
    client::EighthHouseWindow window(host, scene, kScreenHeight - 200, kScreenWidth, kScreenHeight);
    manager->AddChild(&window);
    window.Open();
    client::EighthHouseAmountsMsg amounts;
    amounts.gate = kGate;
    amounts.first = 400.0f;
    amounts.second = 30.0f;
    window.OnAmountsUpdate(amounts);
    for (const auto& row : window.GetServiceList().Rows()) {
        row->SetChecked(row->PageType() == client::kPageBuyResources ? 0 : 1);
    }
    window.Update();
    client::BuyResourcesPage& page = *window.Find<client::BuyResourcesPage>(client::kPageBuyResources);
    // Two rounds of quotes: prices and tons move both ways.
    const float first[4][2] = {{1.5f, 400.0f}, {2.0f, 120.0f}, {0.8f, 60.0f}, {3.0f, 25.0f}};
    const float second[4][2] = {{1.35f, 380.0f}, {2.0f, 140.0f}, {0.9f, 60.0f}, {3.3f, 10.0f}};
    clock_.AdvanceMs(1'000'000);  // quotes are stamped with the wall clock, which starts at 1970
    for (std::int32_t i = 0; i < 4; ++i) {
        page.OnPrices(i, first[i][0] * 0.9f, first[i][0], first[i][1], first[i][0] * 0.8f, first[i][0] * 1.2f,
                      0, 0);
    }
    clock_.AdvanceMs(30'000);
    for (std::int32_t i = 0; i < 4; ++i) {
        page.OnPrices(i, second[i][0] * 0.9f, second[i][0], second[i][1], second[i][0] * 0.8f,
                      second[i][0] * 1.2f, 0, 0);
    }
    clock_.AdvanceMs(73'000);
    manager->Layout(0, 0, kScreenWidth, kScreenHeight);
    ehtest::HoldArrow(page.Selector(0), true, 1500, clock_);
    ehtest::HoldArrow(page.Selector(3), true, 500, clock_);
    window.Update();
    page.OnTransaction(0, 0, 12.0f, 1.4f);
    page.OnTransaction(2, 0, 6.0f, 0.85f);
    page.OnTransaction(4, 0, 130.4f, 0.0f);

    const testsupport::Picture picture =
        uidisplaytest::DrawUiFrame(*display, *manager, kScreenWidth, kScreenHeight);
    DisplayTestHarness::SaveTestPng(picture);
    manager->RemoveChild(&window);

    ASSERT_TRUE(page.GetBuyLine().IsVisible());
    ASSERT_TRUE(page.GetSummaryWindow().IsVisible());
    // A selector is filled in its resource's colour up to its share of the maximum, black beyond.
    const client::PurchaseAmountSelector& chosen = page.Selector(3);
    ASSERT_GT(chosen.Amount(), 0.0f);
    ASSERT_LT(chosen.Amount(), chosen.Maximum());
    const std::int32_t x = chosen.GetAbsoluteX();
    const std::int32_t barY = chosen.GetAbsoluteY() + 23;
    const std::int32_t filled =
        x + 4 + static_cast<std::int32_t>(168.0f * chosen.Amount() / chosen.Maximum());
    const Rgb inside = Channels(picture.At(x + 6, barY));
    const Rgb want = Channels(client::PieManager::ResourceColour(3));
    EXPECT_NEAR(inside.r, want.r, 24);
    EXPECT_NEAR(inside.g, want.g, 24);
    EXPECT_NEAR(inside.b, want.b, 24);
    const Rgb beyond = Channels(picture.At(filled + 6, barY));
    EXPECT_LT(beyond.r + beyond.g + beyond.b, 30);
    // The summary lies over the middle of the screen with its frame drawn.
    const client::TransactionSummaryWindow& summary = page.GetSummaryWindow();
    EXPECT_EQ(summary.GetAbsoluteX(), kScreenWidth / 2 - 150);
    const Rgb frame = Channels(picture.At(summary.GetAbsoluteX() + 2, summary.GetAbsoluteY() + 60));
    EXPECT_GT(frame.r + frame.g + frame.b, 60);
    // The quote panels fill the right column, each with its cyan separator under the labels
    // (looked at right of the summary, which covers the panels' middle).
    const client::MarketQuotePanel& panel = page.QuotePanel(1);
    const std::int32_t lineX = panel.GetAbsoluteX() + panel.GetWidth() - 40;
    ASSERT_GT(lineX, summary.GetAbsoluteX() + summary.GetWidth());
    std::int32_t blue = 0;
    for (std::int32_t dy = -1; dy <= 1; ++dy) {
        blue = std::max(blue, Channels(picture.At(lineX, panel.GetAbsoluteY() + panel.LineY() + dy)).b);
    }
    EXPECT_GT(blue, 150);
    EXPECT_EQ(panel.GetValue(client::MarketQuotePanel::kAgeColumn).GetText().substr(0, 3), "01:");
}

}  // namespace
