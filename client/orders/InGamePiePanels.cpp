/*
 * Tells the window list whether the pointer lies over the pie menu's panels.
 */
#include "client/orders/InGamePiePanels.h"

#include <utility>

#include "client/orders/PieManager.h"

namespace client {

InGamePiePanels::InGamePiePanels(const std::unique_ptr<PieManager>& pie, PointerSource pointer)
    : pie_(pie), pointer_(std::move(pointer)) {}

bool InGamePiePanels::HoldsPointer() const {
    // Calling an empty std::function throws, so a missing source is answered with false first.
    if (!pie_ || !pointer_) {
        return false;
    }
    const std::optional<Point> pointer = pointer_();
    return pointer && pie_->IsPointerOverPanels(pointer->x, pointer->y);
}

}  // namespace client
