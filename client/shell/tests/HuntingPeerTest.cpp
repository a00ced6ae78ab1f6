// The hunting mode against the game-server peer over loopback: "/ar", the
// negotiation to running, acknowledged actions the server acts on, chat and
// the players online, and each of the peer's fault modes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/hunting/ARManager.h"
#include "client/hunting/HuntingLogCodes.h"
#include "client/shell/GameSession.h"
#include "client/shell/HuntingMode.h"
#include "client/shell/MirelUI.h"
#include "client/shell/RunValues.h"
#include "client/shell/SessionServices.h"
#include "client/shell/tests/FrontEndTestSupport.h"
#include "client/shell/tests/GamePeerSupport.h"
#include "client/shell/views/SessionViews.h"
#include "client/world/Agent.h"
#include "client/world/ClientTheatre.h"
#include "tests/peers/game_server/GameServerPeer.h"
#include "tests/peers/game_server/HuntingScript.h"
#include "tests/peers/game_server/NegotiationScript.h"
#include "tests/peers/game_server/SessionScript.h"

namespace {

using client::ARManager;
using peers::HuntingFault;

// Runs a whole client application against a game-server peer on a loopback port and plays the
// hunting mode from "/ar" until it ends. EnterHunting builds the peer with one chosen fault, logs
// on and returns once the mode exists; the test then steps the client until the state, the log or
// the peer's own notes show what it waits for. The peer answers from three scripts that the
// fixture owns and its responder reads, so the peer has to go before they are replaced. TearDown
// sees to that, which lets one test enter several times with different faults.
class HuntingPeerTest : public testing::Test, public frontendtest::FrontEndFixture {
protected:
    // Tests also call this themselves between two entries. The framework calls it once more at the
    // end, where resetting an empty pointer does nothing. The client goes before the server it is
    // connected to.
    void TearDown() override {
        application.reset();
        peer_.reset();
    }

