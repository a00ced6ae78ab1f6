// The front-end states against the game-server peer over loopback: log-on,
// connecting, the negotiation with its game-file update, the run state's
// stand-in and quitting, the peer's fault modes and lost connections.

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/shell/FrontEndLogCodes.h"
#include "client/shell/FrontEndStates.h"
#include "client/shell/GameSession.h"
#include "client/shell/InternalRecords.h"
#include "client/shell/tests/FrontEndTestSupport.h"
#include "client/shell/tests/GamePeerSupport.h"
#include "client/ui/Button.h"
#include "client/ui/TextField.h"
#include "client/ui/UiTexts.h"
#include "core/Md5.h"
#include "core/RunLength.h"
#include "platform/base/PathResolver.h"
#include "tests/peers/game_server/GameServerPeer.h"
#include "tests/peers/game_server/NegotiationScript.h"

namespace {

using client::kStateConnecting;
using client::kStateLogon;
using client::kStateNegotiate;
using client::kStateQuit;
using client::kStateRun;
using peers::NegotiationFault;

// The shipped class file, packed the way the server sends it.
std::string PackedClassFile() {
    // Only the returned bytes are used by callers; the packed file itself stays in this local
    // temporary folder. The folder is a local variable, so the bytes must be read before the
    // function ends.
    testsupport::TempDir packing;
    const auto packed = packing.path() / "client.mal.rle";
    if (!core::RleCompressFile((testsupport::SourceDir() / "assets" / "client.MAL").string(),
                               packed.string())) {
        // A failed compression is not reported here. It comes back as an empty string and can only
        // show later, in what the caller expects of the unpacked file.
        return {};
    }
    return testsupport::ReadFile(packed);
}

// Builds the notice word for word for one reason. Tests that accept any reason look for the
// opening words alone; the ones that must pin the cause use this.
std::string LostText(std::int32_t reason) {
    return std::string("Connection to server lost. The reason was: '") +
           client::GameSession::ClientErrorText(reason) + "'";
}

// Joins a whole client application to a scripted peer. A test serves its files, calls StartPeer,
// fills the record and then makes the application. A test that starts a second peer has to reset
// the application and peer_ first, because StartPeer replaces script_ before it replaces peer_.
class FrontEndPeerTest : public testing::Test, public frontendtest::FrontEndFixture {
protected:
    // The client goes first, so that it shuts down while the peer it may be connected to still
    // exists.
    void TearDown() override {
        application.reset();
        peer_.reset();
    }

    // The game ports are 2000 to 3000: the peer takes the first free one.
    void StartPeer(peers::NegotiationScript::Settings settings, peers::AdmissionPlan plan = {}) {
        // The folder is set here whatever the caller passed, so files written with Serve are the
        // ones the script works from.
        settings.folder = served_.path();
        script_ = std::make_unique<peers::NegotiationScript>(std::move(settings));
        peer_ = peers::StartOnGamePort(static_cast<int>(::getpid()));
        // A fatal assertion returns from this helper alone, which therefore has to be void. The
        // admission plan and the script follow it, both in place before a client can learn the
        // port.
        ASSERT_NE(peer_, nullptr);
        peer_->SetAdmission(std::move(plan));
        script_->AttachTo(*peer_);
    }

    void Serve(const std::string& name, const std::string& content) {
        testsupport::WriteFile(served_ / name, content);
    }

    // Needs a started peer, as it reads the port from it. The tests call it before they make the
    // application, so the automatic log-on is already in the record when the log-on state looks.
    void AutoLogon() { AutoLogonTo(peer_->port()); }

    // Looks at the newest connection only and gives an empty list when there has been none.
    // Messages of an earlier connection are not included.
    std::vector<peers::MessageSeen> Messages() const {
        const auto connections = peer_->Connections();
        return connections.empty() ? std::vector<peers::MessageSeen>{} : connections.back().messages;
    }
    std::vector<std::uint16_t> Types() const {
        std::vector<std::uint16_t> types;
        for (const auto& message : Messages()) {
            types.push_back(message.type);
        }
        return types;
    }
    std::vector<std::string> Requested() const { return script_->Requested(); }

    // A file of the client's working folder by its Windows-style name.
    std::string Local(const char* name) const {
        // The resolver bridges separators and letter case: "Assets\\Binaries\\mattrans.m4bin"
        // reads the file that the fault test writes as assets/Binaries/mattrans.m4bin.
        return testsupport::ReadFile(platform::PathResolver::Resolve(name, folder().str()));
    }

