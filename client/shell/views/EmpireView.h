#pragma once

#include <cstdint>
#include <memory>

#include "client/shell/views/SessionView.h"

namespace client {

struct StatusMapSwitches;

// The status map's option bits: island names close to the map (eye z above
// -34), the recent events with the overlay's pick filter, the markers with its
// status filter.
std::uint32_t EmpireMapOptions(float eyeZ, const StatusMapSwitches& switches);

// View 2: the whole world as a map. Its camera is kept on leaving and put
// back on the next visit; the first visit looks down on the map focus.
class EmpireView final : public SessionView {
public:
    explicit EmpireView(SessionViews& views);

    void Enter(std::int32_t value, ViewType from) override;
    void Leave(ViewType to) override;
    ViewWindows Windows() const override { return ViewWindows::Show; }
    bool Input(std::int32_t button) override;
    void Tick(const ViewTick& tick) override { Step(tick.pointerX, tick.pointerY); }
    std::int32_t HelpPage() const override;
    std::optional<bool> CommandKey(std::int32_t code, bool control, bool shift, bool firstPress) override;
    bool EdgeScroll(std::int32_t edges, float seconds) override;
    void Reset() override;

    // The frame's camera bounds and the map's pick under the pointer.
    void Step(std::int32_t pointerX, std::int32_t pointerY);

    const SavedCamera& StoredCamera() const { return camera_; }
    // The map's focus point: the world view moves it as the player points.
    const Vector3& MapFocus() const { return mapFocus_; }
    void SetMapFocus(const Vector3& focus) { mapFocus_ = focus; }
    // The world centred its map: the view takes the focus, and the object it
    // centred on (none for an island) is drawn with the highlight.
    void TakeFocus(const ClientTheatre& theatre, const AgentId* object);
    const AgentId& FocusedObject() const { return focusedObject_; }
    bool MapZoom() const { return mapZoom_; }
    std::int32_t SelectedOnMap() const { return selectedOnMap_; }

private:
    SavedCamera camera_;
    Vector3 mapFocus_{0.0f, 0.0f, 0.0f};
    AgentId focusedObject_{0, AgentId::kNone};
    bool mapZoom_ = false;
    bool zoomTogglePending_ = false;
    std::int32_t mapSelection_ = -1;
    std::int32_t selectedOnMap_ = -1;
};

std::unique_ptr<SessionView> MakeEmpireView(SessionViews& views);

}  // namespace client
