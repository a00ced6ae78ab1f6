/*
 * Runs a NetworkClient against a scripted game server over loopback sockets and checks three
 * things: the records the client queues, the bytes the server saw and the codes that were logged.
 * A test sets the server's admission plan if it needs one, makes a client whose port map leads to
 * that server, connects, and drains the client's queue into the fixture's record list. The plan
 * has to be in place before the connect it is meant for. Records arrive in their own time, so the
 * tests poll against a deadline, and they prove that something was dropped by waiting for a later
 * record.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "client/shell/InternalRecords.h"
#include "client/shell/NetworkClient.h"
#include "client/shell/NetworkLogCodes.h"
#include "tests/peers/game_server/GameServerPeer.h"
#include "tests/support/LogCapture.h"

namespace client {
namespace {

using namespace std::chrono_literals;
using peers::Bytes;

// Exactly 32 characters, the length that is sent on. The connect data test shows that 31 or 33
// characters go out as an empty field.
const std::string kDigest = "0123456789abcdef0123456789abcdef";

// A record as a handler would copy it.
struct Copied {
    std::uint16_t type = 0;
    std::uint16_t length = 0;
    std::int32_t parameter = 0;
    Bytes bytes;
};

// Callback for the queue's Drain; the argument must be a vector of Copied. Bytes are copied so
// that tests can look at a record after Drain has returned, and the parameter is made signed so
// that negative reasons compare directly.
bool Collect(const GameMessage& record, void* argument) {
    const auto bytes = record.bytes();
    static_cast<std::vector<Copied>*>(argument)->push_back({record.type(), record.length(),
                                                            static_cast<std::int32_t>(record.parameter()),
                                                            Bytes(bytes.begin(), bytes.end())});
    return true;
}

// A loopback port on which nothing listens.
class DeadPort {
public:
    // Binding to port 0 lets the system pick a free port, and getsockname reads back which one.
    // Since listen is never called, a connect to it is refused. The socket stays open for the
    // object's lifetime, which keeps the port from being handed to someone else.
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

class NetworkClientPeerTest : public ::testing::Test {
protected:
    void SetUp() override { StartPeer(); }

    // May be called again within a test to replace the server with one that has other options. The
    // target port is updated with it, so clients that dial afterwards reach the new server.
    void StartPeer(peers::PeerOptions options = {}) {
        peer_ = std::make_unique<peers::GameServerPeer>(options);
        ASSERT_TRUE(peer_->Start());
        target_ = peer_->port();
    }

    // The game's ports are well known; the transport is steered to the
    // peer's ephemeral port and the port it was asked for is kept.
    std::unique_ptr<NetworkClient> MakeClient(platform::TransportSettings settings = {}) {
        // The map is asked when the client dials, so changing the target redirects even a client
        // that already exists. It captures the fixture, which therefore has to outlive the client;
        // the clients here are locals of the tests and do go first.
        settings.portMap = [this](std::uint16_t port) {
            std::lock_guard lock(mutex_);
            dialled_.push_back(port);
            return target_.load();
        };
        auto client = std::make_unique<NetworkClient>(std::move(settings));
        EXPECT_FALSE(client->initFailed());
        // Record counts start from zero with each client, which lets tests that loop over cases
        // use fixed indexes.
        records_.clear();
        return client;
    }

    // Hands out a copy made under the lock, because the port map appends to the list on the
    // client's behalf while a test may be reading it.
    std::vector<std::uint16_t> Dialled() {
        std::lock_guard lock(mutex_);
        return dialled_;
    }

    // Drains until at least `count` records arrived in all (or the time is up).
    bool WaitForRecords(NetworkClient& client, std::size_t count) {
        const auto end = std::chrono::steady_clock::now() + 10s;
        for (;;) {
            std::int32_t handled = 0;
            // Draining comes before the look at the clock, so records that are already queued are
            // still collected when the deadline has passed.
            EXPECT_TRUE(client.queue().Drain(handled, &records_, &Collect));
            if (records_.size() >= count) {
                return true;
            }
            if (std::chrono::steady_clock::now() >= end) {
                return false;
            }
            std::this_thread::sleep_for(1ms);
        }
    }

    // Connects and waits for ConnectedMsg or ConnectFailedMsg; the record.
    Copied ConnectAndWait(NetworkClient& client, std::int32_t server = 1, const std::string& digest = kDigest,
                          const std::string& address = "127.0.0.1") {
        // Waits for one record more than there are now, so it also works for a second connect on
        // the same client. It returns the newest record, which is the connect result only if the
        // server sends nothing right behind its reply. After a timeout with no records the result
        // is an empty one of type 0.
        EXPECT_TRUE(client.Connect(address, server, 22, 333, digest));
        EXPECT_TRUE(WaitForRecords(client, records_.size() + 1));
        return records_.empty() ? Copied{} : records_.back();
    }

    testsupport::LogCapture log_;
    std::unique_ptr<peers::GameServerPeer> peer_;
    // Atomic because the port map reads it while a test may be changing it.
    std::atomic<std::uint16_t> target_{0};
    std::mutex mutex_;
    std::vector<std::uint16_t> dialled_;
    std::vector<Copied> records_;
};

TEST_F(NetworkClientPeerTest, PortFollowsTheServerNumberAndOutOfRangeNeverDials) {
    struct Case {
        std::int32_t server;
        std::uint16_t port;  // 0: refused before any connect
    };
    // The port is 1999 plus the server number: 1 gives 2000 and 1001 gives 3000, the two ends of
    // the range. 0 and 1002 would fall just outside, -1999 would give port 0, and INT32_MAX would
    // overflow a 32-bit sum.
    for (const Case& c :
         {Case{1, 2000}, Case{1001, 3000}, Case{0, 0}, Case{1002, 0}, Case{-1999, 0}, Case{INT32_MAX, 0}}) {
        SCOPED_TRACE(c.server);
        log_.Clear();
        // No lock is needed here, as the client of the previous case is already destroyed.
        dialled_.clear();
        const std::size_t connectionsBefore = peer_->Connections().size();
        auto client = MakeClient();
        if (c.port == 0) {
            EXPECT_FALSE(client->Connect("127.0.0.1", c.server, 22, 333, kDigest));
            EXPECT_EQ(log_.CountOf(kLogPortOutOfRange), 1u);
            EXPECT_FALSE(client->connecting());
            // The client is destroyed before the checks, so a dial that was merely late could not
            // slip past them.
            client.reset();
            EXPECT_TRUE(Dialled().empty());
            EXPECT_EQ(peer_->Connections().size(), connectionsBefore);
            continue;
        }
        EXPECT_EQ(ConnectAndWait(*client, c.server).type, ConnectedMsg::kType);
        EXPECT_EQ(Dialled(), std::vector<std::uint16_t>{c.port});
        EXPECT_EQ(peer_->Connections().back().connect.server, c.server);
    }
}

TEST_F(NetworkClientPeerTest, AddressThatCannotNameAHostIsRefusedBeforeAnyConnect) {
    auto client = MakeClient();
    // Nothing at all, one character more than the 63 that fit, and a control character behind a
    // good address. These are refused by Connect itself, with a log entry and no record, whereas a
    // name that fails to resolve is reported through the queue.
    for (const std::string& address : {std::string(), std::string(64, 'a'), std::string("127.0.0.1\n")}) {
        log_.Clear();
        EXPECT_FALSE(client->Connect(address, 1, 22, 333, kDigest));
        EXPECT_EQ(log_.CountOf(kLogHostNameInvalid), 1u);
    }
    EXPECT_TRUE(Dialled().empty());
    // 63 characters fit; this one simply does not resolve.
    EXPECT_EQ(ConnectAndWait(*client, 1, kDigest, std::string(63, 'a')).parameter,
              reason::kInvalidHostAddress);
}

TEST_F(NetworkClientPeerTest, ConnectDataAsTheServerReceivedIt) {
    struct Case {
        std::string digest;
        std::string sent;
    };
    // A digest of the wrong length does not stop the connect; the server simply receives an empty
    // one.
    for (const Case& c : {Case{kDigest, kDigest}, Case{kDigest.substr(0, 31), ""}, Case{kDigest + "0", ""}}) {
        SCOPED_TRACE(c.digest.size());
        auto client = MakeClient();
        ASSERT_EQ(ConnectAndWait(*client, 7, c.digest).type, ConnectedMsg::kType);
        client->Close();
        // Held in a local so that the reference taken next stays valid and the checks all look at
        // one snapshot.
        const auto connections = peer_->Connections();
        const auto& seen = connections.back();
        ASSERT_TRUE(seen.connectReceived);
        EXPECT_TRUE(seen.connect.guidMatches);
        EXPECT_EQ(seen.connect.sessionFlags, 0x40u);
        // The 64-byte digest field leaves 20 bytes, which is 4 for each of the five numbers
        // checked below.
        ASSERT_EQ(seen.connect.userData.size(), 84u);
        EXPECT_EQ(seen.connect.digest, c.sent);
        // Nothing but the digest and its terminator in the 64-byte field.
        const auto& data = seen.connect.userData;
        // With an empty digest this covers the whole field, so no part of a refused one may leak
        // into it.
        EXPECT_TRUE(std::all_of(data.begin() + static_cast<std::ptrdiff_t>(c.sent.size()), data.begin() + 64,
                                [](std::uint8_t b) { return b == 0; }));
        EXPECT_EQ(seen.connect.customer, 333);
        EXPECT_EQ(seen.connect.player, 22);
        EXPECT_EQ(seen.connect.server, 7);
        EXPECT_EQ(seen.connect.versionMinor, 818);
        EXPECT_EQ(seen.connect.versionMajor, 4);
    }
}

TEST_F(NetworkClientPeerTest, AcceptanceQueuesConnectedMsgAheadOfTheServersFirstMessages) {
    struct Case {
        std::string empire;
        std::string session;
        std::string empireSeen;
        std::string sessionSeen;
    };
    // Names that fill their reply fields to the brim are cut to size - 2 characters.
    const Case cases[] = {
        {"Empire of Ash", "Session Nine", "Empire of Ash", "Session Nine"},
        {std::string(48, 'E'), std::string(64, 'S'), std::string(46, 'E'), std::string(62, 'S')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.empire);
        peers::AdmissionPlan plan;
        plan.reply = {0, 0, c.empire, 42, c.session};
        plan.greeting = {peers::FilledMessage(0x3001, 16, 1), peers::FilledMessage(0x3002, 24, 2)};
        peer_->SetAdmission(plan);
        auto client = MakeClient();
        // ConnectAndWait is no use here: it returns the newest record, and that could be one of
        // the greeting messages.
        ASSERT_TRUE(client->Connect("127.0.0.1", 1, 22, 333, kDigest));
        ASSERT_TRUE(WaitForRecords(*client, 3));
        ASSERT_EQ(records_[0].type, ConnectedMsg::kType);
        // The length adds up as 8 bytes of header, the name fields of 48 and 64, and 4 for the
        // count.
        EXPECT_EQ(records_[0].length, 124);
        EXPECT_EQ(records_[0].parameter, 0);
        // Read takes a GameMessage, so the copied bytes are put back into a new one of the same
        // type and length.
        GameMessage record = InboundMessageQueue::NewMessage(ConnectedMsg::kType, ConnectedMsg::kLength);
        std::copy(records_[0].bytes.begin(), records_[0].bytes.end(), record.bytes().begin());
        const auto connected = ConnectedMsg::Read(record);
        ASSERT_TRUE(connected);
        EXPECT_EQ(connected->empireName, c.empireSeen);
        EXPECT_EQ(connected->sessionName, c.sessionSeen);
        EXPECT_EQ(connected->count, 42);
        EXPECT_EQ(records_[1].bytes, plan.greeting[0]);
        EXPECT_EQ(records_[2].bytes, plan.greeting[1]);
        // Set before the record was queued, so already true when it is drained.
        EXPECT_TRUE(client->connected());
        EXPECT_FALSE(client->connecting());
        EXPECT_TRUE(client->Send(peers::FilledMessage(0x3010, 8, 0), false));
    }
}

TEST_F(NetworkClientPeerTest, GameLevelRefusalKeepsTheLinkForTheSessionToClose) {
    struct Case {
        const char* name;
        peers::ReplyFields reply;
        std::optional<Bytes> replyData;
        std::int32_t reason;
    };
    // A reply is a refusal if either its status or its result is not 0, and a result other than 0
    // becomes the reason. In a short reply the result is the second group of four bytes: eight
    // bytes are enough to deliver -31, three bytes hold no code.
    const std::vector<Case> cases = {
        {"status 1, result -23", {1, -23, "E", 1, "S"}, std::nullopt, -23},
        {"status 0, result 17", {0, 17, "E", 1, "S"}, std::nullopt, 17},
        // Unusable replies that say 0 must not report "accepted" as the reason.
        {"status 1, result 0", {1, 0, "E", 1, "S"}, std::nullopt, reason::kTransportFailure},
        {"short reply saying 0", {}, Bytes(100, 0), reason::kTransportFailure},
        {"short reply with a code", {}, peers::WireBytes().u32(0).i32(-31).bytes(), -31},
        {"reply too short for a code", {}, Bytes{0, 0, 0}, reason::kTransportFailure},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        peers::AdmissionPlan plan;
        plan.reply = c.reply;
        // When raw bytes are given they are sent in place of the reply built from the fields,
        // which allows replies that are too short.
        plan.replyData = c.replyData;
        peer_->SetAdmission(plan);
        auto client = MakeClient();
        const Copied record = ConnectAndWait(*client);
        EXPECT_EQ(record.type, ConnectFailedMsg::kType);
        // The record is a bare header; the reason travels in its parameter.
        EXPECT_EQ(record.length, 8);
        EXPECT_EQ(record.parameter, c.reason);
        // Unlike a transport failure, which leaves the client unconnected, a refusal by the game
        // counts as connected until someone calls Close.
        EXPECT_TRUE(client->connected());
        // The link is up: a send reaches the server.
        log_.Clear();
        EXPECT_TRUE(client->Send(peers::FilledMessage(0x3010, 12, 0), false));
        EXPECT_TRUE(peer_->WaitForMessages(1));
        EXPECT_EQ(log_.CountOf(kLogSendNotConnected), 0u);
    }
}

TEST_F(NetworkClientPeerTest, TransportFailuresQueueConnectFailedMsgWithTheirReason) {
    // Has to live through all the cases, because one of the setups reads its port.
    DeadPort dead;
    struct Case {
        const char* name;
        std::function<void()> setup;
        std::string address;
        std::int32_t reason;
    };
    const std::vector<Case> cases = {
        {"transport rejection",
         [&] {
             peers::AdmissionPlan plan;
             plan.admission = peers::Admission::RejectTransport;
             peer_->SetAdmission(plan);
         },
         "127.0.0.1", reason::kHostRejected},
        {"closed before the reply",
         [&] {
             peers::AdmissionPlan plan;
             plan.admission = peers::Admission::DropBeforeReply;
             peer_->SetAdmission(plan);
         },
         "127.0.0.1", reason::kNoConnection},
        {"no listener", [&] { target_ = dead.port(); }, "127.0.0.1", reason::kNoConnection},
        {"unresolvable host", [] {}, "no such host!", reason::kInvalidHostAddress},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both the plan and the target outlast a case, so they are put back before the next setup
        // changes one of them.
        peer_->SetAdmission({});
        target_ = peer_->port();
        c.setup();
        auto client = MakeClient();
        const Copied record = ConnectAndWait(*client, 1, kDigest, c.address);
        EXPECT_EQ(record.type, ConnectFailedMsg::kType);
        EXPECT_EQ(record.parameter, c.reason);
        EXPECT_FALSE(client->connected());
        // Nothing holds the client back from trying again.
        log_.Clear();
        // The retry uses the same client without a Close in between, so the failed attempt must
        // have cleared the connecting state by itself.
        target_ = peer_->port();
        peer_->SetAdmission({});
        EXPECT_EQ(ConnectAndWait(*client).type, ConnectedMsg::kType);
        EXPECT_EQ(log_.CountOf(kLogConnectWhileConnecting), 0u);
    }
}

TEST_F(NetworkClientPeerTest, SessionEndsQueueSessionTerminatedMsg) {
    struct Case {
        const char* name;
        std::function<bool(peers::GameServerPeer&)> act;
        std::int32_t reason;
    };
    // Only four bytes make a reason, here -20. With two bytes or none the general transport
    // failure is reported, and a dropped link has a reason of its own.
    const std::vector<Case> cases = {
        {"terminate with 4 bytes", [](auto& p) { return p.Terminate(peers::WireBytes().i32(-20).bytes()); },
         -20},
        {"terminate with 2 bytes",
         [](auto& p) {
             return p.Terminate(Bytes{1, 2});
         },
         reason::kTransportFailure},
        {"terminate without data", [](auto& p) { return p.Terminate({}); }, reason::kTransportFailure},
        {"connection lost", [](auto& p) { return p.Drop(); }, reason::kConnectionLost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto client = MakeClient();
        // The connect must be complete first, otherwise the server's action would end an attempt
        // instead of a session.
        ASSERT_EQ(ConnectAndWait(*client).type, ConnectedMsg::kType);
        ASSERT_TRUE(c.act(*peer_));
        ASSERT_TRUE(WaitForRecords(*client, 2));
        EXPECT_EQ(records_[1].type, SessionTerminatedMsg::kType);
        EXPECT_EQ(records_[1].parameter, c.reason);
        // Only the session states end the link.
        EXPECT_TRUE(client->connected());
    }
}

TEST_F(NetworkClientPeerTest, MalformedMessagesAreDroppedAndTheLinkStays) {
    auto client = MakeClient();
    ASSERT_EQ(ConnectAndWait(*client).type, ConnectedMsg::kType);
    log_.Clear();
    // Besides the wrong length, the list holds types just below and above the accepted range, the
    // internal type 0x1000, a length of 7 that is less than the 8-byte header, a message of 4097
    // bytes, and one with no bytes at all.
    const std::vector<Bytes> bad = {
        // The header says 100 bytes; 120 arrived.
        peers::GameMessage(0x3001, 0, Bytes(112, 1), 100),
        peers::GameMessage(0x2FFF, 0, {}),
        peers::GameMessage(0x3100, 0, {}),
        peers::GameMessage(0x1000, 0, {}),
        peers::GameMessage(0x3001, 0, Bytes(4, 0), 7),
        peers::FilledMessage(0x3001, 4097, 0),
        Bytes{},
    };
    for (const auto& message : bad) {
        ASSERT_TRUE(peer_->SendMessage(message));
    }
    // Messages are handled in order, so once this one arrives the bad ones have all been dealt
    // with. Finding it directly behind the connect record proves that none of them was queued.
    const Bytes good = peers::FilledMessage(0x3005, 20, 9);
    ASSERT_TRUE(peer_->SendMessage(good));
    ASSERT_TRUE(WaitForRecords(*client, 2));
    EXPECT_EQ(records_[1].bytes, good);
    EXPECT_EQ(records_.size(), 2u);
    EXPECT_EQ(log_.CountOf(kLogBadMessage), bad.size());
    EXPECT_TRUE(client->Send(peers::FilledMessage(0x3010, 8, 0), false));
}

TEST_F(NetworkClientPeerTest, BundlesAreSplitUntilTheFirstBadPart) {
    const Bytes a = peers::FilledMessage(0x3001, 12, 1, 0x10);
    const Bytes b = peers::FilledMessage(0x3002, 20, 2, 0x20);
    const Bytes c = peers::FilledMessage(0x3003, 9, 3, 0x30);
    // A part cannot be shorter than its own 8-byte header.
    const Bytes lengthFive = peers::GameMessage(0x3004, 4, {}, 5);
    // Its header claims 40 bytes; only 16 are left in the bundle.
    const Bytes pastTheEnd = peers::GameMessage(0x3005, 5, Bytes(8, 0), 40);
    struct Case {
        const char* name;
        Bytes bundle;
        std::vector<Bytes> queued;
        std::size_t badParts;
    };
    // Parts ahead of the first bad one are kept, and everything after it is given up with a single
    // log entry, even good parts and even when the count claims 0xFFFFFFFF of them. A count of 0
    // is not an error: nothing is queued or logged, although bytes follow.
    const std::vector<Case> cases = {
        {"three good parts", peers::Bundle({a, b, c}), {a, b, c}, 0},
        {"count 3, second part of length 5", peers::Bundle({a, lengthFive, c}), {a}, 1},
        {"last part runs past the end", peers::Bundle({a, b, pastTheEnd}), {a, b}, 1},
        {"count beyond the parts", peers::Bundle({a, b}, 3), {a, b}, 1},
        {"huge count", peers::Bundle({a}, 0xFFFFFFFF), {a}, 1},
        {"count 0", peers::Bundle({a}, 0), {}, 0},
        {"internal type inside", peers::Bundle({a, peers::GameMessage(0x1000, 0, {}), b}), {a}, 1},
    };
    auto client = MakeClient();
    ASSERT_EQ(ConnectAndWait(*client).type, ConnectedMsg::kType);
    // Sent behind each bundle to show that the bundle is finished. Without it the count 0 case
    // would have nothing to wait for, and a part queued by mistake could arrive unseen.
    const Bytes marker = peers::FilledMessage(0x30FD, 8, 0);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        log_.Clear();
        // All cases share one client, so the list is emptied by hand here.
        records_.clear();
        ASSERT_TRUE(peer_->SendMessage(k.bundle));
        ASSERT_TRUE(peer_->SendMessage(marker));
        ASSERT_TRUE(WaitForRecords(*client, k.queued.size() + 1));
        ASSERT_EQ(records_.size(), k.queued.size() + 1);
        for (std::size_t i = 0; i < k.queued.size(); ++i) {
            EXPECT_EQ(records_[i].bytes, k.queued[i]);
        }
        EXPECT_EQ(records_.back().bytes, marker);
        EXPECT_EQ(log_.CountOf(kLogBadMessage), k.badParts);
    }
}

TEST_F(NetworkClientPeerTest, ALongStreamArrivesWholeAndInOrderAheadOfTheTerminate) {
    auto client = MakeClient();
    ASSERT_EQ(ConnectAndWait(*client).type, ConnectedMsg::kType);
    records_.clear();
    // Many socket reads and many slabs; every few messages a bundle.
    std::vector<Bytes> expected;
    Bytes stream;
    for (std::uint32_t i = 0; expected.size() < 20'000; ++i) {
        // Lengths run from a bare header of 8 bytes up to 707; i = 1 gives 45 and i = 19 gives 11,
        // since 703 wraps at 700.
        const auto length = static_cast<std::uint16_t>(8 + (i * 37) % 700);
        Bytes message = peers::FilledMessage(0x3001 + i % 16, length, i, static_cast<std::uint8_t>(i));
        if (i % 50 == 0) {
            const Bytes part = peers::FilledMessage(0x3020, 24, i, 0x55);
            message = peers::Bundle({part, message});
            expected.push_back(part);
            // Built afresh because message now holds the whole bundle, while the client queues the
            // parts one by one.
            expected.push_back(
                peers::FilledMessage(0x3001 + i % 16, length, i, static_cast<std::uint8_t>(i)));
        } else {
            expected.push_back(message);
        }
        const Bytes frame = peers::Frame(peers::kind::kMessage, message);
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    // The terminate travels in the same stream directly behind the last message, so a client that
    // let it overtake queued messages would put its record too early.
    const Bytes terminate = peers::Frame(peers::kind::kTerminate, peers::WireBytes().i32(-20).bytes());
    stream.insert(stream.end(), terminate.begin(), terminate.end());
    ASSERT_TRUE(peer_->SendRaw(stream));
    ASSERT_TRUE(WaitForRecords(*client, expected.size() + 1));
    ASSERT_EQ(records_.size(), expected.size() + 1);
    // Mismatches are counted and checked once, as a single lost record would otherwise cause
    // thousands of failures.
    std::size_t differing = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        differing += records_[i].bytes == expected[i] ? 0 : 1;
    }
    EXPECT_EQ(differing, 0u);
    EXPECT_EQ(records_.back().type, SessionTerminatedMsg::kType);
    EXPECT_EQ(records_.back().parameter, -20);
    EXPECT_EQ(log_.CountOf(kLogBadMessage), 0u);
}

TEST_F(NetworkClientPeerTest, FailedSendQueuesSendFailedMsgWithTheMessageType) {
    // Small buffers and a server that stops reading keep the sends queued when the link drops.
    StartPeer({.receiveBufferBytes = 4096});
    platform::TransportSettings settings;
    settings.socketBufferBytes = 4096;
    auto client = MakeClient(settings);
    ASSERT_EQ(ConnectAndWait(*client).type, ConnectedMsg::kType);
    // Reading stops only after the connect, which needs the server to read.
    peer_->SetReading(false);
    // 100 messages of 4000 bytes make 400,000 bytes, far more than the small buffers take. Send
    // still returns true, because it only queues the message.
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(client->Send(peers::FilledMessage(0x3015, 4000, 0), false));
    }
    ASSERT_TRUE(peer_->Drop());
    ASSERT_TRUE(WaitForRecords(*client, 2));
    const auto terminated = [&] {
        return std::any_of(records_.begin(), records_.end(),
                           [](const Copied& r) { return r.type == SessionTerminatedMsg::kType; });
    };
    // The condition does the work: each pass waits for one more record, until the termination has
    // been seen or a wait runs out of time.
    while (!terminated() && WaitForRecords(*client, records_.size() + 1)) {
    }
    ASSERT_TRUE(terminated());
    const auto failed = std::count_if(records_.begin(), records_.end(), [](const Copied& r) {
        return r.type == SendFailedMsg::kType && r.parameter == 0x3015 && r.length == 8;
    });
    // The exact number depends on how many messages had left before the drop, so only their
    // presence is checked. Their records come ahead of the termination, which must be the last.
    EXPECT_GT(failed, 0);
    EXPECT_EQ(records_.back().type, SessionTerminatedMsg::kType);
    EXPECT_EQ(records_.back().parameter, reason::kConnectionLost);
}

TEST_F(NetworkClientPeerTest, SendChecksItsMessage) {
    // A server that takes the connect data but never answers holds the client in its connecting
    // state for as long as the test needs.
    peers::AdmissionPlan silent;
    silent.admission = peers::Admission::Silent;
    peer_->SetAdmission(silent);
    auto client = MakeClient();
    const Bytes message = peers::FilledMessage(0x3010, 12, 5);
    EXPECT_FALSE(client->Send(message, false));
    EXPECT_EQ(log_.CountOf(kLogSendNotConnected), 1u);

    // Still connecting: the server has not answered.
    ASSERT_TRUE(client->Connect("127.0.0.1", 1, 22, 333, kDigest));
    // Waits until the connect data has reached the server, so the client is certainly waiting for
    // the reply and not still dialling.
    ASSERT_TRUE(
        peer_->WaitUntil([](const auto& seen) { return !seen.empty() && seen.back().connectReceived; }));
    EXPECT_FALSE(client->Send(message, true));
    EXPECT_EQ(log_.CountOf(kLogSendNotConnected), 2u);
    EXPECT_FALSE(client->Connect("127.0.0.1", 1, 22, 333, kDigest));
    EXPECT_EQ(log_.CountOf(kLogConnectWhileConnecting), 1u);
    // Gives up the unanswered attempt; otherwise the next Connect would be refused like the one
    // just above.
    client->Close();

    peer_->SetAdmission({});
    ASSERT_EQ(ConnectAndWait(*client).type, ConnectedMsg::kType);
    EXPECT_FALSE(client->Connect("127.0.0.1", 1, 22, 333, kDigest));
    EXPECT_EQ(log_.CountOf(kLogConnectWhileConnected), 1u);

    log_.Clear();
    // The four bad buffers are an empty one, a header length of 0, a header length of 13 over only
    // 12 bytes, and three bytes that do not make up a header.
    EXPECT_FALSE(client->Send({}, false));
    EXPECT_FALSE(client->Send(peers::GameMessage(0x3010, 0, Bytes(4, 0), 0), false));
    EXPECT_FALSE(client->Send(peers::GameMessage(0x3010, 0, Bytes(4, 0), 13), false));
    EXPECT_FALSE(client->Send(Bytes{0x10, 0x30, 0x08}, false));
    EXPECT_EQ(log_.CountOf(kLogSendBadMessage), 4u);

    // Only the header's length goes out, whatever follows it in the buffer.
    Bytes padded = message;
    // The buffer grows to 42 bytes while its header still says 12, and 12 is what the server must
    // receive.
    padded.resize(padded.size() + 30, 0xEE);
    EXPECT_TRUE(client->Send(padded, false));
    ASSERT_TRUE(peer_->WaitForMessages(1));
    const auto received = peer_->Connections().back().messages;
    EXPECT_EQ(received[0].bytes, message);
    EXPECT_TRUE(received[0].lengthMatches);
}

TEST_F(NetworkClientPeerTest, CloseEmptiesTheQueueAndTheNextConnectInitialisesAgain) {
    auto client = MakeClient();
    ASSERT_EQ(ConnectAndWait(*client).type, ConnectedMsg::kType);
    for (std::uint32_t i = 0; i < 5; ++i) {
        ASSERT_TRUE(peer_->SendMessage(peers::FilledMessage(0x3001, 8, i)));
    }
    const auto end = std::chrono::steady_clock::now() + 10s;
    // Watches the queue's own count, because WaitForRecords would drain the very messages that
    // Close is to discard. The connect record was drained earlier and is not among the five.
    while (client->queue().count() < 5 && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(client->queue().count(), 5);
    EXPECT_TRUE(client->Close());
    EXPECT_EQ(client->queue().count(), 0);
    EXPECT_FALSE(client->connected());
    EXPECT_FALSE(client->initialised());
    EXPECT_TRUE(peer_->WaitUntil([](const auto& seen) { return seen.back().closed; }));
    // Closing a client that is already closed succeeds as well.
    EXPECT_TRUE(client->Close());

    EXPECT_EQ(ConnectAndWait(*client).type, ConnectedMsg::kType);
    EXPECT_TRUE(client->initialised());
    EXPECT_EQ(peer_->Connections().size(), 2u);
}

TEST_F(NetworkClientPeerTest, StatisticsText) {
    // A reply held back for 30 ms keeps a measured round trip from showing as 0ms, so that text
    // can only mean that nothing has been measured yet. The short ping interval brings the first
    // measurement soon.
    peer_->SetPongDelay(30ms);
    platform::TransportSettings settings;
    settings.pingInterval = 10ms;
    auto client = MakeClient(settings);
    char text[160];
    client->FormatStatistics(text, sizeof text);
    EXPECT_STREQ(text, "No statistics available");

    ASSERT_EQ(ConnectAndWait(*client).type, ConnectedMsg::kType);
    // Wait until a round trip has been measured.
    const auto end = std::chrono::steady_clock::now() + 10s;
    for (;;) {
        client->FormatStatistics(text, sizeof text);
        // Searching backwards from position 0 matches only at the start of the text. The loop ends
        // when the latency is no longer 0ms or when time is up, and the checks below tell which it
        // was.
        if (std::string(text).rfind("RT Latency: 0ms", 0) != 0 || std::chrono::steady_clock::now() >= end) {
            break;
        }
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(std::string(text).rfind("RT Latency: ", 0), 0u) << text;
    EXPECT_NE(std::string(text).rfind("RT Latency: 0ms", 0), 0u) << text;
    EXPECT_NE(std::string(text).find(", Pkts dropped: 0"), std::string::npos) << text;

    // Ten bytes hold nine characters and the terminator, so the text is cut and still ends
    // properly.
    char small[10];
    client->FormatStatistics(small, sizeof small);
    EXPECT_STREQ(small, "RT Latenc");
}

}  // namespace
}  // namespace client
