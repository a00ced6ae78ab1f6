/*
 * Passes a send to whatever client the callback returns, and fails without one.
 */
#include "client/shell/NetworkLink.h"

#include "client/shell/NetworkClient.h"

namespace client {

bool NetworkLink::Send(std::span<const std::uint8_t> message, bool urgent) {
    NetworkClient* network = network_ ? network_() : nullptr;
    return network != nullptr && network->Send(message, urgent);
}

}  // namespace client
