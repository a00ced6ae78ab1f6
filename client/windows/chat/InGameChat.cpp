/*
 * Holds the chat window and the conference manager for a session and passes calls on to them. The
 * window lives from Create until Destroy or Drop; the forwarding calls test window_ first, so
 * outside that span they do nothing or give a neutral answer. Create and ResetConferences read the
 * host that AttachHost stored, so it has to be attached before them to reach what they make. The
 * conferences have a lifetime of their own, which Create, Destroy and Drop leave alone.
 */
#include "client/windows/chat/InGameChat.h"

#include <algorithm>

#include "client/ingame/RootWindows.h"
#include "client/ingame/ScreenSize.h"
#include "client/windows/chat/ChatHost.h"
#include "client/windows/chat/ChatPlayerPanel.h"
#include "client/windows/chat/ChatWindow.h"
#include "client/windows/chat/ConferenceManager.h"
#include "client/windows/common/StripLayout.h"
#include "core/SettingNames.h"
#include "core/SettingsStore.h"

namespace client {

InGameChat::InGameChat() = default;

// Defined here because the header only forward-declares ChatWindow and ConferenceManager, and
// unique_ptr needs the complete types to delete them.
InGameChat::~InGameChat() = default;

std::unique_ptr<InGameChat> MakeInGameChat() {
    return std::make_unique<InGameChat>();
}

// Attaching the same host again keeps the running conferences. A different one, null included,
// drops them until ResetConferences makes new ones.
void InGameChat::AttachHost(ChatHost* host) {
    // Conferences speak through the host they were made with.
    if (host != host_) {
        conferences_.reset();
    }
    host_ = host;
}

void InGameChat::Create(InGameHost&) {
    // Without a host the own player id is -1.
    window_ = std::make_unique<ChatWindow>(host_, host_ != nullptr ? host_->OwnPlayerId() : -1);
    window_->SetVerticalAnchor(kAnchorFar);
    window_->SetOffset(0, 0);
    AddToRoot(*window_);
    // The chat window takes the strip but for the toolbar's corner.
    const ScreenSize screen = CurrentScreen();
    // On a screen narrower than the toolbar the width is held at 0 instead of going negative.
    window_->SetSize(std::max(0, screen.width - kToolbarWidth), ChatStripHeight(screen.height));
    if (const core::SettingsStore* settings = core::TheSettings()) {
        window_->SetChatFontSize(settings->ReadLong(core::setting::kGsChatFont, 0, 3, 0));
    }
}

void InGameChat::Save() {
    if (window_) {
        window_->PlayerPanel().SaveWidth();
    }
}

void InGameChat::Destroy() {
    DestroyInRoot(window_);
}

void InGameChat::Drop() {
    window_.reset();
}

// ShowInGameUI and OnViewChanged both end here, so the later of the two calls decides whether the
// window is active.
void InGameChat::SetActive(bool on) {
    if (window_) {
        window_->SetActive(on);
    }
}

void InGameChat::ShowInGameUI(bool shown) {
    SetActive(shown);
}

void InGameChat::OnViewChanged(ViewType, ViewWindows windows) {
    // Every change puts the chat window away; only a view that shows the interface brings it back.
    SetActive(windows == ViewWindows::Show);
}

bool InGameChat::HoldsPointer() const {
    // The client:: prefix is needed: inside the class the bare name finds this member, which takes
    // no argument.
    return client::HoldsPointer(window_.get()) || (conferences_ && conferences_->IsPointerOverWindow());
}

std::optional<std::int32_t> InGameChat::ContextHelpPage() const {
    if (client::HoldsPointer(window_.get())) {
        return kHelpPage;
    }
    return std::nullopt;
}

void InGameChat::FocusInput() {
    if (window_) {
        window_->FocusInput();
    }
}

bool InGameChat::IsShown() const {
    return window_ && window_->IsVisible();
}

void InGameChat::SetInputText(std::string_view text) {
    if (window_) {
        window_->SetInputText(text);
    }
}

void InGameChat::AddLine(std::u16string_view text, AgentId object, std::int32_t island, std::int32_t kind) {
    if (window_) {
        window_->AddLine(text, object, island, kind);
    }
}

void InGameChat::AddConversationLine(std::u16string_view text, std::uint32_t flags, AgentId object,
                                     std::int32_t island, std::int32_t channel) {
    if (window_) {
        window_->AddConversationLine(text, flags, object, island, channel);
    }
}

void InGameChat::SetTargetPlayer(std::int32_t player) {
    if (window_) {
        window_->SetTargetPlayer(player);
    }
}

void InGameChat::RefreshPlayerEntry(std::int32_t player) {
    if (window_) {
        window_->RefreshPlayerEntry(player);
    }
}

void InGameChat::RefreshPlayerPanel() {
    if (window_) {
        window_->RefreshPlayerPanel();
    }
}

void InGameChat::SetAlertLevel(float level) {
    if (window_) {
        window_->SetAlertLevel(level);
    }
}

AgentId InGameChat::GetPointedObject() const {
    // Without a window this is the same {-1, -1} that the chat pane gives when no line is under
    // the pointer.
    return window_ ? window_->GetPointedObject() : AgentId{-1, -1};
}

std::int32_t InGameChat::GetPointedIsland() const {
    return window_ ? window_->GetPointedIsland() : -1;
}

void InGameChat::ResetConferences(std::int32_t ownPlayer) {
    // The new manager is built before the assignment deletes the old one, so for a moment both
    // exist.
    conferences_ = std::make_unique<ConferenceManager>(host_);
    conferences_->Reset(ownPlayer);
}

void InGameChat::DeleteConferences() {
    conferences_.reset();
}

}  // namespace client
