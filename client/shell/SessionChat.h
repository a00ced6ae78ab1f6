#pragma once

#include <memory>

#include "client/ingame/InGameWindow.h"
#include "client/windows/chat/ChatHost.h"

namespace client {

class ChatWindowSeam;
class GameSession;

// The chat window's row in the session's window list and the session's face
// towards the chat: the list's operations go to the chat when it is a real
// window; the chat's questions are answered by the session.
class SessionChat final : public InGameWindow, public ChatHost {
public:
    SessionChat(const std::unique_ptr<ChatWindowSeam>& chat, GameSession& session);
    ~SessionChat() override;

    // InGameWindow
    void Create(InGameHost& host) override;
    void Save() override;
    void Destroy() override;
    void Drop() override;
    void ShowInGameUI(bool shown) override;
    void OnViewChanged(ViewType view, ViewWindows windows) override;
    bool HoldsPointer() const override;
    std::optional<std::int32_t> ContextHelpPage() const override;

    // ChatHost
    InGameHost& Core() override;
    std::int32_t OwnPlayerId() const override;
    bool SendChatInput(std::int32_t target, std::u16string_view text, std::int32_t flags) override;
    void WriteChatLine(std::u16string_view text, std::int32_t channel, std::uint32_t flags) override;
    std::u16string GetPlayerNameOrUnknown(std::int32_t player) override;
    bool GetPlayerNameW(std::int32_t player, std::u16string& name) override;
    void ImportMarkerText(std::string_view text, std::int32_t sender) override;
    void ImportSurveyText(std::string_view text, std::int32_t sender) override;
    bool RequestList(std::int32_t kind) override;
    bool StartAmbassadorChat(bool fallback) override;
    bool RequestNewConference() override;
    std::int32_t VisiblePlayerCount() const override;
    ChatCodeCapture& CodeCapture() override;

private:
    InGameWindow* Window() const;

    const std::unique_ptr<ChatWindowSeam>& chat_;
    GameSession& session_;
};

}  // namespace client
