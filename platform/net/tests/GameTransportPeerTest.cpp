/*
 * Drives a GameTransport over real loopback sockets against a GameServerPeer and checks the
 * events, results and counters it reports. The transport's worker thread calls EventLog, which
 * stores copies; the test thread waits on the log and then reads copies from it. The fixture
 * starts a peer before each test, while the transport is made later by MakeTransport or Connect,
 * so a test can choose its settings. Events pile up until Clear, so a test that connects more than
 * once empties the log in between.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/net/GameTransport.h"
#include "platform/net/TransportFrame.h"
#include "tests/peers/game_server/GameServerPeer.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using peers::Bytes;

constexpr auto kWait = 10s;

// The peer reports whether the connect frame carried this GUID. Flipping the lowest bit of its
// last byte, 0xCB to 0xCA, is enough for the rejection in ConnectOutcomes.
const TransportGuid kGameGuid{0xB345FFC8, 0xCA59, 0x4493, {0xAE, 0x87, 0x8F, 0xEA, 0xD5, 0x02, 0xBE, 0xCB}};

struct Recorded {
    TransportEventKind kind;
    TransportResult result;
    std::uint32_t handle;
    std::uint64_t context;
    Bytes data;
};

// Copies every event the worker delivers, for the test thread to wait on.
class EventLog {
public:
    void operator()(const TransportEvent& event) {
        {
            std::lock_guard lock(mutex_);
            events_.push_back({event.kind, event.result, event.handle, event.context,
                               Bytes(event.data.begin(), event.data.end())});
        }
        changed_.notify_all();
    }

    // The predicate runs with mutex_ held and gets the list as its argument. It must not call
    // Of(), All() or Clear(), which lock the same non-recursive mutex and would deadlock; Count()
    // takes no lock and can be used in it.
    bool WaitFor(const std::function<bool(const std::vector<Recorded>&)>& done) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kWait, [&] { return done(events_); });
    }

    // Counts everything since the last Clear(), so events that came before the call satisfy it at
    // once. A test waiting for one more has to ask for the old count plus one.
    bool WaitForKind(TransportEventKind kind, std::size_t count = 1) {
        return WaitFor([&](const auto& events) { return Count(events, kind) >= count; });
    }

    // The copy keeps its size and order while the worker goes on adding events. Indexing it is
    // valid only after a wait or a size check has shown that the event is there.
    std::vector<Recorded> Of(TransportEventKind kind) const {
        std::lock_guard lock(mutex_);
        std::vector<Recorded> out;
        std::copy_if(events_.begin(), events_.end(), std::back_inserter(out),
                     [&](const Recorded& r) { return r.kind == kind; });
        return out;
    }

    void Clear() {
        std::lock_guard lock(mutex_);
        events_.clear();
    }

    std::vector<Recorded> All() const {
        std::lock_guard lock(mutex_);
        return events_;
    }

    static std::size_t Count(const std::vector<Recorded>& events, TransportEventKind kind) {
        return static_cast<std::size_t>(
            std::count_if(events.begin(), events.end(), [&](const Recorded& r) { return r.kind == kind; }));
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Recorded> events_;
};

// A port on which nothing listens: bound, never listened, closed after the test.
class DeadPort {
public:
    // The bound socket holds the port for the object's lifetime, so another program cannot start
    // listening there, and connects to it are refused.
    DeadPort() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~DeadPort() { ::close(fd_); }
    std::uint16_t port() const { return port_; }

private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
};

class GameTransportPeerTest : public ::testing::Test {
protected:
    // Calling it again replaces the peer, and the new one may have another port, so it has to come
    // before Request() or Connect(). A failed ASSERT leaves only this helper, not the test that
    // called it.
    void StartPeer(peers::PeerOptions options = {}) {
        peer_ = std::make_unique<peers::GameServerPeer>(options);
        ASSERT_TRUE(peer_->Start());
    }

    void SetUp() override { StartPeer(); }

    void MakeTransport(TransportSettings settings = {}) {
        transport_ = std::make_unique<GameTransport>(std::move(settings));
        // std::ref is needed because EventLog holds a mutex and cannot be copied; the transport
        // reports into the fixture's own log.
        ASSERT_EQ(transport_->Initialize(std::ref(events_)), TransportResult::Success);
    }

    ConnectRequest Request(std::string host = "127.0.0.1", std::uint16_t port = 0) const {
        ConnectRequest request;
        request.host = std::move(host);
        // Port 0 stands for the peer's own port, read at this moment, so a request built before
        // StartPeer() would aim at the old peer.
        request.port = port != 0 ? port : peer_->port();
        request.application = kGameGuid;
        request.sessionFlags = 0x40;
        request.userData.assign(peers::kConnectDataSize, 0);
        return request;
    }

    // Connects to the peer and waits for the outcome.
    TransportResult ConnectAndWait(const ConnectRequest& request) {
        std::uint32_t handle = 0;
        const auto started = transport_->Connect(request, &handle);
        if (started != TransportResult::Success) {
            return started;
        }
        // AsyncOpComplete follows ConnectComplete, so once it is logged the connect result is
        // there too. One left over from an earlier connect would end the wait too soon, so the log
        // has to be cleared between connects.
        if (!events_.WaitForKind(TransportEventKind::AsyncOpComplete)) {
            return TransportResult::GenericFailure;
        }
        return events_.Of(TransportEventKind::ConnectComplete).back().result;
    }

    void Connect(TransportSettings settings = {}) {
        MakeTransport(std::move(settings));
        ASSERT_EQ(ConnectAndWait(Request()), TransportResult::Success);
    }

    // No event announces a change of the counters, so they are polled every 5 ms. The deadline
    // uses the real steady clock and works even while a test holds the transport's clock still.
    // The info that passed is not handed back; callers read it again.
    bool WaitForInfo(const std::function<bool(const ConnectionInfo&)>& done) {
        const auto end = std::chrono::steady_clock::now() + kWait;
        while (std::chrono::steady_clock::now() < end) {
            ConnectionInfo info;
            if (transport_->GetConnectionInfo(info) == TransportResult::Success && done(info)) {
                return true;
            }
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }

    // Members are destroyed in reverse order: the transport goes first, while the log it reports
    // to and the peer it talks to still exist.
    EventLog events_;
    std::unique_ptr<peers::GameServerPeer> peer_;
    std::unique_ptr<GameTransport> transport_;
};

TEST_F(GameTransportPeerTest, AcceptedConnectDeliversReplyThenAsyncOpAndTheServerSeesTheConnectFrame) {
    MakeTransport();
    ConnectRequest request = Request();
    // A non-zero fill sets this apart from the zeros of Request(), so the comparison with what the
    // server saw cannot pass on default data.
    request.userData = Bytes(peers::kConnectDataSize, 0x11);
    std::uint32_t handle = 0;
    ASSERT_EQ(transport_->Connect(request, &handle), TransportResult::Success);
    ASSERT_NE(handle, 0u);
    ASSERT_TRUE(events_.WaitForKind(TransportEventKind::AsyncOpComplete));

    const auto all = events_.All();
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all[0].kind, TransportEventKind::ConnectComplete);
    EXPECT_EQ(all[0].result, TransportResult::Success);
    EXPECT_EQ(all[0].handle, handle);
    EXPECT_EQ(all[0].data, peers::ConnectReply(peers::AdmissionPlan{}.reply));
    EXPECT_EQ(all[1].kind, TransportEventKind::AsyncOpComplete);
    EXPECT_EQ(all[1].handle, handle);

    const auto seen = peer_->Connections();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].connect.guidMatches);
    EXPECT_EQ(seen[0].connect.sessionFlags, 0x40u);
    EXPECT_EQ(seen[0].connect.userData, request.userData);
    EXPECT_EQ(seen[0].verdict, "accepted");
}

TEST_F(GameTransportPeerTest, ConnectOutcomes) {
    DeadPort dead;
    struct Case {
        const char* name;
        std::function<void(peers::AdmissionPlan&, ConnectRequest&, TransportSettings&)> setup;
        TransportResult expected;
        Bytes replyData;
    };
    const std::vector<Case> cases = {
        {"host name", [](auto&, auto& r, auto&) { r.host = "localhost"; }, TransportResult::Success, {}},
        {"transport rejection with data",
         [](auto& p, auto&, auto&) {
             p.admission = peers::Admission::RejectTransport;
             p.rejectData = {9, 8};
         },
         TransportResult::HostRejectedConnection,
         {9, 8}},
        {"wrong application guid",
         [](auto&, auto& r, auto&) { r.application.data4[7] ^= 1; },
         TransportResult::HostRejectedConnection,
         {}},
        {"closed before the reply",
         [](auto& p, auto&, auto&) { p.admission = peers::Admission::DropBeforeReply; },
         TransportResult::NoConnection,
         {}},
        {"no reply in time",
         [](auto& p, auto&, auto& s) {
             p.admission = peers::Admission::Silent;
             s.connectTimeout = 200ms;
         },
         TransportResult::NoConnection,
         {}},
        {"nothing listens",
         [&](auto&, auto& r, auto&) { r.port = dead.port(); },
         TransportResult::NoConnection,
         {}},
        // Not a valid host name, so the resolver fails without asking a name server.
        {"name does not resolve",
         [](auto&, auto& r, auto&) { r.host = "no such host!"; },
         TransportResult::InvalidHostAddress,
         {}},
    };
    // Each case starts from an accepting plan, a valid request and default settings, and its setup
    // changes only what the case is about. Setup has to run before SetAdmission and MakeTransport,
    // which pass the values on.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events_.Clear();
        peers::AdmissionPlan plan;
        ConnectRequest request = Request();
        TransportSettings settings;
        c.setup(plan, request, settings);
        peer_->SetAdmission(plan);
        MakeTransport(settings);
        EXPECT_EQ(ConnectAndWait(request), c.expected);
        const auto complete = events_.Of(TransportEventKind::ConnectComplete);
        ASSERT_EQ(complete.size(), 1u);
        if (c.expected != TransportResult::Success) {
            EXPECT_EQ(complete[0].data, c.replyData);
        }
        EXPECT_EQ(events_.Of(TransportEventKind::AsyncOpComplete)[0].result, c.expected);
        EXPECT_EQ(transport_->Close(), TransportResult::Success);
    }
}

TEST_F(GameTransportPeerTest, MessagesFlowBothWaysInOrderWithSendCompletions) {
    Connect();
    for (std::uint8_t i = 0; i < 3; ++i) {
        // The loop value goes into each message, so a swapped or repeated delivery would differ
        // from the one expected at that index.
        ASSERT_TRUE(peer_->SendMessage(peers::FilledMessage(0x3001, 16, i, i)));
    }
    ASSERT_TRUE(events_.WaitForKind(TransportEventKind::Receive, 3));
    const auto received = events_.Of(TransportEventKind::Receive);
    for (std::uint8_t i = 0; i < 3; ++i) {
        EXPECT_EQ(received[i].data, peers::FilledMessage(0x3001, 16, i, i));
    }

    std::vector<std::uint32_t> handles(2);
    const Bytes first = peers::FilledMessage(0x3015, 12, 0);
    const Bytes second = peers::FilledMessage(0x3016, 20, 0);
    // The contexts 111 and 222 are the caller's own tags and must come back unchanged in the
    // completions.
    ASSERT_EQ(transport_->Send(first, SendPriority::Normal, 111, &handles[0]), TransportResult::Success);
    ASSERT_EQ(transport_->Send(second, SendPriority::Normal, 222, &handles[1]), TransportResult::Success);
    ASSERT_TRUE(events_.WaitForKind(TransportEventKind::SendComplete, 2));
    const auto completions = events_.Of(TransportEventKind::SendComplete);
    EXPECT_EQ(completions[0].handle, handles[0]);
    EXPECT_EQ(completions[0].context, 111u);
    EXPECT_EQ(completions[1].context, 222u);
    EXPECT_EQ(completions[1].result, TransportResult::Success);
    // SendComplete comes from the client's side and does not show that the peer has read the
    // message, so the peer is waited for separately.
    ASSERT_TRUE(peer_->WaitForMessages(2));
    const auto messages = peer_->Connections().back().messages;
    EXPECT_EQ(messages[0].bytes, first);
    EXPECT_EQ(messages[1].bytes, second);
}

TEST_F(GameTransportPeerTest, EveryReadsMessagesEndWithOneReceiveEndAndOneCountUpdate) {
    Connect();
    events_.Clear();
    Bytes stream;
    constexpr std::uint32_t kCount = 3000;  // more than one read of the receive buffer
    // Each frame takes 4 + 1 + 40 = 45 bytes, so 3000 of them make 135000 bytes, more than twice
    // the 65536 bytes a FrameAssembler holds. That gives the test more than one batch to look at.
    for (std::uint32_t i = 0; i < kCount; ++i) {
        const Bytes frame = peers::Frame(peers::kind::kMessage, peers::FilledMessage(0x3001, 40, i));
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    ASSERT_TRUE(peer_->SendRaw(stream));
    // The count alone would be reached before the last batch is finished, so the wait also asks
    // for the closing ReceiveEnd.
    ASSERT_TRUE(events_.WaitFor([&](const auto& events) {
        return EventLog::Count(events, TransportEventKind::Receive) == kCount &&
               events.back().kind == TransportEventKind::ReceiveEnd;
    }));
    const auto all = events_.All();
    std::size_t ends = 0;
    // Set by each Receive and cleared by each ReceiveEnd, so two ends in a row, or an end before
    // the first message, fail the test.
    bool receivedSinceEnd = false;
    for (const Recorded& event : all) {
        if (event.kind == TransportEventKind::ReceiveEnd) {
            EXPECT_TRUE(receivedSinceEnd) << "a ReceiveEnd without messages";
            EXPECT_TRUE(event.data.empty());
            receivedSinceEnd = false;
            ++ends;
        } else if (event.kind == TransportEventKind::Receive) {
            receivedSinceEnd = true;
        }
    }
    EXPECT_GE(ends, 2u);
    EXPECT_TRUE(WaitForInfo([&](const ConnectionInfo& info) { return info.messagesReceived == kCount; }));
}

TEST_F(GameTransportPeerTest, UrgentMessagesOvertakeQueuedNormalOnesAndKeepTheirOrder) {
    // Small buffers on both sides keep most normal messages queued in the transport.
    StartPeer({.receiveBufferBytes = 4096});
    TransportSettings settings;
    settings.socketBufferBytes = 4096;
    settings.pingInterval = 0ms;
    Connect(settings);
    // Stopped only after the connect, which needs the peer to read. With nobody reading, 200
    // messages of 4000 bytes, 800000 in all, far exceed the 4096-byte socket buffers and wait in
    // the transport.
    peer_->SetReading(false);
    constexpr int kNormal = 200;
    constexpr int kUrgent = 5;
    for (int i = 0; i < kNormal; ++i) {
        ASSERT_EQ(transport_->Send(peers::FilledMessage(0x3001, 4000, static_cast<std::uint32_t>(i)),
                                   SendPriority::Normal, 0),
                  TransportResult::Success);
    }
    for (int i = 0; i < kUrgent; ++i) {
        ASSERT_EQ(transport_->Send(peers::FilledMessage(0x3002, 8, static_cast<std::uint32_t>(i)),
                                   SendPriority::Urgent, 0),
                  TransportResult::Success);
    }
    peer_->SetReading(true);
    ASSERT_TRUE(peer_->WaitForMessages(kNormal + kUrgent));

    const auto messages = peer_->Connections().back().messages;
    std::vector<std::uint32_t> normal;
    std::vector<std::uint32_t> urgent;
    std::size_t firstUrgent = messages.size();
    for (std::size_t i = 0; i < messages.size(); ++i) {
        if (messages[i].type == 0x3002) {
            urgent.push_back(messages[i].parameter);
            firstUrgent = std::min(firstUrgent, i);
        } else {
            normal.push_back(messages[i].parameter);
        }
    }
    EXPECT_TRUE(std::is_sorted(normal.begin(), normal.end()));
    EXPECT_EQ(urgent, (std::vector<std::uint32_t>{0, 1, 2, 3, 4}));
    // Messages already passed to the socket cannot be overtaken, so the first urgent one need not
    // be at the very front. Sent in plain order it would sit at index 200; the test asks for less
    // than 100.
    EXPECT_LT(firstUrgent, static_cast<std::size_t>(kNormal / 2));
}

TEST_F(GameTransportPeerTest, BadFramesFromTheServer) {
    struct Case {
        const char* name;
        Bytes bytes;
        bool endsConnection;
    };
    // 8191 bytes plus the kind byte give the largest allowed length, 8192; the refused case below
    // announces one more.
    const Bytes bigBody(kMaxFrameBody, 0x5A);
    const std::vector<Case> cases = {
        {"unknown kind is dropped", peers::Frame(0x7F, Bytes{1, 2, 3}), false},
        {"connect from the server is dropped", peers::Frame(peers::kind::kConnect, Bytes(20, 0)), false},
        {"ping without a token is dropped", peers::Frame(peers::kind::kPing, Bytes{1}), false},
        {"a zero length ends the connection", peers::FrameWithLength(0, 0x03, {}), true},
        {"a length of 8193 ends the connection", peers::FrameWithLength(8193, 0x03, Bytes(8192, 0)), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events_.Clear();
        Connect();
        // The largest legal frame after it is delivered whole unless the stream was given up.
        Bytes stream = c.bytes;
        const Bytes message = peers::Frame(peers::kind::kMessage, bigBody);
        stream.insert(stream.end(), message.begin(), message.end());
        // When the client gives up it may close before the peer has written everything.
        const bool written = peer_->SendRaw(stream);
        ASSERT_TRUE(written || c.endsConnection);
        if (c.endsConnection) {
            ASSERT_TRUE(events_.WaitForKind(TransportEventKind::TerminateSession));
            EXPECT_EQ(events_.Of(TransportEventKind::TerminateSession)[0].result,
                      TransportResult::GenericFailure);
            // The valid message sent behind the bad length must not come out, since nothing tells
            // where the next frame starts.
            EXPECT_TRUE(events_.Of(TransportEventKind::Receive).empty());
            EXPECT_TRUE(peer_->WaitUntil([](const auto& seen) { return seen.back().closed; }));
        } else {
            ASSERT_TRUE(events_.WaitForKind(TransportEventKind::Receive));
            // Being the first Receive, it also shows that the dropped frame was skipped by exactly
            // its own length and raised no event of this kind.
            EXPECT_EQ(events_.Of(TransportEventKind::Receive)[0].data, bigBody);
            ConnectionInfo info;
            ASSERT_EQ(transport_->GetConnectionInfo(info), TransportResult::Success);
            EXPECT_EQ(info.packetsDropped, 1u);
            EXPECT_TRUE(events_.Of(TransportEventKind::TerminateSession).empty());
        }
        EXPECT_EQ(transport_->Close(), TransportResult::Success);
    }
}

TEST_F(GameTransportPeerTest, SessionEnds) {
    struct Case {
        const char* name;
        std::function<bool(peers::GameServerPeer&)> act;
        TransportResult expected;
        Bytes data;
    };
    const std::vector<Case> cases = {
        {"terminate with data",
         [](auto& p) {
             return p.Terminate(Bytes{1, 2, 3, 4, 5});
         },
         TransportResult::HostTerminatedSession, Bytes{1, 2, 3, 4, 5}},
        {"terminate without data",
         [](auto& p) { return p.Terminate({}); },
         TransportResult::HostTerminatedSession,
         {}},
        {"socket dropped", [](auto& p) { return p.Drop(); }, TransportResult::ConnectionLost, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events_.Clear();
        Connect();
        ASSERT_TRUE(c.act(*peer_));
        ASSERT_TRUE(events_.WaitForKind(TransportEventKind::TerminateSession));
        const auto ended = events_.Of(TransportEventKind::TerminateSession);
        EXPECT_EQ(ended[0].result, c.expected);
        EXPECT_EQ(ended[0].data, c.data);
        // The transport is still initialised here, so the result is NoConnection; after Close()
        // the same call gives Uninitialized, as a later test checks.
        EXPECT_EQ(transport_->Send(Bytes(8, 0), SendPriority::Normal, 0), TransportResult::NoConnection);
        // The client closes its end once the session is over.
        EXPECT_TRUE(peer_->WaitUntil([](const auto& seen) { return seen.back().closed; }));
        EXPECT_EQ(transport_->Close(), TransportResult::Success);
    }
}

TEST_F(GameTransportPeerTest, PendingSendsFailWhenTheConnectionIsLost) {
    StartPeer({.receiveBufferBytes = 4096});
    TransportSettings settings;
    settings.socketBufferBytes = 4096;
    Connect(settings);
    // The peer stops reading, so most of the 400000 bytes sent below are still waiting when the
    // connection drops.
    peer_->SetReading(false);
    constexpr std::uint64_t kCount = 100;
    for (std::uint64_t i = 0; i < kCount; ++i) {
        ASSERT_EQ(transport_->Send(peers::FilledMessage(0x3015, 4000, 0), SendPriority::Normal, i),
                  TransportResult::Success);
    }
    ASSERT_TRUE(peer_->Drop());
    ASSERT_TRUE(events_.WaitForKind(TransportEventKind::TerminateSession));
    // Read right after the terminate event without another wait: the completions must all have
    // been delivered before it.
    const auto completions = events_.Of(TransportEventKind::SendComplete);
    ASSERT_EQ(completions.size(), kCount);  // every send completes once, either way
    const auto failed = std::count_if(completions.begin(), completions.end(), [](const Recorded& r) {
        return r.result == TransportResult::ConnectionLost;
    });
    EXPECT_GT(failed, 0);
    // Completions come in the order of the sends; the failed ones are the tail.
    for (std::size_t i = 0; i < completions.size(); ++i) {
        EXPECT_EQ(completions[i].context, i);
    }
    // The terminate event follows the failed sends.
    EXPECT_EQ(events_.All().back().kind, TransportEventKind::TerminateSession);
}

TEST_F(GameTransportPeerTest, PingPongGivesRoundTripAndServerPingsAreAnswered) {
    peer_->SetPongDelay(60ms);
    TransportSettings settings;
    settings.pingInterval = 20ms;
    Connect(settings);
    ASSERT_TRUE(WaitForInfo([](const ConnectionInfo& info) { return info.roundTrips >= 2; }));
    ConnectionInfo info;
    ASSERT_EQ(transport_->GetConnectionInfo(info), TransportResult::Success);
    // The peer holds each PONG back for 60 ms, so a smaller value cannot be a true round trip. The
    // upper limit is loose enough for a slow machine.
    EXPECT_GE(info.roundTripLatencyMs, 60u);
    EXPECT_LT(info.roundTripLatencyMs, 5000u);

    ASSERT_TRUE(peer_->SendPing(0xC0FFEE));
    EXPECT_TRUE(peer_->WaitUntil([](const auto& seen) {
        const auto& tokens = seen.back().pongTokens;
        return std::find(tokens.begin(), tokens.end(), 0xC0FFEEu) != tokens.end();
    }));
}

// On a manual clock. Each step sends a message, which wakes the worker, and
// waits for its completion: by then the worker has looked at the new time.
// A worker already awake (its poll ends at the next deadline) may look at the
// new time first and end the session before the message is offered.
class SilentServerTest : public GameTransportPeerTest {
protected:
    // True when the session still stands after the step.
    bool StepTo(std::chrono::milliseconds at) {
        // The argument counts from the start of the test, while Advance() wants a difference:
        // StepTo(15s) and then StepTo(59999ms) move the clock by 15000 and 44999 ms. Steps must
        // therefore not go backwards.
        clock_.Advance(at - elapsed_);
        elapsed_ = at;
        // Taken before the send, so the wait below ends on this step's completion and not on an
        // older one.
        const std::size_t before = events_.Of(TransportEventKind::SendComplete).size();
        const TransportResult sent =
            transport_->Send(peers::FilledMessage(0x3001, 16, 0), SendPriority::Normal, 0);
        // The worker saw the new time and ended the session before the message was offered; the
        // reason for the end is still checked here.
        if (sent != TransportResult::Success) {
            EXPECT_EQ(sent, TransportResult::NoConnection);
            EXPECT_TRUE(events_.WaitForKind(TransportEventKind::TerminateSession));
            EXPECT_EQ(events_.Of(TransportEventKind::TerminateSession).back().result,
                      TransportResult::ConnectionLost);
            return false;
        }
        EXPECT_TRUE(events_.WaitForKind(TransportEventKind::SendComplete, before + 1));
        const auto completions = events_.Of(TransportEventKind::SendComplete);
        const bool lost = completions.back().result == TransportResult::ConnectionLost;
        if (lost) {
            EXPECT_TRUE(events_.WaitForKind(TransportEventKind::TerminateSession));
            EXPECT_EQ(events_.Of(TransportEventKind::TerminateSession).back().result,
                      TransportResult::ConnectionLost);
        } else {
            EXPECT_TRUE(events_.Of(TransportEventKind::TerminateSession).empty());
        }
        return !lost;
    }

    platform::ManualClock clock_;
    // Built with the fixture, before SetUp() and the test body, so it is in place before the peer
    // and the transport are made. It follows clock_ because it is initialised from it.
    platform::ScopedClock installed_{clock_};
    std::chrono::milliseconds elapsed_{0};
};

TEST_F(SilentServerTest, AFrozenServerIsALostConnectionFortyFiveSecondsIntoAnUnansweredPing) {
    Connect();  // a PING every 15 s, the first at once
    // The first PING must be answered before the freeze; left unanswered from 0, it would bring
    // the loss at 45 s instead of 60 s.
    ASSERT_TRUE(WaitForInfo([](const ConnectionInfo& info) { return info.roundTrips == 1; }));
    peer_->SetFrozen(true);
    EXPECT_TRUE(StepTo(15s));  // the second PING goes out and is never answered
    // This is 59.999 s, 1 ms short of 45 s after the PING sent at 15 s.
    EXPECT_TRUE(StepTo(15s + 44999ms));
    EXPECT_FALSE(StepTo(60s));
}

TEST_F(SilentServerTest, AnythingArrivingRestartsTheWaitForAMissingPong) {
    peer_->SetPongDelay(std::chrono::hours(1));
    Connect();  // its first PING, at 0, stays unanswered
    EXPECT_TRUE(StepTo(30s));
    const std::size_t received = events_.Of(TransportEventKind::Receive).size();
    ASSERT_TRUE(peer_->SendMessage(peers::FilledMessage(0x3001, 16, 1)));
    // The message has to arrive while the clock stands at 30 s, since that moment starts the new
    // wait: 30 + 45 = 75 s. Without the restart, the PING from 0 would end the session at 45 s.
    ASSERT_TRUE(events_.WaitForKind(TransportEventKind::Receive, received + 1));
    EXPECT_TRUE(StepTo(74999ms));
    EXPECT_FALSE(StepTo(75s));
}

TEST_F(GameTransportPeerTest, ThroughputIsMeasuredOverWholeSeconds) {
    Connect();
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(transport_->Send(peers::FilledMessage(0x3001, 2000, 0), SendPriority::Normal, 0),
                  TransportResult::Success);
    }
    ASSERT_TRUE(WaitForInfo([](const ConnectionInfo& info) { return info.peakThroughputBps > 0; }));
    ConnectionInfo info;
    ASSERT_EQ(transport_->GetConnectionInfo(info), TransportResult::Success);
    // 50 frames of 2005 bytes inside the first window, plus a few pings.
    EXPECT_GE(info.peakThroughputBps, 50u * 2005u / 2u);
    // Pings that the transport sends on its own are not counted as messages.
    EXPECT_EQ(info.messagesSent, 50u);
}

TEST_F(GameTransportPeerTest, CancelStopsAConnectAndTheTransportConnectsAgain) {
    peers::AdmissionPlan silent;
    silent.admission = peers::Admission::Silent;
    peer_->SetAdmission(silent);
    MakeTransport();
    std::uint32_t handle = 0;
    ASSERT_EQ(transport_->Connect(Request(), &handle), TransportResult::Success);
    // Waits until the server has the connect frame, so the cancel meets a connect that is waiting
    // for its reply, not one still being set up.
    ASSERT_TRUE(
        peer_->WaitUntil([](const auto& seen) { return !seen.empty() && seen.back().connectReceived; }));
    EXPECT_EQ(transport_->Connect(Request(), nullptr), TransportResult::AlreadyConnected);
    ASSERT_EQ(transport_->CancelAll(), TransportResult::Success);
    ASSERT_TRUE(events_.WaitForKind(TransportEventKind::AsyncOpComplete));
    EXPECT_EQ(events_.Of(TransportEventKind::ConnectComplete)[0].result, TransportResult::UserCancel);
    EXPECT_EQ(events_.Of(TransportEventKind::AsyncOpComplete)[0].handle, handle);

    // An empty plan accepts again. The transport needs no new Initialize() after CancelAll(),
    // unlike after Close().
    peer_->SetAdmission({});
    events_.Clear();
    EXPECT_EQ(ConnectAndWait(Request()), TransportResult::Success);
}

TEST_F(GameTransportPeerTest, CloseGivesUpQueuedSendsWithoutATerminateEvent) {
    StartPeer({.receiveBufferBytes = 4096});
    TransportSettings settings;
    settings.socketBufferBytes = 4096;
    Connect(settings);
    peer_->SetReading(false);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(transport_->Send(peers::FilledMessage(0x3001, 4000, 0), SendPriority::Normal, 0),
                  TransportResult::Success);
    }
    ASSERT_EQ(transport_->Close(), TransportResult::Success);
    // Read without a wait: Close() must have delivered a completion for every send before it
    // returned.
    const auto completions = events_.Of(TransportEventKind::SendComplete);
    EXPECT_EQ(completions.size(), 100u);
    EXPECT_EQ(completions.back().result, TransportResult::UserCancel);
    EXPECT_TRUE(events_.Of(TransportEventKind::TerminateSession).empty());

    EXPECT_EQ(transport_->Send(Bytes(8, 0), SendPriority::Normal, 0), TransportResult::Uninitialized);
    events_.Clear();
    ASSERT_EQ(transport_->Initialize(std::ref(events_)), TransportResult::Success);
    EXPECT_EQ(ConnectAndWait(Request()), TransportResult::Success);
}

TEST_F(GameTransportPeerTest, CallsOutOfPlaceAreRefused) {
    GameTransport idle;
    EXPECT_EQ(idle.Connect(Request(), nullptr), TransportResult::Uninitialized);
    EXPECT_EQ(idle.Close(), TransportResult::Uninitialized);

    // Starts as Success, which is not the expected value, so a handler that is never called fails
    // the check too.
    TransportResult closeFromHandler = TransportResult::Success;
    // The handler is written before the transport exists, so it reaches it through a pointer that
    // is set before Initialize().
    GameTransport* self = nullptr;
    auto handler = [&](const TransportEvent& event) {
        if (event.kind == TransportEventKind::ConnectComplete) {
            // Stored before the event is logged, so the test thread, which waits on the log, reads
            // a finished value.
            closeFromHandler = self->Close();
        }
        events_(event);
    };
    transport_ = std::make_unique<GameTransport>();
    self = transport_.get();
    ASSERT_EQ(transport_->Initialize(handler), TransportResult::Success);
    EXPECT_EQ(transport_->Initialize(handler), TransportResult::AlreadyInitialized);
    EXPECT_EQ(transport_->Send(Bytes(8, 0), SendPriority::Normal, 0), TransportResult::NoConnection);

    ConnectRequest bad = Request();
    // The length 14 is given because a plain literal would stop at the NUL: 9 characters, the NUL
    // and 4 more.
    bad.host = std::string("127.0.0.1\0evil", 14);
    EXPECT_EQ(transport_->Connect(bad, nullptr), TransportResult::InvalidHostAddress);
    bad = Request();
    // The user data alone fills a whole body; with the GUID and the flags that the connect also
    // carries, it is too long.
    bad.userData.assign(kMaxFrameBody, 0);
    EXPECT_EQ(transport_->Connect(bad, nullptr), TransportResult::InvalidParam);

    EXPECT_EQ(ConnectAndWait(Request()), TransportResult::Success);
    EXPECT_EQ(closeFromHandler, TransportResult::GenericFailure);
    EXPECT_EQ(transport_->Send({}, SendPriority::Normal, 0), TransportResult::InvalidParam);
    EXPECT_EQ(transport_->Send(Bytes(kMaxFrameBody + 1, 0), SendPriority::Normal, 0),
              TransportResult::InvalidParam);
    // 8191 bytes is the largest body and still accepted; the send before it tried 8192.
    EXPECT_EQ(transport_->Send(Bytes(kMaxFrameBody, 0), SendPriority::Urgent, 0), TransportResult::Success);
}

}  // namespace
}  // namespace platform
