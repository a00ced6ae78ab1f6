// The finders and the settings window against the game-server stand-in: a
// name not known here is asked for once and the answer reaches the player
// finder; faulty answers are dropped and logged; Apply sends one record, and
// the choices come back with the next status record, headed by their words; the
// session window's buttons ask for the lists and the next message.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>

#include "client/shell/GameSession.h"
#include "client/shell/MirelUI.h"
#include "client/shell/PlayerLists.h"
#include "client/shell/RunRecords.h"
#include "client/shell/SessionStatus.h"
#include "client/shell/tests/FrontEndTestSupport.h"
#include "client/shell/tests/GamePeerSupport.h"
#include "client/ui/Button.h"
#include "client/ui/CheckBox.h"
#include "client/ui/TextField.h"
#include "client/windows/status/ClientSettingsWindow.h"
#include "client/windows/status/InGamePlayerFinder.h"
#include "client/windows/status/InGameSettingsWindow.h"
#include "client/windows/status/InGameStatusDisplay.h"
#include "client/windows/status/PlayerFinderWindow.h"
#include "client/windows/status/SessionWindow.h"
#include "client/windows/status/StatusDisplay.h"
#include "tests/peers/game_server/GameServerPeer.h"
#include "tests/peers/game_server/NegotiationScript.h"
#include "tests/peers/game_server/SessionScript.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace {

using peers::SessionFault;

// Plays the front end against a scripted game server and compares what each side saw. Run starts
// the peer from two scripts, logs on and steps the application until the session is up; a test
// then works a window directly, steps until the window or the peer shows the effect, and counts
// messages. The counts run from the peer's start, so a test that needs a difference takes one
// before it acts. CatchUp settles what the peer sent and ClientSentThrough what the client sent,
// so a test can also claim that nothing more came.
class FinderPeerTest : public testing::Test, public frontendtest::FrontEndFixture {
protected:
    // The inherited application is ended by hand: members of this class are destroyed before those
    // of its bases, so otherwise the peer would go while the client was still there.
    void TearDown() override {
        application.reset();
        peer_.reset();
    }

    // The faults are keyed by request type: {0x3072, fault} spoils the answer to that request, and
    // the empty default spoils none. A failing ASSERT_ leaves this helper only, and needs it to
    // return void.
    void Run(std::map<std::uint16_t, SessionFault> faults = {}) {
        peers::NegotiationScript::Settings settings;
        settings.folder = served_.path();
        negotiation_ = std::make_unique<peers::NegotiationScript>(std::move(settings));
        peers::SessionFields fields;
        fields.playerNames = {{31, "Zephyr Reach"}, {32, "Quill Harbour"}};
        session_ = std::make_unique<peers::SessionScript>(std::move(fields), std::move(faults));
        // The process id keeps test processes that run side by side on different numbers;
        // FirstSessionPeerTest adds 23 instead of 29.
        peer_ = peertest::StartScriptedPeer(static_cast<int>(::getpid()) + 29, *negotiation_, *session_);
        ASSERT_NE(peer_, nullptr);
        // The port is known only once the peer runs, and the application made next logs on to it.
        AutoLogonTo(peer_->port());
        MakeFrontEndApplication();
        ASSERT_TRUE(StepUntilState(client::kStateRun));
        ASSERT_TRUE(StepUntil([this] { return Session().Theatre() != nullptr; }));
        // The answers to what entering asked for, the four lists last, are handled.
        ASSERT_TRUE(peertest::SeenOfType(*peer_, peers::msg::kListRequest, 4));
        CatchUp();
        // The result is dropped on purpose: what was logged while entering must not count as a
        // test's own entry.
        log.Take();
    }
    // Everything the stand-in has sent so far is handled.
    void CatchUp() {
        ASSERT_TRUE(peertest::PingThrough(*peer_));
        Step();
    }
    // Everything the client has sent so far has reached the stand-in: an
    // unanswered waiting-count request goes after it.
    void ClientSentThrough() {
        // Earlier markers stay in the count, so the wait below is for one more than there were,
        // not for the first.
        const std::size_t before = Seen(kMarker);
        // The type goes low byte first, 0x0B then 0x30, and the 8 after it equals the size of the
        // whole record.
        const std::uint8_t marker[8] = {kMarker & 0xFF, kMarker >> 8, 8, 0, 0, 0, 0, 0};
        ASSERT_TRUE(Session().SendToServer(marker, false));
        Step();
        ASSERT_TRUE(peertest::SeenOfType(*peer_, kMarker, before + 1));
    }
    static constexpr std::uint16_t kMarker = 0x300B;
    // Messages of a type the stand-in has seen on its connections.
    std::size_t Seen(std::uint16_t type) const {
        // The sum runs over the connections, so a message counts whichever of them carried it.
        std::size_t count = 0;
        for (const peers::ConnectionSeen& connection : peer_->Connections()) {
            count += static_cast<std::size_t>(
                std::count_if(connection.messages.begin(), connection.messages.end(),
                              [type](const peers::MessageSeen& message) { return message.type == type; }));
        }
        return count;
    }
    // The last message of a type the stand-in has seen (an empty one when none).
    peers::MessageSeen LastSeen(std::uint16_t type) const {
        // Each match overwrites the one before; with several connections, the last one listed that
        // has a match decides.
        peers::MessageSeen last;
        for (const peers::ConnectionSeen& connection : peer_->Connections()) {
            for (const peers::MessageSeen& message : connection.messages) {
                if (message.type == type) {
                    last = message;
                }
            }
        }
        return last;
    }
    // Looked up afresh on each call, since a test may end one session and run another. Neither
    // pointer is checked, so a session must be up.
    client::PlayerFinderWindow& PlayerFinder() {
        return *Session().Windows().Find<client::InGamePlayerFinder>()->Window();
    }
    void Search(const std::string& fragment) {
        // OnEnter is called with the field as its sender, so no key event has to pass through the
        // application.
        PlayerFinder().NameField().SetText(fragment);
        PlayerFinder().OnEnter(&PlayerFinder().NameField());
    }

