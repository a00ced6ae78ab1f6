// The player's options in the settings store, the list and friend requests,
// printed lists, friend results and delivery results.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/shell/PlayerLists.h"
#include "client/shell/PlayerOptions.h"
#include "client/shell/RunRecords.h"
#include "client/shell/RunState.h"
#include "client/shell/tests/RunTestSupport.h"
#include "client/shell/views/DetailView.h"
#include "client/shell/views/SessionViews.h"
#include "client/ui/AnsiText.h"
#include "client/ui/UiTexts.h"
#include "client/windows/status/InGamePlayerFinder.h"
#include "client/windows/status/PlayerFinderWindow.h"
#include "core/SettingsStore.h"
#include "platform/registry/Registry.h"
#include "tests/support/RenameCounter.h"
#include "tests/support/TempDir.h"

namespace {

using runtest::RecordWriter;

// Runs the session on a settings store kept in a temporary folder, so options can be planted
// before a load and read back after a save without touching the user's own. The static helpers
// build the server's list and friend records byte by byte, including ones whose count does not fit
// their length.
class PlayerListsTest : public runtest::RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        store_ = std::make_unique<core::SettingsStore>(platform::Registry::InFolder(registry_.path()));
        store_->SetProductName("Test (CLIENT)");
        // The current store is a process-wide pointer. The one found here is put back in TearDown,
        // because the pointer must not outlive this fixture's store.
        previous_ = core::TheSettings();
        core::SetTheSettings(store_.get());
        MakeWorld();
    }
    void TearDown() override {
        core::SetTheSettings(previous_);
        RunFixture::TearDown();
    }
    core::SettingsStore& Store() { return *store_; }
    std::string Text(const char* name) {
        char buffer[core::SettingsStore::kReadStringSize] = {};
        // The marker tells a value that was never written from one that was stored.
        return Store().ReadString(name, buffer) ? buffer : "<missing>";
    }
    // A player list: marks in the parameter, then kind, count and players.
    static client::GameMessage List(std::int32_t kind, std::uint32_t marks, std::vector<std::int32_t> players,
                                    std::optional<std::int32_t> count = std::nullopt) {
        // The length follows the players really given, while the count field can be overridden.
        // One player with a count of 2 makes a 20-byte record that claims the 24 bytes of two.
        RecordWriter writer(0x30A2, 16 + 4 * players.size(), marks);
        writer.I32(8, kind).I32(12, count.value_or(static_cast<std::int32_t>(players.size())));
        for (std::size_t i = 0; i < players.size(); ++i) {
            writer.I32(16 + 4 * i, players[i]);
        }
        return writer.Record();
    }
    static client::GameMessage FriendResult(bool accepted, std::int32_t operation, std::int32_t player,
                                            std::int32_t code = 0) {
        // The fields are packed: the one-byte answer at 12 pushes the operation to 13 and the
        // player to 17, which ends the record at 21 bytes.
        return RecordWriter(0x30A4, 21)
            .I32(8, code)
            .U8(12, accepted ? 1 : 0)
            .I32(13, operation)
            .I32(17, player)
            .Record();
    }
    void Name(std::int32_t player, const char* name) {
        ASSERT_TRUE(Session().Theatre()->SetPlayerName(player, name, true, false));
    }

    testsupport::TempDir registry_;
    std::unique_ptr<core::SettingsStore> store_;
    core::SettingsStore* previous_ = nullptr;
};

