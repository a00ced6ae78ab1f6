// The Eighth House against the game-server peer over loopback: entering by
// the gate's view, the amounts, orders and their replies, a newspaper
// section, and the peer's fault modes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "client/eighthhouse/EighthHousePage.h"
#include "client/eighthhouse/EighthHousePageParts.h"
#include "client/eighthhouse/EighthHousePages.h"
#include "client/eighthhouse/EighthHouseWindow.h"
#include "client/eighthhouse/InGameEighthHouse.h"
#include "client/eighthhouse/NewspaperPage.h"
#include "client/ingame/InGameWindowList.h"
#include "client/shell/GameSession.h"
#include "client/shell/RunState.h"
#include "client/shell/RunValues.h"
#include "client/shell/tests/FrontEndTestSupport.h"
#include "client/shell/views/SessionViews.h"
#include "client/world/ClientTheatre.h"
#include "tests/peers/game_server/EighthHouseScript.h"
#include "tests/peers/game_server/GameServerPeer.h"
#include "tests/peers/game_server/NegotiationScript.h"

namespace {

using client::kStateQuit;
using client::kStateRun;
using peers::HouseFault;

class EighthHousePeerTest : public testing::Test, public frontendtest::FrontEndFixture {
protected:
    void TearDown() override {
        application.reset();
        peer_.reset();
    }

    // Logs on, negotiates, places the gate in the world and asks for view 6.
    void EnterHouse(HouseFault fault) {
        script_ = std::make_unique<peers::NegotiationScript>(peers::NegotiationScript::Settings{});
        peers::EighthHouseScript::Settings settings;
        settings.fault = fault;
        house_ = std::make_unique<peers::EighthHouseScript>(settings);
        peer_ = peers::StartOnGamePort(static_cast<int>(::getpid()) + 23);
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

    static constexpr client::AgentId kGate{1, 60};
    testsupport::LogCapture log;
    std::unique_ptr<peers::NegotiationScript> script_;
    std::unique_ptr<peers::EighthHouseScript> house_;
    std::unique_ptr<peers::GameServerPeer> peer_;
};

TEST_F(EighthHousePeerTest, TheGateLetsThePlayerInAndSellsANewspaperSection) {
    EnterHouse(HouseFault::None);
    ASSERT_TRUE(StepUntil([&] { return Window().FirstAmount() == 40.0f; }));
    EXPECT_FLOAT_EQ(Window().SecondAmount(), 5.0f);
    EXPECT_EQ(Window().Gate(), kGate);
    EXPECT_TRUE(Window().IsVisible());
    ASSERT_TRUE(Window().OrderThroughGate(client::kOrderNewspaper, client::FloatBits(3.0f), 0, 0));
    client::NewspaperPage& paper = *Window().Find<client::NewspaperPage>(client::kPageNewspaper);
    ASSERT_TRUE(StepUntil([&] { return !paper.Headlines().empty() && !Window().OrderPending(); }));
    EXPECT_EQ(paper.Headlines().size(), 13u);
    EXPECT_FLOAT_EQ(Window().SecondAmount(), 4.0f);  // the general edition costs 1
    EXPECT_EQ(house_->Orders(), (std::vector<std::uint32_t>{49}));
    // A bribe removes an own item: its order goes to the gate.
    for (const auto& headline : paper.Headlines()) {
        if (headline->GetBribePanel() != nullptr) {
            paper.OnButtonClicked(&headline->GetBribePanel()->GetIconButton());
            break;
        }
    }
    ASSERT_TRUE(StepUntil([&] { return house_->Orders().size() == 2 && !Window().OrderPending(); }));
    EXPECT_EQ(house_->Orders().back(), 51u);
    // Water converts.
    ASSERT_TRUE(Window().OrderThroughGate(client::kOrderConvertWater, 0, 0, 0));
    ASSERT_TRUE(StepUntil([&] { return Window().FirstAmount() == 0.0f; }));
    EXPECT_FLOAT_EQ(Window().SecondAmount(), 4.0f - 0.625f + 5.0f);
    for (const auto& entry : log.Take()) {
        EXPECT_NE(entry.first, client::kLogBadRunRecord);
        EXPECT_NE(entry.first, client::kLogBadRunField);
    }
}

TEST_F(EighthHousePeerTest, BadAmountsAndNewsAreDroppedAndLogged) {
    const struct {
        HouseFault fault;
        std::uint32_t code;
    } cases[] = {{HouseFault::ShortAmounts, client::kLogBadRunRecord},
                 {HouseFault::NonFinite, client::kLogBadRunField}};
    for (const auto& c : cases) {
        EnterHouse(c.fault);
        ASSERT_TRUE(StepUntil([&] {
            const auto codes = log.TakeCodes();
            return std::find(codes.begin(), codes.end(), c.code) != codes.end();
        }));
        EXPECT_FLOAT_EQ(Window().FirstAmount(), -1.0f);
        TearDown();
    }
}

TEST_F(EighthHousePeerTest, ANewsCountPastItsRecordKeepsTheHeadlines) {
    EnterHouse(HouseFault::OverCount);
    ASSERT_TRUE(StepUntil([&] { return Window().FirstAmount() == 40.0f; }));
    log.Take();
    ASSERT_TRUE(Window().OrderThroughGate(client::kOrderNewspaper, client::FloatBits(3.0f), 0, 0));
    ASSERT_TRUE(StepUntil([&] {
        const auto codes = log.TakeCodes();
        return std::find(codes.begin(), codes.end(), client::kLogBadRunField) != codes.end();
    }));
    EXPECT_TRUE(Window().Find<client::NewspaperPage>(client::kPageNewspaper)->Headlines().empty());
}

TEST_F(EighthHousePeerTest, RepliesForAnotherAgentOrNoneLeaveTheOrderPending) {
    for (const HouseFault fault : {HouseFault::OtherAgent, HouseFault::Silence}) {
        EnterHouse(fault);
        ASSERT_TRUE(StepUntil([&] { return Window().FirstAmount() == 40.0f; }));
        ASSERT_TRUE(Window().OrderThroughGate(client::kOrderBearing, 0, 0, 0));
        ASSERT_TRUE(StepUntil([&] { return house_->Orders().size() == 1; }));
        for (int i = 0; i < 20; ++i) {
            Step();
        }
        EXPECT_TRUE(Window().OrderPending());
        TearDown();
    }
}

TEST_F(EighthHousePeerTest, AnEarlyCloseLosesTheConnection) {
    EnterHouse(HouseFault::EarlyClose);
    ASSERT_TRUE(StepUntil([&] { return Window().FirstAmount() == 40.0f; }));
    ASSERT_TRUE(Window().OrderThroughGate(client::kOrderBearing, 0, 0, 0));
    ASSERT_TRUE(StepUntilState(kStateQuit));
}

}  // namespace
