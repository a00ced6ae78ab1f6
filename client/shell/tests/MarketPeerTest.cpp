// The Eighth House market against the game-server peer over loopback: the
// quotes on entering and later, order 55 with its purchase reports, and the
// market's fault modes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "client/eighthhouse/BuyResourcesPage.h"
#include "client/eighthhouse/EighthHousePage.h"
#include "client/eighthhouse/EighthHousePages.h"
#include "client/eighthhouse/EighthHouseWindow.h"
#include "client/eighthhouse/InGameEighthHouse.h"
#include "client/eighthhouse/MarketControls.h"
#include "client/eighthhouse/TransactionSummaryWindow.h"
#include "client/ingame/InGameWindowList.h"
#include "client/shell/GameSession.h"
#include "client/shell/RunState.h"
#include "client/shell/RunValues.h"
#include "client/shell/tests/FrontEndTestSupport.h"
#include "client/shell/views/SessionViews.h"
#include "client/ui/AnsiText.h"
#include "client/world/ClientTheatre.h"
#include "tests/peers/game_server/EighthHouseScript.h"
#include "tests/peers/game_server/GameServerPeer.h"
#include "tests/peers/game_server/MarketScript.h"
#include "tests/peers/game_server/NegotiationScript.h"

namespace {

using client::kStateRun;
using peers::MarketFault;

class MarketPeerTest : public testing::Test, public frontendtest::FrontEndFixture {
protected:
    void TearDown() override {
        application.reset();
        peer_.reset();
    }

    // Logs on, places the gate and enters view 6 with 400 water and 5 moss at the gate.
    void EnterHouse(MarketFault fault) {
        script_ = std::make_unique<peers::NegotiationScript>(peers::NegotiationScript::Settings{});
        peers::EighthHouseScript::Settings settings;
        settings.first = 400.0f;
        settings.market.fault = fault;
        house_ = std::make_unique<peers::EighthHouseScript>(settings);
        peer_ = peers::StartOnGamePort(static_cast<int>(::getpid()) + 41);
        ASSERT_NE(peer_, nullptr);
        peer_->SetResponder([this](const peers::MessageSeen& message) {
            if (std::optional<peers::ScriptAnswer> answer = house_->Answer(message)) {
                return *answer;
            }
            return script_->Answer(message);
        });
        AutoLogonTo(peer_->port());
        MakeFrontEndApplication();
        ASSERT_TRUE(StepUntilState(kStateRun));
        ASSERT_NE(Session().Theatre()->CreateLocalAgent(
                      3, 0, kGate, 7, client::TheatrePosition{0, 0, 0, 3, 4}, client::kIdentityQuaternion, 0),
                  nullptr);
        ASSERT_TRUE(Session().RequestViewChange(client::kViewEighthHouse, 0));
        ASSERT_TRUE(StepUntil([&] { return Session().Views().Current() == client::kViewEighthHouse; }));
    }
    client::EighthHouseWindow& Window() {
        return *Session().Windows().Find<client::InGameEighthHouse>()->Window();
    }
    client::BuyResourcesPage& Page() {
        return *Window().Find<client::BuyResourcesPage>(client::kPageBuyResources);
    }
    bool AllQuoted() {
        for (std::int32_t i = 0; i < 4; ++i) {
            if (!Page().Quote(i).valid) {
                return false;
            }
        }
        return true;
    }
    bool Logged(std::uint32_t code) {
        const auto codes = log.TakeCodes();
        return std::find(codes.begin(), codes.end(), code) != codes.end();
    }
    // Order 55 as the page packs it: 5 t of resource 0, 2 t of resource 1, 3 t of resource 3.
    bool Buy() {
        const auto low = static_cast<float>((2u << 10) | 5u);
        const auto high = static_cast<float>(3u << 10);
        return Window().OrderThroughGate(client::kOrderBuyResources, client::FloatBits(low),
                                         client::FloatBits(high), 0);
    }