TEST_F(PlayerListsTest, OptionsAreReadOnEnteringAndWrittenOnLeaving) {
    // Outside the range of schemes, so it reads as 0. It is not pulled to the nearest valid value
    // as the 5 of gsExternalOK below is.
    Store().WriteString("gsColorScheme", "7");
    Store().WriteString("gsDefaultActions", "0");
    Store().WriteString("gsRunState", "0");
    Store().WriteLong("gsEnablePushScroll", 0);
    Store().WriteLong("gsExternalOK", 5);  // clamped to 1
    Store().WriteString("Macro 2", "/fetch");
    Store().WriteString("Macro 3", "");
    Front().Negotiated().firstSession = true;  // the detail help waits only then
    EnterRun();
    EXPECT_EQ(Session().Options().pie.colourScheme, 0);
    EXPECT_FALSE(Session().Options().pie.defaultActions);
    EXPECT_TRUE(Session().Options().pie.doubleClickGoesToObject);
    EXPECT_TRUE(Session().Views().Find<client::DetailView>()->HelpPending());
    EXPECT_FALSE(Session().Options().pushScroll);
    EXPECT_TRUE(Session().Options().externalAllowed);
    EXPECT_TRUE(Session().Options().macros[2].defined);
    EXPECT_EQ(Session().Options().macros[2].text, "/fetch");
    EXPECT_FALSE(Session().Options().macros[3].defined);

    EXPECT_EQ(Session().Services().pieMenu->ColourScheme(), 0);
    // Changed on the menu and not in the options, so the "2" found in the store afterwards shows
    // that saving takes the scheme the menu has now, not the 0 read on entering.
    Session().Services().pieMenu->SetColourScheme(2);  // "/mcs 2"
    Session().Options().macros[4] = {true, "/status"};
    Session().RequestState(client::kStateQuit);
    // The request alone changes nothing yet; the frame step carries out the change of state, and
    // with it the saving.
    Session().FrameStep();
    display->EndScene();
    EXPECT_EQ(Text("gsColorScheme"), "2");
    EXPECT_EQ(Text("gsDefaultActions"), "0");
    EXPECT_EQ(Text("gsRunState"), "2");
    EXPECT_EQ(Text("Macro 4"), "/status");
    EXPECT_EQ(Text("Macro 2"), "/fetch");
    EXPECT_EQ(Text("Macro 0"), "<missing>");  // never defined, never written
    EXPECT_EQ(Store().ReadLong("gsEnablePushScroll", 0, 1, 9), 0);
    // Leaving also clears the macros in memory once they are written, so they do not carry over
    // into the next session.
    EXPECT_FALSE(Session().Options().macros[4].defined);

    // The next session: no detail help, and defaults where nothing was stored.
    Session().Options() = client::PlayerOptions{};
    // The load must arrive at false from the stored "0", since a missing value would turn the
    // actions on.
    Session().Options().pie.defaultActions = false;
    Store().WriteString("gsColorScheme", "1");
    Session().LoadPlayerSettings();
    EXPECT_EQ(Session().Options().pie.colourScheme, 1);
    EXPECT_FALSE(Session().Options().pie.defaultActions);
}

// However many options and macros there are, saving them is one locked
// rewrite of the settings key's file.
TEST_F(PlayerListsTest, TheOptionsAreSavedInOneRewriteOfTheKey) {
    EnterRun();
    for (std::size_t i = 0; i < 5; ++i) {
        Session().Options().macros[i] = {true, "/macro " + std::to_string(i)};
    }
    // Opened just to learn which folder holds the store's key, so that the counter can watch it.
    platform::RegKey key;
    ASSERT_EQ(platform::Registry::InFolder(registry_.path())
                  .CreateKey(platform::reg::HKEY_CURRENT_USER, Store().KeyPath(), key),
              platform::reg::ERROR_SUCCESS);
    // Has to be in place before the save. A rewrite ends in one rename onto the values file, so
    // saving value by value would show up as many.
    testsupport::RenameCounter renames(key.Folder());
    ASSERT_TRUE(renames.ok());
    Session().SavePlayerSettings();
    EXPECT_EQ(renames.Take("@values.reg"), 1);
    EXPECT_EQ(Text("Macro 3"), "/macro 3");
    EXPECT_EQ(Text("gsRunState"), "2");
    EXPECT_EQ(Store().ReadLong("gsVoiceEnabled", 0, 1, 9), Session().Options().voiceEnabled ? 1 : 0);
}

TEST_F(PlayerListsTest, AMissingDefaultActionsValueTurnsThemOn) {
    // Set to false first, so the true seen below can have come from the load and not from the
    // options' initial state.
    Session().Options().pie.defaultActions = false;
    Session().LoadPlayerSettings();
    EXPECT_TRUE(Session().Options().pie.defaultActions);
    EXPECT_TRUE(Session().Options().pushScroll);
    EXPECT_FALSE(Session().Views().Find<client::DetailView>()->HelpPending());
}

