// A running session against the game-server peer over loopback: views,
// player lists, friend operations and stored messages, each answer's fault
// modes, and a lost or frozen connection leading to the quit state.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "client/shell/FrontEndStates.h"
#include "client/shell/GameMessageHeader.h"
#include "client/shell/GameSession.h"
#include "client/shell/MirelUI.h"
#include "client/shell/PlayerLists.h"
#include "client/shell/RunState.h"
#include "client/shell/SessionStatus.h"
#include "client/shell/tests/FrontEndTestSupport.h"
#include "client/shell/tests/GamePeerSupport.h"
#include "client/shell/views/SessionViews.h"
#include "client/ui/UiTexts.h"
#include "client/windows/status/InGamePlayerFinder.h"
#include "client/windows/status/PlayerFinderWindow.h"
#include "client/world/ClientTheatre.h"
#include "tests/peers/game_server/ChatWire.h"
#include "tests/peers/game_server/GameServerPeer.h"
#include "tests/peers/game_server/NegotiationScript.h"
#include "tests/peers/game_server/SessionScript.h"
#include "tests/peers/game_server/WorldWire.h"
#include "tests/support/LogCapture.h"

namespace {

using client::kStateQuit;
using client::kStateRun;
using peers::SessionFault;

// Two messages waiting: the 8-bit form with its date fields, the wide one with seconds since 1970.
void StoredMessageFieldsList(peers::SessionFields& fields) {
    peers::StoredMessageFields narrow;
    narrow.number = 4;
    narrow.sender = 9;
    narrow.name = "Ada";
    narrow.text = "See you";
    peers::StoredMessageFields wide;
    wide.wide = true;
    wide.kind = 2;
    wide.number = 5;
    wide.sent = 3600;
    wide.name = "Bo";
    wide.text = "Hi";
    fields.stored = {narrow, wide};
}

class SessionPeerTest : public testing::Test, public frontendtest::FrontEndFixture {
protected:
    void SetUp() override {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    void TearDown() override {
        application.reset();
        peer_.reset();
    }

    // Logs on automatically and steps into the run state.
    void Run(peers::SessionFields fields, std::map<std::uint16_t, SessionFault> faults = {}) {
        peers::NegotiationScript::Settings settings;
        settings.folder = served_.path();
        negotiation_ = std::make_unique<peers::NegotiationScript>(std::move(settings));
        session_ = std::make_unique<peers::SessionScript>(std::move(fields), std::move(faults));
        peer_ = peertest::StartScriptedPeer(static_cast<int>(::getpid()) + 17, *negotiation_, *session_);
        ASSERT_NE(peer_, nullptr);
        AutoLogonTo(peer_->port());
        MakeFrontEndApplication();
        ASSERT_TRUE(StepUntilState(kStateRun));
        // The lists asked for on entering have come back.
        ASSERT_TRUE(StepUntil([this] { return Session().Theatre() != nullptr; }));
        // The welcome lines come with the first status record, and the four
        // lists asked for on entering go last: clear only once all is handled.
        ASSERT_TRUE(StepUntil([this] { return Session().Status().setupReceived; }));
        ASSERT_TRUE(peertest::SeenOfType(*peer_, peers::msg::kListRequest, 4));
        ASSERT_TRUE(peertest::PingThrough(*peer_));
        Step();
        watch.console.clear();
        log.Take();
    }
    bool ConsoleHas(const std::string& part) const {
        return std::any_of(watch.console.begin(), watch.console.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }

    testsupport::TempDir served_;
    testsupport::LogCapture log;
    std::unique_ptr<peers::NegotiationScript> negotiation_;
    std::unique_ptr<peers::SessionScript> session_;
    std::unique_ptr<peers::GameServerPeer> peer_;
};

TEST_F(SessionPeerTest, ViewsAreGrantedOrRefusedByTheServer) {
    Run({});
    EXPECT_TRUE(Session().Views().ChangeView(client::kViewEmpire, 0));
    ASSERT_TRUE(StepUntil([this] { return !Session().Views().ChangePending(); }));
    EXPECT_EQ(Session().Views().Current(), client::kViewEmpire);
    EXPECT_TRUE(Session().Views().ChangeView(client::kViewDetail, 17));
    ASSERT_TRUE(StepUntil([this] { return !Session().Views().ChangePending(); }));
    EXPECT_EQ(Session().Views().Current(), client::kViewDetail);
    EXPECT_EQ(Session().Views().DetailSquare(), 17);
    EXPECT_TRUE(Session().DispatchUIEvent(5, 0));  // the empire view again
    ASSERT_TRUE(StepUntil([this] { return Session().Views().Current() == client::kViewEmpire; }));
    EXPECT_EQ(Session().Views().LastDetailSquare(), 17);
    EXPECT_TRUE(Session().DispatchUIEvent(6, 0));  // and back
    ASSERT_TRUE(StepUntil([this] {
        return Session().Views().Current() == client::kViewDetail && !Session().Views().ChangePending();
    }));
    EXPECT_EQ(Session().Views().DetailSquare(), 17);
}

TEST_F(SessionPeerTest, ARefusedViewStaysAndSaysWhy) {
    peers::SessionFields fields;
    fields.refuseViews = true;
    Run(fields);
    const client::ViewType before = Session().Views().Current();
    EXPECT_TRUE(Session().Views().ChangeView(client::kViewEmpire, 0));
    ASSERT_TRUE(StepUntil([this] { return !Session().Views().ChangePending(); }));
    EXPECT_EQ(Session().Views().Current(), before);
    EXPECT_TRUE(ConsoleHas("Your view change was refused because '"));
}

TEST_F(SessionPeerTest, ListsFriendsAndStoredMessagesInBothForms) {
    peers::SessionFields fields;
    fields.lists[1] = {3, 12};
    fields.lists[7] = {12};
    fields.listMarks = 2;
    StoredMessageFieldsList(fields);
    Run(fields);
    EXPECT_TRUE(Session().Theatre()->IsFriend(12));  // asked for on entering

    EXPECT_TRUE(Session().Lists().RequestList(1));
    ASSERT_TRUE(StepUntil([this] {
        return ConsoleHas("Friends (2 total): 3-Kesk, 12-Kesk " + client::UiText(1758) + ".");
    })) << testing::PrintToString(watch.console);
    EXPECT_FALSE(Session().Lists().Pending().listRequestPending);

    EXPECT_TRUE(Session().Lists().FriendOperation(0, 12));
    ASSERT_TRUE(StepUntil([this] { return !Session().Lists().Pending().friendOperationPending; }));
    EXPECT_TRUE(ConsoleHas(" (12) added as a friend."));

    for (const char* line : {"0:Message 4, Sat Mar 14 10:20:30 2026, Ada (9): See you",
                             "2:Message 5, Thu Jan  1 01:00:00 1970, Bo: Hi"}) {
        EXPECT_TRUE(Session().Lists().RequestNextMessage());
        ASSERT_TRUE(StepUntil([this] { return !Session().Lists().Pending().nextMessagePending; })) << line;
        EXPECT_TRUE(std::find(watch.console.begin(), watch.console.end(), line) != watch.console.end())
            << line << "\n"
            << testing::PrintToString(watch.console);
    }
    EXPECT_EQ(Session().Status().waitingMessages, 0);
    EXPECT_TRUE(Session().Lists().RequestNextMessage());  // none left
    ASSERT_TRUE(StepUntil([this] { return !Session().Lists().Pending().nextMessagePending; }));
    EXPECT_TRUE(ConsoleHas("Your next message is unavailable because '"));
}

TEST_F(SessionPeerTest, ListedPlayersArriveNamedAndReachThePlayerFinder) {
    peers::SessionFields fields;
    fields.lists[0] = {5};
    fields.lists[1] = {3, 12};  // 12 has no name on the server
    fields.playerNames = {{3, "Ada"}, {5, "Tamsin"}};
    Run(fields);
    ASSERT_TRUE(Session().Lists().RequestList(1));
    ASSERT_TRUE(StepUntil([this] { return !Session().Lists().Pending().listRequestPending; }));
    char name[48] = {};
    EXPECT_TRUE(Session().Theatre()->GetPlayerName(3, name, sizeof name));
    EXPECT_STREQ(name, "Ada");
    EXPECT_FALSE(Session().Theatre()->GetPlayerName(12, name, sizeof name));
    const client::PlayerFinderWindow* finder =
        Session().Windows().Find<client::InGamePlayerFinder>()->Window();
    ASSERT_NE(finder, nullptr);
    std::vector<std::int32_t> listed;
    for (const auto& entry : finder->Entries()) {
        listed.push_back(entry->Player());
    }
    EXPECT_TRUE(std::find(listed.begin(), listed.end(), 3) != listed.end()) << testing::PrintToString(listed);
    EXPECT_TRUE(std::find(listed.begin(), listed.end(), 12) == listed.end())
        << testing::PrintToString(listed);
}

TEST_F(SessionPeerTest, FaultyAnswersAreDroppedWithALogCode) {
    const struct {
        std::uint16_t request;
        SessionFault fault;
        std::uint32_t code;
    } cases[] = {
        {0x30A3, SessionFault::ShortRecord, client::kLogBadRunRecord},
        {0x302B, SessionFault::ShortRecord, client::kLogBadRunRecord},
        {0x30A0, SessionFault::OverCount, client::kLogBadRunField},
        {0x3020, SessionFault::UnknownType, client::kLogRecordNotHandled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        peers::SessionFields fields;
        fields.lists[2] = {3};
        StoredMessageFieldsList(fields);
        Run(fields, {{c.request, c.fault}});
        switch (c.request) {
            case 0x30A3:
                EXPECT_TRUE(Session().Lists().FriendOperation(0, 12));
                break;
            case 0x302B:
                EXPECT_TRUE(Session().Lists().RequestNextMessage());
                break;
            case 0x30A0:
                EXPECT_TRUE(Session().Lists().RequestList(2));
                break;
            default:
                EXPECT_TRUE(Session().Views().ChangeView(client::kViewEmpire, 0));
                break;
        }
        ASSERT_TRUE(StepUntil([&] { return log.CountOf(c.code) > 0; }));
        ASSERT_TRUE(peertest::PingThrough(*peer_));
        Step();
        // Nothing changed: the request still waits for its answer.
        EXPECT_TRUE(watch.console.empty()) << testing::PrintToString(watch.console);
        application.reset();
        peer_.reset();
    }
}

TEST_F(SessionPeerTest, SilenceLeavesTheRequestPendingAndAnEarlyCloseQuits) {
    Run({}, {{0x302B, SessionFault::Silence}, {0x3020, SessionFault::EarlyClose}});
    EXPECT_TRUE(Session().Lists().RequestNextMessage());
    ASSERT_TRUE(peertest::SeenOfType(*peer_, peers::msg::kFetchMessage, 1));
    ASSERT_TRUE(peertest::PingThrough(*peer_));
    Step();
    EXPECT_TRUE(Session().Lists().Pending().nextMessagePending);
    EXPECT_FALSE(Session().Lists().RequestNextMessage());
    EXPECT_TRUE(Session().Views().ChangeView(client::kViewEmpire, 0));
    ASSERT_TRUE(StepUntilState(kStateQuit));
    EXPECT_TRUE(HasNotice("Connection to server lost"));
}

// The program closes while the quit state's worker is closing the link. The
// peer has stopped reading, so thousands of sends still wait in the transport
// and the close takes its time cancelling them.
TEST_F(SessionPeerTest, ClosingTheProgramWhileTheQuitStateClosesTheLink) {
    Run({});
    peer_->SetReading(false);
    std::vector<std::uint8_t> filler(4000, 0);
    ASSERT_TRUE((client::GameMessageHeader{0x3029, 4000, 0}.WriteTo(filler)));
    for (int i = 0; i < 3000; ++i) {
        ASSERT_TRUE(application->Network()->Send(filler, false));
    }
    Session().RequestState(kStateQuit);
    Step();
    ASSERT_EQ(Session().CurrentState(), kStateQuit);
    client::NetworkClient* network = application->Network();
    while (!network->closing()) {
        std::this_thread::yield();
    }
    // Under the address sanitizer a network client destroyed under the worker
    // is a use after free; a worker joined in time leaves nothing to report.
    application.reset();
    EXPECT_EQ(application, nullptr);
}

// A server that stops answering but keeps its socket open: once nothing has
// arrived for 45 s of an unanswered PING the session ends as for a dropped
// connection, with the notice, and goes back to the log-on screen.
TEST_F(SessionPeerTest, AFrozenServerEndsTheSessionAsALostConnection) {
    Run({});
    peer_->SetFrozen(true);
    const std::int64_t frozenAt = clock_.PerformanceCounter();
    // Half a second of the game's clock a step: the 45 s then take a hundred
    // steps, not the 2,250 of 20 ms that a loaded machine may not finish in a
    // minute of real time.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (Session().CurrentState() != kStateQuit && std::chrono::steady_clock::now() < end) {
        Step(500);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(Session().CurrentState(), kStateQuit);
    const std::int64_t silentMs = (clock_.PerformanceCounter() - frozenAt) / 1'000'000;
    EXPECT_GE(silentMs, 45000);
    EXPECT_TRUE(HasNotice("Connection to server lost")) << testing::PrintToString(Notices());
    Title().OnButtonClicked(Title().GetActionButton());
    ASSERT_TRUE(StepUntilState(client::kStateLogon));
}

// What the chat input sends, read back by the server from the records'
// layouts, and the server's answers to "/whois" and "/find" on the console.
TEST_F(SessionPeerTest, ChatLinesEmotesAndSearchesTravelInTheirRecords) {
    peers::SessionFields fields;
    fields.playerNames = {{12, "Borealis"}, {14, "Kesk"}};
    Run(fields);
    const std::int32_t own = Session().Theatre()->OwnPlayer();
    const auto lastChat = [this]() -> std::optional<peers::ClientChat> {
        const std::vector<peers::ConnectionSeen> seen = peer_->Connections();
        for (auto it = seen.back().messages.rbegin(); it != seen.back().messages.rend(); ++it) {
            if (it->type == 0x3000 || it->type == 0x300A) {
                return peers::ReadClientChat(*it);
            }
        }
        return std::nullopt;
    };
    const struct {
        std::u16string text;
        bool wide;
        std::uint32_t flags;
        std::u16string sentText;
    } cases[] = {
        {u"hello there", false, 0, u"hello there"},
        {u"/me waves", false, peers::kChatFlagEmote, u"/me waves"},
        {u"\u0416 hi", true, 0, u"\u0416 hi"},
    };
    for (const auto& c : cases) {
        StepFor(std::chrono::milliseconds(0));
        for (int i = 0; i < 30; ++i) {
            Step();  // past the half-second throttle
        }
        const std::size_t before = peer_->Connections().back().messages.size();
        ASSERT_TRUE(Session().SendChatInput(12, c.text, 0));
        ASSERT_TRUE(peer_->WaitForMessages(before + 1));
        const std::optional<peers::ClientChat> chat = lastChat();
        ASSERT_TRUE(chat.has_value());
        EXPECT_EQ(chat->wide, c.wide);
        EXPECT_EQ(chat->fields.flags, c.flags);
        EXPECT_EQ(chat->fields.sender, own);
        EXPECT_EQ(chat->fields.destination, 12);
        EXPECT_EQ((std::array<std::int32_t, 3>{chat->fields.reference[0], chat->fields.reference[1],
                                               chat->fields.value}),
                  (std::array<std::int32_t, 3>{0, -1, -1}));
        if (c.wide) {
            EXPECT_EQ(chat->fields.language, 1);
            EXPECT_EQ(chat->wideText, c.sentText);
            EXPECT_TRUE(chat->wideName.empty());
        } else {
            EXPECT_EQ(chat->text, client::NarrowWide(c.sentText, '?'));
            EXPECT_TRUE(chat->name.empty());
        }
    }

    EXPECT_TRUE(Session().ExecuteSlashCommand("/find bore", 0));
    ASSERT_TRUE(StepUntil([this] {
        return ConsoleHas("Find reports name 'bore' matches empire 'Borealis' (player 12)");
    })) << testing::PrintToString(watch.console);
    EXPECT_TRUE(Session().ExecuteSlashCommand("/find zzz", 0));
    ASSERT_TRUE(StepUntil([this] {
        return ConsoleHas("Find cannot find a match in this game for the empire name fragment 'zzz'");
    })) << testing::PrintToString(watch.console);
    EXPECT_FALSE(Session().Lists().Pending().findPending);

    EXPECT_TRUE(Session().ExecuteSlashCommand("/whois 14", 0));
    EXPECT_TRUE(ConsoleHas("Please wait, resolving player 14..."));
    ASSERT_TRUE(peer_->SendMessage(peers::PlayerNameMessage(0, 14, true, "Kesk")));
    ASSERT_TRUE(StepUntil([this] { return ConsoleHas("WhoIs reports player 14 is called 'Kesk'"); }))
        << testing::PrintToString(watch.console);
}

// Pushed chat: a server line, a player's emote and a wide line; a line whose
// text runs past its field is dropped with its log code.
TEST_F(SessionPeerTest, PushedChatShowsInItsFormsAndABrokenLineIsDropped) {
    Run({});
    watch.chatLines.clear();
    watch.wideChatLines.clear();
    const auto shown = [this](const std::string& line) {
        return std::find(watch.chatLines.begin(), watch.chatLines.end(), line) != watch.chatLines.end();
    };
    peers::ChatFields server;
    server.sender = 0;
    ASSERT_TRUE(peer_->SendMessage(peers::ChatMessage(server, "Server", "Restart at noon")));
    peers::ChatFields player;
    player.flags = peers::kChatFlagEmote;
    ASSERT_TRUE(peer_->SendMessage(peers::ChatMessage(player, "Ada", "/me waves")));
    ASSERT_TRUE(peer_->SendMessage(peers::WideChatMessage({}, u"Bo", u"\u0416!")));
    ASSERT_TRUE(StepUntil([&] { return shown("tab 9 k0:Bo (9): ?!"); }))
        << testing::PrintToString(watch.chatLines);
    EXPECT_TRUE(shown("main c0:Server: Restart at noon"));
    EXPECT_TRUE(shown("tab 9 k65537:Ada waves"));
    // The wide line stays wide.
    EXPECT_NE(std::find(watch.wideChatLines.begin(), watch.wideChatLines.end(), u"Bo (9): \u0416!"),
              watch.wideChatLines.end());
    ASSERT_TRUE(peer_->SendMessage(peers::ChatMessage(server, "Server", "cut", peers::PushFault::OverCount)));
    ASSERT_TRUE(StepUntil([this] { return log.CountOf(client::kLogBadRunField) > 0; }));
    EXPECT_FALSE(shown("main c0:Server: cut"));
}

}  // namespace
