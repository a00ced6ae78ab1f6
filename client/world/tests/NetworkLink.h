#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <thread>

#include "client/shell/NetworkClient.h"
#include "client/world/WorldSeams.h"

namespace worldtest {

// The world's requests go out through the network client, guaranteed and not urgent.
class NetworkLink final : public client::WorldLink {
public:
    explicit NetworkLink(client::NetworkClient& network) : network_(network) {}
    bool Send(std::span<const std::uint8_t> message) override { return network_.Send(message, false); }

private:
    client::NetworkClient& network_;
};

// Drains the client's queue into `route` until `condition` holds or `limit` passes.
template <typename Condition>
bool DrainUntil(client::NetworkClient& network, void* argument, client::InboundMessageQueue::Handler route,
                Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        std::int32_t handled = 0;
        network.queue().Drain(handled, argument, route);
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

}  // namespace worldtest