TEST_F(PlayerListsTest, ListRequestsWaitForTheAnswerExceptTheStoredKinds) {
    EnterRun();
    // Entering the run may send requests of its own; clearing them leaves the ones made here.
    sent.clear();
    EXPECT_TRUE(Session().Lists().RequestList(0));
    // Kind 0 is refused while its first request waits. Kind 7 is a stored kind: it neither heeds
    // that wait nor starts one, so three records go out, 0, 7 and 7.
    EXPECT_FALSE(Session().Lists().RequestList(0));
    EXPECT_TRUE(Session().Lists().RequestList(7));
    EXPECT_TRUE(Session().Lists().RequestList(7));
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(Int(sent[0], 8), 0);
    EXPECT_EQ(Int(sent[2], 8), 7);
    // A kind 9 list, a printed list or a refusal lets the next one go.
    for (const auto& answer : {List(9, 0, {}), List(1, 0, {}), RecordWriter(0x30A1, 8).Record()}) {
        // Each round begins with a request waiting: the first from above, the later ones from the
        // request made at the end of the round before.
        ASSERT_TRUE(Dispatch(answer));
        EXPECT_TRUE(Session().Lists().RequestList(0));
    }
    // A request that could not be sent must not leave the wait set, because no answer would ever
    // come to clear it.
    sendWorks = false;
    Session().Lists().Pending().listRequestPending = false;
    EXPECT_FALSE(Session().Lists().RequestList(2));
    EXPECT_FALSE(Session().Lists().Pending().listRequestPending);
}

TEST_F(PlayerListsTest, TheNextMessageIsAskedForOnceUntilAnswered) {
    EnterRun();
    sent.clear();
    EXPECT_TRUE(Session().Lists().RequestNextMessage());
    EXPECT_FALSE(Session().Lists().RequestNextMessage());
    ASSERT_EQ(TakeSentTypes(), std::vector<std::uint16_t>{0x302B});
    // The reply ends the wait, so the request after it goes out again.
    ASSERT_TRUE(Dispatch(RecordWriter(0x302C, 12, 0).I32(8, 3).Record()));
    EXPECT_TRUE(Session().Lists().RequestNextMessage());
}

TEST_F(PlayerListsTest, PrintedListsNameMarkAndCountTheirPlayers) {
    EnterRun();
    // Player 3 is within the limit of 5 and prints with the suffix; 12 and 20 are beyond it and
    // print without.
    Front().Negotiated().setup.staffLimit = 5;
    Name(3, "Ada");
    Name(12, "Bo");
    watch.console.clear();
    // The marks are bits by position in the list, not by player number: 2 is binary 10 and marks
    // the second player, 12.
    ASSERT_TRUE(Dispatch(List(1, 2, {3, 12})));
    // Player 20 was given no name, so the number stands alone.
    ASSERT_TRUE(Dispatch(List(0, 0, {20})));
    ASSERT_TRUE(Dispatch(List(4, 0, {})));
    // A kind without a title of its own is still printed, under a general heading. The marks of 1
    // set bit 0, the first player.
    ASSERT_TRUE(Dispatch(List(33, 1, {3})));
    EXPECT_EQ(watch.console,
              (std::vector<std::string>{
                  "0:Friends (2 total): 3 (Ada)-Kesk, 12 (Bo) " + client::UiText(1758) + ".",
                  "0:Visible players (1 total): 20.", "0:Allies online (0 total): " + client::UiText(1757),
                  "0:Unknown type players: 1 - 3 (Ada)-Kesk " + client::UiText(1758) + "."}));
}

TEST_F(PlayerListsTest, StoredListsAreKeptNotPrintedAndBadCountsChangeNothing) {
    EnterRun();
    watch.console.clear();
    // Kinds 7 and 6 go into the world's friends and allies instead of onto the console.
    ASSERT_TRUE(Dispatch(List(7, 0, {3, 12})));
    ASSERT_TRUE(Dispatch(List(6, 0, {4})));
    EXPECT_TRUE(watch.console.empty());
    EXPECT_TRUE(Session().Theatre()->IsFriend(12));
    EXPECT_TRUE(Session().Theatre()->IsAlly(4));

    log.Take();
    // A count beyond the record's bytes, a negative count, a count above 32.
    ASSERT_TRUE(Dispatch(List(7, 0, {5}, 2)));
    ASSERT_TRUE(Dispatch(List(7, 0, {5}, -1)));
    EXPECT_EQ(log.TakeCodes(),
              (std::vector<std::uint32_t>{client::kLogBadRunField, client::kLogBadRunField}));
    // Here count and length agree, 33 players in 148 bytes, so it is the limit of 32 alone that
    // refuses the list.
    std::vector<std::int32_t> many(33, 5);
    // Set by hand to show that a refused list does not count as the answer: the wait is still
    // there afterwards.
    Session().Lists().Pending().listRequestPending = true;
    ASSERT_TRUE(Dispatch(List(1, 0, many)));
    EXPECT_TRUE(Session().Lists().Pending().listRequestPending);
    EXPECT_TRUE(watch.console.empty());
    // Friends 3 and 12 are still those of the good list, and the 5 of the refused ones never got
    // in.
    EXPECT_TRUE(Session().Theatre()->IsFriend(12));
    EXPECT_FALSE(Session().Theatre()->IsFriend(5));
}

