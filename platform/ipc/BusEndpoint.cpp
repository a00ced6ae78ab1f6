/*
 * Runs the listening end of the local bus: opens a named Unix socket, accepts peers of one uid and
 * owns a connection for each. Pump() accepts, lets the connections answer requests through
 * handler_, then erases closed ones. Broadcast() starts a request on the connections and polls
 * them itself until the answers or the deadline come. Handlers may call back into the endpoint, so
 * depth_ counts nested calls and holds back erasing until the outermost one ends.
 */
#include "platform/ipc/BusEndpoint.h"

#include <poll.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/ipc/BusError.h"

namespace platform::ipc {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kListenBacklog = 16;
// The endpoint's name holds this lock while it runs; free, any socket file of
// the name is stale.
constexpr std::string_view kLockSuffix = ".bus";

}  // namespace

std::unique_ptr<BusEndpoint> BusEndpoint::Open(std::string_view name, BusHandler handler,
                                               std::error_code& error) {
    return Open(name, std::move(handler), error, Options{});
}

std::unique_ptr<BusEndpoint> BusEndpoint::Open(std::string_view name, BusHandler handler,
                                               std::error_code& error, const Options& options) {
    error.clear();
    BusPath path = SocketPathOf(name);
    if (path.error) {
        error = path.error;
        return nullptr;
    }
    // The lock comes before anything touches the socket file. For "editor" it is "editor.bus"; a
    // second Open() of that name stops here and so cannot unlink the socket of a running endpoint.
    InstanceLock lock = InstanceLock::Create(std::string(name) + std::string(kLockSuffix));
    if (lock.status() == InstanceLock::Status::AlreadyExists) {
        error = BusError::EndpointInUse;
        return nullptr;
    }
    if (!lock.held()) {
        error = lock.error();
        return nullptr;
    }
    // Nobody holds the name, so a socket file there was left by an endpoint that ended.
    if (::unlink(path.path.c_str()) != 0 && errno != ENOENT) {
        error = LastSystemError();
        return nullptr;
    }
    UniqueFd listener = NewBusSocket(error);
    if (!listener) {
        return nullptr;
    }
    sockaddr_un address;
    const socklen_t length = FillBusAddress(address, path.path);
    if (::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
        ::listen(listener.get(), kListenBacklog) != 0) {
        error = LastSystemError();
        return nullptr;
    }
    // The listener and the accepted connections share this epoll set, so PollFd() covers them all.
    // The event carries no data because Pump() tries everything instead of asking which descriptor
    // is ready.
    UniqueFd poll(::epoll_create1(EPOLL_CLOEXEC));
    epoll_event event{};
    event.events = EPOLLIN;
    if (!poll || ::epoll_ctl(poll.get(), EPOLL_CTL_ADD, listener.get(), &event) != 0) {
        error = LastSystemError();
        ::unlink(path.path.c_str());
        return nullptr;
    }
    return std::unique_ptr<BusEndpoint>(
        new BusEndpoint(std::move(path.path), std::move(lock), std::move(listener), std::move(poll),
                        std::move(handler), options.peerUid.value_or(::geteuid())));
}

BusEndpoint::BusEndpoint(std::string path, InstanceLock lock, UniqueFd listener, UniqueFd poll,
                         BusHandler handler, uid_t peerUid)
    : path_(std::move(path)),
      lock_(std::move(lock)),
      listener_(std::move(listener)),
      poll_(std::move(poll)),
      handler_(std::move(handler)),
      peerUid_(peerUid) {}

// Connections go first, while the epoll set, handler and observer they use still exist. A handler
// must not destroy the endpoint, since the call that runs it goes on using the members.
BusEndpoint::~BusEndpoint() {
    connections_.clear();
    // Removed while the lock is still ours, so a new endpoint of the name
    // cannot have bound it in between.
    ::unlink(path_.c_str());
    listener_.Reset();
    lock_.Release();
}

void BusEndpoint::Pump() {
    ++depth_;
    Accept();
    // By index, with size() read each time: a handler may call Pump() again, and an accept there
    // can grow the vector, which would invalidate iterators.
    for (std::size_t i = 0; i < connections_.size(); ++i) {
        connections_[i]->Service({});
    }
    --depth_;
    Forget();
}

