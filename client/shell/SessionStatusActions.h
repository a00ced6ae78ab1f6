#pragma once

#include <cstdint>

#include "client/ingame/StatusActions.h"

namespace client {

class GameSession;

// The session window's request (-1 none): a list, the next message or the ambassador chat.
void RunSessionAction(GameSession& session, std::int32_t action);

// Log codes of the status overlay's requests.
inline constexpr std::uint32_t kLogStatusWindowMissing = 0x40A;  // the window asked for is not made
inline constexpr std::uint32_t kLogStatusActionUnknown = 0x40B;  // a requested action without a handler

// The switches the overlay sets and the world's status-map drawing reads.
struct StatusMapSwitches {
    bool statusFilter = false;
    bool pickFilter = false;  // adds pick filter 512
    bool statusMap = false;
    std::int32_t contextFlags = 0;  // SessionCTXFlags
};

// What the session answers the status overlay and its figure windows.
class SessionStatusActions final : public StatusActions {
public:
    explicit SessionStatusActions(GameSession& session) : session_(session) {}

    InGameHost& Core() override;
    void ToggleObjectFinder() override;
    void ShowSettingsWindow() override;
    void FocusMapOnHome() override;
    void ShowMarkerTypesWindow() override;
    void EnableStatusFilter() override;
    void DisableStatusFilter() override;
    void SetPickFilterFlag(bool on) override { switches_.pickFilter = on; }
    void SetStatusMapFlag(bool on) override { switches_.statusMap = on; }
    void SetContextFlags(std::int32_t flags) override { switches_.contextFlags = flags; }
    void ShowScoreDeltaWindow() override;
    void ToggleCombatManager() override;
    std::int32_t OverlayMode() const override;
    void SessionRequest(std::int32_t action) override { RunSessionAction(session_, action); }

    const StatusMapSwitches& Switches() const { return switches_; }

private:
    void SetStatusFilter(bool on);

    GameSession& session_;
    StatusMapSwitches switches_;
};

// Every frame of the views with the overlay, after the view drew: the windows'
// refresh (the overlay's mode first), then the overlay's figure windows' figures
// (the session window's request acted on as it is taken) and the view buttons
// turned into view requests.
void ViewFrameDrawn(GameSession& session);

}  // namespace client