// The player finder's count lines follow the lists the server sends, as its
// list's marks do: a finder opened after the lists came shows them counted.
TEST_F(PlayerListsTest, TheFinderCountsTheListsTheServerSent) {
    EnterRun();
    const client::InGamePlayerFinder* row = Session().Windows().Find<client::InGamePlayerFinder>();
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->Window(), nullptr);
    const client::PlayerFinderWindow& finder = *row->Window();
    ASSERT_TRUE(Dispatch(List(7, 0, {3, 12})));
    ASSERT_TRUE(Dispatch(List(6, 0, {4})));
    ASSERT_TRUE(Dispatch(List(12, 0, {5, 6, 9})));
    // In the finder's own order of lines, which is not that of the kinds: kind 7 gave two players,
    // kind 6 one and kind 12 three. The third line stays at 0 because its list was not sent.
    const std::string counts[] = {client::UiText(1801) + " 2", client::UiText(1802) + " 1",
                                  client::UiText(1803) + " 0", client::UiText(1914) + " 3"};
    for (std::size_t list = 0; list < std::size(counts); ++list) {
        EXPECT_EQ(finder.InfoLine(list).GetText(), counts[list]) << list;
    }
}

// The chat's side panel lists what the lists hold: each accepted list rebuilds
// it, or the visible players asked for never show there.
TEST_F(PlayerListsTest, AcceptedListsRebuildTheChatPanel) {
    EnterRun();
    struct Case {
        const char* name;
        client::GameMessage list;
        std::int32_t rebuilds;
    };
    // The rebuild follows acceptance, not storing: the visible players are merely printed and
    // still cause one, while a list refused for its count causes none.
    const Case cases[] = {
        {"chat partners", List(9, 0, {3, 5, 9}), 1},
        {"visible players, printed", List(0, 0, {3}), 1},
        {"friends, stored", List(7, 0, {3, 12}), 1},
        {"a count above 32", List(9, 0, std::vector<std::int32_t>(33, 5)), 0},
        {"a negative count", List(9, 0, {5}, -1), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        watch.playerPanelRebuilds = 0;
        ASSERT_TRUE(Dispatch(c.list));
        EXPECT_EQ(watch.playerPanelRebuilds, c.rebuilds);
    }

    // Without a chat window nothing is asked of it.
    watch.chatWindow = false;
    watch.playerPanelRebuilds = 0;
    ASSERT_TRUE(Dispatch(List(9, 0, {3})));
    EXPECT_EQ(watch.playerPanelRebuilds, 0);
}

TEST_F(PlayerListsTest, FriendOperationsAreCheckedLocallyAndOneAtATime) {
    EnterRun();
    sent.clear();
    watch.console.clear();
    // These three fail the local check before anything is sent and without starting a wait, so the
    // operation on player 12 below still goes out.
    EXPECT_FALSE(Session().Lists().FriendOperation(0, 7));   // the own player
    EXPECT_FALSE(Session().Lists().FriendOperation(0, 0));   // nobody
    EXPECT_FALSE(Session().Lists().FriendOperation(0, 64));  // past the player table
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(Session().Lists().FriendOperation(3, 12));
    // Player 13 would be valid; the refusal comes from the operation on 12 that is still waiting.
    EXPECT_FALSE(Session().Lists().FriendOperation(0, 13));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Int(sent[0], 8), 3);
    EXPECT_EQ(Int(sent[0], 12), 12);
    // Cleared by hand so that the next call gets past the wait and fails at the sending instead.
    Session().Lists().Pending().friendOperationPending = false;
    sendWorks = false;
    EXPECT_FALSE(Session().Lists().FriendOperation(0, 13));
    EXPECT_EQ(watch.console,
              (std::vector<std::string>{
                  "2:Invalid player specified for operation", "2:Invalid player specified for operation",
                  "2:Invalid player specified for operation", "2:Failed because operation already pending",
                  "2:Failed because could not send command to server"}));
}

