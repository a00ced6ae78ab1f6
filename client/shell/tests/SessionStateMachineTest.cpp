// The session's state machine: requests, the switch at the start of the
// next frame, the handlers' results and the records nobody handles.
#include <gtest/gtest.h>

#include "client/shell/GameMessage.h"
#include "client/shell/tests/ShellTestSupport.h"

namespace {

using client::GameSession;
using client::SessionState;

// A state that notes every handler call in a shared journal.
class JournalState final : public SessionState {
public:
    JournalState(std::string name, std::vector<std::string>& journal)
        : SessionState(name), journal_(journal) {}
    bool Enter(GameSession& session) override {
        Note("enter");
        // The request is made while the switch into this state is still running, and -1 means
        // none, because 0 is itself a valid state.
        if (requestOnEnter >= 0) {
            session.RequestState(requestOnEnter);
        }
        return enterResult;
    }
    bool Tick(GameSession&) override { return Note("tick"); }
    bool Leave(GameSession&) override {
        Note("leave");
        return false;  // a false leave never stops the switch
    }
    bool Note(const char* what) {
        journal_.push_back(Name() + "." + what);
        return true;
    }
    bool enterResult = true;
    std::int32_t requestOnEnter = -1;

private:
    std::vector<std::string>& journal_;
};

class SessionStateMachineTest : public testing::Test, public shelltest::ShellFixture {
protected:
    // The session owns the rows. rows_ keeps plain pointers, so a test can set a row's answers
    // until that row is replaced.
    void SetUp() override {
        MakeApplication(false);
        for (std::int32_t state = 0; state < client::kStateCount; ++state) {
            // State 4 becomes "s4", so its entries read "s4.enter", "s4.tick" and "s4.leave".
            auto row = std::make_unique<JournalState>("s" + std::to_string(state), journal_);
            rows_[static_cast<std::size_t>(state)] = row.get();
            Session().ReplaceState(state, std::move(row));
        }
    }
    // The rows note into the journal until the session is gone.
    void TearDown() override { application.reset(); }
    std::vector<std::string> Frame() {
        // Clearing first leaves just this frame's calls in the returned copy. A frame on a lost
        // device may open no scene, so EndScene is called only when one is open.
        journal_.clear();
        Session().FrameStep();
        if (display->InScene()) {
            display->EndScene();
        }
        return journal_;
    }

    // Members of this class are destroyed before its base classes, which is why TearDown ends the
    // application while the journal still exists.
    std::vector<std::string> journal_;
    std::array<JournalState*, client::kStateCount> rows_{};
};

// 7 and -1 lie just past the two ends of the table, whose states run from 0 to 6.
TEST_F(SessionStateMachineTest, RequestsOutsideTheTableAreLoggedAndChangeNothing) {
    for (const std::int32_t bad : {7, -1}) {
        EXPECT_FALSE(Session().RequestState(bad));
        EXPECT_EQ(log.TakeCodes(), std::vector<std::uint32_t>{client::kLogBadStateRequest});
        EXPECT_FALSE(Session().ChangePending());
        EXPECT_EQ(Session().RequestedState(), 0);
    }
}

// State 0 is current from the start but not yet entered. The start request for state 6 is
// performed first, so the journal shows the leave of state 0 without an enter before it.
TEST_F(SessionStateMachineTest, TheStartRequestReplacesTheFirstEnterOfStateZero) {
    ASSERT_TRUE(application->Start());
    EXPECT_EQ(Frame(), (std::vector<std::string>{"s0.leave", "s6.enter", "s6.tick"}));
    EXPECT_EQ(Session().CurrentState(), client::kStateLogos);
    EXPECT_EQ(Session().PreviousState(), 0);
}

TEST_F(SessionStateMachineTest, WithoutARequestTheFirstFrameEntersStateZero) {
    EXPECT_EQ(Frame(), (std::vector<std::string>{"s0.enter", "s0.tick"}));
    EXPECT_EQ(Frame(), (std::vector<std::string>{"s0.tick"}));
}

TEST_F(SessionStateMachineTest, OnlyTheLastRequestBeforeAFrameIsPerformed) {
    Frame();
    // The request for 5 is overwritten by the one for 1 before a frame runs, so neither s5.enter
    // nor s5.leave appears.
    Session().RequestState(5);
    Session().RequestState(1);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"s0.leave", "s1.enter", "s1.tick"}));
    // The current state asked again: left and entered again.
    Session().RequestState(1);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"s1.leave", "s1.enter", "s1.tick"}));
}