std::size_t BusEndpoint::Broadcast(const BusRequest& request, std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    struct Pending {
        std::uint64_t id;
        std::uint32_t serial;
    };
    std::vector<Pending> pending;
    for (const auto& connection : connections_) {
        if (std::optional<std::uint32_t> serial = connection->BeginRequest({}, request)) {
            pending.push_back({connection->id(), *serial});
        }
    }
    std::size_t answered = 0;
    ++depth_;
    while (!pending.empty()) {
        std::vector<pollfd> watch;
        for (auto it = pending.begin(); it != pending.end();) {
            BusConnection* connection = Find(it->id);
            if (connection != nullptr) {
                connection->Service({});
            }
            std::optional<std::int32_t> result =
                connection != nullptr ? connection->TakeResult({}, it->serial) : std::nullopt;
            // The result was taken before IsOpen() is looked at, so an answer read in the same
            // pass as the peer's close can still count.
            if (result || connection == nullptr || !connection->IsOpen()) {
                answered += result ? 1 : 0;
                it = pending.erase(it);
                continue;
            }
            // POLLOUT is asked for only while output waits; an idle socket is nearly always
            // writable and would make poll() return at once.
            const bool out = connection->wantsToWrite({});
            watch.push_back({connection->socketFd({}), static_cast<short>(POLLIN | (out ? POLLOUT : 0)), 0});
            ++it;
        }
        // Rounded up, so 0.4 ms left waits 1 ms instead of ending early. A zero timeout still gets
        // one service pass before this break. The 60000 cap below keeps the cast to int in range;
        // a longer wait just goes round again.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (pending.empty() || left <= 0) {
            break;
        }
        ::poll(watch.data(), watch.size(), static_cast<int>(std::min<long long>(left, 60000)));
    }
    for (const Pending& left : pending) {
        if (BusConnection* connection = Find(left.id)) {
            connection->ForgetRequest({}, left.serial);
        }
    }
    --depth_;
    Forget();
    return answered;
}

BusConnection* BusEndpoint::Find(std::uint64_t id) {
    for (const auto& connection : connections_) {
        if (connection->id() == id) {
            return connection->IsOpen() ? connection.get() : nullptr;
        }
    }
    return nullptr;
}

void BusEndpoint::Accept() {
    for (;;) {
        UniqueFd socket(::accept4(listener_.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!socket) {
            if (errno == EINTR || errno == ECONNABORTED) {
                continue;
            }
            // EAGAIN means no peer waits. Other errors, such as running out of descriptors, also
            // leave the loop, so Accept() does not spin; the next Pump() tries again.
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                Report(nullptr, LastSystemError());
            }
            return;
        }
        PeerCredentials peer = CheckPeer(socket.get(), peerUid_);
        if (peer.error) {
            Report(nullptr, peer.error);
            continue;  // closes it
        }
        // Capturing this is sound because the endpoint owns the connection and outlives it. The
        // handler wrapper raises depth_ itself because a connection's Send() also answers
        // requests, outside Pump() and Broadcast().
        auto connection = std::make_unique<BusConnection>(
            BusConnectionKey{}, std::move(socket), peer.pid, poll_.get(),
            [this](BusConnection& from, const BusRequest& request) {
                ++depth_;
                const std::int32_t result = handler_ ? handler_(from, request) : 0;
                --depth_;
                return result;
            },
            [this](const BusConnection* from, std::error_code error) { Report(from, error); });
        if (connection->IsOpen()) {
            connections_.push_back(std::move(connection));
        } else {
            Report(nullptr, connection->lastError());
        }
    }
}

// With a Broadcast() from a handler under Pump(), depth_ goes 1, 2, 3; the inner call comes back
// here at 2 and erases nothing, and only the outer Pump() reaches 0.
void BusEndpoint::Forget() {
    if (depth_ != 0) {
        return;
    }
    std::erase_if(connections_, [](const std::unique_ptr<BusConnection>& c) { return !c->IsOpen(); });
}

void BusEndpoint::Report(const BusConnection* connection, std::error_code error) {
    if (observer_) {
        observer_(connection, error);
    }
}

}  // namespace platform::ipc
