/*
 * Ties the agent class list to the life of a game: it is built hidden, shown in one view and freed
 * at the end. The group states are loaded on creation and written back by Save, which has to run
 * before Destroy or Drop, since without a window it does nothing. The queries also answer when
 * there is no window.
 */
#include "client/windows/views/InGameClassList.h"

#include "client/ingame/InGameHost.h"
#include "client/ingame/RootWindows.h"
#include "client/ingame/ScreenSize.h"
#include "client/windows/views/AgentClassListWindow.h"
#include "core/SettingsStore.h"

namespace client {

InGameClassList::InGameClassList() = default;

InGameClassList::~InGameClassList() = default;

void InGameClassList::Create(InGameHost& host) {
    const ScreenSize screen = CurrentScreen();
    window_ = std::make_unique<AgentClassListWindow>(screen.height - ChatStripHeight(screen.height) - 4,
                                                     host.Theatre());
    window_->SetOffset(0, 0);
    // The open states are loaded before the entries are laid out, so that the first layout can
    // already follow them.
    window_->List().LoadGroupStates(core::TheSettings(), window_->GroupCaptions());
    window_->LayoutEntries();
    window_->SetVisible(false);
    AddToRoot(*window_);
}

void InGameClassList::Save() {
    if (window_) {
        window_->List().SaveGroupStates(core::TheSettings(), window_->GroupCaptions());
    }
}

void InGameClassList::Destroy() {
    if (window_) {
        // The window leaves the root before it is freed, so the root is not left with a pointer to
        // it. Drop frees it without this step.
        RemoveFromRoot(window_.get());
        window_.reset();
    }
}

void InGameClassList::Drop() {
    window_.reset();
}

void InGameClassList::OnViewChanged(ViewType view, ViewWindows) {
    // Hidden on every change; shown again in the status map, whether or not the player hid
    // the interface ("/toggleui" leaves the list alone).
    if (window_) {
        window_->SetVisible(view == kViewEmpire);
    }
}

bool InGameClassList::HoldsPointer() const {
    return client::HoldsPointer(window_.get());
}

std::optional<std::int32_t> InGameClassList::ContextHelpPage() const {
    // -1 means that no class is under the pointer.
    if (!window_ || window_->GetHoveredClassId() == -1) {
        return std::nullopt;
    }
    return window_->GetHoveredClassId();
}

ClassListDisplayMode InGameClassList::GetDisplayMode() const {
    return window_ ? window_->GetDisplayMode() : ClassListDisplayMode{};
}

std::unique_ptr<InGameWindow> MakeInGameClassList() {
    return std::make_unique<InGameClassList>();
}

}  // namespace client