    // Calls the click handler directly, so it works even on a hidden button. Where the button's
    // appearance matters, a test has to wait for it first.
    void PressAction() { Title().OnButtonClicked(Title().GetActionButton()); }

    // Members are destroyed in reverse order: the peer before the script attached to it, and the
    // script before the folder it serves from.
    testsupport::TempDir served_;
    std::unique_ptr<peers::NegotiationScript> script_;
    std::unique_ptr<peers::GameServerPeer> peer_;
};

TEST_F(FrontEndPeerTest, TypedPasswordLogsOnNegotiatesUpdatesAndRunsTheWholeCycle) {
    // Four files are served but two are fetched. The packed class file is requested in place of
    // the plain one, and readme.txt is left alone.
    Serve("mattrans.m4bin", "materials");
    Serve("client.mal", "plain class file");
    Serve("client.mal.rle", PackedClassFile());
    Serve("readme.txt", "never fetched");
    StartPeer({});
    record.customerNumber = 1000001;
    record.playerNumber = 7;
    // Game numbers count from port 2000, so the number is the port less 1999: port 2000 is game 1
    // and port 2005 is game 6.
    record.serverNumber = peer_->port() - 1999;
    record.serverAddress = "127.0.0.1";
    MakeFrontEndApplication();
    ASSERT_TRUE(StepUntilState(kStateLogon));
    client::LogonScreen* screen = Front().Logon();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->IsVisible());
    screen->GetForm().GetField(client::LogonWindow::kPassword).SetText("orvandel");
    screen->GetForm().OnButtonClicked(&screen->GetForm().GetOkButton());

    ASSERT_TRUE(StepUntilState(kStateRun));
    // An MD5 digest is 32 hexadecimal characters; the 33rd place holds the terminating zero.
    char digest[33] = {};
    ASSERT_TRUE(core::MD5HexString(digest, "orvandel", sizeof digest));
    const auto connection = peer_->Connections().back();
    EXPECT_EQ(connection.connect.digest, digest);
    EXPECT_EQ(connection.connect.customer, 1000001);
    EXPECT_EQ(connection.connect.player, 7);
    // The connect request, then the files last listed first, then the end of the update;
    // then the run state's home-square request, its status and waiting-count requests
    // and its four list requests.
    EXPECT_TRUE(peer_->WaitUntil([](const auto& seen) { return seen.back().messages.size() >= 11; }));
    // The wait above lets all eleven records arrive: one connect request, two file requests, the
    // end of the update, three single requests and four lists. Comparing the whole list then also
    // catches a wrong order or an extra record.
    EXPECT_EQ(Types(), (std::vector<std::uint16_t>{0x3015, 0x3019, 0x3019, 0x301A, 0x3060, 0x3029, 0x300B,
                                                   0x30A0, 0x30A0, 0x30A0, 0x30A0}));
    EXPECT_EQ(Messages()[0].bytes[12], 1);  // the language number
    EXPECT_EQ(Requested(), (std::vector<std::string>{"mattrans.m4bin", "client.mal.rle"}));
    EXPECT_EQ(Local("Assets\\Binaries\\mattrans.m4bin"), "materials");
    // The class file travelled packed under another name, so equality with the source asset proves
    // that it was unpacked and stored under its plain name.
    EXPECT_EQ(Local("Assets\\client.MAL"),
              testsupport::ReadFile(testsupport::SourceDir() / "assets" / "client.MAL"));
    EXPECT_EQ(savedRecords.size(), 1u);
    EXPECT_TRUE(savedRecords[0].passwordDigest.empty());  // not remembered
    ASSERT_NE(Session().World(), nullptr);
    EXPECT_EQ(Session().Theatre()->GridWidth(), 16);
    EXPECT_EQ(Session().Views().Home().island, 5);
    EXPECT_TRUE(application->InGame());

    EXPECT_FALSE(Title().IsVisible());  // the toolbar offers the disconnect in the game
    DisconnectWithToolbar();
    ASSERT_TRUE(StepUntilState(kStateQuit));
    // The close has finished once the button offers the way back.
    EXPECT_TRUE(StepUntil([this] { return Title().GetActionButton()->IsVisible(); }));
    // Checks the other end too: the peer must see the connection closed, not just the client's own
    // state change.
    EXPECT_TRUE(peer_->WaitUntil([](const auto& seen) { return seen.back().closed; }));
    PressAction();
    ASSERT_TRUE(StepUntilState(kStateLogon));
    EXPECT_EQ(Session().World(), nullptr);
    EXPECT_TRUE(Front().Logon()->IsVisible());
    Front().Logon()->GetForm().OnButtonClicked(&Front().Logon()->GetForm().GetCancelButton());
    Step();
    EXPECT_TRUE(application->QuitRequested());
}

