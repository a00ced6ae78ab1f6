/*
 * Runs one client connection to a game server over TCP, with framed messages, on a worker thread
 * of its own. Callers validate and queue requests in a mutex-guarded Shared block and wake the
 * worker through an eventfd; the worker resolves, connects, sends the CONNECT frame, then loops
 * over queues, timers and the socket. Results come back through the handler, called on the
 * worker's thread. Initialize() comes first, then Connect(), and Send() is accepted once the
 * server's reply has moved the phase to Connected. Close() joins the worker, after which
 * Initialize() may be called again.
 */
#include "platform/net/GameTransport.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/base/ByteReader.h"
#include "platform/base/ByteWriter.h"
#include "platform/base/Clock.h"
#include "platform/base/UniqueFd.h"
#include "platform/net/TransportFrame.h"

namespace platform {
namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr std::size_t kMaxHostLength = 255;
// GUID plus session flags ahead of the user connect data.
constexpr std::size_t kConnectHeaderBytes = 20;
// User data shares the CONNECT frame's body with the fixed header, so its limit is the body limit
// less those 20 bytes. Connect() enforces this, and QueueConnectFrame() relies on it.
constexpr std::size_t kMaxUserData = kMaxFrameBody - kConnectHeaderBytes;
// Bytes packed for one round of writing; urgent messages queued later still
// overtake everything beyond it.
constexpr std::size_t kOutBatchBytes = 64 * 1024;
// Counts every address tried, including those of a family ConnectTo() turns down.
constexpr int kMaxAddresses = 8;
// Reads per turn of the loop, so that queued sends and cancels are seen
// while the server streams.
constexpr int kReadsPerTurn = 16;
// The throughput window must be longer than zero, because Tick() divides by its measured length.
constexpr std::chrono::milliseconds kStatsPeriod{1000};
// A PING unanswered this long, while other frames still arrive, is written
// off and the next one sent.
constexpr std::chrono::milliseconds kPingGiveUp{30000};
// Nothing at all arriving this long while a PING is outstanding is a lost
// connection: a frozen or silent server.
constexpr std::chrono::milliseconds kSilenceLimit{45000};
// Upper limit for a single poll. A longer wait is made of several, and the time is read again
// between them.
constexpr std::chrono::milliseconds kLongestPoll{1000};

// The transport's time: platform::clock()'s performance counter, so that a
// test's manual clock moves PINGs and time-outs (the waits themselves are real).
SteadyClock::time_point Now() {
    platform::Clock& source = platform::clock();
    const std::int64_t counter = source.PerformanceCounter();
    const std::int64_t frequency = source.PerformanceFrequency();
    // Whole seconds and the remainder are converted apart, because counter * 1'000'000'000 would
    // soon overflow 64 bits. At a frequency of 10,000,000 a counter of 25,000,000 gives 2 s and a
    // rest of 5,000,000, which is 500,000,000 ns.
    const std::int64_t seconds = counter / frequency;
    const std::int64_t rest = counter % frequency;
    const auto nanos =
        std::chrono::seconds(seconds) + std::chrono::nanoseconds(rest * 1'000'000'000 / frequency);
    return SteadyClock::time_point(std::chrono::duration_cast<SteadyClock::duration>(nanos));
}

int MillisUntil(SteadyClock::time_point when, SteadyClock::time_point now) {
    if (when <= now) {
        return 0;
    }
    // The cast cuts off the fraction, so one is added to keep poll from waking just before the
    // time and spinning with a zero timeout. 2.4 ms becomes 3, and 5 s is cut to kLongestPoll.
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when - now).count() + 1;
    return static_cast<int>(std::min<std::int64_t>(ms, kLongestPoll.count()));
}

// A temporary resolver failure (EAI_AGAIN) counts as a bad host address too, so the caller cannot
// tell it from a name that does not exist.
TransportResult ResolverResult(int gaiError) {
    switch (gaiError) {
        case EAI_NONAME:
        case EAI_NODATA:
        case EAI_ADDRFAMILY:
        case EAI_AGAIN:
        case EAI_FAIL:
            return TransportResult::InvalidHostAddress;
        default:
            return TransportResult::GenericFailure;
    }
}

// Establish() ranks these results: NoConnection from any address hides the other kinds, so the
// default case decides what the caller mostly sees.
TransportResult ConnectErrnoResult(int error) {
    switch (error) {
        case EADDRNOTAVAIL:
            return TransportResult::InvalidDeviceAddress;
        case EAFNOSUPPORT:
        case EPROTONOSUPPORT:
            return TransportResult::InvalidInterface;
        default:
            // Refused, timed out, unreachable: the server is not there.
            return TransportResult::NoConnection;
    }
}

}  // namespace

// The switch has no default, which lets a compiler warn when an enumerator is added without a
// name. A value outside the enum falls through to "unknown".
const char* TransportResultName(TransportResult result) {
    switch (result) {
        case TransportResult::Success:
            return "success";
        case TransportResult::ConnectionLost:
            return "connection lost";
        case TransportResult::HostRejectedConnection:
            return "host rejected the connection";
        case TransportResult::NoConnection:
            return "no connection";
        case TransportResult::InvalidHostAddress:
            return "invalid host address";
        case TransportResult::InvalidDeviceAddress:
            return "invalid device address";
        case TransportResult::InvalidInterface:
            return "invalid interface";
        case TransportResult::GenericFailure:
            return "generic failure";
        case TransportResult::HostTerminatedSession:
            return "host terminated the session";
        case TransportResult::UserCancel:
            return "cancelled";
        case TransportResult::InvalidParam:
            return "invalid parameter";
        case TransportResult::Uninitialized:
            return "not initialised";
        case TransportResult::AlreadyInitialized:
            return "already initialised";
        case TransportResult::AlreadyConnected:
            return "already connected";
    }
    return "unknown";
}