    // Logs on with the shipped packages installed, then "/ar".
    void EnterHunting(HuntingFault fault) {
        const std::filesystem::path binaries = folder().path() / "assets" / "Binaries";
        std::filesystem::create_directories(binaries);
        for (const char* name : {"M4IP_1_1.mips", "M4IP_2_1.mips", "M4IP_3_1.mips"}) {
            // A test may enter more than once into the same folder, so files left by the last
            // entry are overwritten instead of failing the copy.
            std::filesystem::copy_file(testsupport::SourceDir() / "assets" / "Binaries" / name,
                                       binaries / name, std::filesystem::copy_options::overwrite_existing);
        }
        script_ = std::make_unique<peers::NegotiationScript>(peers::NegotiationScript::Settings{});
        session_ = std::make_unique<peers::SessionScript>(peers::SessionFields{});
        peers::HuntingScript::Settings settings;
        settings.fault = fault;
        hunting_ = std::make_unique<peers::HuntingScript>(settings);
        // The process id moves the port, so that test processes running side by side ask for
        // different ones. The logon below uses the port the peer reports, not this number.
        peer_ = peers::StartOnGamePort(static_cast<int>(::getpid()) + 42);
        ASSERT_NE(peer_, nullptr);
        peer_->SetResponder([this](const peers::MessageSeen& message) {
            // The order decides who answers: the hunting script is asked first and passes by
            // giving no answer, the session script takes the types it claims, and the negotiation
            // script gets the rest.
            if (std::optional<peers::ScriptAnswer> answer = hunting_->Answer(message)) {
                return *answer;
            }
            if (peers::SessionScript::Answers(message.type)) {
                return session_->Answer(message);
            }
            return script_->Answer(message);
        });
        // The logon target is set before the application is made.
        AutoLogonTo(peer_->port());
        MakeFrontEndApplication();
        // The program's hunting mode in place of the watched stand-in.
        Session().Services().hunting = client::MakeHuntingMode();
        ASSERT_TRUE(StepUntilState(client::kStateRun));
        // The run state's first view request is answered before "/ar" asks.
        ASSERT_TRUE(StepUntil([&] { return !Session().Views().ChangePending(); }));
        ASSERT_TRUE(Session().ExecuteSlashCommand("/ar", 0));
        // Waits for the mode to exist, not to run, because with some faults it never gets as far
        // as running.
        ASSERT_TRUE(StepUntil([&] { return Manager() != nullptr; })) << SeenTypes();
    }
    // What the client sent, for a failure's message.
    std::string SeenTypes() const {
        std::string types;
        // The last connection is the one read, as a client may have made others before it. A type
        // such as 0x30B0 becomes "30b0 ", in lower case, which is the form to search for.
        const std::vector<peers::ConnectionSeen> connections = peer_->Connections();
        if (!connections.empty()) {
            for (const peers::MessageSeen& message : connections.back().messages) {
                char text[16];
                std::snprintf(text, sizeof text, "%04x ", message.type);
                types += text;
            }
        }
        return types;
    }
    // Null without the service as well as without a mode. Tests ask again after each step instead
    // of keeping the pointer, since a step can end the mode.
    const ARManager* Manager() {
        return Session().Services().hunting ? Session().Services().hunting->Manager() : nullptr;
    }
    bool StateIs(ARManager::State state) { return Manager() != nullptr && Manager()->GetState() == state; }
    bool Logged(std::uint32_t code) {
        // This takes the codes out of the log, so a code passed over while looking for another is
        // not there for a later call.
        const std::vector<std::uint32_t> codes = log.TakeCodes();
        return std::find(codes.begin(), codes.end(), code) != codes.end();
    }
    client::Agent* FindAgent(peers::AgentSeen id) {
        return Session().Theatre()->FindAgent(client::AgentId{id.rev, id.slot});
    }
    std::vector<std::string> ChatLines() {
        std::vector<std::string> lines;
        // The manager, its display and the chat panel are used unchecked here, so call this only
        // once the mode has them.
        for (const auto& line : Manager()->Hud()->Chat()->GetLines()) {
            lines.push_back(line->GetText());
        }
        return lines;
    }
    bool HasChatLine(const std::string& start) {
        const std::vector<std::string> lines = ChatLines();
        // Searching backwards from position 0 can match at the start of the line alone, which
        // makes this a prefix test.
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.rfind(start, 0) == 0; });
    }
    // A key of the hunting mode, pressed and let go.
    void Press(char key) {
        // The events go straight to the mode, past the application's own key handling; the Esc
        // test takes the longer way through the application.
        client::HuntingSeam& seam = *Session().Services().hunting;
        (void)seam.OnInputEvent(0, key, false, false, true);
        (void)seam.OnInputEvent(1, key, false, false, true);
    }
    float Shots() {
        // Stays -1 when the rifle or its value is missing, so a wait for 0 or 1 shots cannot
        // succeed by accident.
        float shots = -1.0f;
        // Default settings give the right id here because EnterHunting changes nothing but the
        // fault.
        client::Agent* rifle = FindAgent(peers::HuntingScript::Settings{}.rifle);
        return rifle != nullptr && rifle->GetSVAR(0, shots) ? shots : -1.0f;
    }

    testsupport::LogCapture log;
    std::unique_ptr<peers::NegotiationScript> script_;
    std::unique_ptr<peers::SessionScript> session_;
    std::unique_ptr<peers::HuntingScript> hunting_;
    // Declared after the scripts and so destroyed before them, which keeps the responder from
    // reaching a script that is gone.
    std::unique_ptr<peers::GameServerPeer> peer_;
};

