#include "client/orders/InGamePiePanels.h"

#include <utility>

#include "client/orders/PieManager.h"

namespace client {

InGamePiePanels::InGamePiePanels(const std::unique_ptr<PieManager>& pie, const Maker& make,
                                 PointerSource pointer)
    : pie_(pie), make_(make), pointer_(std::move(pointer)) {}

void InGamePiePanels::Create(InGameHost&) {
    if (!pie_ || !make_) {
        return;
    }
    pie_->SetPanels(make_());
    made_ = true;
}

void InGamePiePanels::Destroy() {
    TakePanelsBack();
}

void InGamePiePanels::Drop() {
    TakePanelsBack();
}

void InGamePiePanels::TakePanelsBack() {
    if (made_ && pie_) {
        pie_->SetPanels({});
    }
    made_ = false;
}

bool InGamePiePanels::HoldsPointer() const {
    if (!pie_ || !pointer_) {
        return false;
    }
    const std::optional<Point> pointer = pointer_();
    return pointer && pie_->IsPointerOverPanels(pointer->x, pointer->y);
}

}  // namespace client
