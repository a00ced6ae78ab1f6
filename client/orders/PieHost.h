#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "client/world/WorldTypes.h"

namespace client {

// What the pie menu asks of the session: console lines, the camera, the
// chat, help pages and the keys held. The session implements it; tests give
// a recording double.
class PieHost {
public:
    virtual ~PieHost() = default;

    // A console line from the system: kind 0 plain, 2 a warning.
    virtual void PrintLine(std::string_view text, std::int32_t kind) = 0;
    // A record to the server (guaranteed, normal priority); false when not sent.
    virtual bool SendToServer(std::span<const std::uint8_t> record) = 0;
    // The application's count of fixed 20 ms steps.
    virtual std::uint64_t StepCount() const = 0;
    virtual bool ControlHeld() const = 0;
    virtual bool AltHeld() const = 0;
    // The player's home island; -1 none.
    virtual std::int32_t HomeIsland() const = 0;
    // The camera's eye in the detail view's world coordinates; false without a display.
    virtual bool CameraPosition(Vector3& eye) const = 0;

    virtual bool CameraToAgent(AgentId agent) = 0;
    virtual bool CameraToIsland(std::int32_t island) = 0;
    // Moves the camera to the object; selecting it is the caller's (false here).
    virtual bool GoToObject(AgentId agent, bool select) = 0;
    virtual void StopCameraFollow() = 0;
    virtual void CameraFollowAgent(AgentId agent) = 0;
    virtual void CameraFollowIsland(std::int32_t island) = 0;
    // The camera track row: mode, object, and the look flags.
    virtual void TrackAgent(std::int32_t mode, AgentId agent, std::int32_t flags) = 0;

    virtual void ShowHelpPage(std::int32_t page) = 0;
    // Opens the chat on a player, the input line cleared when asked.
    virtual void ActivateChat(std::int32_t player, bool clearInput) = 0;
    // Opens the island details window on an island; false when it cannot.
    virtual bool ShowIslandDetails(std::int32_t island) = 0;
    // The status view shows its markers.
    virtual void EnableMarkerFilter() = 0;
    // An interface sound at the default pan and volume.
    virtual void PlaySound(std::int32_t id) = 0;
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
    // The session's wording of a class's level, size and range.
    virtual std::string LevelText(std::int32_t level) const { return std::to_string(level); }
    virtual std::string SizeText(float value) const {
        return std::to_string(static_cast<std::int32_t>(value));
    }
    virtual std::string RangeText(float value) const {
        return std::to_string(static_cast<std::int32_t>(value));
    }
};

}  // namespace client
