/*
 * Ties the marker editor window to the life of a run. Create builds it hidden in the root and
 * loads its placement, Save stores that placement, and Destroy or Drop ends it. In between, Open
 * fills it for a marker and brings it to the front. The calls other than Create cope with a
 * missing window.
 */
#include "client/windows/markers/InGameMarkerEditor.h"

#include <algorithm>
#include <functional>

#include "client/ingame/InGameHost.h"
#include "client/ingame/RootWindows.h"
#include "client/ingame/ScreenSize.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/HelpPageIds.h"
#include "client/windows/markers/MarkerEditorWindow.h"
#include "client/world/ClientTheatre.h"

namespace client {

InGameMarkerEditor::InGameMarkerEditor() = default;

InGameMarkerEditor::~InGameMarkerEditor() = default;

void InGameMarkerEditor::Create(InGameHost& host) {
    host_ = &host;
    // The callback keeps a reference to the host, so the host has to outlive the editor.
    editor_ = std::make_unique<MarkerEditorWindow>(host.Theatre(), [&host] { host.TogglePlayerFinder(); });
    editor_->SetSize(MarkerEditorWindow::kWidth, MarkerEditorWindow::kHeight);
    editor_->SetVisible(false);
    const ScreenSize screen = CurrentScreen();
    LoadPlacement(*editor_, MarkerEditorWindow::kPlacement, screen.width, screen.height);
    placed_ = false;
    AddToRoot(*editor_);
}

void InGameMarkerEditor::Save() {
    if (editor_) {
        SavePlacement(*editor_, MarkerEditorWindow::kPlacement);
    }
}

void InGameMarkerEditor::Destroy() {
    DestroyInRoot(editor_);
    placed_ = false;
}

void InGameMarkerEditor::Drop() {
    editor_.reset();
}

bool InGameMarkerEditor::HoldsPointer() const {
    // The qualifier is needed: without it the name would find this member and not the free
    // function.
    return client::HoldsPointer(editor_.get());
}

std::optional<std::int32_t> InGameMarkerEditor::ContextHelpPage() const {
    return HoldsPointer() ? std::optional<std::int32_t>(helppage::kMarkerEditor) : std::nullopt;
}

bool InGameMarkerEditor::Open(std::int32_t marker, std::int32_t pointerX, std::int32_t pointerY) {
    ClientTheatre* theatre = host_ != nullptr ? host_->Theatre() : nullptr;
    char text[128];
    // The text itself is not used; fetching it only tells whether the marker exists.
    if (theatre == nullptr || !editor_ || !theatre->GetMarkerText(marker, text, sizeof text)) {
        return false;
    }
    editor_->EditMarker(marker);
    if (!placed_) {
        placed_ = true;
        const ScreenSize screen = CurrentScreen();
        // The limit is kept at 0 or above because std::clamp needs low <= high. On a screen
        // smaller than the editor, the window goes to 0.
        const std::int32_t maxX = std::max(0, screen.width - editor_->GetWidth());
        const std::int32_t maxY = std::max(0, screen.height - editor_->GetHeight());
        editor_->SetOffset(std::clamp(pointerX, 0, maxX), std::clamp(pointerY, 0, maxY));
    }
    editor_->SetVisible(true);
    if (ComponentManager* root = GetComponentManager()) {
        root->BringToFront(editor_.get());
    }
    return true;
}

std::unique_ptr<InGameWindow> MakeInGameMarkerEditor() {
    return std::make_unique<InGameMarkerEditor>();
}

}  // namespace client
