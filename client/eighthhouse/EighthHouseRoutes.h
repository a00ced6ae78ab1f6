#pragma once

#include <cstdint>
#include <span>

#include "core/RecordRows.h"

namespace client {

class InGameWindowList;

// What the Eighth House's rows are given by the state that appends them.
class EighthHouseRecordHost {
public:
    virtual ~EighthHouseRecordHost() = default;
    // The session's windows, the Eighth House's among them while the run state runs.
    virtual InGameWindowList& Windows() = 0;
    // A server error code's text; null when it has none.
    virtual const char* ErrorText(std::int32_t code) const = 0;
};

using EighthHouseRoute = core::RecordRow<EighthHouseRecordHost>;

// The Eighth House's records, each handled whether or not its window exists.
std::span<const EighthHouseRoute> EighthHouseRoutes();

}  // namespace client
