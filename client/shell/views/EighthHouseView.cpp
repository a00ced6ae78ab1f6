#include "client/shell/views/EighthHouseView.h"

#include "client/display/DisplaySystem.h"
#include "client/eighthhouse/InGameEighthHouse.h"
#include "client/ingame/InGameWindowList.h"
#include "client/shell/GameSession.h"
#include "client/shell/SessionStatusActions.h"
#include "client/shell/StatusPage.h"
#include "client/ui/HelpPageIds.h"

namespace client {
namespace {

constexpr SessionView::Traits kTraits{.type = kViewEighthHouse,
                                      .ambientSound = 91,
                                      .transitionSound = 81,
                                      .statusDisplayMode = 3,
                                      .worldTime = true,
                                      .requestable = true,
                                      .playerMayAsk = false};

// F1 in view 6 without a window: the Eighth House's own page.
constexpr std::int32_t kHousePage = helppage::kEighthHouse;

}  // namespace

EighthHouseView::EighthHouseView(SessionViews& views) : SessionView(views, kTraits) {}

InGameEighthHouse* EighthHouseView::House() const {        // window command: view 6 opens, draws, closes
    return Session().Windows().Find<InGameEighthHouse>();  // window command: view 6's window
}

void EighthHouseView::Enter(std::int32_t value, ViewType from) {
    SessionView::Enter(value, from);
    auto* house = House();
    if (house == nullptr) {
        return;
    }
    // A second grant while inside chooses a chat room and nothing else.
    if (from == kViewEighthHouse) {
        house->SetChatRoom(value);
    } else {
        house->Open();
    }
}

void EighthHouseView::FinishLeave(ViewType) {
    if (auto* house = House()) {
        house->Close();
    }
}

void EighthHouseView::Tick(const ViewTick&) {
    GameSession& session = Session();
    DisplaySystem* display = TheDisplay();
    platform::D3DXVECTOR3 eye{};
    if (display != nullptr && display->GetCameraPosition(eye)) {
        display->RenderZiredSphere(eye);
        if (auto* house = House()) {
            house->Draw3D();
        }
    }
    ViewFrameDrawn(session);
}

// The page the window shows; the house's own page for a session without it.
std::int32_t EighthHouseView::HelpPage() const {
    const auto* house = House();
    return house != nullptr ? house->ShownPageCode().value_or(kHousePage) : kHousePage;
}

std::unique_ptr<SessionView> MakeEighthHouseView(SessionViews& views) {
    return std::make_unique<EighthHouseView>(views);
}

}  // namespace client
