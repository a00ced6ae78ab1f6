#pragma once

#include <functional>
#include <span>

#include "client/world/WorldSeams.h"

namespace client {

class NetworkClient;

// The program's link to the game server: the network client of the moment,
// asked at every send, so that a send while there is none fails instead of
// reaching a client that has gone.
class NetworkLink final : public ServerLink {
public:
    explicit NetworkLink(std::function<NetworkClient*()> network) : network_(std::move(network)) {}

    bool Send(std::span<const std::uint8_t> message, bool urgent) override;

private:
    std::function<NetworkClient*()> network_;
};

}  // namespace client
