// The finders and the settings window as the run state drives them: names
// learnt by the world, searches answered by the server, "/setup" and Apply.
#include <gtest/gtest.h>

#include "client/ingame/StatusActions.h"
#include "client/shell/SessionStatus.h"
#include "client/shell/tests/RunTestSupport.h"
#include "client/ui/Button.h"
#include "client/ui/CheckBox.h"
#include "client/ui/TextField.h"
#include "client/ui/UiTexts.h"
#include "client/windows/status/ClientSettingsWindow.h"
#include "client/windows/status/InGameObjectFinder.h"
#include "client/windows/status/InGamePlayerFinder.h"
#include "client/windows/status/InGameSettingsWindow.h"
#include "client/windows/status/ObjectFinderWindow.h"
#include "client/windows/status/PlayerFinderWindow.h"

namespace {

// Tests of a session already in the run state, driven from both ends: the server's records are
// handed to Dispatch, while the player's side acts through slash commands and direct calls to the
// windows' handlers. The results are read back from the finder windows, the console lines and the
// records waiting to be sent. Steps within a test build on each other, since a name learnt from
// one answer changes how the next search is served.
class SessionFindersTest : public runtest::EnteredRunFixture {
protected:
    // Null outside the run state.
    client::PlayerFinderWindow* PlayerFinderOrNull() {
        // Find's result is used unchecked, so the null that callers may see comes from Window().
        return Session().Windows().Find<client::InGamePlayerFinder>()->Window();
    }
    // Dereferences without a check, so it may be called only while the window exists.
    client::PlayerFinderWindow& PlayerFinder() { return *PlayerFinderOrNull(); }
    // The server's answer to a name request or a find request.
    static client::GameMessage NameAnswer(std::uint32_t result, std::int32_t player,
                                          const std::string& name) {
        // The size is 13 bytes before the text, the name, and one byte after it: "Dara" makes a
        // record of 18.
        return runtest::RecordWriter(0x3071, 14 + name.size(), result)
            .I32(8, player)
            .U8(12, 1)
            .Text(13, name)
            .Record();
    }
    std::vector<std::string> Slash(std::string_view line) {
        // Cleared first, so the returned lines belong to this command alone.
        watch.console.clear();
        EXPECT_TRUE(Session().ExecuteSlashCommand(line, 0)) << line;
        return watch.console;
    }
};

TEST_F(SessionFindersTest, NamesTheWorldLearnsAreListed) {
    ASSERT_NE(PlayerFinderOrNull(), nullptr);
    // Player 12 is named before player 9, so a list kept in order of learning would fail the
    // sorted check below.
    ASSERT_TRUE(Session().Theatre()->SetPlayerName(12, "Cato", false, false));
    ASSERT_TRUE(Dispatch(NameAnswer(0, 9, "Dara")));
    std::vector<std::int32_t> listed;
    for (const auto& entry : PlayerFinder().Entries()) {
        listed.push_back(entry->Player());
    }
    EXPECT_NE(std::find(listed.begin(), listed.end(), 9), listed.end());
    EXPECT_NE(std::find(listed.begin(), listed.end(), 12), listed.end());
    EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end()));
}

