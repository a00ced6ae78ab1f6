#pragma once

#include <cstdint>

#include "client/ui/Widget.h"
#include "client/world/WorldTypes.h"

namespace client {

// The close-up of an island: which one it shows. Drawing it belongs to the
// island close-up work; until then it keeps its target and draws nothing.
class IslandCloseUpPanel final : public Widget {
public:
    void SetTarget(std::int32_t squareIndex, std::int32_t island, AgentId agent) {
        squareIndex_ = squareIndex;
        island_ = island;
        agent_ = agent;
    }
    std::int32_t SquareIndex() const { return squareIndex_; }
    std::int32_t Island() const { return island_; }
    AgentId Agent() const { return agent_; }

private:
    std::int32_t squareIndex_ = -1;
    std::int32_t island_ = -1;
    AgentId agent_{-1, -1};
};

}  // namespace client
