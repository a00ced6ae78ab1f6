#include "client/shell/views/HuntingView.h"

#include "client/display/DisplaySystem.h"
#include "client/shell/GameSession.h"
#include "client/shell/SessionServices.h"
#include "client/shell/SessionStatusActions.h"
#include "client/shell/views/SessionViews.h"
#include "client/world/ClientTheatre.h"

namespace client {
namespace {

constexpr SessionView::Traits kTraits{.type = kViewHunting,
                                      .ambientSound = 93,
                                      .transitionSound = 83,
                                      .statusDisplayMode = 4,
                                      .worldTime = true,
                                      .showsSquare = true,
                                      .requestable = true,
                                      .asksAfresh = true};
// The hunting mode's first character key: from here on its text entry may take the key.
constexpr std::int32_t kFirstCharacterKey = 32;

}  // namespace

HuntingView::HuntingView(SessionViews& views) : SessionView(views, kTraits) {}

HuntingSeam* HuntingView::Hunting() const {
    HuntingSeam* hunting = Session().Services().hunting.get();
    return hunting != nullptr && hunting->Exists() ? hunting : nullptr;
}

void HuntingView::Enter(std::int32_t value, ViewType) {
    // A new square starts without the old one's particles.
    DisplaySystem* display = TheDisplay();
    if (value != Views().DetailSquare() && display != nullptr) {
        display->DestroyAllParticleSystems();
    }
    Views().SetDetailSquare(value);
    if (HuntingSeam* hunting = Session().Services().hunting.get()) {
        hunting->Create(Session());
    }
}

void HuntingView::Leave(ViewType) {
    // The square falls silent.
    if (ClientTheatre* theatre = Session().Theatre()) {
        theatre->StopSquareSounds(Views().DetailSquare());
    }
    if (HuntingSeam* hunting = Session().Services().hunting.get()) {
        hunting->End();
    }
}

ViewWindows HuntingView::Windows() const {
    // A new hunting mode takes the whole screen.
    return Hunting() != nullptr ? ViewWindows::Keep : ViewWindows::Hide;
}

void HuntingView::Tick(const ViewTick&) {
    HuntingSeam* hunting = Hunting();
    if (hunting != nullptr && hunting->Frame()) {
        // The windows still get their frame: the combat manager and the overlay go on updating.
        ViewFrameDrawn(Session());
        return;
    }
    // The hunting mode is not built or has ended: back to the status page, asked once.
    if (!Views().ChangePending()) {
        Views().RequestViewChange(kViewStatus, 0);
    }
}

void HuntingView::Idle(ClientTheatre& theatre) {
    SessionView::Idle(theatre);
    if (HuntingSeam* hunting = Hunting()) {
        hunting->UpdateCamera();
    }
}

bool HuntingView::PointerInput(std::int32_t dx, std::int32_t dy, std::int32_t wheel, std::int32_t buttons) {
    if (HuntingSeam* hunting = Hunting()) {
        return hunting->OnMouseMove(dx, dy, wheel, buttons);
    }
    return SessionView::PointerInput(dx, dy, wheel, buttons);
}

bool HuntingView::PointerCaptured() const {
    if (const HuntingSeam* hunting = Hunting()) {
        return hunting->PointerCaptured();
    }
    return SessionView::PointerCaptured();
}

bool HuntingView::HuntingKey(std::int32_t kind, std::int32_t key, bool control, bool shift, bool firstPress) {
    HuntingSeam* hunting = Hunting();
    if (hunting == nullptr) {
        return false;
    }
    const std::int32_t code = ARKeyFromVirtualKey(key);
    if (code == 0 || (code >= kFirstCharacterKey && hunting->TextEntryTakesCharacters())) {
        return false;
    }
    return hunting->OnInputEvent(kind, code, control, shift, firstPress);
}

std::unique_ptr<SessionView> MakeHuntingView(SessionViews& views) {
    return std::make_unique<HuntingView>(views);
}

}  // namespace client
