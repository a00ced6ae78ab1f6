#pragma once

#include <span>

#include "core/RecordRows.h"

namespace client {

class ARManager;

// What the hunting mode's rows are given: the manager while the mode exists.
class HuntingRecordHost {
public:
    virtual ~HuntingRecordHost() = default;
    virtual ARManager* RecordManager() = 0;
};

using HuntingRoute = core::RecordRow<HuntingRecordHost>;

// The mode's own records. Their rows ask only for a header: the manager reads
// their layouts itself, and without the mode none is read and each is left
// unhandled.
std::span<const HuntingRoute> HuntingRoutes();

}  // namespace client
