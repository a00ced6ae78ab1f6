/*
 * Runs a scripted game server on a loopback TCP port, so that a test decides how a client is
 * admitted, answered, delayed or cut off and can then inspect what it sent. Start() launches one
 * thread, whose Loop() polls, accepts, cuts the received bytes into frames and passes them to
 * HandleFrame(), which gives the first CONNECT to Admit(). What arrives is recorded in seen_ under
 * mutex_, and changed_ wakes the threads waiting on it. Sends may come from other threads; each
 * connection's writeMutex keeps their bytes apart. Callbacks are copied under mutex_ but run
 * without it, so they may use the setters and sends.
 */
#include "tests/peers/game_server/GameServerPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace peers {
namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr std::size_t kReadChunk = 64 * 1024;
// Upper bound on one poll, so the loop looks at its flags again even when nothing wakes it.
constexpr auto kLongestPoll = std::chrono::milliseconds(200);
// A client that got TERMINATE closes at once; this bounds the wait when it does not.
constexpr auto kTerminateLinger = std::chrono::milliseconds(5000);

// Rounds up, because truncation would turn the last 0.4 ms into a timeout of 0 and make the caller
// spin until the moment came: 0.4 ms gives 1, 7.9 ms gives 8. A moment already past gives 0, so
// poll returns at once.
int MillisUntil(SteadyClock::time_point when, SteadyClock::time_point now) {
    if (when <= now) {
        return 0;
    }
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(when - now).count() + 1);
}

// Pads to four digits and grows beyond that when needed: 0x2A becomes "0x002a". Eight digits, the
// prefix and the terminator still fit the buffer.
std::string Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04x", value);
    return text;
}

}  // namespace

// Shared by connections_, the loop's snapshot and any sender, so the object outlives its socket.
// It stays in connections_ after closing, with fd at -1 as the mark of that.
struct GameServerPeer::Connection {
    explicit Connection(int fdIn, int idIn) : fd(fdIn), id(idIn) {}

    // Held for a whole WriteAll() buffer, so frames from a test thread and the peer thread cannot
    // interleave.
    std::mutex writeMutex;
    int fd = -1;        // closed only by the peer thread, under writeMutex
    bool shut = false;  // after Drop() or Terminate(): nothing more is written
    // Counts from 1; the matching record is seen_[id - 1].
    const int id;

    std::atomic<bool> dropRequested{false};
    std::atomic<bool> terminating{false};

    // The peer thread's own.
    Bytes in;
    // Until the first CONNECT, other frames are recorded but not acted on, and the socket is read
    // even while SetReading(false) holds.
    bool awaitingConnect = true;
    // The maximum means no deadline; the loop sets a real one once, when it first sees
    // terminating.
    SteadyClock::time_point closeBy = SteadyClock::time_point::max();
};

// The weak reference keeps a queued PONG from prolonging the connection's life.
struct GameServerPeer::DelayedPong {
    SteadyClock::time_point due;
    std::weak_ptr<Connection> connection;
    Bytes frame;
};

GameServerPeer::GameServerPeer(PeerOptions options) : options_(options) {}

// Destroying a std::thread that is still joinable ends the program, so the thread is joined first.
GameServerPeer::~GameServerPeer() {
    Stop();
}

// Returns false when already listening or when a required step fails; the failure paths reset
// listenFd_ to -1, so Start() can be tried again.
bool GameServerPeer::Start() {
    if (listenFd_ >= 0) {
        return false;
    }
    // Non-blocking, so that Accept() can call accept until nothing is pending without hanging the
    // thread.
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) {
        return false;
    }
    // Lets the port be bound again while old connections from an earlier run are still in
    // TIME_WAIT.
    const int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (options_.receiveBufferBytes > 0) {
        // Accepted sockets inherit it, and the window is fixed before the handshake.
        ::setsockopt(listenFd_, SOL_SOCKET, SO_RCVBUF, &options_.receiveBufferBytes,
                     sizeof options_.receiveBufferBytes);
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(options_.port);
    socklen_t length = sizeof address;
    if (::bind(listenFd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd_, 16) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(listenFd_);
        listenFd_ = -1;
        return false;
    }
    // Read back from the socket, because with port 0 the system picks the number during bind.
    port_ = ntohs(address.sin_port);
    // Must exist before the thread starts, since Loop() polls it in its first pass.
    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd_ < 0) {
        ::close(listenFd_);
        listenFd_ = -1;
        return false;
    }
    stop_ = false;
    thread_ = std::thread([this] { Loop(); });
    return true;
}

