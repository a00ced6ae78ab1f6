// The slash commands: the reading of a command line, the table's words, what
// each command prints and when the success line follows.
#include <gtest/gtest.h>

#include "client/display/DisplaySystem.h"
#include "client/shell/ConsoleRecords.h"
#include "client/shell/PlayerLists.h"
#include "client/shell/PlayerOptions.h"
#include "client/shell/RunState.h"
#include "client/shell/SessionStatus.h"
#include "client/shell/SessionStatusActions.h"
#include "client/shell/SlashCommands.h"
#include "client/shell/tests/RunTestSupport.h"
#include "client/shell/views/DetailView.h"
#include "client/shell/views/SessionViews.h"
#include "client/ui/HelpPageIds.h"
#include "client/ui/UiTexts.h"

namespace {

TEST(SlashCommandLineTest, TheWordEndsAtTheFirstBlankAndTheArgumentSkipsTheBlanks) {
    const struct {
        std::string_view text;
        std::optional<std::pair<std::string, std::string>> line;
    } cases[] = {
        {"/who", std::pair{"/who", ""}},
        {"/macro   2:go on", std::pair{"/macro", "2:go on"}},
        {"/find    ", std::pair{"/find", ""}},
        {"/", std::pair{"/", ""}},
        {"who", std::nullopt},
        {"", std::nullopt},
        {" /who", std::nullopt},
        {std::string_view("/ring\0 7", 8), std::pair{"/ring", ""}},  // the text ends at its terminator
    };
    for (const auto& c : cases) {
        const std::optional<client::SlashCommandLine> line = client::ReadSlashCommandLine(c.text);
        // Presence is asserted before the line is opened, so a line that is no command ends the
        // comparison there instead of reading an empty optional.
        ASSERT_EQ(line.has_value(), c.line.has_value()) << c.text;
        if (line) {
            EXPECT_EQ(line->word, c.line->first) << c.text;
            EXPECT_EQ(line->argument, c.line->second) << c.text;
        }
    }
    // A line is cut to what its field keeps before it is read.
    const std::string longLine = "/macro 1:" + std::string(400, 'x');
    // 254 characters of the line are kept and "/macro " takes 7 of them, so the argument is 247
    // long: "1:" and 245 of the 400 x's.
    EXPECT_EQ(client::ReadSlashCommandLine(longLine)->argument.size(), 254u - 7u);
}

TEST(SlashCommandLineTest, AMacroArgumentIsASlotAndAText) {
    EXPECT_EQ(client::ReadMacroArgument("2:go").slot, 2);
    EXPECT_EQ(client::ReadMacroArgument("2:go").text, "go");
    // Without a colon there is no text, which the command takes as a reset: "/macro 3" prints
    // "Macro 3 reset." in the table further down.
    EXPECT_EQ(client::ReadMacroArgument("3").text, "");
    // No number before the colon leaves the slot unset rather than zero, so a caller must check it
    // before use.
    EXPECT_EQ(client::ReadMacroArgument(":x").slot, std::nullopt);
}

class SlashCommandsTest : public runtest::EnteredRunFixture {
protected:
    // Gives back only what this one line printed, since the console record is emptied first. The
    // expectation of true says that the line was taken as a command, not that it succeeded:
    // unknown words and refused arguments return true as well.
    std::vector<std::string> Run(std::string_view line) {
        watch.console.clear();
        EXPECT_TRUE(Session().ExecuteSlashCommand(line, 0)) << line;
        return watch.console;
    }
    // Console lines are noted as "kind:text". In these tests ordinary answers carry kind 0 and
    // refusals kind 2, so the success line is "0:" before its text.
    std::string Done() const { return "0:" + client::UiText(1783); }
};

// One session runs the whole table, so the order of the cases matters. "/showrangesalways on"
// finds the ranges already on because the case before it switched them on, and the "/external"
// cases step through off, on, on again and off. A new case that changes state belongs where the
// later ones don't depend on the old state.
TEST_F(SlashCommandsTest, EachCommandPrintsItsLinesAndTheSuccessLineByItsRule) {
    const std::string unknown = "2:Unknown slash command. Type '/help' for information.";
    // The success line follows some refusals and not others: "/macro 9" prints its error and then
    // this line, "/ring x" its error alone. That is why each case lists its whole output.
    const std::string done = Done();
    const struct {
        std::string_view line;
        std::vector<std::string> printed;
    } cases[] = {
        {"/Who", {unknown}},
        {"/", {unknown}},
        {"/w", {unknown}},
        {"/nosuchcommand", {unknown}},
        {"/ring 7", {done}},
        {"/ring x", {"2:Incorrect parameter. Please specify a number from 0 to 4"}},
        {"/ring", {"2:Required parameter (0 to 4) missing"}},
        {"/macro 3", {"0:Macro 3 reset."}},
        {"/macro 9", {"2:Error in macro command. Type /help for more information.", done}},
        {"/macro", {"2:Parameter required, specify macro number then string. E.g., /macro 1:hello!", done}},
        {"/macro 2:go", {"0:Macro 2 set to 'go'"}},
        {"/effectsdetail 1", {"0:New level of 1 accepted"}},
        {"/effectsdetail 3", {"2:You need to specify detail level from 0 to 2"}},
        {"/effectsdetail x", {"2:You need to specify detail level from 0 to 2"}},
        {"/find a", {"2:Illegal empire name specified", done}},
        {"/find", {"2:Required parameter missing", done}},
        {"/conference x", {"2:Unexpected additional parameters.", done}},
        {"/conference", {"2:Error creating new conference.", done}},
        {"/notepad", {}},
        {"/teapotson", {}},
        {"/svar", {"2:Required parameter for '/svar' missing"}},
        {"/svar 3", {"2:Can't resolve agent specified."}},
        // A slot outside the agent table answers like an empty one.
        {"/svar 100000", {"2:Can't resolve agent specified."}},
        {"/svar -1", {"2:Can't resolve agent specified."}},
        {"/dmcaps", {"0:"}},
        {"/friend", {"2:Failed because of syntax error"}},
        {"/friend 999", {"2:Invalid player specified for operation", "2:Failed because of syntax error"}},
        {"/who", {"2:Failed because no online players or already pending."}},
        {"/fetch", {"2:Failed because no messages or already pending."}},
        {"/mcs", {"2:Required parameter ('old' or 'new') missing"}},
        {"/mcs blue", {"2:Incorrect parameter. 'old' or 'new' missing"}},
        {"/mcs TOT", {done}},
        {"/fpson", {done}},
        {"/showrangesalways", {"2:Required parameter ('on' or 'off') missing", done}},
        {"/showrangesalways maybe", {"2:Unknown parameter for command", done}},
        {"/showrangesalways ON", {"0:Ranges in detail view are now always shown for all objects", done}},
        {"/showrangesalways on", {"2:Ranges in detail view already on", done}},
        {"/last", {"2:No last viewed area to return to"}},
        {"/home", {"2:You have no valid home island. Use empire view to select an island."}},
        {"/mark", {"2:You must be in detail view to do this"}},
        {"/whois", {"2:Required parameter missing", done}},
        {"/whois -2", {"2:Invalid player specified for operation", done}},
        {"/whois 64", {"2:Invalid player specified for operation", done}},
        {"/setup", {"2:Setup not yet received from server, please wait a moment and try again"}},
        {"/enablevoice", {"2:Voice output not supported on your system.", done}},
        {"/disablevoice", {"2:Voice already disabled", done}},
        {"/defaultmarker ally",
         {"2:Format is /defaultmarker type:colour. Types are 'unclaimed', 'empty', "
          "'owned', 'ally' or 'enemy'"}},
        {"/bootexternal 11", {"2:/bootexternal - illegal or invalid application ID specified"}},
        {"/bootexternal 0", {"2:/bootexternal - illegal or invalid application ID specified"}},
        {"/bootexternal x", {"2:/bootexternal - missing numeric ID of application to disconnect"}},
        {"/bootexternal", {"2:/bootexternal - required parameter missing"}},
        {"/bootallexternal now", {"2:/bootallexternal - unexpected additional parameter found"}},
        {"/bootallexternal", {"0:0 external applications disconnected."}},
        {"/listexternal", {"0:No applications are registered with Ovl."}},
        {"/external", {"2:Required parameter ('on' or 'off') missing"}},
        {"/external maybe", {"2:Incorrect parameter. 'on' or 'off' missing"}},
        {"/external off", {"0:Already off."}},
        {"/external on", {"0:External applications can now register with Ovl"}},
        {"/external on", {"0:Already on."}},
        {"/external off",
         {"0:External applications can no longer register with Ovl. 0 external applications disconnected."}},
        // The ping as the applications get it, then the command's own line.
        {"/pingexternal",
         {"0:Ping! Hello from MirelClient!", "0:Chat message sent to all registered applications"}},
        {"/cpufriendly", {"2:Required parameter ('on' or 'off') missing"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.line), c.printed) << c.line;
    }
    // Macros are numbered from 1 but stored from 0, so "/macro 2:go" is found at index 1 and the
    // reset macro 3 at index 2.
    EXPECT_EQ(Session().Options().macros[1].text, "go");
    EXPECT_FALSE(Session().Options().macros[2].defined);
    // "/mcs TOT" is the one scheme command in the table that is accepted. Its capitals pass, while
    // the command word itself must match exactly, as "/Who" shows.
    EXPECT_EQ(Session().Options().pie.colourScheme, 2);
    EXPECT_TRUE(Session().Options().showRangesAlways);
    // Level 1 was accepted, and the refused "3" and "x" after it must leave it standing.
    EXPECT_EQ(display->EffectsDetail(), 1);
    EXPECT_EQ(display->MarkerMeshId(),
              client::DisplaySystem::kDefaultMarkerMeshId);  // "/ring 7" changed nothing
    EXPECT_TRUE(sent.empty());                               // nothing a refusal could have sent
}

TEST_F(SlashCommandsTest, LastAndHomeAskForTheDetailViewAndSayWhatTheCameraDoesOnArrival) {
    client::SessionViews& views = Session().Views();
    client::DetailView& detail = *views.Find<client::DetailView>();
    // The last square is set by hand, because with none recorded the command only answers that
    // there is no area to return to.
    views.SetLastDetailSquare(5);
    EXPECT_EQ(Run("/last"), std::vector<std::string>{Done()});
    // Each request is a pair of view and square. Taking the requests empties the list but does not
    // end the pending change, which the refusal below relies on.
    EXPECT_EQ(TakeViewRequests(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{3, 5}}));
    EXPECT_TRUE(detail.Arrival().cameraRestore);
    // A change already asked for: the view's own refusal alone, and no arrival plan.
    detail.ForgetArrival();
    // The first value is the island, 2, and the last is its square, 7. They come back below as the
    // island to find and the square asked for.
    views.Home() = client::HomeValues{2, 1, 1, 7};
    EXPECT_EQ(Run("/home"), std::vector<std::string>{"2:View change already pending"});
    EXPECT_EQ(detail.Arrival().islandToFind, -1);
    // The fixture carries out no view change, so the test ends the pending one itself. Without
    // this the next "/home" would be refused like the one before.
    views.SetChangePending(false);
    EXPECT_EQ(Run("/home"), std::vector<std::string>{Done()});
    EXPECT_EQ(TakeViewRequests(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{3, 7}}));
    EXPECT_EQ(detail.Arrival().islandToFind, 2);
    // "/last" restores the camera and "/home" looks for the island instead, so only one of the two
    // plans is set on an arrival.
    EXPECT_FALSE(detail.Arrival().cameraRestore);
    // A home island without its square is no home.
    views.SetChangePending(false);
    views.Home().squareIndex = -1;
    EXPECT_EQ(Run("/home"), std::vector<std::string>{
                                "2:You have no valid home island. Use empire view to select an island."});
    EXPECT_TRUE(TakeViewRequests().empty());
}