TEST_F(HuntingPeerTest, ArNegotiatesToRunningAndTheServerActsOnAcknowledgedActions) {
    EnterHunting(HuntingFault::None);
    // Running is not enough to go on with: the rifle's package must have arrived as a child too,
    // as the firing below depends on it.
    ASSERT_TRUE(StepUntil([&] { return StateIs(ARManager::kRunning) && Manager()->ChildCount() == 1; }));
    const peers::HuntingScript::Settings settings;
    EXPECT_EQ(Session().Views().Current(), client::kViewHunting);
    EXPECT_EQ(Manager()->GetOwnAgent(), (client::AgentId{settings.hunter.rev, settings.hunter.slot}));
    ASSERT_NE(Manager()->PlayerPackage(), nullptr);
    ASSERT_NE(Manager()->ParentPackage(), nullptr);
    EXPECT_EQ(Manager()->ParentPackage()->GetAgent(),
              (client::AgentId{settings.mount.rev, settings.mount.slot}));
    EXPECT_TRUE(HasChatLine("Quick guide:"));

    // Walking: the server moves the mount that carries the hunter.
    const float startY = FindAgent(settings.mount)->GetPosition().y;
    Press('w');
    // Nothing is outstanding before the key is sent either, so the wait also asks that the server
    // has seen an action.
    ASSERT_TRUE(StepUntil([&] { return Manager()->GetOutstanding() == 0 && !hunting_->Actions().empty(); }));
    ASSERT_TRUE(StepUntil([&] { return FindAgent(settings.mount)->GetPosition().y != startY; }));
    // Firing with the left button counts a shot in the rifle's server value 0; 'r' reloads.
    (void)Session().Services().hunting->OnMouseMove(0, 0, 0, 1);
    (void)Session().Services().hunting->OnMouseMove(0, 0, 0, 0);
    ASSERT_TRUE(StepUntil([&] { return Shots() == 1.0f; }));
    Press('r');
    // The count falls back from 1 to 0 when the server has acted on the reload; waiting for the
    // acknowledgement as well keeps the next key from overlapping it.
    ASSERT_TRUE(StepUntil([&] { return Shots() == 0.0f && Manager()->GetOutstanding() == 0; }));
    // 'i' stows the rifle on the mount and takes it back.
    Press('i');
    ASSERT_TRUE(StepUntil([&] { return Manager()->ChildCount() == 0; }));
    Press('i');
    ASSERT_TRUE(StepUntil([&] { return Manager()->ChildCount() == 1; }));

    std::vector<std::int32_t> actions;
    std::vector<std::uint32_t> sequences;
    for (const peers::HuntingActionSeen& action : hunting_->Actions()) {
        actions.push_back(action.action);
        sequences.push_back(action.sequence);
    }
    // In order, 'w' gives 1 when pressed and 2 when let go, the shot gives 20, the reload 21 and
    // each 'i' 6. Letting go of the mouse button or of the other keys sends nothing, so six
    // actions carry the sequences 0 to 5 without a gap.
    EXPECT_EQ(actions, (std::vector<std::int32_t>{1, 2, 20, 21, 6, 6}));
    EXPECT_EQ(sequences, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}));
    // Index 2 is the shot. Its source is 0 and the rifle is named in the child field instead.
    EXPECT_EQ(hunting_->Actions()[2].source, 0) << "the rifle is a child";
    EXPECT_EQ(hunting_->Actions()[2].child.slot, settings.rifle.slot);

    // Chat goes to the server and comes back into the panel; the players online too.
    ASSERT_TRUE(Manager()->Hud()->Chat()->Submit(3, "steady now"));
    // The panel shows the line with the player's name in front, which the submitted text did not
    // have, so this is the server's copy coming back.
    ASSERT_TRUE(StepUntil([&] { return HasChatLine(settings.ownName + ": steady now"); }));
    EXPECT_EQ(hunting_->Chats(), std::vector<std::string>{"steady now"});
    ASSERT_TRUE(Manager()->Hud()->Chat()->Submit(0, "/who"));
    ASSERT_TRUE(StepUntil([&] { return HasChatLine("Players online: "); }));
    // Player 7 is the player, whose name the world may know.
    const std::vector<std::string> lines = ChatLines();
    // The wait above has already found such a line, so the search cannot come back empty-handed
    // and its result can be read directly.
    const std::string players = *std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.rfind("Players online: ", 0) == 0;
    });
    // The line is checked in two pieces, up to the 7 and from the text after it, so that a name
    // may stand between them or not.
    EXPECT_EQ(players.rfind("Players online: 3-Kesk, 7", 0), 0u) << players;
    EXPECT_NE(players.find("-Kesk (busy), 12-Kesk, 40."), std::string::npos) << players;
    // Logged has not been called in this test, so the codes read here reach back over the whole
    // exchange, from logon to the player list.
    for (const std::uint32_t code : log.TakeCodes()) {
        EXPECT_NE(code, client::kLogHuntingBadRecord);
        EXPECT_NE(code, client::kLogBadRunRecord);
        EXPECT_NE(code, client::kLogRecordNotHandled);
    }

    // Looking aside turns the mount that carries the hunter, and the view with it.
    const float startHeading = FindAgent(settings.mount)->GetHeading();
    (void)Session().Services().hunting->OnMouseMove(200, 0, 0, 0);
    ASSERT_TRUE(StepUntil([&] { return FindAgent(settings.mount)->GetHeading() != startHeading; }));

    // Leaving the view for another ends the mode.
    ASSERT_TRUE(Session().RequestViewChange(client::kViewStatus, 0));
    // The change is a request that the server has to answer, so the end of the mode is waited for
    // and not expected at once.
    ASSERT_TRUE(StepUntil([&] { return Manager() == nullptr; }));
}