// The thread is joined before any descriptor is closed, so nothing is still polling them. A second
// call does nothing: the thread is no longer joinable and the descriptors are -1.
void GameServerPeer::Stop() {
    if (thread_.joinable()) {
        stop_ = true;
        WakeLoop();
        thread_.join();
    }
    // Works on a copy, because CloseConnection() takes mutex_ through Record() and would deadlock
    // if the list were walked under it.
    std::vector<std::shared_ptr<Connection>> connections;
    {
        std::lock_guard lock(mutex_);
        connections = connections_;
    }
    // Closing here is on the caller's thread, which is allowed only because the peer thread has
    // ended.
    for (const auto& connection : connections) {
        CloseConnection(connection);
    }
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        listenFd_ = -1;
    }
    if (wakeFd_ >= 0) {
        ::close(wakeFd_);
        wakeFd_ = -1;
    }
}

// Adds 1 to the eventfd counter, which makes the loop's poll return. Several wakes before the loop
// reads it merge into one.
void GameServerPeer::WakeLoop() {
    if (wakeFd_ >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(wakeFd_, &one, sizeof one);
    }
}

// Read when a CONNECT is handled, so it also applies to a client that is connected but has not
// sent its CONNECT yet.
void GameServerPeer::SetAdmission(AdmissionPlan plan) {
    std::lock_guard lock(mutex_);
    plan_ = std::move(plan);
}

void GameServerPeer::SetReading(bool reading) {
    reading_ = reading;
    // A poll in progress keeps its old descriptor list; the wake makes the loop build a new one.
    WakeLoop();
}

// WriteAll() checks the flag itself, so new sends fail at once; the wake is for the loop, which
// must drop or restore the sockets it polls.
void GameServerPeer::SetFrozen(bool frozen) {
    frozen_ = frozen;
    WakeLoop();
}

// Applies to PINGs handled from now on; PONGs already queued keep their due time.
void GameServerPeer::SetPongDelay(std::chrono::milliseconds delay) {
    std::lock_guard lock(mutex_);
    pongDelay_ = delay;
}

void GameServerPeer::SetReporter(Reporter reporter) {
    std::lock_guard lock(mutex_);
    reporter_ = std::move(reporter);
}

void GameServerPeer::SetResponder(Responder responder) {
    std::lock_guard lock(mutex_);
    responder_ = std::move(responder);
}

void GameServerPeer::SetSessionStart(SessionStart start) {
    std::lock_guard lock(mutex_);
    sessionStart_ = std::move(start);
}

void GameServerPeer::Report(const std::string& line) {
    // The copy lets the callback run without mutex_, which it may need itself.
    Reporter reporter;
    {
        std::lock_guard lock(mutex_);
        reporter = reporter_;
    }
    if (reporter) {
        reporter(line);
    }
}

template <typename Change>
void GameServerPeer::Record(int id, Change change) {
    {
        // The change runs under mutex_, so it must not call Report() or anything else that takes
        // that mutex.
        std::lock_guard lock(mutex_);
        change(seen_.at(static_cast<std::size_t>(id - 1)));
    }
    changed_.notify_all();
}

// The last accepted connection even if it has closed since; a send then fails rather than falling
// back to an older one.
std::shared_ptr<GameServerPeer::Connection> GameServerPeer::Newest() const {
    std::lock_guard lock(mutex_);
    return connections_.empty() ? nullptr : connections_.back();
}

std::vector<ConnectionSeen> GameServerPeer::Connections() const {
    std::lock_guard lock(mutex_);
    return seen_;
}

// The condition runs with mutex_ held and must look only at its argument: calling Connections()
// from it would deadlock. At the timeout the result is the condition's last value.
bool GameServerPeer::WaitUntil(const Condition& condition, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return condition(seen_); });
}

