#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "client/ingame/InGameWindow.h"

namespace client {

class PieManager;

// The pie menu's construction and transfer panels as a session window. The
// menu makes them once, as it is built, and keeps them; this row makes
// nothing and answers the list for them: a shown panel or one of the menu's
// dialogs under the pointer holds it.
class InGamePiePanels final : public InGameWindow {
public:
    struct Point {
        std::int32_t x = 0;
        std::int32_t y = 0;
    };
    // The pointer on the screen; none without the application's window.
    using PointerSource = std::function<std::optional<Point>()>;

    // The menu is the session's and outlives the window; it may be replaced meanwhile.
    InGamePiePanels(const std::unique_ptr<PieManager>& pie, PointerSource pointer);

    void Create(InGameHost&) override {}
    void Destroy() override {}
    void Drop() override {}
    bool HoldsPointer() const override;

private:
    const std::unique_ptr<PieManager>& pie_;
    PointerSource pointer_;
};

}  // namespace client