// Esc opens the options and Esc closes them again; while they are open the
// pointer is the player's to click with and turns nothing.
TEST_F(HuntingPeerTest, EscTogglesTheOptionsWhichHoldTheViewStill) {
    EnterHunting(HuntingFault::None);
    ASSERT_TRUE(StepUntil([&] { return StateIs(ARManager::kRunning); }));
    constexpr std::int32_t kEscape = 27;
    const auto pressEscape = [&] {
        (void)application->OnKeyDown(kEscape, false, false, true);
        (void)application->OnKeyUp(kEscape, false, false);
        // One step after the key lets the session take up the changed options before the pointer's
        // capture is checked.
        Step();
    };
    pressEscape();
    ASSERT_TRUE(Manager()->IsOptionsShown());
    EXPECT_TRUE(Manager()->Hud()->IsOptionsWindowVisible());
    EXPECT_FALSE(Session().IsPointerCaptured());
    // Both values are taken after the options have opened, so that a difference can come from the
    // pointer moves alone.
    const std::size_t actionsBefore = hunting_->Actions().size();
    const float pitchBefore = Manager()->GetPitch();
    for (int i = 0; i < 5; ++i) {
        (void)Session().PointerInput(40, 30, 0, 0);
        Step();
    }
    // Exact equality is right for this float: the pitch must not have been touched at all, not
    // merely have stayed close.
    EXPECT_EQ(Manager()->GetPitch(), pitchBefore);
    EXPECT_EQ(hunting_->Actions().size(), actionsBefore) << "no turn was sent";

    pressEscape();
    EXPECT_FALSE(Manager()->IsOptionsShown());
    EXPECT_FALSE(Manager()->Hud()->IsOptionsWindowVisible());
    EXPECT_TRUE(Session().IsPointerCaptured());
}

TEST_F(HuntingPeerTest, AFailedOrMissingAnswerLeavesTheModeInItsErrorState) {
    EnterHunting(HuntingFault::ProfileFailure);
    ASSERT_TRUE(StepUntil([&] { return StateIs(ARManager::kProfileError); }));
    // The text is matched up to the opening quote, which leaves the reason that follows it open.
    EXPECT_TRUE(std::any_of(watch.console.begin(), watch.console.end(), [](const std::string& line) {
        return line.find("Failed to recover your profile from server because '") != std::string::npos;
    }));
    // Ends the first client and peer, so that the next entry starts afresh with another fault.
    TearDown();

    // Silence: the start request went out and the mode keeps waiting. Its
    // give-up after thirty seconds of frames is ManagerTest's: 1,500 frames of
    // a whole session are too slow for a loaded machine.
    EnterHunting(HuntingFault::Silence);
    ASSERT_TRUE(peertest::SeenOfType(*peer_, peers::msg::kHuntingStart, 1));
    // That nothing comes cannot be waited for with StepUntil. A ping through the peer and one more
    // step give a wrong answer the chance to arrive before the state is read.
    ASSERT_TRUE(peertest::PingThrough(*peer_));
    Step();
    EXPECT_TRUE(StateIs(ARManager::kNegotiating));
    EXPECT_NE(SeenTypes().find("30b0"), std::string::npos) << SeenTypes();
}