// Faults fall into two groups. Malformed records and a lost connection send the client back to
// log-on with a notice, while a bad checksum, a stray chunk or an unknown record is logged and the
// client still reaches the run state.
TEST_F(FrontEndPeerTest, FaultModesOfThePeer) {
    struct Case {
        NegotiationFault fault;
        std::int32_t endState;
        std::optional<std::uint32_t> logCode;
        bool lostNotice;
    };
    const std::vector<Case> cases = {
        {NegotiationFault::ShortSetup, kStateLogon, client::kLogBadNegotiationRecord, true},
        {NegotiationFault::ShortList, kStateLogon, client::kLogBadNegotiationRecord, true},
        {NegotiationFault::OverCountList, kStateLogon, client::kLogBadNegotiationRecord, true},
        {NegotiationFault::ChunkLongerThanRecord, kStateLogon, client::kLogBadNegotiationRecord, true},
        {NegotiationFault::CrcMismatch, kStateRun, client::kLogGameFileFailed, false},
        {NegotiationFault::ChunkUnrequested, kStateRun, client::kLogStrayChunk, false},
        {NegotiationFault::UnknownType, kStateRun, client::kLogEarlyWorldMessage, false},
        {NegotiationFault::CloseMidFile, kStateLogon, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fault));
        // Written afresh for each case, because an earlier one may have replaced it: the short
        // setup case leaves the 300 new bytes behind.
        testsupport::WriteFile(folder() / "assets" / "Binaries" / "mattrans.m4bin", "old");
        Serve("mattrans.m4bin", std::string(300, 'm'));
        peers::NegotiationScript::Settings settings;
        settings.fault = c.fault;
        // At 100 bytes a chunk the 300-byte file takes three chunks, which gives the fault that
        // closes in mid-file a middle to close in.
        settings.chunkSize = 100;
        StartPeer(settings);
        AutoLogon();
        MakeFrontEndApplication();
        // Drops what was logged while the application was made, so the counts below belong to this
        // case's connection.
        log.Take();
        // The client passes through log-on at the start, so waiting for the end state alone could
        // succeed before it had even connected. Seeing the negotiation first rules that out.
        ASSERT_TRUE(StepUntilState(kStateNegotiate));
        ASSERT_TRUE(StepUntilState(c.endState));
        if (c.logCode) {
            EXPECT_GE(log.CountOf(*c.logCode), 1u);
        }
        if (c.lostNotice) {
            EXPECT_TRUE(HasNotice("Connection to server lost"));
        }
        if (c.fault == NegotiationFault::ShortSetup) {
            EXPECT_TRUE(HasNotice(LostText(client::frontend::kNegotiationFailed)));
        }
        // The short setup record comes after the file update, so the new file is already in place.
        // The other faults that end at log-on must leave the old file whole, even when some chunks
        // had arrived.
        if (c.endState == kStateLogon) {
            EXPECT_EQ(Local("Assets\\Binaries\\mattrans.m4bin"),
                      c.fault == NegotiationFault::ShortSetup ? std::string(300, 'm') : "old");
        }
        // Reaching the run state does not mean that the update worked: content with a wrong
        // checksum is thrown away and the old file stays.
        if (c.fault == NegotiationFault::CrcMismatch) {
            EXPECT_EQ(Local("Assets\\Binaries\\mattrans.m4bin"), "old");
        }
        application.reset();
        peer_.reset();
    }
}

