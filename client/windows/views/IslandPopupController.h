#pragma once

#include <cstdint>
#include <memory>

#include "client/world/WorldSeams.h"
#include "core/Stopwatch.h"

namespace core {
class SettingsStore;
}

namespace client {

class ClientTheatre;
class CloseUpCanvas;
class InGameHost;
class IslandDetailsWindow;
class IslandPopupWindow;
class MeshViewHost;

// What the pop-up and the details window are built on. Every pointer may be
// null: no session (no chat, camera or finder), no stored options, no model
// or close-up drawing.
struct IslandPopupParts {
    InGameHost* host = nullptr;
    const core::SettingsStore* settings = nullptr;
    MeshViewHost* view = nullptr;
    CloseUpCanvas* canvas = nullptr;
    bool wideLanguage = false;
};

// Owns the island pop-up and the island details window, feeds them from the
// world and keeps the pop-up's options and the details window's place.
class IslandPopupController {
public:
    static constexpr std::uint32_t kSurveyCommand = 11;

    // Both windows go to the desktop hidden, placed as stored.
    IslandPopupController(ClientTheatre& theatre, const IslandPopupParts& parts);
    ~IslandPopupController();
    IslandPopupController(const IslandPopupController&) = delete;
    IslandPopupController& operator=(const IslandPopupController&) = delete;

    // Stores the options and the details window's place and deletes both windows.
    void SaveAndClose();
    void SavePlaces() const;
    // Every pick of the status map: the island under the pointer and the point beside it, or -1 for all.
    void Hover(std::int32_t island, std::int32_t x, std::int32_t y);
    void Tick();
    void RefreshIsland(std::int32_t island);
    bool IsShowingIsland(std::int32_t island) const;
    // The player's survey objects at the island: a tower (first) and a vessel (second).
    bool CollectIslandObjects(std::int32_t island, AgentId& first, AgentId& second) const;
    void HidePopup();
    void HideDetails();
    // Hides the pop-up and closes the details window as its close button does.
    void ClosePanels();
    // Pins the island into the details window (reloading its notes).
    bool ShowIslandDetails(std::int32_t island);

    IslandPopupWindow* Popup() const { return popup_.get(); }
    IslandDetailsWindow* Details() const { return details_.get(); }

private:
    void LoadOptions();
    void KeepAlive();
    void TakeAction();

    ClientTheatre& theatre_;
    IslandPopupParts parts_;
    std::unique_ptr<IslandPopupWindow> popup_;
    std::unique_ptr<IslandDetailsWindow> details_;
    core::Stopwatch hoverClock_;
    core::Stopwatch refreshClock_;
};

// The world's map objects with the real controller, made when the world asks.
class IslandPopups final : public MapObjectsSeam {
public:
    IslandPopups(ClientTheatre& theatre, const IslandPopupParts& parts);
    // The display's camera and canvas, kept as long as the pop-ups.
    IslandPopups(ClientTheatre& theatre, IslandPopupParts parts, std::unique_ptr<MeshViewHost> view,
                 std::unique_ptr<CloseUpCanvas> canvas);
    ~IslandPopups() override;
    void HoverIsland(std::int32_t island, std::int32_t x, std::int32_t y) override;
    bool IsShowingIsland(std::int32_t island) const override;
    bool HoldsPointer() const override;
    bool CreatePopupController() override;
    void Tick() override;
    void SaveAndClose() override;
    void SavePlaces() override;
    void CloseIslandPanels() override;
    void CloseIslandPanel() override;
    void RefreshIsland(std::int32_t island) override;
    bool ShowIslandDetails(std::int32_t island) override;
    std::int32_t PinnedIsland() const override;

    IslandPopupController* Controller() const { return controller_.get(); }

private:
    ClientTheatre& theatre_;
    IslandPopupParts parts_;
    std::unique_ptr<MeshViewHost> view_;
    std::unique_ptr<CloseUpCanvas> canvas_;
    std::unique_ptr<IslandPopupController> controller_;
};

// The program's pop-ups: on the display's camera and canvas, the process's
// settings and the session's host.
std::unique_ptr<MapObjectsSeam> MakeIslandPopups(ClientTheatre& theatre, InGameHost& host);

}  // namespace client
