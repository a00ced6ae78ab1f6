#pragma once

#include "client/orders/PieHost.h"

namespace client {

class GameSession;

// The session as the pie menu sees it: console lines, the camera requests,
// the chat, help pages and the keys held.
class SessionPie final : public PieHost {
public:
    explicit SessionPie(GameSession& session) : session_(session) {}

    void PrintLine(std::string_view text, std::int32_t kind) override;
    bool SendToServer(std::span<const std::uint8_t> record) override;
    std::uint64_t StepCount() const override;
    bool ControlHeld() const override;
    bool AltHeld() const override;
    std::int32_t HomeIsland() const override;
    bool CameraPosition(Vector3& eye) const override;
    bool CameraToAgent(AgentId agent) override;
    bool CameraToIsland(std::int32_t island) override;
    bool GoToObject(AgentId agent, bool select) override;
    void StopCameraFollow() override;
    void CameraFollowAgent(AgentId agent) override;
    void CameraFollowIsland(std::int32_t island) override;
    void TrackAgent(std::int32_t mode, AgentId agent, std::int32_t flags) override;
    bool CameraFollows(AgentId agent, std::int32_t& mode) const override;
    bool CameraOrbits(AgentId agent, std::int32_t island) const override;
    void ShowHelpPage(std::int32_t page) override;
    void ActivateChat(std::int32_t player, bool clearInput) override;
    bool ShowIslandDetails(std::int32_t island) override;
    void EnableMarkerFilter() override;
    void PlaySound(std::int32_t id) override;
    std::int32_t GetSpeedFactor() const override;
    std::string LevelText(std::int32_t level) const override;
    std::string SizeText(float value) const override;
    std::string RangeText(float value) const override;

private:
    bool KeyHeld(std::int32_t virtualKey) const;

    GameSession& session_;
};

}  // namespace client
