/*
 * Keeps the window for the automatic markers' colours in the root during a run. Create builds it
 * centred and hidden, Show brings it up, and Destroy or Drop ends it; Show does nothing while
 * there is no window.
 */
#include "client/windows/markers/InGameMarkerTypes.h"

#include "client/ingame/InGameHost.h"
#include "client/ingame/RootWindows.h"
#include "client/ingame/ScreenSize.h"
#include "client/windows/markers/MarkerTypesWindow.h"

namespace client {
namespace {

constexpr std::int32_t kSplit = 130;
constexpr std::int32_t kWidth = 130;
constexpr std::int32_t kHeight = 139;
constexpr std::int32_t kPlace = 130;

}  // namespace

InGameMarkerTypes::InGameMarkerTypes() = default;

InGameMarkerTypes::~InGameMarkerTypes() = default;

void InGameMarkerTypes::Create(InGameHost& host) {
    types_ = std::make_unique<MarkerTypesWindow>(host.Theatre());
    types_->SetOffset(kPlace, kPlace);
    types_->SetPosition(kSplit, kWidth, kHeight);
    const ScreenSize screen = CurrentScreen();
    // Centring reads the window's width and height, so it has to come after the call that lays the
    // window out.
    types_->SetOffset((screen.width - types_->GetWidth()) / 2, (screen.height - types_->GetHeight()) / 2);
    types_->SetVisible(false);
    AddToRoot(*types_);
}

void InGameMarkerTypes::Destroy() {
    DestroyInRoot(types_);
}

void InGameMarkerTypes::Drop() {
    types_.reset();
}

bool InGameMarkerTypes::HoldsPointer() const {
    // Qualified to reach the free function, which this member's name hides.
    return client::HoldsPointer(types_.get());
}

void InGameMarkerTypes::Show() {
    if (types_) {
        types_->Show(true);
        OpenInFront(*types_);
        // Its colour lists with it.
        types_->BringToFront();
    }
}

std::unique_ptr<InGameWindow> MakeInGameMarkerTypes() {
    return std::make_unique<InGameMarkerTypes>();
}

}  // namespace client
