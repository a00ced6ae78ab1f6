#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/ipc/BusConnection.h"
#include "platform/ipc/BusRequest.h"
#include "platform/ipc/BusSocket.h"
#include "platform/process/InstanceLock.h"

namespace platform::ipc {

// A named endpoint of the local bus, our form of a window that other programs
// send messages to: a Unix stream socket "<name>.bus" in the user's runtime
// folder. Only peers of our own uid are accepted. Requests reach the handler
// on the thread that calls Pump(), between the owner's steps. Not thread-safe.
class BusEndpoint {
public:
    struct Options {
        // The uid a peer must have; our own when empty. Tests set another.
        std::optional<uid_t> peerUid;
    };

    // Opens endpoint `name`. A socket file left by an endpoint that ended is
    // replaced; EndpointInUse while one with this name runs.
    static std::unique_ptr<BusEndpoint> Open(std::string_view name, BusHandler handler,
                                             std::error_code& error);
    static std::unique_ptr<BusEndpoint> Open(std::string_view name, BusHandler handler,
                                             std::error_code& error, const Options& options);
    // Closes every connection and removes the socket file.
    ~BusEndpoint();
    BusEndpoint(const BusEndpoint&) = delete;
    BusEndpoint& operator=(const BusEndpoint&) = delete;

    // Accepts waiting peers, delivers waiting requests on the caller's thread,
    // sends the results and forgets closed connections.
    void Pump();
    // Readable when something waits.
    int PollFd() const { return poll_.get(); }

    // Sends to every connected peer (broadcasts to companions) and waits up to
    // `timeout` in all; returns how many answered.
    std::size_t Broadcast(const BusRequest& request, std::chrono::milliseconds timeout);

    // A connection by its id(), or null once it is gone. Valid until the next Pump().
    BusConnection* Find(std::uint64_t id);
    std::size_t ConnectionCount() const { return connections_.size(); }

    void SetErrorObserver(BusErrorObserver observer) { observer_ = std::move(observer); }
    const std::string& path() const { return path_; }

private:
    BusEndpoint(std::string path, InstanceLock lock, UniqueFd listener, UniqueFd poll, BusHandler handler,
                uid_t peerUid);

    void Accept();
    void Forget();
    void Report(const BusConnection* connection, std::error_code error);

    std::string path_;
    InstanceLock lock_;
    UniqueFd listener_;
    UniqueFd poll_;
    BusHandler handler_;
    uid_t peerUid_;
    BusErrorObserver observer_;
    std::vector<std::unique_ptr<BusConnection>> connections_;
    // Above zero while a handler runs: connections are forgotten only outside
    // handlers, so the one a handler was given stays valid.
    int depth_ = 0;
};

}  // namespace platform::ipc