bool GameServerPeer::WaitForMessages(std::size_t count, std::chrono::milliseconds timeout) const {
    // Only the newest connection counts: if the first sent five messages and a second has just
    // opened, the count starts again at zero.
    return WaitUntil(
        [count](const auto& seen) { return !seen.empty() && seen.back().messages.size() >= count; }, timeout);
}

// --- writing, from any thread ---------------------------------------------

bool GameServerPeer::WriteAll(Connection& connection, std::span<const std::uint8_t> bytes) {
    std::lock_guard lock(connection.writeMutex);
    if (connection.fd < 0 || connection.shut || frozen_) {
        return false;
    }
    // The limit is on time without progress, not on the whole write. With 10 s allowed, bytes
    // accepted after 9 s move the deadline to 19 s.
    auto stallEnd = SteadyClock::now() + options_.writeStall;
    std::size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL makes a write to a closed peer return an error instead of raising SIGPIPE,
        // which would end the test program.
        const ssize_t n =
            ::send(connection.fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            stallEnd = SteadyClock::now() + options_.writeStall;
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const auto now = SteadyClock::now();
            // Part of the buffer may already have been sent, so false does not mean that the
            // client got nothing.
            if (now >= stallEnd) {
                return false;
            }
            pollfd fd{connection.fd, POLLOUT, 0};
            ::poll(&fd, 1, MillisUntil(stallEnd, now));
            continue;
        }
        return false;
    }
    return true;
}

// Adds no framing, so the caller can also send bytes that form no valid frame.
bool GameServerPeer::SendRaw(std::span<const std::uint8_t> bytes) {
    const auto connection = Newest();
    return connection != nullptr && WriteAll(*connection, bytes);
}

bool GameServerPeer::SendFrame(std::uint8_t frameKind, std::span<const std::uint8_t> body) {
    return SendRaw(Frame(frameKind, body));
}

bool GameServerPeer::SendMessage(std::span<const std::uint8_t> message) {
    return SendFrame(kind::kMessage, message);
}

// The client's PONG brings the token back, and HandleFrame() stores it in pongTokens, where a test
// can match it.
bool GameServerPeer::SendPing(std::uint32_t token) {
    WireBytes body;
    body.u32(token);
    return SendFrame(kind::kPing, body.bytes());
}

// The frame goes out first, then the sending side is shut, so the client reads TERMINATE followed
// by end of stream. The receiving side stays open for the loop to notice the client's close.
bool GameServerPeer::Terminate(std::span<const std::uint8_t> data) {
    const auto connection = Newest();
    if (connection == nullptr || !WriteAll(*connection, Frame(kind::kTerminate, data))) {
        return false;
    }
    {
        std::lock_guard lock(connection->writeMutex);
        if (connection->fd >= 0) {
            ::shutdown(connection->fd, SHUT_WR);
        }
        connection->shut = true;
    }
    // Only a flag is set here; the loop starts the linger deadline, because closeBy belongs to the
    // peer thread.
    connection->terminating = true;
    WakeLoop();
    return true;
}

bool GameServerPeer::Drop() {
    const auto connection = Newest();
    if (connection == nullptr) {
        return false;
    }
    {
        // Keeps the descriptor from being closed, and its number reused, between the check and the
        // shutdown.
        std::lock_guard lock(connection->writeMutex);
        if (connection->fd < 0) {
            return false;
        }
        // The descriptor itself is closed by the peer thread, which may be polling it.
        ::shutdown(connection->fd, SHUT_RDWR);
        connection->shut = true;
    }
    connection->dropRequested = true;
    WakeLoop();
    return true;
}

// --- the peer thread -------------------------------------------------------