TEST_F(SlashCommandsTest, MarkDropsAMarkerAtTheCameraAndSwitchesTheStatusFilterOn) {
    client::SessionViews& views = Session().Views();
    views.SetCurrent(client::kViewDetail);
    // The detail view is current, so the command gets past its view check, but with no square
    // shown there is nowhere to put a marker. The failure must leave the status filter off.
    views.SetDetailSquare(-1);
    EXPECT_EQ(Run("/mark here"), std::vector<std::string>{"2:Error dropping marker"});
    EXPECT_FALSE(Session().StatusSwitches().Switches().statusFilter);

    std::int32_t x = -1;
    std::int32_t y = -1;
    // The marker is looked up by square coordinates as well as by position, so the coordinates of
    // square 0 are read from the world instead of being assumed.
    ASSERT_TRUE(Session().Theatre()->SquareCoords(0, x, y));
    views.SetDetailSquare(0);
    display->SetCameraPosition(platform::D3DXVECTOR3{10.0f, 20.0f, 30.0f});
    EXPECT_EQ(Run("/mark here"), std::vector<std::string>{"0:Marker dropped OK"});
    EXPECT_TRUE(Session().StatusSwitches().Switches().statusFilter);
    const std::int32_t marker =
        Session().Theatre()->MarkerAt(client::TheatrePosition{10.0f, 20.0f, 30.0f, x, y});
    // -1 means that no marker stands at that place. It is ruled out before the number is used to
    // read the text.
    ASSERT_NE(marker, -1);
    char text[64] = {};
    ASSERT_TRUE(Session().Theatre()->GetMarkerText(marker, text, sizeof text));
    EXPECT_STREQ(text, "here");
}

