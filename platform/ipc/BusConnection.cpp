/*
 * Carries requests and results in both directions over one local socket. Outgoing frames are
 * appended to out_ by Begin or Deliver and written by Flush; Receive decodes incoming bytes,
 * putting results into waiting_ under their serial and requests into requests_, from which Deliver
 * feeds the handler. Send waits in place for its result, while Post leaves it to a later Pump,
 * whose Settle step runs the callback. Nothing here takes a lock on a connection's state, so one
 * connection belongs to one thread, and its owner has to keep pumping it.
 */
#include "platform/ipc/BusConnection.h"

#include <poll.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <thread>

#include "platform/base/Clock.h"
#include "platform/ipc/BusError.h"

namespace platform::ipc {
namespace {

using Clock = std::chrono::steady_clock;

// Bytes read per pump at most, so a flooding peer cannot hold the owner's thread.
constexpr std::size_t kReadBudget = 4 * kBusMaxFrameLength;
// Bytes that may wait for a peer that does not read before sends are refused.
constexpr std::size_t kMaxBacklog = 16 * kBusMaxFrameLength;
// Pause between connect attempts while the endpoint's backlog is full.
constexpr std::chrono::milliseconds kConnectRetry{5};

// Atomic because connections may be created on several threads. The ids go into the epoll events,
// where they tell connections sharing one poll descriptor apart.
std::atomic<std::uint64_t> nextConnectionId{1};

// Milliseconds until deadline for poll(), rounded up so a wait never ends early.
int MillisecondsUntil(Clock::time_point deadline) {
    // With 0.3 ms left this gives 1, not 0, and Send reads 0 as "deadline passed". The cap below
    // keeps the value within an int; a longer wait simply takes several rounds of poll().
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
        return 0;
    }
    return left > 60000 ? 60000 : static_cast<int>(left);
}

// Tries at least once, even with a zero timeout. On failure the returned descriptor is empty and
// error says why.
UniqueFd ConnectSocket(const std::string& path, std::chrono::milliseconds timeout, std::error_code& error) {
    UniqueFd socket = NewBusSocket(error);
    if (!socket) {
        return socket;
    }
    sockaddr_un address;
    const socklen_t length = FillBusAddress(address, path);
    const Clock::time_point deadline = Clock::now() + timeout;
    while (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        if (errno == EINTR) {
            continue;
        }
        if (errno == EAGAIN && Clock::now() < deadline) {
            // The endpoint's listen backlog is full; it drains as the owner pumps.
            std::this_thread::sleep_for(kConnectRetry);
            continue;
        }
        // Either no socket file exists or one exists with nobody listening on it; to the caller
        // both mean that there is no endpoint.
        if (errno == ENOENT || errno == ECONNREFUSED) {
            error = BusError::NoEndpoint;
        } else if (errno == EAGAIN) {
            error = BusError::TimedOut;
        } else {
            error = LastSystemError();
        }
        return UniqueFd();
    }
    return socket;
}

}  // namespace

std::unique_ptr<BusConnection> BusConnection::Connect(std::string_view name,
                                                      std::chrono::milliseconds timeout,
                                                      std::error_code& error, BusHandler handler) {
    error.clear();
    BusPath path = SocketPathOf(name);
    if (path.error) {
        error = path.error;
        return nullptr;
    }
    UniqueFd socket = ConnectSocket(path.path, timeout, error);
    if (!socket) {
        return nullptr;
    }
    // The folder is private already; the check also covers a socket planted
    // before the folder was narrowed.
    PeerCredentials peer = CheckPeer(socket.get(), ::geteuid());
    if (peer.error) {
        error = peer.error;
        return nullptr;
    }
    UniqueFd poll(::epoll_create1(EPOLL_CLOEXEC));
    if (!poll) {
        error = LastSystemError();
        return nullptr;
    }
    // Read before the call below, because the order in which arguments are evaluated is not fixed
    // and poll may already have been moved from.
    const int pollFd = poll.get();
    std::unique_ptr<BusConnection> connection(
        new BusConnection(std::move(socket), peer.pid, std::move(poll), pollFd, std::move(handler)));
    // A constructor cannot return an error, so a failed epoll registration shows up as a
    // connection that is already closed.
    if (!connection->IsOpen()) {
        error = connection->lastError();
        return nullptr;
    }
    return connection;
}

