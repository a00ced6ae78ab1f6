// The game session's own operations: command keys and macros, the value
// query, the time of day, the ambient sound and the texts of codes.
#include <gtest/gtest.h>

#include <cstring>

#include "client/shell/PlayerOptions.h"
#include "client/shell/ScoreBlock.h"
#include "client/shell/tests/ShellTestSupport.h"
#include "client/shell/views/SessionViews.h"
#include "client/world/ClientTheatre.h"
#include "core/SettingNames.h"
#include "tests/peers/game_server/RefusalCodes.h"

namespace {

using client::GameSession;
using client::kViewDetail;
using client::kViewEighthHouse;
using client::kViewEmpire;
using client::kViewHunting;
using client::kViewPassing;
using client::kViewStatus;

// Runs a real session whose states do nothing, so a test can enter any state and see only what the
// session's own operations do. The results are read from the watched services, such as the console
// lines and the chat input.
class GameSessionTest : public testing::Test, public shelltest::ShellFixture {
protected:
    void SetUp() override { Remake(); }
    // A new session whose states are stand-ins that do nothing.
    void Remake() {
        // The states are replaced in the newly made session before any is entered, so none of the
        // real ones gets to run its entry.
        MakeApplication();
        for (std::int32_t state = 0; state < client::kStateCount; ++state) {
            Session().ReplaceState(state, std::make_unique<client::SessionState>("stay"));
        }
    }
    void View(client::ViewType view) { Session().Views().SetCurrent(view); }
    // Puts the session into a state at once (the stand-in rows do nothing).
    void Enter(std::int32_t state) {
        Session().RequestState(state);
        // The request alone only asks for the change; the frame step carries it out.
        Session().FrameStep();
        display->EndScene();
    }
};

TEST_F(GameSessionTest, CommandKeysOutsideTheirStateSayWhy) {
    ASSERT_TRUE(MakeSmallWorld());
    Enter(client::kStateLogon);
    EXPECT_FALSE(Session().HandleCommandKey(25, false, false, true));  // F5
    // Outside the run state the console drops its lines.
    EXPECT_TRUE(watch.console.empty());
    Enter(client::kStateRun);
    View(kViewEmpire);
    EXPECT_FALSE(Session().HandleCommandKey(33, true, false, true));  // Ctrl+F5 in the map view
    EXPECT_EQ(watch.console, (std::vector<std::string>{"2:You must be in detail view to use this command."}));
    View(kViewDetail);
    // The keys reach the pie menu: a ship stored as group 1 and recalled.
    ASSERT_TRUE(MakeSmallWorld());
    Session().AttachPieMenu(7);
    const client::AgentId ship{4, 10};
    ASSERT_NE(Session().Theatre()->CreateLocalAgent(1, 0, ship, 7, client::TheatrePosition{5, 6, 7, 3, 2},
                                                    {0, 0, 0, 1}, 0),
              nullptr);
    // Replacing the selection leaves the ship as its only member, which is why the group below is
    // reported with 1 item.
    Session().Services().pieMenu->SelectObject(ship, client::PieManager::kReplace);
    // Drops the earlier refusal so that only the two group messages are compared.
    watch.console.clear();
    // The same key that was refused in the map view now stores the group, and F5 recalls it.
    EXPECT_TRUE(Session().HandleCommandKey(33, true, false, true));
    EXPECT_TRUE(Session().HandleCommandKey(25, false, false, true));
    EXPECT_EQ(watch.console, (std::vector<std::string>{"0:Selection group 1 now has 1 item.",
                                                       "0:Recovered 1 object from group 1."}));
}

TEST_F(GameSessionTest, MacrosFillTheChatInputAndAReconnectForgetsThem) {
    ASSERT_TRUE(MakeSmallWorld());
    Enter(client::kStateRun);
    // Macros are counted from 0 here and from 1 for the player: index 2 is Ctrl+3, and the console
    // calls it macro 3.
    Session().Options().macros[2] = {true, "/wave"};
    EXPECT_TRUE(Session().HandleCommandKey(45, false, false, true));  // Ctrl+3
    // The input gets the focus first and the text after it.
    EXPECT_EQ(watch.chatInput, (std::vector<std::string>{"<focus>", "/wave"}));
    Session().ResetConnection();
    // The reset has cleared the macro, so the same key now fails and the console says why.
    EXPECT_FALSE(Session().HandleCommandKey(45, false, false, true));
    EXPECT_EQ(watch.console, std::vector<std::string>{"2:Macro 3 is not defined."});
    Enter(client::kStateLogon);
    EXPECT_FALSE(Session().HandleCommandKey(43, false, false, true));
}

TEST_F(GameSessionTest, ValueQueriesAnswerInTheirStates) {
    Enter(client::kStateLogon);
    struct Case {
        std::int32_t id;
        bool answered;
        std::int32_t value;
    };
    for (const Case c : {Case{11, true, 4}, Case{12, true, 818}, Case{10, true, 1}, Case{52, true, 0},
                         Case{0, false, -1}, Case{99, false, -1}}) {
        // 7 is a marker: a query without an answer must overwrite it with -1, not leave it alone.
        std::int32_t value = 7;
        EXPECT_EQ(Session().QueryValue(c.id, value), c.answered) << c.id;
        EXPECT_EQ(value, c.value) << c.id;
    }
    Enter(client::kStateRun);
    ASSERT_TRUE(MakeSmallWorld(10, 12, 33));
    // Query 9 counts from this stamp, so it is set to the current frame just before the ticks. The
    // 3000 ticks that follow give 60, or one for every 50 ticks.
    Session().Services().frontEnd->Negotiated().startStamp = application->FrameCount();
    for (int step = 0; step < 3000; ++step) {
        application->Tick();
    }
    const std::int32_t above = 17;
    std::array<std::uint8_t, client::ScoreBlock::kSize> block{};
    // Puts 17 at byte 44 of a block that is otherwise zero, which is where query 4 finds it.
    // Copying the bytes avoids writing an integer through a pointer into a byte array.
    std::memcpy(&block[44], &above, 4);
    Session().Scores().Assign(block);
    // Query 25 is answered with -1, the same value an unknown query leaves, so a caller has to
    // look at the returned flag. Query 52 changes from 0 at log-on to 1 in the run state.
    for (const Case c : {Case{9, true, 60}, Case{52, true, 1}, Case{41, true, 10}, Case{46, true, 32},
                         Case{4, true, 17}, Case{7, true, 1}, Case{25, true, -1}, Case{99, false, -1}}) {
        std::int32_t value = 7;
        EXPECT_EQ(Session().QueryValue(c.id, value), c.answered) << c.id;
        EXPECT_EQ(value, c.value) << c.id;
    }
}

TEST_F(GameSessionTest, TheTimeOfDayFollowsStateAndView) {
    EXPECT_FLOAT_EQ(Session().TimeOfDay(), 0.5f);  // state 0
    Enter(client::kStateLogon);
    EXPECT_FLOAT_EQ(Session().TimeOfDay(), 0.25f);  // the attract scene's
    Enter(client::kStateRun);
    ASSERT_TRUE(MakeSmallWorld(10, 12, 33));
    // Three whole days drop out and 21600 of 86400 seconds remain, a quarter of a day, hence 0.25
    // in the map view. The status view gives 0.5 whatever this clock says.
    Session().Theatre()->SetGameClock(86400 * 3 + 21600, 10);
    View(kViewEmpire);
    EXPECT_FLOAT_EQ(Session().TimeOfDay(), 0.25f);
    View(kViewStatus);
    EXPECT_FLOAT_EQ(Session().TimeOfDay(), 0.5f);
    // Super-fast day and night is the session's setting when it is made.
    ASSERT_NE(core::TheSettings(), nullptr);
    core::TheSettings()->WriteLong(core::setting::kSuperFastDayAndNight, 1);
    Remake();
    Enter(client::kStateRun);
    ASSERT_TRUE(MakeSmallWorld(10, 12, 33));
    View(kViewDetail);
    // With the setting on, a day lasts 15000 ms of the clock: after seven whole days, 7500 ms are
    // 0.5 of a day and 3000 ms are 0.2.
    clock_.SetMilliTime(15000 * 7 + 7500);
    EXPECT_FLOAT_EQ(Session().TimeOfDay(), 0.5f);
    clock_.SetMilliTime(15000 * 7 + 3000);
    EXPECT_FLOAT_EQ(Session().TimeOfDay(), 0.2f);
}

TEST_F(GameSessionTest, TheAmbientSoundFollowsTheView) {
    Enter(client::kStateRun);
    ASSERT_TRUE(MakeSmallWorld(10, 12, 33));
    View(kViewEmpire);
    Session().UpdateAmbientSound();
    Session().UpdateAmbientSound();  // the voice lives on: updated, not restarted
    audio->live = Session().AmbientVoice();
    Session().UpdateAmbientSound();
    View(kViewEighthHouse);
    Session().UpdateAmbientSound();
    // The three updates in the empire view account for both starts of 90, and the change to the
    // next view for 91.
    EXPECT_EQ(audio->started, (std::vector<std::int32_t>{90, 90, 91}));
    View(kViewPassing);
    Session().UpdateAmbientSound();
    // Voice 0 means that none is playing, as this view has no ambient sound.
    EXPECT_EQ(Session().AmbientVoice(), 0u);
    EXPECT_EQ(audio->stopped.size(), 2u);
}

TEST_F(GameSessionTest, HuntingKeysReachTheHuntingViewOnly) {
    Enter(client::kStateRun);
    EXPECT_FALSE(Session().HuntingKeyDown('A', false, false, true));
    View(kViewHunting);
    EXPECT_TRUE(Session().HuntingKeyDown('A', false, false, true));
    EXPECT_TRUE(Session().HuntingKeyUp(platform::VK_LEFT, false, false));
    EXPECT_FALSE(Session().HuntingKeyDown(platform::VK_F1, false, false, true));  // no hunting code
    // Key down is noted with 0 and key up with 1. 'A' arrives as 97, the lower-case letter, and
    // the left arrow as -3. Neither the key pressed before the hunting view nor F1 leaves an
    // entry.
    EXPECT_EQ(watch.hunting, (std::vector<std::string>{"0:97", "1:-3"}));
}

TEST_F(GameSessionTest, CodesBecomeTheirLanguageTexts) {
    struct Case {
        std::int32_t id;
        std::int32_t expected;
    };
    // -1 means that no text exists for the code, and the text functions below turn that into
    // "Unknown Error". Code 0 here and code 900 in the other table share text 6.
    for (const Case c : {Case{-45, 982}, Case{-17, 968}, Case{0, 6}, Case{1, 949}, Case{-30, -1}}) {
        EXPECT_EQ(GameSession::ClientErrorTextId(c.id), c.expected) << c.id;
    }
    for (const Case c : {Case{100, 984}, Case{202, 999}, Case{301, 1000}, Case{400, 1002}, Case{809, 1051},
                         Case{900, 6}, Case{999, -1}}) {
        EXPECT_EQ(GameSession::ErrorTextId(c.id), c.expected) << c.id;
    }
    EXPECT_EQ(GameSession::RangeTextId(0.015f), 522);
    EXPECT_EQ(GameSession::RangeTextId(0.5f), 524);
    EXPECT_EQ(GameSession::RangeTextId(-1.0f), 520);
    EXPECT_EQ(GameSession::SizeTextId(750.0f), 530);
    EXPECT_EQ(GameSession::SizeTextId(79.9f), 525);
    EXPECT_STREQ(GameSession::ClientErrorText(-30), "Unknown Error");
    EXPECT_STREQ(GameSession::ErrorText(999), "Unknown Error");
    // 4 is the highest level with a text, so 5 and -1 test both ends of the range check.
    EXPECT_STREQ(GameSession::LevelText(5), "!illegal!");
    EXPECT_STREQ(GameSession::LevelText(-1), "!illegal!");
    // The shipped English texts stand behind every number the tables give.
    EXPECT_STREQ(GameSession::ClientErrorText(-45), "The server did not answer in time.");
    EXPECT_STREQ(GameSession::LevelText(4), "very high");
    EXPECT_STREQ(GameSession::SizeText(750.0f), "huge");
}

// Every code the stand-in server refuses with is one the client has a text
// for, and that text gives the reason rather than the number.
TEST_F(GameSessionTest, EveryRefusalOfTheStandInServerReadsItsReason) {
    for (const peers::refusal::Refusal& refusal : peers::refusal::kAll) {
        SCOPED_TRACE(refusal.what);
        EXPECT_NE(GameSession::ErrorTextId(refusal.code), -1);
        const std::string text = GameSession::ErrorText(refusal.code);
        // Checked apart from the number above, since a code could have a text number and still end
        // in the fallback text.
        EXPECT_NE(text, "Unknown Error");
        EXPECT_EQ(text.find(std::to_string(refusal.code)), std::string::npos) << text;
    }
}

}  // namespace