TEST_F(SlashCommandsTest, ANonCommandLineIsNotTaken) {
    // Called directly because Run expects every line to be taken. A false return leaves the text
    // to the caller, and nothing may be printed for it.
    EXPECT_FALSE(Session().ExecuteSlashCommand("hello", 0));
    EXPECT_FALSE(Session().ExecuteSlashCommand("", 0));
    EXPECT_TRUE(watch.console.empty());
}

TEST_F(SlashCommandsTest, RingSetsTheMarkerMeshAndHelpListsEveryWordInTableOrder) {
    EXPECT_EQ(Run("/ring 3"), std::vector<std::string>{Done()});
    EXPECT_EQ(display->MarkerMeshId(), 82);
    // The success line of "/ring 3" went to the chat window too, so it is cleared to leave the
    // help line as the only entry.
    watch.chatLines.clear();
    EXPECT_EQ(Run("/help").size(), 1u);
    // The chat window shows the whole line (the log keeps its first 255 characters).
    ASSERT_EQ(watch.chatLines.size(), 1u);
    const std::string& help = watch.chatLines[0];
    // A reverse search limited to position 0 is a test for a prefix. "main c0:" is the watcher's
    // mark for channel 0 of the main chat.
    EXPECT_EQ(help.rfind("main c0:/purge, /chon, /choff, /who, /fetch, /netstat, /help, ", 0), 0u);
    EXPECT_NE(help.find("/friendswho, /fwho, "), std::string::npos);
    EXPECT_TRUE(help.ends_with(", /watch, /watchedall, /watchedwho, /summary.")) << help;
    // and the help window opens on the console commands' page, which the shipped index holds.
    ASSERT_FALSE(helpPages.empty());
    EXPECT_EQ(helpPages.back(), client::helppage::kConsoleCommands);
}

