/*
 * Lets a test wait for the effect of network messages by draining the client's queue into a
 * handler and testing a condition after each drain, with a short sleep between rounds.
 */
#pragma once

#include <chrono>
#include <cstdint>
#include <thread>

#include "client/shell/NetworkClient.h"

namespace worldtest {

// Drains the client's queue into `route` until `condition` holds or `limit` passes.
template <typename Condition>
bool DrainUntil(client::NetworkClient& network, void* argument, client::InboundMessageQueue::Handler route,
                Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    // The time is tested before the drain, so a limit of zero returns false without handling any
    // message.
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
