// The session's real in-game windows: the toolbar beside the chat strip and
// the two marker windows, made on entering the game and gone on leaving it.
#include <algorithm>
#include <memory>
#include <string>

#include "client/shell/ClientProcess.h"
#include "client/shell/GameSession.h"
#include "client/shell/MirelUI.h"
#include "client/shell/SessionStatus.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/ConfirmDialog.h"
#include "client/world/ClientTheatre.h"
#include "core/SettingsStore.h"

namespace client {
namespace {

// The chat window leaves this much of the strip's width to the toolbar.
constexpr std::int32_t kToolbarWidth = 94;
constexpr std::int32_t kAnchorFar = 2;
constexpr std::int32_t kMarkerTypesSplit = 130;
constexpr std::int32_t kMarkerTypesWidth = 130;
constexpr std::int32_t kMarkerTypesHeight = 139;
constexpr std::int32_t kMarkerTypesPlace = 130;
constexpr const char* kBubbleHelpValue = "mc5BubbleHelpEnable";

std::int32_t ScreenWidth() {
    const ComponentManager* root = GetComponentManager();
    return ProcessValues().screenWidth > 0 ? ProcessValues().screenWidth
           : root != nullptr               ? root->GetWidth()
                                           : 0;
}

std::int32_t ScreenHeight() {
    const ComponentManager* root = GetComponentManager();
    return ProcessValues().screenHeight > 0 ? ProcessValues().screenHeight
           : root != nullptr                ? root->GetHeight()
                                            : 0;
}

void AddToRoot(Widget& widget) {
    if (ComponentManager* root = GetComponentManager()) {
        root->AddChild(&widget);
    }
}

template <typename Window>
void RemoveAndDelete(std::unique_ptr<Window>& window) {
    if (!window) {
        return;
    }
    if (ComponentManager* root = GetComponentManager()) {
        root->RemoveChild(window.get());
    }
    window.reset();
}

}  // namespace

void GameSession::CreateInGameUI() {
    ClientTheatre* theatre = Theatre();
    const std::int32_t screenWidth = ScreenWidth();
    const std::int32_t screenHeight = ScreenHeight();

    ToolbarWindow::Hooks hooks;
    hooks.setOnlineStatus = [this](std::int32_t status) { SetOnlineStatus(status); };
    hooks.showHelpPage = [this](std::int32_t page) {
        if (services_.help) {
            services_.help->ShowHelpPage(page);
        }
    };
    hooks.readBubbleHelp = [] {
        const core::SettingsStore* settings = core::TheSettings();
        return settings != nullptr ? settings->ReadLong(kBubbleHelpValue, 0, 1, 1) : 1;
    };
    hooks.writeBubbleHelp = [](std::int32_t value) {
        if (const core::SettingsStore* settings = core::TheSettings()) {
            settings->WriteLong(kBubbleHelpValue, value);
        }
    };
    windows.toolbar = std::make_unique<ToolbarWindow>(std::move(hooks));
    windows.toolbar->SetHorizontalAnchor(kAnchorFar);
    windows.toolbar->SetVerticalAnchor(kAnchorFar);
    windows.toolbar->SelectedIndex((status.statusBit0 ? 1 : 0) + (status.statusBit1 ? 2 : 0));
    // The chat window takes the strip but for the toolbar's corner.
    windows.toolbar->SetSize(std::min(kToolbarWidth, screenWidth), run.chatStripHeight);
    AddToRoot(*windows.toolbar);

    windows.markerEditor = std::make_unique<MarkerEditorWindow>(
        theatre, [this] { services_.playerFinder->TogglePlayerFinder(); });
    windows.markerEditor->SetSize(MarkerEditorWindow::kWidth, MarkerEditorWindow::kHeight);
    windows.markerEditor->SetVisible(false);
    windows.markerEditor->LoadPosition(screenWidth, screenHeight);
    windows.markerEditorPlaced = false;
    AddToRoot(*windows.markerEditor);

    windows.markerTypes = std::make_unique<MarkerTypesWindow>(theatre);
    windows.markerTypes->SetOffset(kMarkerTypesPlace, kMarkerTypesPlace);
    windows.markerTypes->SetPosition(kMarkerTypesSplit, kMarkerTypesWidth, kMarkerTypesHeight);
    windows.markerTypes->SetOffset((screenWidth - windows.markerTypes->GetWidth()) / 2,
                                   (screenHeight - windows.markerTypes->GetHeight()) / 2);
    windows.markerTypes->SetVisible(false);
    AddToRoot(*windows.markerTypes);

    if (services_.help) {
        // The tutorial comes last among the windows; help and tips stay above them all.
        services_.help->EnterRun();
        services_.help->RaiseWindows();
    }
}

void GameSession::SaveInGameUI() {
    if (windows.markerEditor) {
        windows.markerEditor->SavePosition();
        RemoveAndDelete(windows.markerEditor);
    }
    if (services_.help) {
        services_.help->LeaveRun();
    }
    RemoveAndDelete(windows.toolbar);
    RemoveAndDelete(windows.markerTypes);
    windows.markerEditorPlaced = false;
}

void GameSession::ShowInGameUI(bool shown) {
    if (windows.toolbar) {
        windows.toolbar->SetShown(shown);
    }
}

bool GameSession::PointerOverWindow() const {
    if (currentState_ != kStateRun) {
        return false;
    }
    if (const ToolbarWindow* toolbar = windows.toolbar.get()) {
        const ConfirmDialog* question = toolbar->GetDialog();
        if (question != nullptr && question->IsVisible()) {
            // The question is modal in effect: only it counts while it is up.
            if (question->IsPointerInside()) {
                return true;
            }
        } else if (toolbar->IsVisible() && toolbar->HasPointer()) {
            return true;
        }
    }
    if (windows.markerEditor && windows.markerEditor->IsVisible() && windows.markerEditor->HoldsPointer()) {
        return true;
    }
    if (windows.markerTypes && windows.markerTypes->IsVisible() && windows.markerTypes->HoldsPointer()) {
        return true;
    }
    return services_.help && services_.help->PointerInside();
}

void GameSession::ShowMarkerTypesWindow() {
    if (windows.markerTypes) {
        windows.markerTypes->Show(true);
    }
}

bool GameSession::OpenMarkerEditor(std::int32_t marker, std::int32_t pointerX, std::int32_t pointerY) {
    ClientTheatre* theatre = Theatre();
    MarkerEditorWindow* editor = windows.markerEditor.get();
    char text[128];
    if (theatre == nullptr || editor == nullptr || !theatre->GetMarkerText(marker, text, sizeof text)) {
        return false;
    }
    editor->EditMarker(marker);
    if (!windows.markerEditorPlaced) {
        windows.markerEditorPlaced = true;
        const std::int32_t maxX = std::max(0, ScreenWidth() - editor->GetWidth());
        const std::int32_t maxY = std::max(0, ScreenHeight() - editor->GetHeight());
        editor->SetOffset(std::clamp(pointerX, 0, maxX), std::clamp(pointerY, 0, maxY));
    }
    editor->SetVisible(true);
    if (ComponentManager* root = GetComponentManager()) {
        root->BringToFront(editor);
    }
    return true;
}

bool GameSession::SetOnlineStatus(std::int32_t online) {
    if (online < 0 || online > 3) {
        return false;
    }
    return SendStatusFlags(*this, (online & 1) != 0, (online >> 1) != 0, status.webVisible);
}

bool GameSession::AskExit() {
    return currentState_ == kStateRun && windows.toolbar && windows.toolbar->AskExit();
}

bool GameSession::AskDisconnect() {
    return currentState_ == kStateRun && windows.toolbar && windows.toolbar->AskDisconnect();
}

}  // namespace client
