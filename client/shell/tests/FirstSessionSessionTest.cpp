// The welcome window in the run state: made on entering an empire's first
// session unless the server holds it back, gone when the view moves on, and
// closed by asking for the status page again.

#include <gtest/gtest.h>

#include "client/shell/FrontEnd.h"
#include "client/shell/tests/RunTestSupport.h"
#include "client/shell/views/SessionViews.h"
#include "client/ui/Button.h"
#include "client/ui/ComponentManager.h"
#include "client/windows/status/FirstSessionWindow.h"

namespace {

using runtest::RecordWriter;

class FirstSessionSessionTest : public runtest::RunFixture {
protected:
    client::SessionViews& Views() { return Session().Views(); }
    void EnterFirstSession(bool first, std::uint8_t suppression) {
        MakeWorld();
        Front().Negotiated().firstSession = first;
        Front().Negotiated().suppression = suppression;
        EnterRun();
    }
    bool Granted(std::int32_t view) {
        return Dispatch(RecordWriter(0x3021, 16).I32(8, view).I32(12, 0).Record());
    }
};

struct EnteringCase {
    bool first;
    std::uint8_t suppression;
    bool made;
};

class FirstSessionEnteringTest : public FirstSessionSessionTest,
                                 public testing::WithParamInterface<EnteringCase> {};

TEST_P(FirstSessionEnteringTest, MakesTheWelcomeOnlyAtAFirstSessionTheServerDoesNotHoldBack) {
    EnterFirstSession(GetParam().first, GetParam().suppression);
    EXPECT_EQ(Views().FirstSessionWindow(), GetParam().made);
}

INSTANTIATE_TEST_SUITE_P(Cases, FirstSessionEnteringTest,
                         testing::Values(EnteringCase{true, 0, true}, EnteringCase{true, 1, false},
                                         EnteringCase{false, 0, false}));

TEST_F(FirstSessionSessionTest, AnotherViewDeletesItAndTheStatusPageKeepsIt) {
    EnterFirstSession(true, 0);
    ASSERT_TRUE(Views().FirstSessionWindow());
    Granted(client::kViewStatus);
    EXPECT_TRUE(Views().FirstSessionWindow());
    Granted(client::kViewDetail);
    EXPECT_FALSE(Views().FirstSessionWindow());
}

TEST_F(FirstSessionSessionTest, ClosingItBringsBackTheInterfaceAsItWasBefore) {
    EnterFirstSession(false, 0);
    for (const bool shownBefore : {true, false}) {
        Session().ShowInGameUI(shownBefore);
        ASSERT_TRUE(Views().OpenFirstSessionWindow());
        EXPECT_FALSE(Session().InGameUIShown()) << "the welcome hides it";
        Views().CloseFirstSessionWindow();
        EXPECT_FALSE(Views().FirstSessionWindow());
        EXPECT_EQ(Session().InGameUIShown(), shownBefore);
        Session().ShowInGameUI(!shownBefore);
        Views().CloseFirstSessionWindow();
        EXPECT_EQ(Session().InGameUIShown(), !shownBefore) << "closing nothing changes nothing";
    }
}

// The welcome is one of the session's windows: leaving the game closes it
// with them and brings back the interface as the player had it.
TEST_F(FirstSessionSessionTest, LeavingTheGameClosesItAndBringsBackTheInterfaceAsItWas) {
    EnterFirstSession(false, 0);
    Session().ShowInGameUI(false);
    ASSERT_TRUE(Views().OpenFirstSessionWindow());
    Session().ShowInGameUI(true);  // "/toggleui" under the welcome
    Session().RequestState(client::kStateQuit);
    Step();
    EXPECT_FALSE(Views().FirstSessionWindow());
    EXPECT_FALSE(Session().InGameUIShown());
}

TEST_F(FirstSessionSessionTest, AskingForTheStatusPageAgainClosesItWithoutARequest) {
    EnterFirstSession(true, 0);
    Views().SetCurrent(client::kViewStatus);
    sent.clear();
    EXPECT_FALSE(Views().RequestViewChange(client::kViewStatus, 0));
    EXPECT_FALSE(Views().FirstSessionWindow());
    EXPECT_TRUE(TakeViewRequests().empty());
}

// The overlay comes back with the granted status page; its view key 'a'
// closes the welcome in the middle of the welcome's own frame.
TEST_F(FirstSessionSessionTest, TheOverlaysViewKeyClosesItAndTheFramesGoOn) {
    EnterFirstSession(true, 0);
    Granted(client::kViewStatus);
    ASSERT_TRUE(Views().FirstSessionWindow());
    ASSERT_NE(client::GetComponentManager()->GetHotKey('a'), nullptr);
    sent.clear();
    application->OnUIEvent('a');
    Step();
    EXPECT_FALSE(Views().FirstSessionWindow());
    EXPECT_TRUE(TakeViewRequests().empty());
    Step();
    EXPECT_EQ(Views().Current(), client::kViewStatus);
}

TEST_F(FirstSessionSessionTest, HomeWithoutAKnownHomeSquareAsksForTheEmpireView) {
    EnterFirstSession(true, 0);
    client::FirstSessionWindow* welcome = Views().Welcome();
    ASSERT_NE(welcome, nullptr);
    Views().SetChangePending(false);
    sent.clear();
    welcome->OnButtonClicked(&welcome->HomeButton());
    EXPECT_EQ(TakeViewRequests(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{2, 0}}));
}

TEST_F(FirstSessionSessionTest, TheRunStatesFramesDriveTheWelcomesStages) {
    EnterFirstSession(true, 0);
    client::FirstSessionWindow* welcome = Views().Welcome();
    ASSERT_NE(welcome, nullptr);
    // The first frame after entering starts the sequence.
    Step();
    EXPECT_EQ(welcome->Stage(), 0);
    // Leaving the run state deletes it.
    Session().RequestState(client::kStateQuit);
    Step();
    EXPECT_FALSE(Views().FirstSessionWindow());
}

// The day's tip and the tutorial's first start wait while the welcome is up.
TEST_F(FirstSessionSessionTest, TheTipAndTheTutorialWaitForTheWelcomeToClose) {
    EnterFirstSession(true, 0);
    ASSERT_TRUE(Views().FirstSessionWindow());
    Step();
    Step();
    EXPECT_EQ(helpCalls.pendingStarts, 0);
    Views().CloseFirstSessionWindow();
    Step();
    EXPECT_GT(helpCalls.pendingStarts, 0);
}

}  // namespace