// Connect() sets Connecting, Accept() Connected, Finish() Ended, and Initialize() and Close()
// Idle. A new Connect() is allowed from Idle and Ended.
enum class Phase { Idle, Connecting, Connected, Ended };

// State that the caller's threads and the worker share. Everything without
// its own atomic is guarded by the mutex.
struct GameTransport::Shared {
    // The frame is complete, length and kind included, so the worker only copies bytes. The handle
    // and context return in the message's SendComplete event.
    struct Outgoing {
        std::vector<std::uint8_t> frame;
        std::uint32_t handle = 0;
        std::uint64_t context = 0;
    };

    explicit Shared(TransportSettings s) : settings(std::move(s)) {}

    // One eventfd write per batch of requests; the worker clears the flag
    // before it looks at the queues again.
    void Wake() {
        // Only the caller that turns the flag from false to true writes. The request must be
        // queued, or its flag set, before this call, since a caller that finds the flag already
        // true relies on the worker still having to look.
        if (!wakePending.exchange(true)) {
            const std::uint64_t one = 1;
            [[maybe_unused]] ssize_t written = ::write(wake.get(), &one, sizeof one);
        }
    }

    std::uint32_t NewHandle() {
        // Zero is never given out: after 0xFFFFFFFF the counter wraps to 0 and is stepped on to 1.
        // Callers hold the mutex, as nextHandle is a plain integer.
        if (++nextHandle == 0) {
            ++nextHandle;
        }
        return nextHandle;
    }

    void ResetStatistics() {
        // Connect() calls this after the old worker is joined and before the new one starts, so no
        // worker is updating the values meanwhile.
        for (auto* value : {&rttMs, &throughputBps, &peakBps, &retried, &dropped, &roundTrips}) {
            value->store(0);
        }
        messagesSent = 0;
        messagesReceived = 0;
    }

    const TransportSettings settings;
    std::mutex mutex;
    // Called by the worker without the lock. That works because it is set before a worker can
    // start and taken away by Close() only after the join.
    Handler handler;
    bool initialised = false;
    Phase phase = Phase::Idle;
    // A request, not a state: whoever acts on it clears it in the same locked step, so one
    // CancelAll() takes effect once.
    bool cancelRequested = false;
    std::deque<Outgoing> urgent;
    std::deque<Outgoing> normal;
    std::uint32_t nextHandle = 0;

    UniqueFd wake;
    std::atomic<bool> wakePending{false};
    // Unlike a cancel, this is not consumed when seen. It stays true until Close() has joined the
    // worker, so every loop that tests it gets out.
    std::atomic<bool> stop{false};
    std::atomic<std::thread::id> workerId{};

    // Written by the worker, read by GetConnectionInfo().
    std::atomic<std::uint32_t> rttMs{0};
    std::atomic<std::uint32_t> throughputBps{0};
    std::atomic<std::uint32_t> peakBps{0};
    std::atomic<std::uint32_t> retried{0};
    std::atomic<std::uint32_t> dropped{0};
    std::atomic<std::uint32_t> roundTrips{0};
    std::atomic<std::uint64_t> messagesSent{0};
    std::atomic<std::uint64_t> messagesReceived{0};
};

// Owns the socket of one connect, from resolving the host to the end of the
// session. Runs on its own thread; calls the handler for every event.
class GameTransport::Worker {
public:
    // The deadline starts here, on the thread that called Connect(). Resolving the name, trying
    // all the addresses and waiting for the server's reply share this one time limit.
    Worker(Shared& shared, ConnectRequest request, std::uint32_t connectHandle)
        : shared_(shared),
          request_(std::move(request)),
          connectHandle_(connectHandle),
          deadline_(Now() + shared.settings.connectTimeout) {}

    void Run() {
        // Set before anything can call the handler, so Connect() and Close() called from inside an
        // event are recognised and refused.
        shared_.workerId = std::this_thread::get_id();
        const TransportResult established = Establish();
        if (established != TransportResult::Success) {
            // No session was established, so connected_ is still false and Finish() reports this
            // result as the outcome of the connect.
            end_ = End{established, {}, false};
            Finish();
            return;
        }
        QueueConnectFrame();
        RunSession();
        Finish();
    }

private:
    using Outgoing = Shared::Outgoing;

    struct End {
        TransportResult result = TransportResult::GenericFailure;
        std::vector<std::uint8_t> data;  // reply or terminate data
        bool stopped = false;            // Close(): no terminate event
    };

    struct Written {
        std::size_t end = 0;  // offset in out_ after the message's last byte
        std::uint32_t handle = 0;
        std::uint64_t context = 0;
    };

    // --- connecting -----------------------------------------------------

    TransportResult Establish() {
        const std::uint16_t port =
            shared_.settings.portMap ? shared_.settings.portMap(request_.port) : request_.port;
        // The port map may answer 0 for a port, which ends the connect as a bad parameter before
        // any name lookup.
        if (port == 0) {
            return TransportResult::InvalidParam;
        }
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_protocol = IPPROTO_TCP;
        addrinfo* found = nullptr;
        // No service name is passed, so the addresses come back without a port and ConnectTo()
        // fills it in. The lookup blocks: a cancel or stop made meanwhile is seen at the first
        // Interrupted() below.
        const int rc = ::getaddrinfo(request_.host.c_str(), nullptr, &hints, &found);
        std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> list(found, &::freeaddrinfo);
        if (rc != 0) {
            return ResolverResult(rc);
        }
        // One address that could be tried but did not answer outweighs the other failures. If an
        // IPv6 address gives InvalidInterface and an IPv4 address is refused, the result is
        // NoConnection.
        bool refused = false;
        TransportResult other = TransportResult::NoConnection;
        int tried = 0;
        for (const addrinfo* at = list.get(); at != nullptr && tried < kMaxAddresses;
             at = at->ai_next, ++tried) {
            if (Interrupted()) {
                return TransportResult::UserCancel;
            }
            const TransportResult result = ConnectTo(*at, port);
            // A cancel ends the whole search. Going on to the next address would lose it, because
            // Interrupted() has already consumed the request.
            if (result == TransportResult::Success || result == TransportResult::UserCancel) {
                return result;
            }
            if (result == TransportResult::NoConnection) {
                refused = true;
            } else {
                other = result;
            }
        }
        return refused ? TransportResult::NoConnection : other;
    }

