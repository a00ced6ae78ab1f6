// The session's side of the chat window and its conferences.
#include "client/shell/SessionChat.h"

#include <string>

#include "client/ingame/ChatWindowSeam.h"
#include "client/orders/PieManager.h"
#include "client/shell/FrontEnd.h"
#include "client/shell/GameSession.h"
#include "client/shell/PlayerLists.h"
#include "client/shell/RunValues.h"
#include "client/shell/SessionServices.h"
#include "client/shell/SessionStatus.h"
#include "client/shell/ShellSeams.h"
#include "client/shell/views/SessionViews.h"
#include "client/ui/UiTexts.h"
#include "client/ui/Widget.h"
#include "client/windows/chat/ConferenceManager.h"
#include "client/world/ClientTheatre.h"
#include "core/ClientMessageLog.h"

namespace client {
namespace {

// Buffer size in char16_t units, handed to the theatre with each name call.
constexpr std::size_t kNameUnits = 48;

}  // namespace

// chat_ refers to the owner's unique_ptr and does not own the chat, so each call sees what that
// pointer holds at the time. The chat may be null.
SessionChat::SessionChat(const std::unique_ptr<ChatWindowSeam>& chat, GameSession& session)
    : chat_(chat), session_(session) {
    if (chat_) {
        chat_->AttachHost(this);
    }
}

// Takes back the host pointer given in the constructor. The referenced unique_ptr must still be
// alive here, because detaching reads it.
SessionChat::~SessionChat() {
    if (chat_) {
        chat_->AttachHost(nullptr);
    }
}

// Null when there is no chat, and also when the chat is not a real window. The window operations
// below then do nothing, and the two queries answer false and no page.
InGameWindow* SessionChat::Window() const {
    return chat_ ? chat_->AsWindow() : nullptr;
}

void SessionChat::Create(InGameHost& host) {
    if (InGameWindow* window = Window()) {
        window->Create(host);
    }
}

void SessionChat::Save() {
    if (InGameWindow* window = Window()) {
        window->Save();
    }
}

void SessionChat::Destroy() {
    if (InGameWindow* window = Window()) {
        window->Destroy();
    }
}

void SessionChat::Drop() {
    if (InGameWindow* window = Window()) {
        window->Drop();
    }
}

void SessionChat::ShowInGameUI(bool shown) {
    if (InGameWindow* window = Window()) {
        window->ShowInGameUI(shown);
    }
}

void SessionChat::OnViewChanged(ViewType view, ViewWindows windows) {
    if (InGameWindow* window = Window()) {
        window->OnViewChanged(view, windows);
    }
}

bool SessionChat::HoldsPointer() const {
    const InGameWindow* window = Window();
    return window != nullptr && window->HoldsPointer();
}

std::optional<std::int32_t> SessionChat::ContextHelpPage() const {
    const InGameWindow* window = Window();
    return window != nullptr ? window->ContextHelpPage() : std::nullopt;
}

InGameHost& SessionChat::Core() {
    return session_;
}

std::int32_t SessionChat::OwnPlayerId() const {
    return session_.Connection().ownPlayer;
}

bool SessionChat::SendChatInput(std::int32_t target, std::u16string_view text, std::int32_t flags) {
    return session_.SendChatInput(target, text, static_cast<std::uint32_t>(flags));
}

void SessionChat::WriteChatLine(std::u16string_view text, std::int32_t channel, std::uint32_t flags) {
    // A system line (-1) goes to the main pane; a channel of 1 or more is a player's conversation.
    session_.WriteChatLine(text, channel >= 1 ? channel : -1, (flags & 2u) != 0 ? 2u : 0u, nullptr, -1);
}

// Gives a fixed text when the name is not known; unlike GetPlayerNameW below, it does not go
// through the display name and its request.
std::u16string SessionChat::GetPlayerNameOrUnknown(std::int32_t player) {
    char16_t name[kNameUnits] = {};
    const ClientTheatre* theatre = session_.Theatre();
    if (theatre != nullptr && theatre->GetPlayerNameW(player, name, kNameUnits)) {
        return name;
    }
    return u"Unknown player";
}

// False does not mean an empty name: with a theatre, `name` then holds a display text that can be
// shown until the real name comes. It is cleared only when there is no theatre.
bool SessionChat::GetPlayerNameW(std::int32_t player, std::u16string& name) {
    char16_t buffer[kNameUnits] = {};
    ClientTheatre* theatre = session_.Theatre();
    if (theatre == nullptr) {
        name.clear();
        return false;
    }
    if (theatre->GetPlayerNameW(player, buffer, kNameUnits)) {
        name = buffer;
        return true;
    }
    // The display name with its pending text; the world sends one name request.
    name = theatre->GetPlayerDisplayNameW(player, buffer, kNameUnits);
    return false;
}

void SessionChat::ImportMarkerText(std::string_view text, std::int32_t) {
    ClientTheatre* theatre = session_.Theatre();
    // The view need not end in a zero, so a std::string copy supplies the C string. The line is
    // printed only when the import succeeded.
    if (theatre != nullptr && theatre->ImportMarkerText(std::string(text).c_str())) {
        session_.PrintLine(UiText(1775), 0);
    }
}

void SessionChat::ImportSurveyText(std::string_view text, std::int32_t sender) {
    session_.ImportSurveyText(text, sender);
}

bool SessionChat::RequestList(std::int32_t kind) {
    return session_.Lists().RequestList(kind);
}

bool SessionChat::StartAmbassadorChat(bool fallback) {
    return session_.StartAmbassadorChat(fallback);
}

bool SessionChat::RequestNewConference() {
    // The request goes back to the chat's own conference manager; without a chat or a manager the
    // answer is false.
    ConferenceManager* conferences = chat_ ? chat_->Conferences() : nullptr;
    return conferences != nullptr && conferences->RequestNewConference();
}

std::int32_t SessionChat::VisiblePlayerCount() const {
    return session_.Status().onlinePlayers;
}

ChatCodeCapture& SessionChat::CodeCapture() {
    // The pie menu does the capturing, so it must exist whenever the chat asks for it.
    return *session_.Services().pieMenu;
}

// --- The session's operations the chat lines call back

bool GameSession::ActivateChat(std::int32_t player, bool clearInput) {
    if (!InRun() || !services_->chat) {
        core::ClientMessageLog::Log(core::TheLog(), kLogNotInRunState, 0, "[%s]", "ActivateChat");
        return false;
    }
    ChatWindowSeam& chat = *services_->chat;
    // The target is set before the focus moves, so the player types to the right conversation.
    // Text already typed stays unless clearInput is set.
    chat.SetTargetPlayer(player);
    if (clearInput) {
        chat.SetInputText("");
    }
    chat.FocusInput();
    return true;
}

void GameSession::ImportSurveyText(std::string_view text, std::int32_t sender) {
    ClientTheatre* theatre = Theatre();
    std::string description;
    // A failed import prints nothing; `description` is used only after a success.
    if (theatre == nullptr || !theatre->ImportIslandSurvey(std::string(text).c_str(), sender, description)) {
        return;
    }
    std::string line = UiText(1776) + " " + description;
    // The limit covers the heading too: a heading of 20 characters, the space and a description of
    // 300 make 321, of which the first 255 stay.
    if (line.size() > 255) {
        line.resize(255);
    }
    PrintLine(line, 0);
}

}  // namespace client
