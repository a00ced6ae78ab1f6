// Stand-ins for the world views' map drawing: the detail square is drawn
// through the per-frame step so the player sees it; the maps draw nothing
// and pick nothing, so the views they serve stay up.
#include "client/world/ClientTheatre.h"

namespace client {

bool ClientTheatre::DrawStatusMap(std::int32_t square, std::int32_t, std::int32_t, MapPick& pick) {
    pick = MapPick{};
    return DrawSquareObjects(square, -1.0f, -1.0f, AgentId{0, AgentId::kNone}, 0, nullptr);
}

bool ClientTheatre::PickStatusObject(std::int32_t, std::int32_t, std::uint32_t, MapPick& pick, std::int32_t,
                                     std::int32_t, std::int32_t) {
    pick = MapPick{};
    return true;
}

bool ClientTheatre::DrawOverviewMap(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                    std::int32_t, std::int32_t, std::int32_t, std::int32_t& hoveredEvent) {
    hoveredEvent = -1;
    return true;
}

}  // namespace client