void GameServerPeer::Loop() {
    while (!stop_) {
        const auto now = SteadyClock::now();
        // A snapshot, so mutex_ is free when connections are closed and recorded below.
        std::vector<std::shared_ptr<Connection>> connections;
        {
            std::lock_guard lock(mutex_);
            connections = connections_;
        }

        // The wake and listening descriptors hold slots 0 and 1, so polled[i] belongs to fds[i +
        // 2]. Both lists must grow together.
        std::vector<pollfd> fds = {{wakeFd_, POLLIN, 0}, {listenFd_, POLLIN, 0}};
        std::vector<std::shared_ptr<Connection>> polled;
        auto nextDue = now + kLongestPoll;
        // Read once per pass, so the poll list and the PONG handling below act on the same state.
        const bool frozen = frozen_;
        const bool reading = reading_ && !frozen;
        for (const auto& connection : connections) {
            if (connection->fd < 0) {
                continue;
            }
            // The test against the maximum starts the linger once; without it each pass would push
            // the deadline further away.
            if (connection->terminating && connection->closeBy == SteadyClock::time_point::max()) {
                connection->closeBy = now + kTerminateLinger;
            }
            if (connection->dropRequested || now >= connection->closeBy) {
                CloseConnection(connection);
                continue;
            }
            nextDue = std::min(nextDue, connection->closeBy);
            // With reading off, two kinds are still polled: clients yet to send CONNECT, and
            // terminating ones, whose close must be noticed.
            if (reading || (!frozen && (connection->awaitingConnect || connection->terminating))) {
                fds.push_back({connection->fd, POLLIN, 0});
                polled.push_back(connection);
            }
        }
        for (const auto& pong : pongs_) {
            // While frozen, an overdue PONG would make the timeout 0 on each pass and keep the
            // thread spinning.
            if (!frozen) {
                nextDue = std::min(nextDue, pong.due);
            }
        }

        ::poll(fds.data(), fds.size(), MillisUntil(nextDue, now));
        // Reading resets the counter; otherwise the descriptor would stay readable and poll would
        // never wait again.
        if (fds[0].revents & POLLIN) {
            std::uint64_t count = 0;
            [[maybe_unused]] ssize_t n = ::read(wakeFd_, &count, sizeof count);
        }
        if (fds[1].revents & POLLIN) {
            Accept();
        }
        for (std::size_t i = 0; i < polled.size(); ++i) {
            // Tests for any event, not just POLLIN, so that a hang-up or error also reaches recv
            // and closes the connection.
            if (fds[i + 2].revents != 0) {
                ReadFrom(polled[i]);
            }
        }
        if (frozen) {
            continue;  // the PONGs wait for the thaw
        }
        // The time is taken again because waiting and reading have moved it on. With PONGs due at
        // 10, 50 and 20 and the clock at 30, those for 10 and 20 go out and 50 stays.
        const auto after = SteadyClock::now();
        std::vector<DelayedPong> due;
        auto firstLater =
            std::partition(pongs_.begin(), pongs_.end(), [&](const auto& p) { return p.due <= after; });
        std::move(pongs_.begin(), firstLater, std::back_inserter(due));
        pongs_.erase(pongs_.begin(), firstLater);
        for (auto& pong : due) {
            if (auto connection = pong.connection.lock()) {
                WriteAll(*connection, pong.frame);
            }
        }
    }
}

void GameServerPeer::Accept() {
    // Bounds the work of one pass; clients still pending make the next poll return at once.
    for (int i = 0; i < 16; ++i) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            return;
        }
        // Sends small frames immediately instead of holding them back to be merged.
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        int id = 0;
        {
            // The id, the connection and its record are made under one lock, so Record() finds an
            // entry for each id. With two records present the new id is 3, at index 2.
            std::lock_guard lock(mutex_);
            id = static_cast<int>(seen_.size()) + 1;
            connections_.push_back(std::make_shared<Connection>(fd, id));
            seen_.push_back(ConnectionSeen{});
            seen_.back().id = id;
        }
        changed_.notify_all();
        Report("connection " + std::to_string(id) + ": opened");
    }
}

// The first call closes and records; later ones return at the fd check, so "closed" is reported
// once. The write lock is released before Record() and Report() take mutex_.
void GameServerPeer::CloseConnection(const std::shared_ptr<Connection>& connection) {
    {
        std::lock_guard lock(connection->writeMutex);
        if (connection->fd < 0) {
            return;
        }
        ::close(connection->fd);
        connection->fd = -1;
        connection->shut = true;
    }
    Record(connection->id, [](ConnectionSeen& seen) { seen.closed = true; });
    Report("connection " + std::to_string(connection->id) + ": closed");
}