// Here pollFd is borrowed and ownPoll_ stays empty, so the descriptor has to outlive the
// connection, which unregisters from it in Close. The observer is set after the registration and
// does not hear of its failure; the creator has to check IsOpen().
BusConnection::BusConnection(BusConnectionKey, UniqueFd socket, pid_t peerPid, int pollFd, BusHandler handler,
                             BusErrorObserver observer)
    : BusConnection(std::move(socket), peerPid, UniqueFd(), pollFd, std::move(handler)) {
    observer_ = std::move(observer);
}

BusConnection::BusConnection(UniqueFd socket, pid_t peerPid, UniqueFd ownPoll, int pollFd, BusHandler handler)
    : socket_(std::move(socket)),
      peerPid_(peerPid),
      ownPoll_(std::move(ownPoll)),
      pollFd_(pollFd),
      handler_(std::move(handler)),
      id_(nextConnectionId.fetch_add(1)) {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = id_;
    if (::epoll_ctl(pollFd_, EPOLL_CTL_ADD, socket_.get(), &event) != 0) {
        lastError_ = LastSystemError();
        socket_.Reset();
    }
}

BusConnection::~BusConnection() {
    Close();
}

// Unregisters while the descriptor is still valid, then drops requests not yet handled, since they
// can no longer be answered. waiting_ and posted_ are left alone on purpose: a result that came in
// just before the close can still be taken, and posted callbacks get their outcome at the next
// Settle. A second call does no harm.
void BusConnection::Close() {
    if (socket_) {
        ::epoll_ctl(pollFd_, EPOLL_CTL_DEL, socket_.get(), nullptr);
        socket_.Reset();
    }
    requests_.clear();
    out_.clear();
    outBegin_ = 0;
}

std::optional<std::int32_t> BusConnection::Send(const BusRequest& request,
                                                std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    std::optional<std::uint32_t> serial = Begin(request);
    if (!serial) {
        return std::nullopt;
    }
    // Incoming requests are served while waiting, so two peers that call each other do not block
    // one another. A handler may itself call Send and read the result meant for this call; it then
    // lies in waiting_ until Take, which is why Take follows Deliver. Take also precedes the
    // IsOpen check, because the peer may answer and close at once.
    for (;;) {
        Receive();
        Deliver();
        if (std::optional<std::int32_t> result = Take(*serial)) {
            return result;
        }
        if (!IsOpen()) {
            waiting_.erase(*serial);
            return std::nullopt;
        }
        const int wait = MillisecondsUntil(deadline);
        if (wait == 0) {
            // Forgetting the serial makes a late answer count as ResultForgotten instead of
            // staying in the map.
            waiting_.erase(*serial);
            lastError_ = BusError::TimedOut;
            return std::nullopt;
        }
        // POLLOUT is asked for only with bytes queued; a writable socket would otherwise end each
        // poll at once and make the loop spin. Readable data, errors and interrupted waits need no
        // branch, as the next round calls Receive anyway.
        pollfd watch{socket_.get(), static_cast<short>(POLLIN | (HasOutput() ? POLLOUT : 0)), 0};
        if (::poll(&watch, 1, wait) > 0 && (watch.revents & POLLOUT) != 0) {
            Flush();
        }
    }
}

// Settle comes last so that results read in this pump complete their posts in the same pump, ahead
// of the deadline test.
void BusConnection::Pump() {
    Flush();
    Receive();
    Deliver();
    Settle();
}

