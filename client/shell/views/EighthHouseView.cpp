#include "client/shell/views/EighthHouseView.h"

namespace client {
namespace {

constexpr SessionView::Traits kTraits{.type = kViewEighthHouse,
                                      .ambientSound = 91,
                                      .transitionSound = 81,
                                      .statusDisplayMode = 3,
                                      .worldTime = true,
                                      .requestable = true,
                                      .playerMayAsk = false};

}  // namespace

EighthHouseView::EighthHouseView(SessionViews& views) : SessionView(views, kTraits) {}

std::unique_ptr<SessionView> MakeEighthHouseView(SessionViews& views) {
    return std::make_unique<EighthHouseView>(views);
}

}  // namespace client
