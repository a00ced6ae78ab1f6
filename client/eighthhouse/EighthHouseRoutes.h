#pragma once

#include <cstdint>
#include <span>

#include "core/RecordRows.h"

namespace client {

class InGameEighthHouse;
class InGameHost;

// What the Eighth House's rows are given by the state that appends them.
class EighthHouseRecordHost {
public:
    virtual ~EighthHouseRecordHost() = default;
    // The in-game window; null while there is none.
    virtual InGameEighthHouse* House() = 0;
    // The session's core face (the server's error texts).
    virtual InGameHost& Core() = 0;
};

using EighthHouseRoute = core::RecordRow<EighthHouseRecordHost>;

// The Eighth House's records, each handled whether or not its window exists.
std::span<const EighthHouseRoute> EighthHouseRoutes();

}  // namespace client
