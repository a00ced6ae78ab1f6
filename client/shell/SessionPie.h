/*
 * Adapts the game session to the interface the pie menu works against, so that the menu's code
 * need not know the session itself.
 */
#pragma once

#include "client/orders/PieHost.h"

namespace client {

// A declaration is enough here, since the class only keeps a reference.
class GameSession;

// The session as the pie menu sees it beyond the core: the camera requests
// and the keys held.
class SessionPie final : public PieHost {
public:
    // The session is not owned and must outlive this object.
    explicit SessionPie(GameSession& session) : session_(session) {}

    InGameHost& Core() override;
    bool ControlHeld() const override;
    bool AltHeld() const override;
    bool CameraPosition(Vector3& eye) const override;
    bool CameraToAgent(AgentId agent) override;
    void StopCameraFollow() override;
    void CameraFollowAgent(AgentId agent) override;
    void CameraFollowIsland(std::int32_t island) override;
    void TrackAgent(std::int32_t mode, AgentId agent, std::int32_t flags) override;
    bool CameraFollows(AgentId agent, std::int32_t& mode) const override;
    bool CameraOrbits(AgentId agent, std::int32_t island) const override;
    void EnableMarkerFilter() override;
    std::int32_t GetSpeedFactor() const override;
    std::string LevelText(std::int32_t level) const override;

private:
    // Shared by ControlHeld and AltHeld, which differ only in the key code.
    bool KeyHeld(std::int32_t virtualKey) const;

    GameSession& session_;
};

}  // namespace client
