// The session's hooks of the hunting mode: made by the view-7 grant, fed
// records, frames and steps, and gone when the view or the run state ends.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/display/DisplaySystem.h"
#include "client/hunting/ARChatPanel.h"
#include "client/hunting/ARHud.h"
#include "client/hunting/ARManager.h"
#include "client/hunting/HuntingRecords.h"
#include "client/ingame/InGameWindowList.h"
#include "client/shell/ConsoleRecords.h"
#include "client/shell/HuntingMode.h"
#include "client/shell/MirelUI.h"
#include "client/shell/RunState.h"
#include "client/shell/SessionServices.h"
#include "client/shell/tests/RunTestSupport.h"
#include "client/ui/Button.h"
#include "client/ui/ComponentManager.h"
#include "client/windows/status/InGameStatusDisplay.h"
#include "client/windows/status/StatusDisplay.h"
#include "client/windows/views/CombatManager.h"
#include "client/windows/views/InGameCombatManager.h"
#include "client/world/ClientTheatre.h"
#include "client/world/WorldRecordRows.h"

namespace {

using runtest::RecordWriter;

// Enters a run with the program's own hunting mode in the session's services, then checks what the
// session does with records, frames and slash commands while that mode exists and while it does
// not. A test mostly grants a view by dispatching a 0x3021 record, steps a frame so that the mode
// starts its negotiation, and then looks at what reached the server, the console, the log or the
// display. Sent records, console lines and log entries pile up in the fixture between steps, so a
// test empties the one it is about to measure just before the act.
class HuntingModeTest : public runtest::EnteredRunFixture {
protected:
    void SetUp() override {
        runtest::EnteredRunFixture::SetUp();
        // The base's SetUp comes first, since it makes the session whose services are changed
        // here; the mode has to be in place before a test grants the view.
        Session().Services().hunting = client::MakeHuntingMode();
    }
    client::HuntingSeam& Hunting() { return *Session().Services().hunting; }
    // The view goes at offset 8 and its value at 12, which fills the 16 bytes; the result tells
    // whether the record was handled.
    bool Grant(std::int32_t view, std::int32_t value) {
        return Dispatch(RecordWriter(0x3021, 16).I32(8, view).I32(12, value).Record());
    }
    void Frame() {
        Session().FrameStep();
        display->EndScene();
    }
    // A missing root counts as no children, so the counts before and after can be compared without
    // a check.
    std::size_t RootChildren() const {
        const client::ComponentManager* root = client::GetComponentManager();
        return root != nullptr ? root->GetChildren().size() : 0;
    }
};

TEST_F(HuntingModeTest, TheGrantMakesTheModeAndLeavingTheViewEndsIt) {
    client::ClientTheatre& theatre = *Session().Theatre();
    // Counted before the grant, so that the last check can ask for exactly this number again and
    // catch a panel left behind in the root.
    const std::size_t windows = RootChildren();
    ASSERT_TRUE(Grant(client::kViewHunting, 2));
    ASSERT_TRUE(Hunting().Exists());
    EXPECT_FALSE(theatre.ScannerShown());
    EXPECT_FLOAT_EQ(display->NearPlane(), 0.2f);
    // Whatever the grant itself sent is dropped here, so the list below holds the frame's records
    // alone.
    sent.clear();
    Frame();
    EXPECT_EQ(TakeSentTypes(), std::vector<std::uint16_t>{0x30B0}) << "the frame starts the negotiation";
    EXPECT_GT(RootChildren(), windows) << "the display's panels are in the root";

    // Granting the same view again must not remake the mode: a new one would send 0x30B0 a second
    // time on the next frame.
    ASSERT_TRUE(Grant(client::kViewHunting, 2));
    Frame();
    EXPECT_TRUE(TakeSentTypes().empty()) << "a second grant keeps the mode there";

    ASSERT_TRUE(Grant(client::kViewStatus, 0));
    EXPECT_FALSE(Hunting().Exists());
    EXPECT_TRUE(theatre.ScannerShown());
    EXPECT_FLOAT_EQ(display->NearPlane(), 0.3f);
    EXPECT_EQ(RootChildren(), windows);
}

// While its frame runs, the mode leaves the windows their frame: the combat
// manager counts on and the overlay takes the hunting layout.
TEST_F(HuntingModeTest, TheWindowsGetTheirFrameWhileTheModeRuns) {
    client::CombatManager& combat = *Session().Windows().Find<client::InGameCombatManager>()->Window();
    client::StatusDisplay& overlay = *Session().Windows().Find<client::InGameStatusDisplay>()->Display();
    ASSERT_TRUE(Session().ExecuteSlashCommand("/acm", 0));
    ASSERT_TRUE(Grant(client::kViewStatus, 0));
    Frame();
    // The tab has to be seen before the grant, or finding it hidden at the end would prove nothing
    // about the hunting layout.
    ASSERT_TRUE(overlay.GetMapTab()->IsVisible());
    ASSERT_TRUE(Grant(client::kViewHunting, 2));
    // The value at offset 44 is 12 here and 15 in the second record, with the clear clicked
    // between them, so the delta expected after the frame is 15 - 12 = 3.
    ASSERT_TRUE(Dispatch(RecordWriter(0x3028, 97).I32(44, 12).I32(44 + 28, 3).Record()));
    combat.OnButtonClicked(&combat.DeltaClear(1));
    ASSERT_TRUE(Dispatch(RecordWriter(0x3028, 97).I32(44, 15).I32(44 + 28, 3).Record()));
    sent.clear();
    Frame();
    EXPECT_EQ(TakeSentTypes(), std::vector<std::uint16_t>{0x30B0}) << "the mode runs on";
    EXPECT_EQ(combat.DeltaValue(1).GetText(), "3");
    EXPECT_FALSE(overlay.GetMapTab()->IsVisible());
}

TEST_F(HuntingModeTest, ChatAndPlayerListsGoToTheModeNotTheSession) {
    ASSERT_TRUE(Grant(client::kViewHunting, 2));
    Frame();
    watch.console.clear();
    EXPECT_TRUE(Dispatch(RecordWriter(0x3000, 336).Text(32, "Ada").Text(80, "hello").Record()));
    EXPECT_TRUE(Dispatch(RecordWriter(0x30A2, 20).I32(12, 1).I32(16, 3).Record()));
    // The fill covers bytes 80 to 335, the whole rest of the 336-byte record, so the text has no
    // zero to end it. Dispatch still reports the record as handled.
    EXPECT_TRUE(Dispatch(RecordWriter(0x3000, 336).Fill(80, 256, 'x').Record())) << "no terminator: dropped";
    EXPECT_TRUE(watch.console.empty());
}

TEST_F(HuntingModeTest, TheModesChatLineLeavesAsAChatRecordFromNobody) {
    ASSERT_TRUE(Grant(client::kViewHunting, 2));
    Frame();
    const client::ARManager* manager = Hunting().Manager();
    ASSERT_TRUE(manager != nullptr && manager->Hud() != nullptr);
    // Drops the negotiation's start record, so that the chat record is the one record counted
    // below.
    sent.clear();
    ASSERT_TRUE(manager->Hud()->Chat()->Submit(3, "/me waves"));
    ASSERT_EQ(sent.size(), 1u);
    // The whole record is compared: the emote flag is set, the channel argument 3 is passed on,
    // and the text keeps its "/me " prefix.
    EXPECT_EQ(sent[0], client::BuildChatMsg(client::kARChatFlagEmote, -1, 3, "", "/me waves"));
}

TEST_F(HuntingModeTest, LeavingTheRunStateEndsTheMode) {
    ASSERT_TRUE(Grant(client::kViewHunting, 2));
    ASSERT_TRUE(Hunting().Exists());
    // The request alone does not end the mode here; the check comes after a frame, which carries
    // the change out.
    Session().RequestState(client::kStateQuit);
    Frame();
    EXPECT_FALSE(Hunting().Exists());
}

TEST_F(HuntingModeTest, WithoutTheModeItsRecordsAreRowsThatTheRunStateLeavesUnhandled) {
    const client::RunRouteTable routes = client::MakeRunRoutes(client::WorldRecordRows());
    // Each at its layout's length, and one byte short: without the mode no
    // layout is read, so both go back to the drain alike.
    const struct {
        std::uint16_t type;
        std::size_t length;
    } records[] = {{0x30B1, 16}, {0x30B2, 12}, {0x30F0, 20}, {0x30F2, 8}};
    for (const auto& r : records) {
        EXPECT_NE(routes.Find(r.type), nullptr) << std::hex << r.type;
        // The length less one is held at 8 or more: 0x30B1 is tried at 16, 17 and 15 bytes, but
        // 0x30F2 at 8, 9 and 8.
        for (const std::size_t length : {r.length, r.length + 1, std::max<std::size_t>(r.length - 1, 8)}) {
            log.Take();
            EXPECT_FALSE(application->OnNetworkMessage(RecordWriter(r.type, length).Record()));
            EXPECT_EQ(log.Take(),
                      (std::vector<testsupport::LogCapture::Entry>{{client::kLogRecordNotHandled, r.type}}))
                << std::hex << r.type << std::dec << " of " << length;
        }
    }
    // With the mode they are its own: nothing goes back to the drain.
    ASSERT_TRUE(Grant(client::kViewHunting, 2));
    Frame();
    for (const auto& r : records) {
        log.Take();
        EXPECT_TRUE(Dispatch(RecordWriter(r.type, r.length).Record())) << std::hex << r.type;
        // Just the not-handled code is ruled out, because these records carry no field values and
        // the mode may have something else to log about them.
        const std::vector<std::uint32_t> codes = log.TakeCodes();
        EXPECT_EQ(std::count(codes.begin(), codes.end(), client::kLogRecordNotHandled), 0)
            << std::hex << r.type;
    }
}

TEST_F(HuntingModeTest, SlashArAsksForTheChoiceViewAndItsGrantAsView7StartsTheMode) {
    watch.console.clear();
    EXPECT_TRUE(Session().ExecuteSlashCommand("/ar", 0));
    EXPECT_EQ(watch.console, std::vector<std::string>{"0:Please wait, DodurizodoRovudor priming..."})
        << "no success line follows";
    // The request names view 8, while the grant that starts the mode names the hunting view, so
    // asking alone must leave the mode unmade.
    EXPECT_EQ(TakeViewRequests(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{8, -1}}));
    EXPECT_FALSE(Hunting().Exists());
    // The word is matched with its case.
    watch.console.clear();
    // The command still returns true in capitals, so the missing view request is what shows that
    // the word did not match.
    EXPECT_TRUE(Session().ExecuteSlashCommand("/AR", 0));
    EXPECT_TRUE(TakeViewRequests().empty());
    // The server grants the choice as the hunting view.
    ASSERT_TRUE(Grant(client::kViewHunting, 2));
    EXPECT_TRUE(Hunting().Exists());
    Frame();
    EXPECT_EQ(TakeSentTypes(), std::vector<std::uint16_t>{0x30B0});
}

}  // namespace