    static constexpr client::AgentId kGate{1, 60};
    testsupport::LogCapture log;
    std::unique_ptr<peers::NegotiationScript> script_;
    std::unique_ptr<peers::EighthHouseScript> house_;
    std::unique_ptr<peers::GameServerPeer> peer_;
};

TEST_F(MarketPeerTest, QuotesComeOnEntryAndMoveLaterAndAnOrderIsReportedThenAccepted) {
    EnterHouse(MarketFault::None);
    ASSERT_TRUE(StepUntil([&] { return AllQuoted(); }));
    EXPECT_FLOAT_EQ(Page().Quote(0).values.price, 1.5f);
    EXPECT_EQ(Page().Selector(0).Maximum(), 150.0f);  // 400 t on offer
    EXPECT_EQ(Page().Selector(3).Maximum(), 25.0f);
    // The next round of quotes moves the prices.
    for (const peers::Bytes& quote : house_->MarketQuotes()) {
        ASSERT_TRUE(peer_->SendMessage(quote));
    }
    ASSERT_TRUE(StepUntil([&] { return Page().Quote(3).quoteCount == 2; }));
    // Each resource its own way: wood steady, metal up, coal down by a tenth of their first prices.
    EXPECT_FLOAT_EQ(Page().Quote(0).values.price, 1.5f);
    EXPECT_EQ(Page().QuotePanel(1).GetValue(3).GetText(), "+ 0.20");
    EXPECT_EQ(Page().QuotePanel(2).GetValue(3).GetText(), "- 0.08");

    ASSERT_TRUE(StepUntil([&] { return Window().SecondAmount() == 5.0f; }));
    // The order is charged the prices last quoted, not the next round's.
    const float quoted = 5.0f * Page().Quote(0).values.price + 2.0f * Page().Quote(1).values.price +
                         3.0f * Page().Quote(3).values.price;
    const float waterBefore = house_->First();
    ASSERT_TRUE(Buy());
    ASSERT_TRUE(StepUntil([&] { return !Window().OrderPending(); }));
    EXPECT_EQ(house_->Orders(), std::vector<std::uint32_t>{client::kOrderBuyResources});
    EXPECT_NEAR(waterBefore - house_->First(), 8.0f * quoted, 0.01f);
    const client::TransactionSummaryWindow& summary = Page().GetSummaryWindow();
    EXPECT_TRUE(summary.IsVisible());
    EXPECT_EQ(summary.GetTonsText(0).GetText(), "5.00 t");
    EXPECT_EQ(summary.GetTonsText(1).GetText(), "2.00 t");
    EXPECT_EQ(summary.GetTonsText(2).GetText(), "-");
    EXPECT_EQ(summary.GetTonsText(3).GetText(), "3.00 t");
    // Paid from the water at eight times the cost: the moss total stays 0.
    EXPECT_EQ(summary.GetTotal5Text().GetText(), "0.00 t");
    EXPECT_NE(summary.GetTotal4Text().GetText(), "-");
    EXPECT_LT(Window().FirstAmount(), 400.0f);
    EXPECT_TRUE(StepUntil([&] { return house_->First() == Window().FirstAmount(); }));
    for (const auto& entry : log.Take()) {
        EXPECT_NE(entry.first, client::kLogBadRunRecord);
        EXPECT_NE(entry.first, client::kLogBadRunField);
    }
}

TEST_F(MarketPeerTest, BadQuotesAndReportsAreDroppedAndLogged) {
    const struct {
        MarketFault fault;
        std::uint32_t code;
        bool quotesShown;
        bool reportsShown;
    } cases[] = {{MarketFault::ShortQuote, client::kLogBadRunRecord, false, true},
                 {MarketFault::ShortReport, client::kLogBadRunRecord, true, false},
                 {MarketFault::BadIndex, client::kLogBadRunField, true, true},
                 {MarketFault::NonFinite, client::kLogBadRunField, true, true}};
    for (const auto& c : cases) {
        EnterHouse(c.fault);
        ASSERT_TRUE(StepUntil([&] { return Window().SecondAmount() == 5.0f; }));
        // The reply comes after the quotes and the reports: once it is in, so are they.
        ASSERT_TRUE(Buy());
        ASSERT_TRUE(StepUntil([&] { return !Window().OrderPending(); }));
        EXPECT_TRUE(Logged(c.code)) << static_cast<int>(c.fault);
        EXPECT_EQ(AllQuoted(), c.quotesShown) << static_cast<int>(c.fault);
        if (c.quotesShown) {
            // The good quotes stand; a bad one took nothing from them.
            EXPECT_FLOAT_EQ(Page().Quote(0).values.price, 1.5f);
            EXPECT_EQ(Page().Quote(0).quoteCount, 1);
        }
        EXPECT_EQ(Page().GetSummaryWindow().IsVisible(), c.reportsShown) << static_cast<int>(c.fault);
        if (c.reportsShown) {
            EXPECT_EQ(Page().GetSummaryWindow().GetTonsText(1).GetText(), "2.00 t");
        }
        TearDown();
    }
}

}  // namespace