TEST_F(SlashCommandsTest, ListAndFindRequestsGoToTheServer) {
    // With no players online "/who" refuses at once, as the table above shows, so a number is set
    // to let the request go out.
    Session().Status().onlinePlayers = 5;
    EXPECT_EQ(Run("/who"), std::vector<std::string>{Done()});
    EXPECT_EQ(Run("/awho"),
              (std::vector<std::string>{"2:Failed because no online players or already pending."}));
    // Two commands ran but one record was sent: "/awho" was refused because the request of "/who"
    // is still open. Taking the types also empties the record, so the find below is counted from
    // zero.
    EXPECT_EQ(TakeSentTypes().size(), 1u);
    EXPECT_EQ(Run("/find Bor"),
              (std::vector<std::string>{"0:Please wait, finding match for 'Bor'...", Done()}));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], client::FindPlayerMsg::Build("Bor"));
    EXPECT_EQ(sent[0].size(), 60u);
    EXPECT_TRUE(Session().Lists().Pending().findPending);
    // The second find sends nothing and the first stays pending, yet the success line still
    // follows the refusal.
    EXPECT_EQ(Run("/find Bor"),
              (std::vector<std::string>{"2:Existing find request is still pending", Done()}));
    // A name the world knows is answered at once.
    Session().Lists().Pending().findPending = false;
    Session().Theatre()->SetPlayerName(9, "Borealis", false, false);
    sent.clear();
    // The fragment may stand anywhere in the name: "real" lies inside "Borealis". The match comes
    // from the world's own names, so no request is sent.
    EXPECT_EQ(Run("/find real"),
              (std::vector<std::string>{"0:Find reports name 'real' matches empire 'Borealis' (player 9)",
                                        Done()}));
    EXPECT_TRUE(sent.empty());
}

