#pragma once

#include <cstdint>
#include <string>

#include "client/world/WorldTypes.h"

namespace client {

class InGameHost;

// What the pie menu asks of the session beyond the core face (console lines,
// records, help pages, the chat), which it reaches through Core(): the
// camera and the keys held. The session implements it; tests give a
// recording double.
class PieHost {
public:
    virtual ~PieHost() = default;

    virtual InGameHost& Core() = 0;
    virtual bool ControlHeld() const = 0;
    virtual bool AltHeld() const = 0;
    // The camera's eye in the detail view's world coordinates; false without a display.
    virtual bool CameraPosition(Vector3& eye) const = 0;

    virtual bool CameraToAgent(AgentId agent) = 0;
    virtual void StopCameraFollow() = 0;
    virtual void CameraFollowAgent(AgentId agent) = 0;
    virtual void CameraFollowIsland(std::int32_t island) = 0;
    // The camera track row: mode, object, and the look flags.
    virtual void TrackAgent(std::int32_t mode, AgentId agent, std::int32_t flags) = 0;

    // The status view shows its markers.
    virtual void EnableMarkerFilter() = 0;
    // How many times as fast as normal the game runs: 1, 2, 4 or 8.
    virtual std::int32_t GetSpeedFactor() const = 0;
    // The camera follows this object; mode: its camera mode.
    virtual bool CameraFollows(AgentId agent, std::int32_t& mode) const {
        (void)agent;
        (void)mode;
        return false;
    }
    // The camera orbits this object (or, for a none object, this island).
    virtual bool CameraOrbits(AgentId agent, std::int32_t island) const {
        (void)agent;
        (void)island;
        return false;
    }
    // The session's wording of a class's level.
    virtual std::string LevelText(std::int32_t level) const { return std::to_string(level); }
};

}  // namespace client