TEST_F(SessionStateMachineTest, ARequestFromAnEnterWaitsForTheNextFrame) {
    Frame();
    // Taken up at once, the request for 3 would cut off s2.tick; instead state 2 gets its full
    // first frame.
    rows_[2]->requestOnEnter = 3;
    Session().RequestState(2);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"s0.leave", "s2.enter", "s2.tick"}));
    EXPECT_EQ(Frame(), (std::vector<std::string>{"s2.leave", "s3.enter", "s3.tick"}));
}

TEST_F(SessionStateMachineTest, AFalseEnterDelaysTheFirstTickByOneFrame) {
    Frame();
    // False does not refuse the state: it is current already, and the next frame ticks it without
    // a second enter.
    rows_[4]->enterResult = false;
    Session().RequestState(4);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"s0.leave", "s4.enter"}));
    EXPECT_EQ(Frame(), (std::vector<std::string>{"s4.tick"}));
}

TEST_F(SessionStateMachineTest, WithALostDeviceTheSwitchHappensAndTheTickWaits) {
    Frame();
    // The loss begins at the next present, so one more frame must run before DeviceReady turns
    // false.
    backend.LoseDevice(2, platform::LossStart::AtNextPresent);
    Frame();
    ASSERT_FALSE(display->DeviceReady());
    Session().RequestState(1);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"s0.leave", "s1.enter"}));
    EXPECT_EQ(Session().CurrentState(), 1);
    EXPECT_EQ(Frame(), std::vector<std::string>{});
}

TEST_F(SessionStateMachineTest, DefaultRowsAnswerAsTheTableSays) {
    GameSession& session = Session();
    // The table's own rows, not the journal's.
    for (std::int32_t state = 0; state < client::kStateCount; ++state) {
        // This destroys the journal rows, so the pointers in rows_ must not be used from here on.
        session.ReplaceState(state, client::MakeDefaultState(state));
    }
    EXPECT_EQ(session.StateHandlers(1)->Name(), "");
    EXPECT_EQ(session.StateHandlers(4)->Name(), "run");
    EXPECT_TRUE(session.StateHandlers(4)->HasIdle());
    EXPECT_FALSE(session.StateHandlers(6)->HasIdle());
    EXPECT_FALSE(session.StateHandlers(1)->Input(session, 0));
    EXPECT_TRUE(session.StateHandlers(0)->Input(session, 0));
    EXPECT_FALSE(session.StateHandlers(0)->UIEvent(session, 4, 0));
    EXPECT_EQ(std::string(client::kEndOfTableName), "--eot--");
}

TEST_F(SessionStateMachineTest, AChatRecordInTheLogosStateIsLoggedTwiceAndDropped) {
    GameSession& session = Session();
    session.ReplaceState(6, client::MakeDefaultState(6));
    ASSERT_TRUE(application->Start());
    session.FrameStep();
    ASSERT_EQ(session.CurrentState(), 6);
    // Drops whatever starting logged, so that the codes below come from the record alone.
    log.Take();
    std::vector<std::uint8_t> bytes(16, 0);
    // Low byte first: 00 30 is the type 0x3000, and the 16 after it is the record's length, equal
    // to the vector's size.
    bytes[0] = 0x00;
    bytes[1] = 0x30;
    bytes[2] = 16;
    application->Network()->queue().Push(client::GameMessage::CopyOf(bytes));
    application->Tick();
    // The state's own log line, the drain handler's, and the drain's count of records nobody took.
    EXPECT_EQ(log.TakeCodes(),
              (std::vector<std::uint32_t>{client::kLogMessageIgnored, client::kLogRecordNotHandled, 0x60C}));
    EXPECT_EQ(application->Network()->queue().count(), 0);
}

}  // namespace
