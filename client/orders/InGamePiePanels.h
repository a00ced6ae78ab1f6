#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "client/ingame/InGameWindow.h"
#include "client/orders/PiePanels.h"

namespace client {

class PieManager;

// The pie menu's construction and transfer panels as session windows: made
// when the run state begins and dropped when it ends. With no maker the menu
// keeps the panels it has (a test hands it its own). The menu's dialogs
// count with its panels for the pointer.
class InGamePiePanels final : public InGameWindow {
public:
    struct Point {
        std::int32_t x = 0;
        std::int32_t y = 0;
    };
    using Maker = std::function<PiePanelSet()>;
    // The pointer on the screen; none without the application's window.
    using PointerSource = std::function<std::optional<Point>()>;

    // The menu and the maker are the session's and outlive the window; either may be replaced meanwhile.
    InGamePiePanels(const std::unique_ptr<PieManager>& pie, const Maker& make, PointerSource pointer);

    void Create(InGameHost& host) override;
    void Destroy() override;
    void Drop() override;
    bool HoldsPointer() const override;

private:
    void TakePanelsBack();

    const std::unique_ptr<PieManager>& pie_;
    const Maker& make_;
    PointerSource pointer_;
    // The menu has this run's panels.
    bool made_ = false;
};

}  // namespace client