// Returns false, without ever calling done, if the request could not be started. Otherwise done
// runs from Settle, never from inside Post.
bool BusConnection::Post(const BusRequest& request, std::chrono::milliseconds timeout, BusDone done) {
    std::optional<std::uint32_t> serial = Begin(request);
    if (!serial) {
        return false;
    }
    platform::Clock& now = platform::clock();
    // Multiplied before dividing, so that timeouts under a second keep their value: 250 ms at
    // 10,000,000 ticks per second gives 2,500,000 ticks.
    const std::int64_t ticks = now.PerformanceFrequency() * timeout.count() / 1000;
    posted_[*serial] = Posted{now.PerformanceCounter() + ticks, std::move(done)};
    return true;
}

void BusConnection::Settle() {
    if (posted_.empty()) {
        return;
    }
    const std::int64_t now = platform::clock().PerformanceCounter();
    // Taken out before any callback runs: a callback may post again.
    std::vector<std::pair<BusDone, std::optional<std::int32_t>>> outcomes;
    for (auto it = posted_.begin(); it != posted_.end();) {
        std::optional<std::int32_t> result = Take(it->first);
        // A result that is present wins even if the deadline has passed. Without one, a closed
        // connection and a timeout both give the callback an empty result.
        if (result || !IsOpen() || now >= it->second.deadline) {
            if (!result) {
                waiting_.erase(it->first);
            }
            outcomes.emplace_back(std::move(it->second.done), result);
            it = posted_.erase(it);
            continue;
        }
        ++it;
    }
    for (auto& [done, result] : outcomes) {
        if (done) {
            done(result);
        }
    }
}

std::optional<std::uint32_t> BusConnection::BeginRequest(BusConnectionKey, const BusRequest& request) {
    return Begin(request);
}

std::optional<std::int32_t> BusConnection::TakeResult(BusConnectionKey, std::uint32_t serial) {
    return Take(serial);
}

// A serial missing from waiting_ is unknown or already taken, and one with an empty value is still
// unanswered; both give nullopt. The entry is erased with the result, so each result is handed out
// once.
std::optional<std::int32_t> BusConnection::Take(std::uint32_t serial) {
    auto found = waiting_.find(serial);
    if (found == waiting_.end() || !found->second) {
        return std::nullopt;
    }
    std::int32_t result = *found->second;
    waiting_.erase(found);
    return result;
}

std::optional<std::uint32_t> BusConnection::Begin(const BusRequest& request) {
    if (!IsOpen()) {
        lastError_ = BusError::PeerClosed;
        return std::nullopt;
    }
    // Counts only what was queued before, so exactly kMaxBacklog bytes still let one more frame
    // in.
    if (out_.size() - outBegin_ > kMaxBacklog) {
        lastError_ = BusError::SendBacklog;
        return std::nullopt;
    }
    const std::uint32_t serial = nextSerial_++;
    if (std::error_code error = AppendBusRequest(out_, serial, request)) {
        lastError_ = error;
        return std::nullopt;
    }
    waiting_[serial] = std::nullopt;
    Flush();
    // Flush may have failed and closed the connection. Close does not touch waiting_, so the entry
    // is removed here; lastError_ already holds the cause.
    if (!IsOpen()) {
        waiting_.erase(serial);
        return std::nullopt;
    }
    return serial;
}

void BusConnection::Flush() {
    while (IsOpen() && HasOutput()) {
        // MSG_NOSIGNAL turns a vanished peer into EPIPE instead of a SIGPIPE that could end the
        // process. A partial send only moves outBegin_: with 100 bytes queued and 60 sent, the
        // next call offers the 40 from offset 60.
        const ssize_t sent = ::send(socket_.get(), out_.data() + outBegin_, out_.size() - outBegin_,
                                    MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                break;
            }
            Fail(errno == EPIPE || errno == ECONNRESET ? make_error_code(BusError::PeerClosed)
                                                       : LastSystemError());
            return;
        }
        outBegin_ += static_cast<std::size_t>(sent);
    }
    if (!HasOutput()) {
        out_.clear();
        outBegin_ = 0;
    }
    WatchOutput(HasOutput());
}

