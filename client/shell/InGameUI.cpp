// The session's in-game windows: made on entering the game and gone on
// leaving it, every operation a walk over the registered list.
#include "client/display/DisplaySystem.h"
#include "client/ingame/InGameWindowList.h"
#include "client/shell/GameSession.h"
#include "client/shell/SessionServices.h"
#include "client/shell/ShellSeams.h"
#include "client/shell/views/EmpireView.h"
#include "client/shell/views/SessionViews.h"
#include "client/windows/markers/InGameMarkerEditor.h"
#include "client/windows/markers/InGameMarkerTypes.h"
#include "client/windows/status/InGameToolbar.h"
#include "client/world/ClientTheatre.h"
#include "core/LogFile.h"
#include "core/SettingsStore.h"

namespace client {
namespace {

// The camera looks down on a newly centred map from this far above it.
constexpr float kMapFocusLift = 12.0f;

}  // namespace

void GameSession::CreateInGameUI() {
    windows_->Create(*this);
}

void GameSession::SaveInGameUI() {
    windows_->Save();
}

void GameSession::StoreWithoutDisplay() {
    const core::SettingsStore::Scope settings(core::TheSettings());
    if (InRun() && !enterPending_) {
        SavePlayerSettings();
        windows_->SaveInPlace();
    }
    if (ClientTheatre* theatre = Theatre()) {
        theatre->StoreWithoutDisplay();
    }
    // The help window's place, kept in the game and out of it.
    if (services_->help) {
        services_->help->SavePlacement();
    }
    if (chatHistory_) {
        chatHistory_->Close();
    }
}

void GameSession::ShowInGameUI(bool shown) {
    inGameUIShown_ = shown;
    windows_->ShowInGameUI(shown);
    if (ClientTheatre* theatre = Theatre()) {
        theatre->SetScannerShown(shown);
    }
}

bool GameSession::FocusMapOn(const AgentId* object, std::int32_t island) {
    ClientTheatre* theatre = Theatre();
    if (views_->Current() != kViewEmpire || theatre == nullptr || !theatre->UpdateMapFocus(object, island)) {
        return false;
    }
    const Vector3 focus = theatre->MapFocus();
    views_->Find<EmpireView>()->TakeFocus(*theatre, object);
    if (DisplaySystem* display = TheDisplay()) {
        display->LookAt(Vector3(focus.x, focus.y, focus.z - kMapFocusLift), Vector3(0.0f, 0.0f, 1.0f));
    }
    return true;
}

bool GameSession::PointerOverWindow() const {
    return InRun() && windows_->PointerOverWindow();
}

void GameSession::ShowMarkerTypesWindow() {
    if (auto* types = windows_->Find<InGameMarkerTypes>()) {  // window command: marker types
        types->Show();
    }
}

bool GameSession::OpenMarkerEditor(std::int32_t marker, std::int32_t pointerX, std::int32_t pointerY) {
    auto* editor = windows_->Find<InGameMarkerEditor>();  // window command: marker editor
    return editor != nullptr && editor->Open(marker, pointerX, pointerY);
}

bool GameSession::AskExit() {
    auto* toolbar = windows_->Find<InGameToolbar>();  // window command: the exit question
    return InRun() && toolbar != nullptr && toolbar->AskExit();
}

bool GameSession::AskDisconnect() {
    auto* toolbar = windows_->Find<InGameToolbar>();  // window command: the disconnect question
    return InRun() && toolbar != nullptr && toolbar->AskDisconnect();
}

}  // namespace client