    TransportResult ConnectTo(const addrinfo& address, std::uint16_t port) {
        // The address is copied into a local structure so the port can be set without touching the
        // resolver's list. memcpy avoids any assumption about the alignment of ai_addr.
        sockaddr_storage storage{};
        socklen_t length = 0;
        if (address.ai_family == AF_INET && address.ai_addrlen >= sizeof(sockaddr_in)) {
            sockaddr_in in{};
            std::memcpy(&in, address.ai_addr, sizeof in);
            in.sin_port = htons(port);
            std::memcpy(&storage, &in, sizeof in);
            length = sizeof in;
        } else if (address.ai_family == AF_INET6 && address.ai_addrlen >= sizeof(sockaddr_in6)) {
            sockaddr_in6 in6{};
            std::memcpy(&in6, address.ai_addr, sizeof in6);
            in6.sin6_port = htons(port);
            std::memcpy(&storage, &in6, sizeof in6);
            length = sizeof in6;
        } else {
            return TransportResult::InvalidInterface;
        }

        // Non-blocking, so that connect returns at once and the wait can also watch the wake
        // descriptor. Until it is moved into socket_, each early return closes it.
        UniqueFd fd(::socket(address.ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP));
        if (!fd.valid()) {
            return errno == EAFNOSUPPORT || errno == EPROTONOSUPPORT ? TransportResult::InvalidInterface
                                                                     : TransportResult::GenericFailure;
        }
        // Set before connect, because TCP settles its window scaling during the handshake. A size
        // of 0 or less keeps the system's defaults, and a refusal by the kernel is not treated as
        // an error.
        if (const int bytes = shared_.settings.socketBufferBytes; bytes > 0) {
            ::setsockopt(fd.get(), SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes);
            ::setsockopt(fd.get(), SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
        }
        if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&storage), length) != 0) {
            if (errno != EINPROGRESS) {
                return ConnectErrnoResult(errno);
            }
            const TransportResult waited = WaitWritable(fd.get());
            if (waited != TransportResult::Success) {
                return waited;
            }
            // Success from WaitWritable() only means that the attempt is over. SO_ERROR tells
            // whether it worked, with 0 for connected.
            int error = 0;
            socklen_t errorLength = sizeof error;
            if (::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &error, &errorLength) != 0) {
                return TransportResult::GenericFailure;
            }
            if (error != 0) {
                return ConnectErrnoResult(error);
            }
        }
        // Game messages are small and interactive.
        const int one = 1;
        ::setsockopt(fd.get(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        socket_ = std::move(fd);
        return TransportResult::Success;
    }

    // Waits for the connect attempt to finish, the shared deadline to pass, or a cancel or stop.
    // Once the deadline has passed, each further address that has to wait fails here without
    // polling.
    TransportResult WaitWritable(int fd) {
        for (;;) {
            const auto now = Now();
            if (now >= deadline_) {
                return TransportResult::NoConnection;
            }
            // Rebuilt on each turn with revents at 0, so after EINTR the tests below see no events
            // and the loop just checks the time again.
            pollfd fds[2] = {{shared_.wake.get(), POLLIN, 0}, {fd, POLLOUT, 0}};
            const int n = ::poll(fds, 2, MillisUntil(deadline_, now));
            if (n < 0 && errno != EINTR) {
                return TransportResult::GenericFailure;
            }
            if (fds[0].revents & POLLIN) {
                DrainWake();
            }
            if (Interrupted()) {
                return TransportResult::UserCancel;
            }
            // Any event counts, not only POLLOUT, since a failed attempt may show as POLLERR or
            // POLLHUP. The caller reads the actual error.
            if (fds[1].revents != 0) {
                return TransportResult::Success;
            }
        }
    }

    // Stop requested, or a cancel (which it consumes).
    bool Interrupted() {
        // Tested ahead of the cancel and without the lock, as stop is atomic.
        if (shared_.stop) {
            return true;
        }
        std::lock_guard lock(shared_.mutex);
        return std::exchange(shared_.cancelRequested, false);
    }

    // The fields ahead of the user data must add up to kConnectHeaderBytes: 4 + 2 + 2, then data4,
    // then 4 for the flags, which leaves 8 bytes for data4. Their order is the wire format.
    void QueueConnectFrame() {
        ByteWriter body;
        body.u32(request_.application.data1);
        body.u16(request_.application.data2);
        body.u16(request_.application.data3);
        body.bytes(request_.application.data4.data(), request_.application.data4.size());
        body.u32(request_.sessionFlags);
        body.bytes(request_.userData);
        // Connect() checked the size.
        QueueControl(FrameKind::Connect, body.buffer());
    }

    // Our own frames go out ahead of any message not yet packed.
    void QueueControl(FrameKind kind, std::span<const std::uint8_t> body) {
        // Frames wait here until Refill() starts a new batch. A batch already being written is
        // finished first, so frames never mix on the stream.
        control_.emplace_back();
        [[maybe_unused]] const bool framed = AppendFrame(control_.back(), kind, body);
    }

    // --- the session loop -----------------------------------------------

    void RunSession() {
        // Every way out goes through end_, which Finish() reads afterwards. Each turn takes
        // requests, runs the timers, writes, waits, then reads.
        while (!end_) {
            if (shared_.stop) {
                // Marked as stopped, so Finish() reports failed sends as cancelled and leaves out
                // the terminate event.
                end_ = End{TransportResult::UserCancel, {}, true};
                break;
            }
            TakeQueued();
            const auto now = Now();
            // Before writing, so a PING it queues goes out now.
            Tick(now);
            if (end_) {
                break;
            }
            // Writing is tried before polling, so a fresh message does not wait for a poll round.
            // False means that WriteSome() has already set end_.
            if (Refill() && !WriteSome()) {
                break;
            }
            // POLLOUT is asked for only while bytes are left over. An idle socket is nearly always
            // writable, and poll would otherwise return at once every time.
            const short socketEvents = static_cast<short>(POLLIN | (Pending() ? POLLOUT : 0));
            pollfd fds[2] = {{shared_.wake.get(), POLLIN, 0}, {socket_.get(), socketEvents, 0}};
            const int n = ::poll(fds, 2, NextTimeout(now));
            if (n < 0 && errno != EINTR) {
                end_ = End{TransportResult::GenericFailure, {}, false};
                break;
            }
            if (fds[0].revents & POLLIN) {
                DrainWake();
            }
            // Hang-ups and errors also go to the read path: recv hands over what is still buffered
            // and then reports the end of the stream or the error.
            if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
                ReadSome();
            }
            if (!end_ && (fds[1].revents & POLLOUT)) {
                WriteSome();
            }
        }
    }

    void DrainWake() {
        std::uint64_t count = 0;
        // The read comes before the flag is cleared. The other way round, a Wake() between the two
        // could have its write swallowed here while the flag stayed true, and later calls would
        // never write again.
        [[maybe_unused]] ssize_t n = ::read(shared_.wake.get(), &count, sizeof count);
        shared_.wakePending = false;
    }

    // Moves what the callers queued into the worker's own queues; acts on a cancel.
    void TakeQueued() {
        bool cancel = false;
        {
            // The lock covers only the moves. The events that a cancel produces are delivered
            // after it is released, so the handler may call Send() or CancelAll() without
            // deadlock.
            std::lock_guard lock(shared_.mutex);
            cancel = std::exchange(shared_.cancelRequested, false);
            MoveAll(shared_.urgent, urgent_);
            MoveAll(shared_.normal, normal_);
        }
        if (!cancel) {
            return;
        }
        // Fails what is queued but not yet packed. Messages already in out_ may be partly on the
        // wire, so they are still written and complete as usual.
        FailQueued(TransportResult::UserCancel);
        // During the handshake the cancel ends the connect. Once connected, the session goes on
        // with empty queues.
        if (!connected_) {
            end_ = End{TransportResult::UserCancel, {}, false};
        }
    }

    static void MoveAll(std::deque<Outgoing>& from, std::deque<Outgoing>& to) {
        // The swap keeps the time under the lock short whatever the queue's length. When older
        // items remain, the new ones go behind them, so order within a priority is kept.
        if (to.empty()) {
            to.swap(from);
            return;
        }
        for (auto& item : from) {
            to.push_back(std::move(item));
        }
        from.clear();
    }

    bool Pending() const { return outPos_ < out_.size(); }

    // Packs a new batch once the last one is written: our own frames, then
    // urgent messages, then normal ones. True when there is something to write.
    bool Refill() {
        // A batch is never extended once started, because the offsets in written_ refer to the
        // present contents of out_. When it is wholly written, written_ is empty as well and out_
        // can be cleared.
        if (Pending()) {
            return true;
        }
        out_.clear();
        outPos_ = 0;
        for (auto& frame : control_) {
            out_.insert(out_.end(), frame.begin(), frame.end());
        }
        control_.clear();
        if (connected_) {
            // Urgent messages take the batch's room first. If they fill it, normal ones wait for a
            // later batch.
            Pack(urgent_);
            Pack(normal_);
        }
        return Pending();
    }

    void Pack(std::deque<Outgoing>& queue) {
        // The size is tested before each message, so a batch may pass the limit by less than one
        // frame: at 65,535 bytes one more is still added.
        while (!queue.empty() && out_.size() < kOutBatchBytes) {
            Outgoing& next = queue.front();
            out_.insert(out_.end(), next.frame.begin(), next.frame.end());
            // The end offset is taken after the copy, so it marks the byte just past this message.
            // Control frames get no entry, but their bytes are counted in the offsets.
            written_.push_back(Written{out_.size(), next.handle, next.context});
            queue.pop_front();
        }
    }

    // Writes until the socket is full or nothing is left. False when the connection ended.
    bool WriteSome() {
        while (Pending()) {
            // MSG_NOSIGNAL makes a closed peer show up as an error return here. Without it,
            // SIGPIPE would by default end the process.
            const ssize_t n =
                ::send(socket_.get(), out_.data() + outPos_, out_.size() - outPos_, MSG_NOSIGNAL);
            if (n > 0) {
                outPos_ += static_cast<std::size_t>(n);
                windowBytes_ += static_cast<std::uint64_t>(n);
                CompleteWritten();
                // Starts the next batch in the same call, so the loop goes on until the socket is
                // full or the queues are empty.
                if (!Pending()) {
                    Refill();
                }
                continue;
            }
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                // The socket's buffer is full. outPos_ keeps the place, and RunSession() polls for
                // POLLOUT.
                return true;
            }
            end_ =
                End{connected_ ? TransportResult::ConnectionLost : TransportResult::NoConnection, {}, false};
            return false;
        }
        return true;
    }

    void CompleteWritten() {
        // A message completes once its last byte has been given to the socket, which does not mean
        // that the server has received it. With messages ending at 100 and 150, an outPos_ of 120
        // completes the first only.
        while (!written_.empty() && written_.front().end <= outPos_) {
            const Written done = written_.front();
            written_.pop_front();
            ++shared_.messagesSent;
            Deliver(TransportEventKind::SendComplete, TransportResult::Success, done.handle, done.context,
                    {});
        }
    }

    void ReadSome() {
        for (int i = 0; i < kReadsPerTurn && !end_ && !shared_.stop; ++i) {
            const auto space = in_.Space();
            const ssize_t n = ::recv(socket_.get(), space.data(), space.size(), 0);
            if (n > 0) {
                // Any bytes count as a sign of life, even part of a frame, and they hold off the
                // silence limit.
                lastArrival_ = Now();
                in_.Commit(static_cast<std::size_t>(n));
                ProcessFrames();
                // Runs even if a frame has just ended the session, so Receive events already
                // delivered get their ReceiveEnd before the terminate event.
                EndOfRead();
                // A read that did not fill the space has most likely emptied the socket. Returning
                // saves a recv that would fail with EAGAIN, and poll reports anything that arrives
                // later.
                if (static_cast<std::size_t>(n) < space.size()) {
                    return;
                }
                continue;
            }
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                return;
            }
            // End of stream or a socket error: closed without TERMINATE.
            end_ =
                End{connected_ ? TransportResult::ConnectionLost : TransportResult::NoConnection, {}, false};
            return;
        }
    }

    void ProcessFrames() {
        Frame frame;
        // The handler runs inside this loop, so stop is tested before each frame. After Close()
        // has asked for the end, frames still buffered are not delivered.
        while (!end_ && !shared_.stop) {
            const auto status = in_.Next(frame);
            if (status == FrameAssembler::Status::NeedMore) {
                return;
            }
            if (status == FrameAssembler::Status::Invalid) {
                // A length outside 1 to 8192: the stream cannot be trusted past it.
                end_ = End{TransportResult::GenericFailure, {}, false};
                return;
            }
            HandleFrame(frame);
        }
    }

    // One counter update and one ReceiveEnd for all the messages of a read.
    void EndOfRead() {
        // Reads that brought only control frames or part of a message give no ReceiveEnd.
        if (receivedInRead_ == 0) {
            return;
        }
        shared_.messagesReceived.fetch_add(std::exchange(receivedInRead_, 0), std::memory_order_relaxed);
        Deliver(TransportEventKind::ReceiveEnd, TransportResult::Success, 0, 0, {});
    }

    void HandleFrame(const Frame& frame) {
        // The kind is a raw number from the wire. A value that matches no enumerator passes
        // through the switch and is counted as dropped, and the session goes on.
        switch (static_cast<FrameKind>(frame.kind)) {
            case FrameKind::Reply:
                // Only the first successful reply counts. A second one must not run Accept() again
                // and repeat the connect events.
                if (connected_) {
                    DropFrame();
                } else {
                    HandleReply(frame.body);
                }
                return;
            case FrameKind::Message:
                if (!connected_) {
                    DropFrame();
                    return;
                }
                ++receivedInRead_;
                Deliver(TransportEventKind::Receive, TransportResult::Success, 0, 0, frame.body);
                return;
            case FrameKind::Terminate:
                // Before the reply there is no session to terminate, so this becomes a failed
                // connect and the frame's data is not passed on.
                if (connected_) {
                    // The body is copied, because the event is delivered later, from Finish().
                    end_ = End{TransportResult::HostTerminatedSession,
                               {frame.body.begin(), frame.body.end()},
                               false};
                } else {
                    end_ = End{TransportResult::NoConnection, {}, false};
                }
                return;
            case FrameKind::Ping:
                // The body is echoed back unchanged as the PONG, so only the expected four bytes
                // are accepted. PINGs are answered before the connect is accepted too.
                if (frame.body.size() != 4) {
                    DropFrame();
                    return;
                }
                QueueControl(FrameKind::Pong, frame.body);
                return;
            case FrameKind::Pong:
                HandlePong(frame.body);
                return;
            case FrameKind::Connect:
                break;
        }
        DropFrame();
    }

    // The same counter also takes sends that were given up, so packetsDropped covers both
    // directions.
    void DropFrame() { ++shared_.dropped; }

    void HandleReply(std::span<const std::uint8_t> body) {
        ByteReader reader(body);
        const std::int32_t result = reader.i32();
        // Fewer than four bytes cannot hold the result. This test must stay ahead of subspan(4),
        // which requires at least that many.
        if (!reader.ok()) {
            end_ = End{TransportResult::GenericFailure, {}, false};
            return;
        }
        const auto data = body.subspan(4);
        if (result == 0) {
            Accept(data);
            return;
        }
        // 0 was handled above, 1 is the host's refusal, and any other value is a generic failure.
        // In each case the bytes after the number go to the handler with ConnectComplete.
        const TransportResult refusal =
            result == 1 ? TransportResult::HostRejectedConnection : TransportResult::GenericFailure;
        end_ = End{refusal, {data.begin(), data.end()}, false};
    }

    void Accept(std::span<const std::uint8_t> reply) {
        {
            // The phase changes before the events below, so the handler can already call Send()
            // from within ConnectComplete.
            std::lock_guard lock(shared_.mutex);
            shared_.phase = Phase::Connected;
        }
        connected_ = true;
        const auto now = Now();
        // Makes the first PING due at the next Tick(), which gives an early latency figure instead
        // of waiting a whole interval.
        nextPing_ = now;
        windowStart_ = now;
        lastArrival_ = now;
        // A connect gives two events with the same handle: the outcome with the server's data,
        // then the completion without data. Finish() keeps the same pair for a failed connect.
        Deliver(TransportEventKind::ConnectComplete, TransportResult::Success, connectHandle_, 0, reply);
        Deliver(TransportEventKind::AsyncOpComplete, TransportResult::Success, connectHandle_, 0, {});
    }

    void HandlePong(std::span<const std::uint8_t> body) {
        ByteReader reader(body);
        const std::uint32_t token = reader.u32();
        if (!reader.ok() || reader.remaining() != 0) {
            DropFrame();
            return;
        }
        // Ignored without counting it as dropped. The token tells a late PONG from the answer to
        // the latest PING, whose send time is the one in pingSent_.
        if (!connected_ || !pingOutstanding_ || token != pingToken_) {
            return;  // late answer to an older PING
        }
        pingOutstanding_ = false;
        const auto sample = std::chrono::duration_cast<std::chrono::milliseconds>(Now() - pingSent_);
        const auto sampleMs = static_cast<std::uint32_t>(std::min<std::int64_t>(sample.count(), UINT32_MAX));
        // Connect() resets the count, so 0 marks the session's first sample. Later samples weigh
        // one eighth: an estimate of 80 ms and a sample of 160 give (560 + 160) / 8 = 90. The 7ULL
        // makes the sum 64 bits wide.
        const std::uint32_t count = shared_.roundTrips.load();
        // Smoothed like TCP's round-trip estimate; the first sample stands alone.
        const std::uint32_t rtt =
            count == 0 ? sampleMs : static_cast<std::uint32_t>((7ULL * shared_.rttMs.load() + sampleMs) / 8);
        shared_.rttMs = rtt;
        shared_.roundTrips = count + 1;
    }

    // Since when nothing has arrived while a PING was outstanding.
    SteadyClock::time_point SilentSince() const { return std::max(outstandingSince_, lastArrival_); }

    // The written-off PING's time, once frames arrive but its PONG does not.
    SteadyClock::time_point GiveUpAt() const {
        // A PING sent at 10 s is written off at 40 s if anything arrived after it. If nothing did,
        // the answer is max(), so no second PING is sent and the silence limit decides.
        return lastArrival_ > pingSent_ ? pingSent_ + kPingGiveUp : SteadyClock::time_point::max();
    }

    // Connect deadline, the silence limit, PINGs and the throughput window.
    void Tick(SteadyClock::time_point now) {
        // Until the server accepts, only the connect deadline applies: no PINGs are sent and no
        // statistics are kept.
        if (!connected_) {
            if (now >= deadline_) {
                end_ = End{TransportResult::NoConnection, {}, false};
            }
            return;
        }
        // With a PING outstanding since 0 s and the last bytes at 20 s, the connection is lost at
        // 65 s. Silence without an outstanding PING is allowed, so an interval of 0 turns this
        // limit off along with the PINGs.
        if (pingOutstanding_ && now - SilentSince() >= kSilenceLimit) {
            end_ = End{TransportResult::ConnectionLost, {}, false};
            return;
        }
        const auto interval = shared_.settings.pingInterval;
        // One PING in flight at a time, so a slow PONG still gives a sample.
        const bool waiting = pingOutstanding_ && now < GiveUpAt();
        if (interval.count() > 0 && now >= nextPing_ && !waiting) {
            // A new token for each PING keeps a late answer to a written-off one from being
            // measured against the new send time.
            ++pingToken_;
            ByteWriter token;
            token.u32(pingToken_);
            QueueControl(FrameKind::Ping, token.buffer());
            if (!pingOutstanding_) {
                outstandingSince_ = now;  // a written-off PING's successor keeps the wait going
            }
            pingOutstanding_ = true;
            pingSent_ = now;
            // Counted from now and not from the old due time, so a delay does not cause a burst of
            // PINGs. When an answer takes longer than the interval, the next PING goes out soon
            // after it.
            nextPing_ = now + interval;
        }
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - windowStart_);
        if (elapsed >= kStatsPeriod) {
            // Outgoing bytes per second over the window's real length: 3,000,000 bytes in 1,500 ms
            // give 2,000,000. The test above makes the divisor at least 1000.
            const std::uint64_t bps = windowBytes_ * 1000 / static_cast<std::uint64_t>(elapsed.count());
            const auto clamped = static_cast<std::uint32_t>(std::min<std::uint64_t>(bps, UINT32_MAX));
            shared_.throughputBps = clamped;
            // Load and store are separate steps, which is enough because the worker alone updates
            // the peak during a session.
            shared_.peakBps = std::max(shared_.peakBps.load(), clamped);
            windowBytes_ = 0;
            windowStart_ = now;
            tcp_info info{};
            socklen_t length = sizeof info;
            if (::getsockopt(socket_.get(), IPPROTO_TCP, TCP_INFO, &info, &length) == 0) {
                // The kernel's total for this connection, so it replaces the old value and is not
                // added to it.
                shared_.retried = info.tcpi_total_retrans;
            }
        }
    }

    int NextTimeout(SteadyClock::time_point now) const {
        if (!connected_) {
            return MillisUntil(deadline_, now);
        }
        auto next = windowStart_ + kStatsPeriod;
        if (shared_.settings.pingInterval.count() > 0) {
            // While a PING is in flight the next one waits for GiveUpAt(), as in Tick(). Using
            // nextPing_ alone, once it was past, would give a zero timeout and a busy loop until
            // the PONG came.
            const auto pingAt = pingOutstanding_ ? std::max(nextPing_, GiveUpAt()) : nextPing_;
            next = std::min(next, pingAt);
        }
        if (pingOutstanding_) {
            // Must follow the same conditions as Tick(): a timer tested there but left out here
            // would fire late, at the next wake-up for another reason.
            next = std::min(next, SilentSince() + kSilenceLimit);
        }
        return MillisUntil(next, now);
    }

    // --- the end ----------------------------------------------------------

    void Finish() {
        {
            // The phase change and the last take from the queues share one lock. A Send() either
            // got in before and is failed below, or sees Ended and is refused, so no accepted
            // message is left without its SendComplete.
            std::lock_guard lock(shared_.mutex);
            shared_.phase = Phase::Ended;
            shared_.cancelRequested = false;
            MoveAll(shared_.urgent, urgent_);
            MoveAll(shared_.normal, normal_);
        }
        // Closed before any event goes out, so the connection is already gone when the handler
        // learns of the end.
        socket_.Reset();
        const End end = end_ ? std::move(*end_) : End{};
        // A connect that was never accepted still gets its two events, even when Close() stopped
        // it. No message can have been queued, since Send() requires the Connected phase.
        if (!connected_) {
            Deliver(TransportEventKind::ConnectComplete, end.result, connectHandle_, 0, end.data);
            Deliver(TransportEventKind::AsyncOpComplete, end.result, connectHandle_, 0, {});
            return;
        }
        const TransportResult sendResult =
            end.stopped ? TransportResult::UserCancel : TransportResult::ConnectionLost;
        // Messages packed but not wholly written go first, being older than those still queued.
        // Some of their bytes may have reached the server.
        while (!written_.empty()) {
            const Written lost = written_.front();
            written_.pop_front();
            GiveUp(lost.handle, lost.context, sendResult);
        }
        FailQueued(sendResult);
        // After Close() the caller knows that the session is over, so only the sends are reported.
        if (!end.stopped) {
            Deliver(TransportEventKind::TerminateSession, end.result, 0, 0, end.data);
        }
    }

    void FailQueued(TransportResult result) {
        for (auto* queue : {&urgent_, &normal_}) {
            while (!queue->empty()) {
                // Taken off the queue before its event is delivered. A Send() from the handler
                // goes to the shared queues, not to these, so the loop ends.
                const Outgoing item = std::move(queue->front());
                queue->pop_front();
                GiveUp(item.handle, item.context, result);
            }
        }
    }

    void GiveUp(std::uint32_t handle, std::uint64_t context, TransportResult result) {
        ++shared_.dropped;
        Deliver(TransportEventKind::SendComplete, result, handle, context, {});
    }

    void Deliver(TransportEventKind kind, TransportResult result, std::uint32_t handle, std::uint64_t context,
                 std::span<const std::uint8_t> data) {
        // The data is a view that is good only during the call, so a handler must copy what it
        // wants to keep. No caller holds the mutex here. The handler runs on the worker's thread,
        // and while it runs nothing is read, written or timed.
        TransportEvent event;
        event.kind = kind;
        event.result = result;
        event.handle = handle;
        event.context = context;
        event.data = data;
        shared_.handler(event);
    }

    // A reference, so Shared must outlive the thread. Close() joins the worker before the
    // transport lets go of it.
    Shared& shared_;
    const ConnectRequest request_;
    const std::uint32_t connectHandle_;
    const SteadyClock::time_point deadline_;

    UniqueFd socket_;
    bool connected_ = false;
    // Empty while the session runs. Setting it is the signal for the loops to stop, and Finish()
    // turns it into the final events.
    std::optional<End> end_;

    FrameAssembler in_;
    std::uint64_t receivedInRead_ = 0;  // Receive events since the last ReceiveEnd
    std::vector<std::uint8_t> out_;
    // Bytes before this offset are already with the socket. The batch is finished when it equals
    // out_.size().
    std::size_t outPos_ = 0;
    std::deque<Written> written_;  // messages in out_ not yet wholly written
    std::vector<std::vector<std::uint8_t>> control_;
    std::deque<Outgoing> urgent_;
    std::deque<Outgoing> normal_;

    SteadyClock::time_point nextPing_{};
    SteadyClock::time_point pingSent_{};
    SteadyClock::time_point lastArrival_{};       // the last bytes read
    SteadyClock::time_point outstandingSince_{};  // the first PING still unanswered
    std::uint32_t pingToken_ = 0;
    bool pingOutstanding_ = false;
    SteadyClock::time_point windowStart_{};
    std::uint64_t windowBytes_ = 0;
};

