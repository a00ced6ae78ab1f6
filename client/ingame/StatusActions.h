#pragma once

#include <cstdint>

namespace client {

class InGameHost;

// What the status overlay and its figure windows ask of the session beyond
// the core face: the role face the core hands the overlay. Each call is one
// request; the session decides what it means in the current view.
class StatusActions {
public:
    virtual ~StatusActions() = default;

    virtual InGameHost& Core() = 0;

    // Opens the object finder when it is hidden, hides it when shown.
    virtual void ToggleObjectFinder() = 0;
    virtual void ShowSettingsWindow() = 0;
    // Focuses the empire map on the home island.
    virtual void FocusMapOnHome() = 0;
    virtual void ShowMarkerTypesWindow() = 0;
    virtual void EnableStatusFilter() = 0;
    virtual void DisableStatusFilter() = 0;
    // The second status-view filter (adds pick filter 512).
    virtual void SetPickFilterFlag(bool on) = 0;
    // Read by the world's status-map drawing and pick.
    virtual void SetStatusMapFlag(bool on) = 0;
    // The ten-bit word of the overlay's filter boxes, every frame.
    virtual void SetContextFlags(std::int32_t flags) = 0;
    virtual void ShowScoreDeltaWindow() = 0;
    virtual void ToggleCombatManager() = 0;
    // The overlay's layout in the view shown (0 to 5), taken first in each frame's refresh.
    virtual std::int32_t OverlayMode() const = 0;
    // The session window's request (its action code; none does nothing), acted on as the
    // overlay takes it, before the empire window shows its counts.
    virtual void SessionRequest(std::int32_t action) = 0;
};

}  // namespace client