TEST_F(FrontEndPeerTest, SilentServerKeepsTheNegotiationWaitingAndAResendIsLimited) {
    peers::NegotiationScript::Settings settings;
    settings.fault = NegotiationFault::Silence;
    StartPeer(settings);
    AutoLogon();
    MakeFrontEndApplication();
    ASSERT_TRUE(StepUntilState(kStateNegotiate));
    // The request was seen, and whatever the peer sent has been handled.
    ASSERT_TRUE(peer_->WaitForMessages(1));
    // Silence cannot be waited for directly. A ping through the peer marks a point by which
    // anything it sent earlier has been dealt with, so the unchanged state below means something.
    ASSERT_TRUE(peertest::PingThrough(*peer_));
    Step();
    EXPECT_EQ(Session().CurrentState(), kStateNegotiate);
    for (int resend = 0; resend < client::frontend::kConnectResends; ++resend) {
        // Posts the failed-send record straight into the client's queue, naming the connect
        // request's type. The real connection stays up, so only the resend rule is tested.
        application->Network()->queue().PostInternal(client::SendFailedMsg::kType, 0x3015);
        Step();
        EXPECT_EQ(Session().CurrentState(), kStateNegotiate);
    }
    EXPECT_EQ(Line(1), client::UiText(70));
    ASSERT_TRUE(peer_->WaitForMessages(4));
    log.Take();
    // One failure beyond the allowed resends. The log was emptied just before, so exactly one
    // entry must come from giving up.
    application->Network()->queue().PostInternal(client::SendFailedMsg::kType, 0x3015);
    ASSERT_TRUE(StepUntilState(kStateLogon));
    EXPECT_EQ(log.CountOf(client::kLogConnectRetriesUsed), 1u);
    EXPECT_TRUE(HasNotice(LostText(client::frontend::kNegotiationFailed)));
}

TEST_F(FrontEndPeerTest, ChatDuringTheNegotiationBecomesNotices) {
    peers::NegotiationScript::Settings settings;
    // A silent server holds the client in the negotiation, so both chats are sure to arrive in
    // that state. The narrow and the wide record must give notices of the same form.
    settings.fault = NegotiationFault::Silence;
    StartPeer(settings);
    AutoLogon();
    MakeFrontEndApplication();
    ASSERT_TRUE(StepUntilState(kStateNegotiate));
    ASSERT_TRUE(peer_->WaitForMessages(1));
    peer_->SendMessage(peers::ChatMessage("Herald", "Welcome back"));
    peer_->SendMessage(peers::WideChatMessage(u"Herald", u"Wide welcome"));
    EXPECT_TRUE(StepUntil([this] {
        return HasNotice("Herald: Welcome back") && HasNotice("Herald: Wide welcome");
    })) << testing::PrintToString(Notices());
}

TEST_F(FrontEndPeerTest, LostConnectionInEachState) {
    // Connecting: the server closes before it answers.
    {
        peers::AdmissionPlan plan;
        plan.admission = peers::Admission::DropBeforeReply;
        StartPeer({}, plan);
        AutoLogon();
        MakeFrontEndApplication();
        ASSERT_TRUE(StepUntilState(kStateConnecting));
        // A loss while connecting does not change the state: the failure screen stays, with a
        // single help page opened, until the player presses the button. In the negotiation the
        // client goes back to log-on by itself.
        EXPECT_TRUE(StepUntil([this] { return Title().GetModes().failure; }));
        EXPECT_EQ(Session().CurrentState(), kStateConnecting);
        EXPECT_EQ(helpPages.size(), 1u);
        PressAction();
        ASSERT_TRUE(StepUntilState(kStateLogon));
        application.reset();
        peer_.reset();
    }
    // Negotiate: the server goes away while the client waits for the list.
    {
        peers::NegotiationScript::Settings settings;
        settings.fault = NegotiationFault::Silence;
        StartPeer(settings);
        AutoLogon();
        MakeFrontEndApplication();
        ASSERT_TRUE(StepUntilState(kStateNegotiate));
        ASSERT_TRUE(peer_->WaitForMessages(1));
        peer_->Drop();
        ASSERT_TRUE(StepUntilState(kStateLogon));
        EXPECT_TRUE(HasNotice("Connection to server lost"));
        application.reset();
        peer_.reset();
    }
    // Run, then quit: the loss leads to the quit state, a late chat to a notice.
    {
        StartPeer({});
        AutoLogon();
        MakeFrontEndApplication();
        ASSERT_TRUE(StepUntilState(kStateRun));
        peer_->SendMessage(peers::WideChatMessage(u"Herald", u"Late"));
        peer_->Drop();
        ASSERT_TRUE(StepUntilState(kStateQuit));
        // The button appears only once the connection has finished closing, so pressing it earlier
        // would skip the wait that this state is there for.
        ASSERT_TRUE(StepUntil([this] { return Title().GetActionButton()->IsVisible(); }));
        PressAction();
        ASSERT_TRUE(StepUntilState(kStateLogon));
    }
}

}  // namespace