GameTransport::GameTransport(TransportSettings settings)
    : shared_(std::make_unique<Shared>(std::move(settings))) {}

// Destroy the transport from a thread other than the worker's. Close() refuses to join there, and
// destroying a std::thread that is still joinable ends the program.
GameTransport::~GameTransport() {
    [[maybe_unused]] const TransportResult closed = Close();
}

bool GameTransport::OnWorkerThread() const {
    return shared_->workerId.load() == std::this_thread::get_id();
}

TransportResult GameTransport::Initialize(Handler handler) {
    std::lock_guard lock(shared_->mutex);
    if (shared_->initialised) {
        return TransportResult::AlreadyInitialized;
    }
    if (!handler) {
        return TransportResult::InvalidParam;
    }
    // Created before any shared field is changed, so a failure here leaves the transport
    // uninitialised and the call can be repeated. Non-blocking, so neither Wake() nor DrainWake()
    // can hang on it.
    UniqueFd wake(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
    if (!wake.valid()) {
        return TransportResult::GenericFailure;
    }
    shared_->wake = std::move(wake);
    shared_->wakePending = false;
    shared_->stop = false;
    shared_->handler = std::move(handler);
    shared_->phase = Phase::Idle;
    shared_->initialised = true;
    return TransportResult::Success;
}

// Success means only that the worker was started. The outcome follows as a ConnectComplete event
// with the same handle, possibly before this call returns.
TransportResult GameTransport::Connect(const ConnectRequest& request, std::uint32_t* handle) {
    if (OnWorkerThread()) {
        return TransportResult::AlreadyConnected;  // the worker cannot wait for itself
    }
    // A NUL inside the name is refused because getaddrinfo gets a C string and would look up only
    // the part before it.
    if (request.host.empty() || request.host.size() > kMaxHostLength ||
        request.host.find('\0') != std::string::npos) {
        return TransportResult::InvalidHostAddress;
    }
    if (request.port == 0 || request.userData.size() > kMaxUserData) {
        return TransportResult::InvalidParam;
    }
    {
        std::lock_guard lock(shared_->mutex);
        if (!shared_->initialised) {
            return TransportResult::Uninitialized;
        }
        if (shared_->phase == Phase::Connecting || shared_->phase == Phase::Connected) {
            return TransportResult::AlreadyConnected;
        }
    }
    // An ended session leaves its thread joinable, and assigning to a joinable std::thread ends
    // the program. The phase is Ended before the last events go out, so this may wait for the
    // handler to finish with them.
    if (thread_.joinable()) {
        thread_.join();  // the last session's worker has ended
    }
    std::uint32_t connectHandle = 0;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->phase = Phase::Connecting;
        // Clears what the last session left over, so an old cancel cannot end the new connect.
        shared_->cancelRequested = false;
        shared_->urgent.clear();
        shared_->normal.clear();
        connectHandle = shared_->NewHandle();
    }
    shared_->ResetStatistics();
    // Stored before the thread starts, so the caller's variable is set by the time the first event
    // can arrive.
    if (handle != nullptr) {
        *handle = connectHandle;
    }
    // The worker keeps its own copy of the request, so the caller's may go away as soon as this
    // call returns.
    auto worker = std::make_unique<Worker>(*shared_, request, connectHandle);
    thread_ = std::thread([worker = std::move(worker)] { worker->Run(); });
    return TransportResult::Success;
}