TEST_F(HuntingPeerTest, BadRecordsAreDroppedAndLoggedAndTheModeGoesOnWithoutThem) {
    // A code of 0 means that no log entry is waited for. Where runs is false the mode stays in
    // negotiation; where it is true it reaches running, but without the rifle's package.
    const struct {
        HuntingFault fault;
        std::uint32_t code;
        bool runs;
    } cases[] = {
        {HuntingFault::ShortRecord, client::kLogHuntingBadRecord, false},
        {HuntingFault::UnknownType, client::kLogRecordNotHandled, false},
        {HuntingFault::NoFile, client::kLogPackageMissing, true},
        {HuntingFault::UnknownAgent, 0, true},
    };
    for (const auto& c : cases) {
        EnterHunting(c.fault);
        if (c.code != 0) {
            ASSERT_TRUE(StepUntil([&] { return Logged(c.code); })) << static_cast<int>(c.fault);
        }
        if (c.runs) {
            ASSERT_TRUE(
                StepUntil([&] { return StateIs(ARManager::kRunning) && Manager()->ParentPackage(); }));
            // The missing child is another absence, so the ping and the step come first: a package
            // that was merely late would otherwise pass as one not kept.
            ASSERT_TRUE(peertest::PingThrough(*peer_));
            Step();
            EXPECT_EQ(Manager()->ChildCount(), 0) << "the rifle's package is not kept";
            EXPECT_NE(Manager()->PlayerPackage(), nullptr);
        } else {
            ASSERT_TRUE(peertest::PingThrough(*peer_));
            Step();
            EXPECT_TRUE(StateIs(ARManager::kNegotiating)) << static_cast<int>(c.fault);
            // With the negotiation stopped, the hunter's own agent has not been set.
            EXPECT_TRUE(Manager()->GetOwnAgent().IsNone());
        }
        TearDown();
    }
}

TEST_F(HuntingPeerTest, PlayerListsOverThirtyTwoOrPastTheirRecordShowNothing) {
    for (const HuntingFault fault : {HuntingFault::OverCount, HuntingFault::PastRecord}) {
        EnterHunting(fault);
        ASSERT_TRUE(StepUntil([&] { return StateIs(ARManager::kRunning); }));
        // Empties the log after the mode is running, so the bad-record code found below belongs to
        // the answer to "/who".
        log.Take();
        ASSERT_TRUE(Manager()->Hud()->Chat()->Submit(0, "/who"));
        ASSERT_TRUE(StepUntil([&] { return Logged(client::kLogHuntingBadRecord); }))
            << static_cast<int>(fault);
        // Read once the bad record has been logged, when the list has already been dealt with, so
        // no further wait is needed.
        EXPECT_FALSE(HasChatLine("Players online: "));
        TearDown();
    }
}

TEST_F(HuntingPeerTest, AnEarlyCloseEndsTheSessionAndTheMode) {
    EnterHunting(HuntingFault::EarlyClose);
    ASSERT_TRUE(StepUntil([&] { return Session().CurrentState() == client::kStateQuit; }));
    // The mode's end gets a wait of its own, because reaching the quit state does not promise that
    // the mode is already gone in that same step.
    EXPECT_TRUE(StepUntil([&] { return Manager() == nullptr; }));
}

}  // namespace
