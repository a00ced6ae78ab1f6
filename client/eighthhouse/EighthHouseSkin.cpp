/*
 * Passes the index straight to the pie menu's resource colour table.
 */
#include "client/eighthhouse/EighthHouseSkin.h"

#include "client/orders/PieManager.h"

namespace client {

std::uint32_t PieResourceColour(std::int32_t index) {
    return PieManager::ResourceColour(index);
}

}  // namespace client
