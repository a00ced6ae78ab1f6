#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/ipc/BusFrame.h"
#include "platform/ipc/BusRequest.h"
#include "platform/ipc/BusSocket.h"

namespace platform::ipc {

class BusEndpoint;

// Lets only BusEndpoint make connections of accepted sockets.
class BusConnectionKey {
    friend class BusEndpoint;
    BusConnectionKey() = default;
};

// One connection on the local bus, from either end. It is the sender of every
// request that arrives on it: handlers identify peers by the connection (or
// its id()), never by anything a request claims. Requests go both ways; while
// Send() waits for its result, requests from the peer are answered, so two
// programs sending to each other at once do not deadlock. Not thread-safe:
// one thread pumps and sends.
class BusConnection {
public:
    // Connects to endpoint `name`; the endpoint must run as our user.
    // `handler` answers the endpoint's requests (0 without one).
    static std::unique_ptr<BusConnection> Connect(std::string_view name, std::chrono::milliseconds timeout,
                                                  std::error_code& error, BusHandler handler = {});

    // Made by BusEndpoint of an accepted, checked socket registered nowhere yet.
    BusConnection(BusConnectionKey, UniqueFd socket, pid_t peerPid, int pollFd, BusHandler handler,
                  BusErrorObserver observer);
    ~BusConnection();
    BusConnection(const BusConnection&) = delete;
    BusConnection& operator=(const BusConnection&) = delete;

    // Sends a request and waits up to `timeout` for its result; nothing when
    // it timed out, the peer closed or the request could not be sent
    // (lastError() says which). A result arriving after the time-out is dropped.
    std::optional<std::int32_t> Send(const BusRequest& request, std::chrono::milliseconds timeout);

    // Sends a request without waiting for its result. `done` gets the result
    // at a later Pump(), or nothing once `timeout` has passed on
    // platform::clock() or the peer closed. False (lastError() says why; done
    // is never called) when it could not be sent. Requests posted to one
    // peer reach it in the order posted. A connection destroyed with posts
    // outstanding drops them untold.
    bool Post(const BusRequest& request, std::chrono::milliseconds timeout, BusDone done);
    // Posts whose outcome has not come yet.
    std::size_t PostsOutstanding() const { return posted_.size(); }

    // Answers every request that waits, on the caller's thread, sends what is
    // left to send and settles the posts whose result or time-out came. Call
    // it whenever PollFd() is readable, and often enough for the time-outs.
    void Pump();
    // Readable when something waits (standalone connections only; an
    // endpoint's connections are polled through the endpoint).
    int PollFd() const { return pollFd_; }

    void SetErrorObserver(BusErrorObserver observer) { observer_ = std::move(observer); }

    // Unique within the process; lets an owner keep a peer across pumps and
    // find it again with BusEndpoint::Find().
    std::uint64_t id() const { return id_; }
    // The peer process as the kernel saw it at connect time.
    pid_t peerPid() const { return peerPid_; }
    bool IsOpen() const { return static_cast<bool>(socket_); }
    // Why the last Send() failed or why the connection closed.
    std::error_code lastError() const { return lastError_; }
    // Closes the connection; a handler may close the one it was given, but
    // must not destroy it.
    void Close();

    // For BusEndpoint: starts a request without waiting; nothing when it
    // could not be sent.
    std::optional<std::uint32_t> BeginRequest(BusConnectionKey, const BusRequest& request);
    // For BusEndpoint: the result of a begun request once it came; the wait ends with it.
    std::optional<std::int32_t> TakeResult(BusConnectionKey, std::uint32_t serial);
    void ForgetRequest(BusConnectionKey, std::uint32_t serial) { waiting_.erase(serial); }
    int socketFd(BusConnectionKey) const { return socket_.get(); }
    bool wantsToWrite(BusConnectionKey) const { return HasOutput(); }
    void Service(BusConnectionKey) { Pump(); }

private:
    BusConnection(UniqueFd socket, pid_t peerPid, UniqueFd ownPoll, int pollFd, BusHandler handler);

    std::optional<std::uint32_t> Begin(const BusRequest& request);
    std::optional<std::int32_t> Take(std::uint32_t serial);
    void Flush();
    void Receive();
    void Deliver();
    void Settle();
    void Fail(std::error_code error);
    void Report(std::error_code error);
    void WatchOutput(bool want);
    bool HasOutput() const { return outBegin_ < out_.size(); }

    UniqueFd socket_;
    pid_t peerPid_ = 0;
    UniqueFd ownPoll_;
    int pollFd_ = -1;
    BusHandler handler_;
    BusErrorObserver observer_;
    std::uint64_t id_ = 0;
    BusFrameDecoder decoder_;
    std::vector<std::uint8_t> out_;
    std::size_t outBegin_ = 0;
    bool watchingOutput_ = false;
    std::deque<BusFrame> requests_;
    std::map<std::uint32_t, std::optional<std::int32_t>> waiting_;
    struct Posted {
        std::int64_t deadline;  // platform::clock() performance counter
        BusDone done;
    };
    // By serial, so settled in the order posted.
    std::map<std::uint32_t, Posted> posted_;
    std::uint32_t nextSerial_ = 1;
    std::error_code lastError_;
};

}  // namespace platform::ipc