TEST_F(SessionFindersTest, ANameNotKnownHereIsAskedOnceAndTheAnswersReachTheFinder) {
    client::PlayerFinderWindow& finder = PlayerFinder();
    finder.NameField().SetText("zephyr");
    // The field passed in selects the search: the name field here, the number field further down.
    finder.OnEnter(&finder.NameField());
    EXPECT_EQ(TakeSentTypes(), (std::vector<std::uint16_t>{0x3072}));
    ASSERT_TRUE(Dispatch(NameAnswer(2, 31, "Zephyr Reach")));
    EXPECT_EQ(finder.ResultButton().GetCaptionText(), "31: Zephyr Reach");
    EXPECT_EQ(finder.SearchKind(), client::PlayerFinderWindow::kSearchAnswered);

    // The answer taught the world the name: the same search is answered here.
    finder.OnEnter(&finder.NameField());
    // The caption is expected to stay the same, so only the empty send list shows that no second
    // request went out.
    EXPECT_TRUE(TakeSentTypes().empty());
    EXPECT_EQ(finder.ResultButton().GetCaptionText(), "31: Zephyr Reach");

    finder.NameField().SetText("quill");
    finder.OnEnter(&finder.NameField());
    EXPECT_EQ(TakeSentTypes(), (std::vector<std::uint16_t>{0x3072}));
    ASSERT_TRUE(Dispatch(NameAnswer(3, 0, "")));
    // The answer carried player 0 and no name, so 'quill' comes from the finder's own search.
    EXPECT_EQ(finder.ResultButton().GetCaptionText(), "Could not find an empire name containing 'quill'");
    // An answer nobody waits for leaves the finder as it is.
    ASSERT_TRUE(Dispatch(NameAnswer(2, 40, "Stray")));
    EXPECT_EQ(finder.ResultButton().GetCaptionText(), "Could not find an empire name containing 'quill'");

    // A number the client does not know: the server is asked for the name.
    finder.NumberField().SetText("44");
    finder.OnEnter(&finder.NumberField());
    EXPECT_EQ(TakeSentTypes().size(), 1u);
    ASSERT_TRUE(Dispatch(NameAnswer(1, 44, "")));
    EXPECT_EQ(finder.ResultButton().GetCaptionText(), "Player 44 does not exist");
}

TEST_F(SessionFindersTest, TheOverlaysFinderButtonAndResetUi) {
    client::ObjectFinderWindow* finder = Session().Windows().Find<client::InGameObjectFinder>()->Window();
    ASSERT_NE(finder, nullptr);
    EXPECT_FALSE(finder->IsVisible());
    Session().StatusDisplayActions()->ToggleObjectFinder();
    EXPECT_TRUE(finder->IsVisible());
    Session().TogglePlayerFinder();
    EXPECT_TRUE(PlayerFinder().IsVisible());
    // Both windows are moved off their places first, so the reset has something to undo.
    finder->SetOffset(3, 4);
    PlayerFinder().SetOffset(5, 6);
    Slash("/resetui");
    EXPECT_EQ(finder->GetOffsetX(), 180);
    EXPECT_EQ(PlayerFinder().GetOffsetX(), 150);
}

TEST_F(SessionFindersTest, SetupWaitsForTheServersChoicesAndApplySendsOneRecord) {
    EXPECT_EQ(Slash("/setup"),
              (std::vector<std::string>{
                  "2:Setup not yet received from server, please wait a moment and try again"}));
    // Set directly in place of a server record; until this flag is true "/setup" only prints the
    // wait line.
    Session().Status().setupReceived = true;
    Session().Status().notificationMasks = {0x2, 0x1, 0x8};
    EXPECT_TRUE(Slash("/setup").empty());
    client::InGameSettingsWindow* settings = Session().Windows().Find<client::InGameSettingsWindow>();
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(settings->IsShown());
    // Both commands lead to the same window, so the second is turned down while it is shown.
    EXPECT_EQ(Slash("/notifications"), (std::vector<std::string>{"2:Settings window already visible"}));
    EXPECT_EQ(Session().ContextHelpPage(), -32);

    client::ClientSettingsWindow& window = *settings->Window();
    client::CheckBox* box = window.EventBox(3, client::ClientSettingsWindow::kEmail);
    ASSERT_NE(box, nullptr);
    box->SetChecked(0);
    window.OnButtonClicked(&window.ApplyButton());
    ASSERT_EQ(sent.size(), 1u);
    std::vector<std::uint8_t> expected(155, 0);
    // Unticking event 3 sets bit 3 in the first mask: 0x2 | 0x8 = 0x0A at byte 12. The other
    // masks, 0x01 at byte 16 and 0x08 at byte 20, go back unchanged, and the rest of the 155 bytes
    // stay zero.
    const std::uint8_t head[] = {0x25, 0x30, 155, 0, 0, 0,    0, 0, 3, 0,   0,
                                 0,    0x0A, 0,   0, 0, 0x01, 0, 0, 0, 0x08};
    std::copy(std::begin(head), std::end(head), expected.begin());
    EXPECT_EQ(sent[0], expected);
    EXPECT_FALSE(settings->IsShown());
}

}  // namespace