    testsupport::TempDir served_;
    testsupport::LogCapture log;
    // The scripts stand before peer_, which was started with them, so they outlive it when the
    // fixture is destroyed.
    std::unique_ptr<peers::NegotiationScript> negotiation_;
    std::unique_ptr<peers::SessionScript> session_;
    std::unique_ptr<peers::GameServerPeer> peer_;
};

TEST_F(FinderPeerTest, AFragmentNotKnownHereIsAskedOnceAndTheAnswerReachesTheFinder) {
    Run();
    const std::size_t before = Seen(0x3072);
    // The lower-case "zeph" has to find "Zephyr Reach", which Run gave the peer as player 31;
    // hence the caption "31: Zephyr Reach".
    Search("zeph");
    ASSERT_TRUE(
        StepUntil([this] { return PlayerFinder().ResultButton().GetCaptionText() == "31: Zephyr Reach"; }));
    EXPECT_EQ(Seen(0x3072), before + 1);
    EXPECT_EQ(PlayerFinder().SearchKind(), client::PlayerFinderWindow::kSearchAnswered);
}

TEST_F(FinderPeerTest, FaultyAnswersAreDroppedAndLoggedAndTheFinderWaitsOn) {
    // loggedType is the message type the log entry must carry: 0x3071 for the short record, 0x30F7
    // for the unknown type.
    const struct {
        SessionFault fault;
        std::uint32_t loggedType;
    } cases[] = {{SessionFault::ShortRecord, 0x3071}, {SessionFault::UnknownType, 0x30F7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fault));
        // The previous case's peer must be gone before Run replaces the scripts it was started
        // with. In the first case there is no peer yet.
        TearDown();
        Run({{0x3072, c.fault}});
        Search("quill");
        // Read before any further step, so this is the caption of a search whose answer has not
        // been handled.
        const std::string waiting = PlayerFinder().ResultButton().GetCaptionText();
        // Kept outside the predicate, which runs again and again: each Take is added here, so an
        // entry fetched in an earlier round still counts.
        std::vector<testsupport::LogCapture::Entry> entries;
        const bool logged = StepUntil([&] {
            for (const auto& entry : log.Take()) {
                entries.push_back(entry);
            }
            return std::any_of(entries.begin(), entries.end(),
                               [&](const auto& entry) { return entry.second == c.loggedType; });
        });
        EXPECT_TRUE(logged);
        // Whatever else the peer sent is handled first; only then does an unchanged caption show
        // that the faulty answer had no effect.
        CatchUp();
        EXPECT_EQ(PlayerFinder().ResultButton().GetCaptionText(), waiting);
        EXPECT_EQ(PlayerFinder().SearchKind(), client::PlayerFinderWindow::kSearchByName);
    }
}

TEST_F(FinderPeerTest, ApplySendsOneSettingsRecord) {
    Run();
    Session().Status().setupReceived = true;
    Session().Status().notificationMasks = {0x2, 0x1, 0x8};
    client::InGameSettingsWindow& settings = *Session().Windows().Find<client::InGameSettingsWindow>();
    ASSERT_TRUE(settings.Open());
    client::ClientSettingsWindow& window = *settings.Window();
    client::CheckBox* box = window.EventBox(3, client::ClientSettingsWindow::kEmail);
    ASSERT_NE(box, nullptr);
    // 0 is the chosen state of a box, as the IsChecked() == 0 test further down shows.
    box->SetChecked(0);
    const std::size_t before = Seen(0x3025);
    window.OnButtonClicked(&window.ApplyButton());
    ASSERT_TRUE(StepUntil([&] { return Seen(0x3025) > before; }));
    // The wait above ends at the first record. A second one would reach the peer ahead of the
    // marker, so after this the count is final.
    ClientSentThrough();
    EXPECT_EQ(Seen(0x3025), before + 1);
}

