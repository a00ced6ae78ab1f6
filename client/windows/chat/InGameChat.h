#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "client/ingame/ChatWindowSeam.h"
#include "client/ingame/InGameWindow.h"
#include "client/ui/HelpPageIds.h"

namespace client {

class ChatWindow;
class ConferenceManager;

// The chat strip and the conferences as the session holds them: one in-game
// window of the list (made after the toolbar, shown with the interface and the
// views, keeping only its player panel's width) and the chat window face the
// console and the run state call.
class InGameChat final : public InGameWindow, public ChatWindowSeam {
public:
    static constexpr std::int32_t kHelpPage = helppage::kChatWindow;

    InGameChat();
    ~InGameChat() override;

    // InGameWindow
    void Create(InGameHost& host) override;
    // The player panel's width, which the window's deletion writes too.
    void Save() override;
    void Destroy() override;
    void Drop() override;
    void ShowInGameUI(bool shown) override;
    void OnViewChanged(ViewType view, ViewWindows windows) override;
    bool HoldsPointer() const override;
    std::optional<std::int32_t> ContextHelpPage() const override;

    // ChatWindowSeam
    bool Exists() const override { return window_ != nullptr; }
    void FocusInput() override;
    bool IsShown() const override;
    void SetInputText(std::string_view text) override;
    InGameWindow* AsWindow() override { return this; }
    void AttachHost(ChatHost* host) override;
    void AddLine(std::u16string_view text, AgentId object, std::int32_t island, std::int32_t kind) override;
    void AddConversationLine(std::u16string_view text, std::uint32_t flags, AgentId object,
                             std::int32_t island, std::int32_t channel) override;
    void SetTargetPlayer(std::int32_t player) override;
    void RefreshPlayerEntry(std::int32_t player) override;
    void RefreshPlayerPanel() override;
    void SetAlertLevel(float level) override;
    AgentId GetPointedObject() const override;
    std::int32_t GetPointedIsland() const override;
    void ResetConferences(std::int32_t ownPlayer) override;
    void DeleteConferences() override;
    ConferenceManager* Conferences() override { return conferences_.get(); }

    ChatWindow* Window() const { return window_.get(); }

private:
    void SetActive(bool on);

    ChatHost* host_ = nullptr;
    std::unique_ptr<ChatWindow> window_;
    std::unique_ptr<ConferenceManager> conferences_;
};

std::unique_ptr<InGameChat> MakeInGameChat();

}  // namespace client
