// The status record, server values, effect events and notices pushed by the
// game-server peer over loopback, with the peer's fault modes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "client/ingame/InGameWindowList.h"
#include "client/shell/GameSession.h"
#include "client/shell/MirelUI.h"
#include "client/shell/RunState.h"
#include "client/shell/ScoreBlock.h"
#include "client/shell/SessionStatus.h"
#include "client/shell/tests/FrontEndTestSupport.h"
#include "client/shell/tests/GamePeerSupport.h"
#include "client/shell/views/SessionViews.h"
#include "client/ui/AnsiText.h"
#include "client/windows/views/CombatManager.h"
#include "client/windows/views/InGameCombatManager.h"
#include "client/windows/views/InGameScoreWindows.h"
#include "client/windows/views/ScoreDeltaWindow.h"
#include "tests/peers/game_server/GameServerPeer.h"
#include "tests/peers/game_server/NegotiationScript.h"
#include "tests/peers/game_server/StatusWire.h"

namespace {

using client::kStateQuit;
using client::kStateRun;
using peers::PushFault;

// Runs a front-end session against a game-server peer on loopback and checks what the status
// record, server values, effect events and other pushed messages do to the session. EnterRun
// starts the peer, logs on, installs a particle seam that records system ids and steps until the
// run state. The peer's responder reads the fixture's fields, statusAnswer and attemptResult as
// each request comes in, so a test sets them before EnterRun and may change the fields again for a
// later push. Messages arrive while the session steps, so the tests step until the expected change
// shows before they compare.
class CountingParticles final : public client::ParticleSeam {
public:
    // The instance number is the count of systems made so far, so the first is 1. Clearing made
    // between table rows starts the numbering at 1 again.
    bool Create(std::int32_t systemId, std::int32_t, std::int32_t& instance) override {
        made.push_back(systemId);
        instance = static_cast<std::int32_t>(made.size());
        return true;
    }
    void SetPosition(std::int32_t, const platform::D3DXVECTOR3&) override {}
    void SetDestination(std::int32_t, const platform::D3DXVECTOR3&) override {}
    std::vector<std::int32_t> made;
};

// How the peer answers the status request.
enum class StatusAnswer { Record, Short, Silence, Close };

class StatusPeerTest : public testing::Test, public frontendtest::FrontEndFixture {
protected:
    // The application goes first, while the peer it is connected to still exists. It belongs to
    // the base fixture, so left to the destructors it would outlive both the peer and the log
    // capture of this class.
    void TearDown() override {
        application.reset();
        peer_.reset();
    }

    // Logs on and negotiates; the peer answers status and attempt requests as told.
    void EnterRun() {
        script_ = std::make_unique<peers::NegotiationScript>(peers::NegotiationScript::Settings{});
        // The process id gives test processes that run side by side different numbers to start
        // from.
        peer_ = peers::StartOnGamePort(static_cast<int>(::getpid()) + 17);
        ASSERT_NE(peer_, nullptr);
        // The lambda captures the fixture and not copies of its values, so each request is
        // answered with what the fields hold at that moment. Only status and attempt requests are
        // answered here; the negotiation script answers the rest.
        peer_->SetResponder([this](const peers::MessageSeen& message) {
            peers::ScriptAnswer answer;
            if (message.type == peers::msg::kStatusRequest) {
                switch (statusAnswer) {
                    case StatusAnswer::Record:
                        answer.messages.push_back(peers::StatusRecord(fields));
                        break;
                    case StatusAnswer::Short:
                        answer.messages.push_back(peers::StatusRecord(fields, PushFault::Short));
                        break;
                    // The empty answer is still returned below, so the request neither reaches the
                    // script nor closes the connection.
                    case StatusAnswer::Silence:
                        break;
                    case StatusAnswer::Close:
                        answer.drop = true;
                        break;
                }
                return answer;
            }
            if (message.type == peers::msg::kAttemptRequest) {
                answer.messages.push_back(peers::AttemptReply(attemptResult));
                return answer;
            }
            return script_->Answer(message);
        });
        // The peer must be listening by now, because the logon is pointed at the port it really
        // got.
        AutoLogonTo(peer_->port());
        MakeFrontEndApplication();
        auto counting = std::make_unique<CountingParticles>();
        // The raw pointer is taken before the move. The services own the seam from then on, so
        // particles is good only while the application lives.
        particles = counting.get();
        Session().Services().particles = std::move(counting);
        ASSERT_TRUE(StepUntilState(kStateRun));
    }

    // Compares whole lines, including the digit and colon in front of the text, as in "0:You have
    // messages waiting...".
    bool ConsoleHas(const std::string& line) const {
        return std::find(watch.console.begin(), watch.console.end(), line) != watch.console.end();
    }