void GameServerPeer::ReadFrom(const std::shared_ptr<Connection>& connection) {
    auto& in = connection->in;
    const std::size_t before = in.size();
    // Makes room for a full chunk behind any partial frame left from the last read, then shrinks
    // to what really came.
    in.resize(before + kReadChunk);
    const ssize_t n = ::recv(connection->fd, in.data() + before, kReadChunk, 0);
    in.resize(before + (n > 0 ? static_cast<std::size_t>(n) : 0));
    // Zero means the client closed its side. The three excepted errors only mean nothing could be
    // read now, and the next poll tries again.
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        CloseConnection(connection);
        return;
    }
    std::size_t at = 0;
    // The second test ends the loop when handling a frame has closed the connection, so frames
    // behind it are not processed.
    while (in.size() - at >= 4 && connection->fd >= 0) {
        WireCursor cursor(std::span<const std::uint8_t>(in).subspan(at));
        const std::uint32_t length = cursor.u32();
        // The length counts the kind byte, so 0 is impossible and would wrap in the subtraction
        // below. Checking the upper limit before waiting keeps a huge claim from filling the
        // buffer.
        if (length == 0 || length > kMaxFrameLength) {
            Record(connection->id, [length](ConnectionSeen& seen) {
                seen.protocolError = "frame length " + std::to_string(length);
            });
            CloseConnection(connection);
            return;
        }
        if (cursor.left() < length) {
            // The frame is incomplete; at still points to its length, so the next read parses it
            // from the start.
            break;
        }
        const std::uint8_t frameKind = cursor.u8();
        // A view into the receive buffer, which stays unchanged until the loop ends; whatever
        // HandleFrame() keeps must be copied.
        const auto body = cursor.take(length - 1);
        HandleFrame(connection, frameKind, body);
        // A PING with a four-byte body has length 5, so at moves on by 9.
        at += 4 + length;
    }
    in.erase(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(at));
}

void GameServerPeer::HandleFrame(const std::shared_ptr<Connection>& connection, std::uint8_t frameKind,
                                 std::span<const std::uint8_t> body) {
    const int id = connection->id;
    // Recorded before any decision, so ignored and unknown frames show up in frames too.
    Record(id, [&](ConnectionSeen& seen) {
        seen.frames.push_back(FrameSeen{frameKind, Bytes(body.begin(), body.end())});
    });
    if (connection->awaitingConnect) {
        if (frameKind == kind::kConnect) {
            // Cleared whatever the verdict, so a second CONNECT is recorded but never admitted.
            connection->awaitingConnect = false;
            Admit(connection, body);
        }
        return;
    }
    switch (frameKind) {
        case kind::kMessage: {
            MessageSeen message = DecodeMessage(body);
            Report("connection " + std::to_string(id) + ": message " + Hex(message.type) + " length " +
                   std::to_string(body.size()));
            Responder responder;
            {
                std::lock_guard lock(mutex_);
                responder = responder_;
            }
            // Stays empty without a responder: the message is then recorded and gets no reply.
            ScriptAnswer answer;
            if (responder) {
                answer = responder(message);
            }
            // All replies go into one write, so a frame sent by a test thread cannot land between
            // them.
            Bytes out;
            for (const Bytes& reply : answer.messages) {
                const Bytes frame = Frame(kind::kMessage, reply);
                out.insert(out.end(), frame.begin(), frame.end());
            }
            if (!out.empty()) {
                WriteAll(*connection, out);
            }
            // Seen once answered: whoever waits for the message finds its answer already on its way.
            Record(id, [&](ConnectionSeen& seen) { seen.messages.push_back(std::move(message)); });
            if (answer.drop) {
                CloseConnection(connection);
            }
            return;
        }
        case kind::kPing: {
            // A PING of another size gets no PONG; it is visible only in frames.
            if (body.size() != 4) {
                return;
            }
            std::chrono::milliseconds delay{0};
            {
                std::lock_guard lock(mutex_);
                delay = pongDelay_;
            }
            Bytes pong = Frame(kind::kPong, body);
            if (delay.count() > 0) {
                // Only the peer thread touches pongs_, so no lock is needed.
                pongs_.push_back(DelayedPong{SteadyClock::now() + delay, connection, std::move(pong)});
            } else {
                WriteAll(*connection, pong);
            }
            return;
        }
        case kind::kPong: {
            WireCursor cursor(body);
            const std::uint32_t token = cursor.u32();
            // A body under four bytes yields no token.
            if (!cursor.failed()) {
                Record(id, [token](ConnectionSeen& seen) { seen.pongTokens.push_back(token); });
            }
            return;
        }
        default:
            return;
    }
}

