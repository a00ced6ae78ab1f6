#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <system_error>
#include <vector>

namespace platform::ipc {

// One request on the local bus: what a window message between programs
// carried (message number, two values, the data block of a copy-data message).
struct BusRequest {
    std::uint32_t message = 0;
    std::uint64_t wParam = 0;
    std::uint64_t lParam = 0;
    std::vector<std::uint8_t> data;

    bool operator==(const BusRequest&) const = default;
};

class BusConnection;

// Answers a request; the connection it came by is the sender. Runs on the
// thread that pumps the endpoint or connection.
using BusHandler = std::function<std::int32_t(BusConnection& from, const BusRequest& request)>;

// The outcome of a request sent without waiting: its result, or nothing when
// it timed out, the peer closed or it could not be written. Runs on the
// thread that pumps, during a later Pump().
using BusDone = std::function<void(std::optional<std::int32_t> result)>;

// Told of what was refused or dropped (a foreign peer, a bad frame, a closed
// peer); connection is null when no connection was made of it.
using BusErrorObserver = std::function<void(const BusConnection* connection, std::error_code error)>;

}  // namespace platform::ipc
