#pragma once

#include <cstdint>
#include <span>

#include "core/RecordRows.h"

namespace client {

class InGameHost;
class InGameWindowList;

// What the Eighth House's rows are given by the state that appends them.
class EighthHouseRecordHost {
public:
    virtual ~EighthHouseRecordHost() = default;
    // The session's windows, the Eighth House's among them while the run state runs.
    virtual InGameWindowList& Windows() = 0;
    // The session's core face (the server's error texts).
    virtual InGameHost& Core() = 0;
};

using EighthHouseRoute = core::RecordRow<EighthHouseRecordHost>;

// The Eighth House's records, each handled whether or not its window exists.
std::span<const EighthHouseRoute> EighthHouseRoutes();

}  // namespace client
