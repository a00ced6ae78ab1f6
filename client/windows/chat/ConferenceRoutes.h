#pragma once

#include <span>

#include "core/RecordRows.h"

namespace client {

class ConferenceManager;

// What the conferences' rows are given by the state that appends them.
class ConferenceRecordHost {
public:
    virtual ~ConferenceRecordHost() = default;
    // The chat window's conferences; null while there are none.
    virtual ConferenceManager* Conferences() = 0;
};

using ConferenceRoute = core::RecordRow<ConferenceRecordHost>;

// The conferences' events and texts, each handled whether or not conferences exist.
std::span<const ConferenceRoute> ConferenceRoutes();

}  // namespace client