TEST_F(FinderPeerTest, AppliedChoicesComeBackWithTheNextStatusRecordUnderTheirColumnsWords) {
    using Window = client::ClientSettingsWindow;
    Run();
    Session().Status().setupReceived = true;
    ASSERT_TRUE(Session().ExecuteSlashCommand("/setup", 0));
    client::InGameSettingsWindow& settings = *Session().Windows().Find<client::InGameSettingsWindow>();
    ASSERT_TRUE(settings.IsShown());
    Window& window = *settings.Window();
    // Each column is headed by the word of what its boxes ask for.
    const struct {
        Window::Column column;
        const char* word;
    } headings[] = {{Window::kEmail, "Email"}, {Window::kQueued, "Msg"}, {Window::kSms, "SMS"}};
    for (const auto& heading : headings) {
        EXPECT_EQ(window.ColumnHeading(heading.column).GetText(), heading.word);
    }

    // An e-mail when an island is taken over, a message when a player chats.
    window.EventBox(3, Window::kEmail)->SetChecked(0);
    window.EventBox(0, Window::kQueued)->SetChecked(0);
    window.OnButtonClicked(&window.ApplyButton());
    ASSERT_FALSE(settings.IsShown());
    // Compared with 1 rather than with an earlier count, so this also requires that entering the
    // session sent no such record.
    ASSERT_TRUE(StepUntil([&] { return Seen(0x3025) == 1; }));
    // One mask a column, one bit a row: row 3 under e-mail gives 1 << 3 = 0x8, row 0 under queued
    // gives 1 << 0 = 0x1, and the third stays 0.
    const std::array<std::int32_t, 3> chosen = {0x8, 0x1, 0};
    ASSERT_TRUE(Session().SendToServer(client::HeaderOnlyRecord(client::kStatusRequestType)));
    ASSERT_TRUE(StepUntil([&] { return Session().Status().notificationMasks == chosen; }));

    ASSERT_TRUE(Session().ExecuteSlashCommand("/setup", 0));
    ASSERT_TRUE(settings.IsShown());
    for (std::size_t row = 0; row < Window::kEventRows; ++row) {
        for (const Window::Column column : {Window::kEmail, Window::kQueued}) {
            // Just the two boxes set above may be chosen; every other box found in these two
            // columns must be clear.
            const bool chosenHere =
                (row == 3 && column == Window::kEmail) || (row == 0 && column == Window::kQueued);
            // A row may have no box in a column; EventBox then gives null and the pair is passed
            // over.
            if (const client::CheckBox* box = window.EventBox(row, column)) {
                EXPECT_EQ(box->IsChecked() == 0, chosenHere) << row << " " << column;
            }
        }
    }
}

TEST_F(FinderPeerTest, TheSessionWindowsButtonsReachTheStandIn) {
    Run();
    client::SessionWindow& window =
        *Session().Windows().Find<client::InGameStatusDisplay>()->Display()->GetSessionWindow();
    window.SetVisible(true);
    // Rows 0 to 2 share one request type and differ in the kind they ask for; row 5 sends another
    // type, so no kind is compared.
    const struct {
        std::size_t row;
        std::uint16_t type;
        std::int32_t kind;  // -1: the record has none
    } cases[] = {{0, 0x30A0, 0}, {1, 0x30A0, 2}, {2, 0x30A0, 4}, {5, 0x302B, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // The last click's answer is in; something to ask for, and no request
        // waiting for its answer, shown for a frame.
        CatchUp();
        // Set after CatchUp, so that an answer still under way from the last click cannot be
        // handled later and change these values.
        Session().Status().onlinePlayers = 3;
        Session().Status().waitingMessages = 1;
        Session().Lists().Pending().listRequestPending = false;
        Session().Lists().Pending().nextMessagePending = false;
        Step();
        const std::size_t before = Seen(c.type);
        window.OnButtonClicked(window.GetActionButton(c.row));
        ASSERT_TRUE(StepUntil([&] { return Seen(c.type) > before; }));
        ClientSentThrough();
        EXPECT_EQ(Seen(c.type), before + 1) << "one request a click";
        if (c.kind >= 0) {
            const peers::MessageSeen last = LastSeen(c.type);
            // The kind occupies bytes 8 to 11, so a shorter record must stop the test before they
            // are read.
            ASSERT_GE(last.bytes.size(), 12u);
            // Put together low byte first: 02 00 00 00 gives 2, the kind expected for row 1.
            EXPECT_EQ(static_cast<std::int32_t>(last.bytes[8] | last.bytes[9] << 8 | last.bytes[10] << 16 |
                                                last.bytes[11] << 24),
                      c.kind);
        }
    }
}

}  // namespace