TEST_F(PlayerListsTest, FriendResultsReportAndAskForTheChangedLists) {
    EnterRun();
    Name(12, "Bo");
    const struct {
        bool accepted;
        std::int32_t operation;
        std::string line;
        // The lists asked for again, in the order of sending. Adding touches one list; removal
        // asks for all four kinds, and results that change no list ask for none.
        std::vector<std::int32_t> kinds;
    } cases[] = {
        {true, 0, "0:Bo (12) added as a friend.", {7}},
        {true, 1, "0:Bo (12) removed from list.", {6, 7, 8, 12}},
        {true, 3, "0:Bo (12) added as an ally.", {6}},
        {true, 5, "0:Bo (12) added to your ignore list.", {8}},
        {true, 7, "0:Bo (12) is now on your watch list.", {12}},
        {true, 9, "0:The relationship with Bo (12) is mutual - you've both added each other", {}},
        {true, 4, "0:Unknown friend operation OK for Bo", {}},
        {false, 10, "0:The relationship with Bo (12) was not mutual", {}},
        {false,
         0,
         std::string("2:Your friend operation for player 12 was refused because: ") +
             client::GameSession::ErrorText(3) + ".",
         {}},
    };
    for (const auto& c : cases) {
        sent.clear();
        watch.console.clear();
        Session().Lists().Pending().friendOperationPending = true;
        // With the flag set, an ordinary request for a printed list would be held back; the
        // changed lists are asked for all the same.
        Session().Lists().Pending().listRequestPending = true;  // results ask regardless
        // Code 3 goes along in each case, accepted or not, but its error text shows in the refusal
        // of operation 0 alone. A refused operation 10 has a line of its own.
        ASSERT_TRUE(Dispatch(FriendResult(c.accepted, c.operation, 12, 3)));
        EXPECT_FALSE(Session().Lists().Pending().friendOperationPending);
        EXPECT_EQ(watch.console, std::vector<std::string>{c.line}) << c.operation;
        std::vector<std::int32_t> kinds;
        // Offset 8 of a list request holds its kind.
        for (const auto& bytes : sent) {
            kinds.push_back(Int(bytes, 8));
        }
        EXPECT_EQ(kinds, c.kinds) << c.operation;
    }
    log.Take();
    ASSERT_TRUE(Dispatch(RecordWriter(0x30A4, 20).Record()));  // one byte short
    EXPECT_EQ(log.TakeCodes(), std::vector<std::uint32_t>{client::kLogBadRunRecord});
}

TEST_F(PlayerListsTest, DeliveryResultsInBothFormsQueueOrFail) {
    EnterRun();
    watch.console.clear();
    const std::string failed = client::GameSession::ErrorText(150);
    // The forms differ in the width of the name: 48 bytes from 16 put the code at 64, and 48 wide
    // characters take 96 bytes and put it at 112. Code 155 means queued and prints as a notice;
    // 150 prints as a failure with its error text.
    ASSERT_TRUE(Dispatch(RecordWriter(0x3001, 68).I32(12, 9).Text(16, "Ada").I32(64, 155).Record()));
    ASSERT_TRUE(Dispatch(RecordWriter(0x300C, 116).I32(12, 10).Wide(16, u"Cy").I32(112, 150).Record()));
    ASSERT_TRUE(Dispatch(RecordWriter(0x3001, 68).I32(12, 11).I32(64, 150).Record()));  // no name: nothing
    EXPECT_EQ(watch.console, (std::vector<std::string>{
                                 "0:Message to Ada queued for later delivery (player is offline or busy)",
                                 "2:Message to Cy failed because '" + failed + "'."}));
    char name[48] = {};
    // The name in the result is also kept for its player, so 10 is known as Cy from here on.
    EXPECT_TRUE(Session().Theatre()->GetPlayerName(10, name, sizeof name));
    EXPECT_STREQ(name, "Cy");
    log.Take();
    // A name that fills its whole field has no terminator.
    ASSERT_TRUE(Dispatch(RecordWriter(0x3001, 68).I32(12, 9).Fill(16, 48, 'x').I32(64, 155).Record()));
    EXPECT_EQ(log.TakeCodes(), std::vector<std::uint32_t>{client::kLogBadRunField});
}

}  // namespace