    peers::StatusFields fields;
    StatusAnswer statusAnswer = StatusAnswer::Record;
    std::int32_t attemptResult = 150;
    CountingParticles* particles = nullptr;
    testsupport::LogCapture log;
    std::unique_ptr<peers::NegotiationScript> script_;
    std::unique_ptr<peers::GameServerPeer> peer_;
};

TEST_F(StatusPeerTest, TheAnsweredStatusRecordFillsTheSessionAndItsScore) {
    fields.playersOnline = 12;
    fields.waiting = 2;
    fields.friendsOnline = 1;
    fields.friendsTotal = 4;
    fields.sessionValue2 = 50;
    fields.score.objects = 300;
    fields.score.score = 4711;
    fields.score.rank = 21;
    fields.score.above = 5;
    // The status request goes out on the way into the run, so every field above had to be set
    // before this call.
    EnterRun();
    ASSERT_TRUE(StepUntil([&] { return Session().Status().scoreBlockReceived; }));
    EXPECT_EQ(Session().Status().onlinePlayers, 12);
    EXPECT_EQ(Session().Status().waitingMessages, 2);
    // The friends figures land in the first standing: 1 online becomes the position and 4 in total
    // the field size.
    EXPECT_EQ(Session().Status().standings[0].position, 1);
    EXPECT_EQ(Session().Status().standings[0].fieldSize, 4);
    EXPECT_EQ(Session().Status().sessionValue2, 50);
    // The record carried 300 objects. AnAttemptIsAnsweredAndCounted sends 0 objects and gets
    // noScore set instead.
    EXPECT_FALSE(Session().Status().noScore);
    const client::ScoreBlock& block = Session().Scores();
    EXPECT_EQ(block.Score(), 4711);
    EXPECT_EQ(block.Place(), 21);
    EXPECT_EQ(block.PlayerAbove(), 5);
    EXPECT_TRUE(ConsoleHas("0:You have messages waiting. Go to the STATUS page to read them."));
}

TEST_F(StatusPeerTest, ChangingFiguresReachTheScoreWindows) {
    fields.score.objects = 3;
    fields.score.score = 100;
    fields.score.won = 12;
    EnterRun();
    // The first record must be in before the windows open, since the change expected below is
    // measured against its score of 100.
    ASSERT_TRUE(StepUntil([&] { return Session().Status().scoreBlockReceived; }));
    ASSERT_TRUE(Session().ExecuteSlashCommand("/deltas", 0));
    ASSERT_TRUE(Session().ExecuteSlashCommand("/acm", 0));
    client::ScoreDeltaWindow* deltas = Session().Windows().Find<client::InGameScoreDelta>()->Window();
    client::CombatManager* combat = Session().Windows().Find<client::InGameCombatManager>()->Window();
    ASSERT_NE(deltas, nullptr);
    ASSERT_NE(combat, nullptr);
    fields.score.score = 130;
    fields.score.won = 15;
    // This record is pushed without a request; the same fields struct is sent again with two
    // figures changed.
    ASSERT_TRUE(peer_->SendMessage(peers::StatusRecord(fields)));
    // The score window shows the difference with its sign: 130 - 100 gives "+ 30".
    EXPECT_TRUE(StepUntil([&] { return deltas->RowValue(1).GetText() == "+ 30"; }))
        << deltas->RowValue(1).GetText();
    // The combat window shows the new figure itself, 15, and not the 3 by which it rose from 12.
    EXPECT_TRUE(StepUntil([&] { return combat->DeltaValue(1).GetText() == "15"; }))
        << combat->DeltaValue(1).GetText();
}

TEST_F(StatusPeerTest, AnAttemptIsAnsweredAndCounted) {
    fields.score.objects = 0;
    EnterRun();
    ASSERT_TRUE(StepUntil([&] { return Session().Status().scoreBlockReceived; }));
    EXPECT_TRUE(Session().Status().noScore);
    ASSERT_TRUE(client::SendOneTimeRequest(Session()));
    // The reply ends the wait by clearing the pending flag; its value, attemptResult of the
    // fixture, is checked below.
    ASSERT_TRUE(StepUntil([&] { return !Session().Status().attemptPending; }));
    EXPECT_EQ(Session().Status().attemptCount, 1);
    EXPECT_EQ(Session().Status().attemptResult, 150);
}

TEST_F(StatusPeerTest, PushedRecordsAndTheirFaults) {
    EnterRun();
    ASSERT_TRUE(StepUntil([&] { return Session().Status().scoreBlockReceived; }));
    Session().Views().SetCurrent(client::kViewDetail);
    Session().Views().SetDetailSquare(0);
    const struct {
        const char* name;
        peers::Bytes bytes;
        std::uint32_t code;  // 0: accepted
        // The particle systems expected, in the order they are made. An empty list means that the
        // row must make none.
        std::vector<std::int32_t> systems;
    } cases[] = {
        {"server values", peers::ServerValues(3, 0), 0, {}},
        {"server values short", peers::ServerValues(4, 0, PushFault::Short), client::kLogBadRunRecord, {}},
        {"server values unknown",
         peers::ServerValues(5, 0, PushFault::UnknownType),
         client::kLogRecordNotHandled,
         {}},
        {"effect", peers::EffectEvent({0, 1, 2, 3, 0, 10, 5}), 0, {1022, 1024}},
        {"effect short",
         peers::EffectEvent({4, 1, 2, 3, 0, 0, 0}, PushFault::Short),
         client::kLogBadRunRecord,
         {}},
        {"effect bad float",
         peers::EffectEvent({14, 1, 2, 3, 0, std::numeric_limits<float>::infinity(), 0}),
         client::kLogBadRunField,
         {}},
        {"effect unknown kind", peers::EffectEvent({77, 1, 2, 3, 0, 0, 0}), client::kLogUnknownEffect, {}},
        {"home island short", peers::HomeIsland(2, PushFault::Short), client::kLogBadRunRecord, {}},
        {"delivery short",
         peers::DeliveryResult(9, "Ada", 0, false, PushFault::Short),
         client::kLogBadRunRecord,
         {}},
        {"wide delivery short",
         peers::DeliveryResult(9, "Ada", 0, true, PushFault::Short),
         client::kLogBadRunRecord,
         {}},
        {"status short", peers::StatusRecord(fields, PushFault::Short), client::kLogBadRunRecord, {}},
    };
    for (const auto& c : cases) {
        // Several rows expect the same code, so the log is emptied first; otherwise an entry from
        // an earlier row would end the wait at once.
        log.Take();
        particles->made.clear();
        // The first row leaves 3 in the first value, and the refused server-values rows carry 4
        // and 5. A refused record that still wrote its value would therefore differ from this
        // copy.
        const std::array<std::int32_t, 2> values = Session().Status().serverValues;
        ASSERT_TRUE(peer_->SendMessage(c.bytes)) << c.name;
        if (c.code != 0) {
            EXPECT_TRUE(StepUntil([&] {
                const auto codes = log.Codes();
                return std::find(codes.begin(), codes.end(), c.code) != codes.end();
            })) << c.name;
            EXPECT_EQ(Session().Status().serverValues, values) << c.name;
        } else if (!c.systems.empty()) {
            // The wait ends at the expected number or more, and the exact comparison after it also
            // catches a surplus system or a wrong order.
            EXPECT_TRUE(StepUntil([&] { return particles->made.size() >= c.systems.size(); })) << c.name;
        } else {
            // Only the first row gets here: it is accepted and makes no particles, so the stored
            // value is the sign that it was handled.
            EXPECT_TRUE(StepUntil([&] { return Session().Status().serverValues[0] == 3; })) << c.name;
        }
        EXPECT_EQ(particles->made, c.systems) << c.name;
        // A refused record costs only itself; the session stays in the run for the next row.
        EXPECT_EQ(Session().CurrentState(), kStateRun) << c.name;
    }
}

TEST_F(StatusPeerTest, ASilentOrShortAnswerLeavesTheSessionWaiting) {
    for (const StatusAnswer answer : {StatusAnswer::Silence, StatusAnswer::Short}) {
        // Set before EnterRun, since the request it governs is sent during the entering.
        statusAnswer = answer;
        EnterRun();
        // The entering's status request was answered as told, and the answer handled.
        ASSERT_TRUE(peertest::SeenOfType(*peer_, peers::msg::kStatusRequest, 1));
        ASSERT_TRUE(peertest::PingThrough(*peer_));
        Step();
        EXPECT_EQ(Session().CurrentState(), kStateRun);
        EXPECT_FALSE(Session().Status().scoreBlockReceived);
        // The first server value still holds -1, so nothing of the short record was taken over.
        EXPECT_EQ(Session().Status().serverValues[0], -1);
        // Ends this session in the order TearDown uses, so that the next EnterRun starts with a
        // new peer and application.
        application.reset();
        peer_.reset();
    }
}

TEST_F(StatusPeerTest, ClosingInsteadOfAnsweringLeadsToTheQuitState) {
    statusAnswer = StatusAnswer::Close;
    // The run state is still reached although the status request gets a dropped connection for an
    // answer; the quit state follows from there.
    EnterRun();
    ASSERT_TRUE(StepUntilState(kStateQuit));
    EXPECT_FALSE(Session().Status().scoreBlockReceived);
}

}  // namespace