// Write events are wanted only while output is stuck; epoll is level-triggered here, so a writable
// socket would keep waking the owner. The flag changes only after epoll_ctl succeeds, so a failed
// change is tried again at the next Flush.
void BusConnection::WatchOutput(bool want) {
    if (!IsOpen() || want == watchingOutput_) {
        return;
    }
    epoll_event event{};
    event.events = want ? (EPOLLIN | EPOLLOUT) : EPOLLIN;
    event.data.u64 = id_;
    if (::epoll_ctl(pollFd_, EPOLL_CTL_MOD, socket_.get(), &event) == 0) {
        watchingOutput_ = want;
    }
}

void BusConnection::Receive() {
    std::array<std::uint8_t, 16 * 1024> chunk;
    std::size_t budget = kReadBudget;
    while (IsOpen() && budget > 0) {
        const ssize_t got = ::recv(socket_.get(), chunk.data(), chunk.size(), MSG_DONTWAIT);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                Fail(errno == ECONNRESET ? make_error_code(BusError::PeerClosed) : LastSystemError());
            }
            break;
        }
        // End of stream between frames is a normal close; within a frame it means data was lost.
        if (got == 0) {
            Fail(make_error_code(decoder_.midFrame() ? BusError::TruncatedFrame : BusError::PeerClosed));
            break;
        }
        // Clamped at zero, since the last chunk may exceed what is left and the unsigned budget
        // would wrap: 1000 left and 16384 read gives 0. Unread bytes raise another epoll event.
        budget -= static_cast<std::size_t>(got) < budget ? static_cast<std::size_t>(got) : budget;
        decoder_.Append(std::span<const std::uint8_t>(chunk.data(), static_cast<std::size_t>(got)));
        // One chunk may hold several frames or only part of one, so decoding goes on until
        // NeedMore. An invalid frame ends the connection, while a dropped one is reported and
        // skipped.
        for (;;) {
            BusFrame frame;
            std::error_code error;
            const BusFrameDecoder::Status status = decoder_.Next(frame, error);
            if (status == BusFrameDecoder::Status::NeedMore) {
                break;
            }
            if (status == BusFrameDecoder::Status::Invalid) {
                Fail(error);
                return;
            }
            if (status == BusFrameDecoder::Status::Dropped) {
                Report(error);
                continue;
            }
            if (frame.kind == BusFrameKind::Request) {
                requests_.push_back(std::move(frame));
                continue;
            }
            auto waiting = waiting_.find(frame.serial);
            if (waiting == waiting_.end()) {
                // Most often the answer to a request that timed out.
                Report(BusError::ResultForgotten);
            } else {
                waiting->second = frame.result;
            }
        }
    }
}

void BusConnection::Deliver() {
    while (!requests_.empty() && IsOpen()) {
        // Taken off the queue before the handler runs: it may send, and so
        // deliver the requests behind this one.
        BusFrame frame = std::move(requests_.front());
        requests_.pop_front();
        // With no handler the peer still gets a result, 0, rather than waiting for its timeout.
        // The handler may close this connection but must not destroy it, as members are used right
        // after. If it sends, later requests can be answered first; serials keep the results
        // matched.
        const std::int32_t result = handler_ ? handler_(*this, frame.request) : 0;
        if (IsOpen()) {
            AppendBusResult(out_, frame.serial, result);
            Flush();
        }
    }
}

// The observer is called last, so it finds the connection closed and lastError_ set. Callers
// return through this object's methods afterwards, so the observer must not destroy it.
void BusConnection::Fail(std::error_code error) {
    lastError_ = error;
    Close();
    Report(error);
}

void BusConnection::Report(std::error_code error) {
    if (observer_) {
        observer_(this, error);
    }
}

}  // namespace platform::ipc