TransportResult GameTransport::Send(std::span<const std::uint8_t> message, SendPriority priority,
                                    std::uint64_t context, std::uint32_t* handle) {
    // Empty messages are refused, and the upper limit is checked here so that framing below has a
    // body of allowed size.
    if (message.empty() || message.size() > kMaxFrameBody) {
        return TransportResult::InvalidParam;
    }
    // The copy and the framing are done before the lock is taken, so a large message does not hold
    // up the worker or other senders.
    Shared::Outgoing outgoing;
    // Length field, one byte for the kind, then the body, so the frame needs a single allocation.
    outgoing.frame.reserve(kFrameLengthBytes + 1 + message.size());
    [[maybe_unused]] const bool framed = AppendFrame(outgoing.frame, FrameKind::Message, message);
    outgoing.context = context;
    {
        std::lock_guard lock(shared_->mutex);
        if (!shared_->initialised) {
            return TransportResult::Uninitialized;
        }
        if (shared_->phase != Phase::Connected) {
            return TransportResult::NoConnection;
        }
        // The handle is given out and stored for the caller under the lock that the worker needs
        // to take the message. SendComplete therefore cannot arrive before the caller's variable
        // is set.
        outgoing.handle = shared_->NewHandle();
        if (handle != nullptr) {
            *handle = outgoing.handle;
        }
        auto& queue = priority == SendPriority::Urgent ? shared_->urgent : shared_->normal;
        queue.push_back(std::move(outgoing));
    }
    // Must follow the push, or the worker could wake, find the queue empty and go back to sleep.
    shared_->Wake();
    return TransportResult::Success;
}

