#include "client/shell/WorldRecordHooks.h"

#include "client/world/ClientTheatre.h"

namespace client {

WorldRecordHooks::WorldRecordHooks() {
    for (std::uint16_t type = 0x30E0; type <= 0x30E4; ++type) {
        Set(type, [](ClientTheatre& theatre, std::span<const std::uint8_t> record) {
            return theatre.ProcessAgentEvent(record);
        });
    }
}

bool WorldRecordHooks::Set(std::uint16_t type, WorldRecordHandler handler) {
    if (type < kFirstType || type > kLastType) {
        return false;
    }
    handlers_[type - kFirstType] = handler;
    return true;
}

WorldRecordHandler WorldRecordHooks::Get(std::uint16_t type) const {
    if (type < kFirstType || type > kLastType) {
        return nullptr;
    }
    return handlers_[type - kFirstType];
}

}  // namespace client