TEST_F(SlashCommandsTest, WhoIsAndFindAnswersArePrintedOnceForWhatWasAsked) {
    EXPECT_EQ(Run("/whois 12"), (std::vector<std::string>{"0:Please wait, resolving player 12...", Done()}));
    EXPECT_EQ(Run("/whois 13"),
              (std::vector<std::string>{"2:Already waiting for information on player 12", Done()}));
    watch.console.clear();
    // Builds the server's answer to both commands. The name starts at byte 13 and the size is 14
    // plus its length, which leaves one byte after the text: "Bo" makes a record of 16 bytes.
    const auto answer = [](std::uint32_t result, std::int32_t player, const std::string& name) {
        return runtest::RecordWriter(0x3071, 14 + name.size(), result)
            .I32(8, player)
            .U8(12, 1)
            .Text(13, name)
            .Record();
    };
    EXPECT_TRUE(Dispatch(answer(0, 13, "Other")));  // another player's name: nothing printed
    EXPECT_TRUE(watch.console.empty());
    // Only the answer for player 12 may end the wait, so the one for player 13 leaves the question
    // open.
    EXPECT_TRUE(Session().Lists().Pending().whoIsPending);
    EXPECT_TRUE(Dispatch(answer(0, 12, "Bo")));
    EXPECT_EQ(watch.console, std::vector<std::string>{"0:WhoIs reports player 12 is called 'Bo'"});
    EXPECT_FALSE(Session().Lists().Pending().whoIsPending);
    // Both answers refresh their player's entry in the chat window, in order of arrival, though
    // only the second was asked for and printed.
    EXPECT_EQ(watch.refreshedPlayers, (std::vector<std::int32_t>{13, 12}));

    Run("/find zz");
    watch.console.clear();
    // Result 3 with an empty name is the answer for no match. The printed line takes the fragment
    // 'zz' from the pending request, as the record doesn't carry it.
    EXPECT_TRUE(Dispatch(answer(3, 0, "")));
    EXPECT_EQ(watch.console,
              std::vector<std::string>{
                  "0:Find cannot find a match in this game for the empire name fragment 'zz'"});
    EXPECT_FALSE(Session().Lists().Pending().findPending);
    watch.console.clear();
    // The record is still taken as handled, but with no find pending there is no fragment to
    // report on.
    EXPECT_TRUE(Dispatch(answer(3, 0, "")));  // an answer nobody waits for
    EXPECT_TRUE(watch.console.empty());
    // A fragment no known name holds goes to the server, whose answer is printed.
    Run("/find cy");
    watch.console.clear();
    // Result 2 answers the find with a match, and its player and name fill the printed line.
    EXPECT_TRUE(Dispatch(answer(2, 15, "Cyan")));
    EXPECT_EQ(watch.console,
              std::vector<std::string>{"0:Find reports name 'cy' matches empire 'Cyan' (player 15)"});
}

}  // namespace