// Only asks for the cancel. The worker carries it out, and the results arrive as events with
// UserCancel.
TransportResult GameTransport::CancelAll() {
    {
        std::lock_guard lock(shared_->mutex);
        if (!shared_->initialised) {
            return TransportResult::Uninitialized;
        }
        // With no session there is nothing to cancel, which counts as success. The flag is left
        // alone so that it cannot linger.
        if (shared_->phase != Phase::Connecting && shared_->phase != Phase::Connected) {
            return TransportResult::Success;
        }
        shared_->cancelRequested = true;
    }
    shared_->Wake();
    return TransportResult::Success;
}

TransportResult GameTransport::Close() {
    if (OnWorkerThread()) {
        return TransportResult::GenericFailure;  // joining would wait for ourselves
    }
    {
        std::lock_guard lock(shared_->mutex);
        if (!shared_->initialised) {
            return TransportResult::Uninitialized;
        }
    }
    // Set before the wake, so the worker finds it when it looks. Without the wake it could sleep
    // in poll for up to kLongestPoll first.
    shared_->stop = true;
    shared_->Wake();
    if (thread_.joinable()) {
        // Waits for the worker's last events too, so the handler is not called once Close() has
        // returned.
        thread_.join();
    }
    // Declared outside the locked block, so the handler and whatever it captured are destroyed
    // after the mutex is released. Their destructors may then call back into this object.
    Handler released;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->initialised = false;
        shared_->phase = Phase::Idle;
        shared_->cancelRequested = false;
        shared_->urgent.clear();
        shared_->normal.clear();
        released = std::move(shared_->handler);
        shared_->handler = nullptr;
    }
    // The worker polls this descriptor, so it may be closed only after the join.
    shared_->wake.Reset();
    shared_->wakePending = false;
    shared_->stop = false;
    // Thread ids can be reused, so a kept one could make a later thread look like the worker.
    shared_->workerId = std::thread::id{};
    return TransportResult::Success;
}

// The figures can be read only while connected. On any other result, info is left as it was.
TransportResult GameTransport::GetConnectionInfo(ConnectionInfo& info) const {
    {
        std::lock_guard lock(shared_->mutex);
        if (!shared_->initialised) {
            return TransportResult::Uninitialized;
        }
        if (shared_->phase != Phase::Connected) {
            return TransportResult::NoConnection;
        }
    }
    // Each value is read on its own while the worker goes on updating, so the set is not one exact
    // moment: the latency may be newer than the throughput beside it.
    info.roundTripLatencyMs = shared_->rttMs;
    info.throughputBps = shared_->throughputBps;
    info.peakThroughputBps = shared_->peakBps;
    info.packetsRetried = shared_->retried;
    info.packetsDropped = shared_->dropped;
    info.roundTrips = shared_->roundTrips;
    info.messagesSent = shared_->messagesSent;
    info.messagesReceived = shared_->messagesReceived;
    return TransportResult::Success;
}

}  // namespace platform