// Works out the verdict and the reply bytes first, then reports, records, starts the session,
// writes and closes, in that order. The verdict is thus visible to tests before the client can
// react to the reply.
void GameServerPeer::Admit(const std::shared_ptr<Connection>& connection,
                           std::span<const std::uint8_t> body) {
    const ConnectSeen connect = DecodeConnect(body);
    AdmissionPlan plan;
    SessionStart sessionStart;
    {
        std::lock_guard lock(mutex_);
        plan = plan_;
        sessionStart = sessionStart_;
    }
    std::string verdict;
    Bytes out;
    bool close = false;
    // Checked before the plan, so a malformed CONNECT is rejected whatever the test has set.
    if (!connect.wellFormed || !connect.guidMatches || !connect.connectDataComplete) {
        verdict = !connect.guidMatches ? "rejected: bad guid" : "rejected: bad connect data";
        WireBytes reply;
        reply.i32(1);
        out = Frame(kind::kReply, reply.bytes());
    } else {
        switch (plan.admission) {
            case Admission::Reply: {
                WireBytes reply;
                reply.i32(0).raw(plan.replyData ? *plan.replyData : ConnectReply(plan.reply));
                out = Frame(kind::kReply, reply.bytes());
                // Appended to the same buffer as the REPLY, whatever status that carries.
                for (const auto& message : plan.greeting) {
                    const Bytes frame = Frame(kind::kMessage, message);
                    out.insert(out.end(), frame.begin(), frame.end());
                }
                // A custom replyData is not inspected and counts as refused, so the session start
                // callback does not run for it.
                const bool accepted = !plan.replyData && plan.reply.status == 0 && plan.reply.result == 0;
                verdict = accepted ? "accepted" : "refused";
                break;
            }
            case Admission::RejectTransport: {
                WireBytes reply;
                reply.i32(1).raw(plan.rejectData);
                out = Frame(kind::kReply, reply.bytes());
                verdict = "rejected";
                break;
            }
            case Admission::DropBeforeReply:
                verdict = "dropped";
                close = true;
                break;
            // The connection stays open, and since awaitingConnect is already false, later
            // messages still reach the responder.
            case Admission::Silent:
                verdict = "silent";
                break;
        }
    }
    // The digest is a secret: only its length is ever reported.
    Report("connection " + std::to_string(connection->id) + ": connect customer " +
           std::to_string(connect.customer) + " player " + std::to_string(connect.player) + " server " +
           std::to_string(connect.server) + " version " + std::to_string(connect.versionMajor) + "." +
           std::to_string(connect.versionMinor) + " digest of " + std::to_string(connect.digest.size()) +
           " characters: " + verdict);
    Record(connection->id, [&](ConnectionSeen& seen) {
        seen.connectReceived = true;
        seen.connect = connect;
        seen.verdict = verdict;
    });
    // Before the reply: the client's first message finds the session begun.
    if (verdict == "accepted" && sessionStart) {
        sessionStart();
    }
    if (!out.empty()) {
        WriteAll(*connection, out);
    }
    if (close) {
        CloseConnection(connection);
    }
}

// Tries each port of the range once, wrapping at the end. The double remainder keeps a negative
// seed in range: -1 gives start 1000, so port 3000 is tried first and 2000 next. The returned peer
// already holds its port, so no other program can take it in between.
std::unique_ptr<GameServerPeer> StartOnGamePort(int seed) {
    constexpr int kFirst = 2000;
    constexpr int kCount = 1001;
    const int start = ((seed % kCount) + kCount) % kCount;
    for (int i = 0; i < kCount; ++i) {
        PeerOptions options;
        options.port = static_cast<std::uint16_t>(kFirst + (start + i) % kCount);
        auto peer = std::make_unique<GameServerPeer>(options);
        if (peer->Start()) {
            return peer;
        }
    }
    return nullptr;
}

}  // namespace peers
