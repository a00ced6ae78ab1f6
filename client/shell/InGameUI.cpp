// The session's in-game windows: made on entering the game and gone on
// leaving it, every operation a walk over the registered list.
#include "client/ingame/InGameWindowList.h"
#include "client/shell/GameSession.h"
#include "client/windows/markers/InGameMarkerEditor.h"
#include "client/windows/markers/InGameMarkerTypes.h"
#include "client/windows/status/InGameToolbar.h"

namespace client {

void GameSession::CreateInGameUI() {
    windows_->Create(*this);
}

void GameSession::SaveInGameUI() {
    windows_->Save();
}

void GameSession::ShowInGameUI(bool shown) {
    inGameUIShown_ = shown;
    windows_->ShowInGameUI(shown);
}

bool GameSession::PointerOverWindow() const {
    return InRun() && windows_->PointerOverWindow();
}

void GameSession::ShowMarkerTypesWindow() {
    if (InGameMarkerTypes* types = windows_->Find<InGameMarkerTypes>()) {
        types->Show();
    }
}

bool GameSession::OpenMarkerEditor(std::int32_t marker, std::int32_t pointerX, std::int32_t pointerY) {
    InGameMarkerEditor* editor = windows_->Find<InGameMarkerEditor>();
    return editor != nullptr && editor->Open(marker, pointerX, pointerY);
}

bool GameSession::AskExit() {
    InGameToolbar* toolbar = windows_->Find<InGameToolbar>();
    return InRun() && toolbar != nullptr && toolbar->AskExit();
}

bool GameSession::AskDisconnect() {
    InGameToolbar* toolbar = windows_->Find<InGameToolbar>();
    return InRun() && toolbar != nullptr && toolbar->AskDisconnect();
}

}  // namespace client
