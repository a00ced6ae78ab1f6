#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/ui/UiListeners.h"
#include "client/ui/Window.h"

namespace client {

class AnsiText;
class Button;
class ChatHost;
class ConferenceManager;
class NinePieceFrame;
class ScrollBar;
class ScrollView;
class TextField;
class WideText;

// The chrome the conference windows and the notepad share: the title bar with
// its close button, the body and (with a grip) the transparent resize grip;
// the caption goes into the title bar at (8, 4).
enum class WindowGrip { None, Resize };
void BuildChatChrome(Window& window, Widget& caption, WindowGrip grip);

// A 64 x 13 text button of the title skin with a language text.
std::unique_ptr<Button> MakeChatTextButton(std::int32_t textId, ButtonListener* listener);

// One line of a member or invitee list: "id: name", looked up until known.
class ConferenceMemberEntry final : public WidgetContainer {
public:
    ConferenceMemberEntry(std::int32_t playerId, ChatHost* host);
    ~ConferenceMemberEntry() override;
    std::int32_t GetPlayerId() const { return playerId_; }
    const std::u16string& GetText() const;

    void SetSize(std::int32_t width, std::int32_t height) override;
    void Draw(ClipRect clip) override;

private:
    void Refresh();

    std::int32_t playerId_;
    ChatHost* host_;
    bool nameKnown_ = false;
    std::unique_ptr<WideText> text_;
};

// One conference: its lines, the input line, the member and invitee lists
// and, for its owner, the invite and remove controls.
class ConferenceWindow final : public Window,
                               public WindowListener,
                               public ButtonListener,
                               public TextFieldListener {
public:
    static constexpr std::uint32_t kSystemColour = 0xFFFFA800u;
    static constexpr std::uint32_t kPlayerColour = 0xFF00C6FFu;
    // The newest lines kept, as the chat pane keeps its own.
    static constexpr std::size_t kKeptLines = 500;
    // An event line is cut to this many code units.
    static constexpr std::size_t kEventLineUnits = 255;

    ConferenceWindow(ConferenceManager& manager, std::int32_t conferenceId);
    ~ConferenceWindow() override;

    void SetOwner(std::int32_t owner);
    void SetTitle(std::u16string_view title);
    void AddLine(std::u16string_view text, std::int32_t player);
    // A system line about a player: "Player <id> (<name>)" and `what`.
    void AddEventLine(std::int32_t player, std::u16string_view what);
    void AddMember(std::int32_t player) { AddEntry(members_, *memberList_, player); }
    void AddInvitee(std::int32_t player) { AddEntry(invitees_, *inviteeList_, player); }
    void RemoveMember(std::int32_t player) { RemoveEntry(members_, *memberList_, player); }
    void RemoveInvitee(std::int32_t player) { RemoveEntry(invitees_, *inviteeList_, player); }

    // What tests look at.
    const std::u16string& GetCaption() const;
    const std::vector<std::unique_ptr<WideText>>& Lines() const { return lines_; }
    const std::vector<std::unique_ptr<ConferenceMemberEntry>>& Members() const { return members_; }
    const std::vector<std::unique_ptr<ConferenceMemberEntry>>& Invitees() const { return invitees_; }
    TextField& InputLine() const { return *input_; }
    TextField* PlayerNumberField() const { return playerNumber_.get(); }
    Button* InviteButton() const { return inviteButton_.get(); }
    Button* RemoveButton() const { return removeButton_.get(); }
    NinePieceFrame& ListFrame() const { return *listFrame_; }
    NinePieceFrame& PaneFrame() const { return *paneFrame_; }
    ScrollView& MessagePane() const { return *pane_; }

    void SetSize(std::int32_t width, std::int32_t height) override;
    // Lines whose player's name was not known yet take it once it is.
    void Draw(ClipRect clip) override;
    void OnWindowActivated(Window* window) override;
    void OnWindowCloseRequested(Window* window) override;
    void OnButtonClicked(Button* button) override;
    void OnEnter(TextField* field) override;
    void OnNonAnsiChar(TextField* field) override;

private:
    using Entries = std::vector<std::unique_ptr<ConferenceMemberEntry>>;
    // A line that shows a player's name not known when it came: the text
    // around the name, rebuilt once the name is known.
    struct WaitingLine {
        WideText* label;
        std::int32_t player;
        std::u16string before;
        std::u16string after;
        std::size_t limit;
    };
    void AddNamedLine(std::u16string before, std::int32_t player, std::u16string after, std::uint32_t colour,
                      std::size_t limit);
    WideText& AppendLine(std::u16string_view text, std::uint32_t colour);
    void DropOldestLines();
    void RefreshNames();
    bool LookUpName(std::int32_t player, std::u16string& name) const;
    void AddEntry(Entries& entries, WidgetContainer& list, std::int32_t player);
    void RemoveEntry(Entries& entries, WidgetContainer& list, std::int32_t player);
    void LayoutLines();
    void LayoutLists();
    void UseWideInput();
    ChatHost* Host() const;

    ConferenceManager& manager_;
    std::int32_t conferenceId_;
    std::int32_t owner_ = -1;
    bool wideInput_ = false;
    std::unique_ptr<WideText> caption_;
    std::unique_ptr<NinePieceFrame> paneFrame_;
    std::unique_ptr<ScrollView> pane_;
    std::unique_ptr<ScrollBar> paneScrollBar_;
    std::vector<std::unique_ptr<WideText>> lines_;
    std::vector<WaitingLine> waitingLines_;
    std::unique_ptr<TextField> input_;
    Entries invitees_;
    Entries members_;
    std::unique_ptr<NinePieceFrame> listFrame_;
    std::unique_ptr<ScrollView> listView_;
    std::unique_ptr<ScrollBar> listScrollBar_;
    std::unique_ptr<WideText> memberHeader_;
    std::unique_ptr<WidgetContainer> memberList_;
    std::unique_ptr<WideText> inviteeHeader_;
    std::unique_ptr<WidgetContainer> inviteeList_;
    std::unique_ptr<TextField> playerNumber_;
    std::unique_ptr<Button> inviteButton_;
    std::unique_ptr<Button> removeButton_;
};

// One invitation to a conference, answered with its two buttons.
class ConferenceInvitationWindow final : public Window, public WindowListener, public ButtonListener {
public:
    ConferenceInvitationWindow(ConferenceManager& manager, std::int32_t conferenceId, std::int32_t inviter);
    ~ConferenceInvitationWindow() override;

    std::int32_t GetConferenceId() const { return conferenceId_; }
    const std::string& GetMessage() const;
    Button& AcceptButton() const { return *acceptButton_; }
    Button& DeclineButton() const { return *declineButton_; }

    void SetSize(std::int32_t width, std::int32_t height) override;
    void Draw(ClipRect clip) override;
    void OnWindowActivated(Window* window) override;
    void OnWindowCloseRequested(Window*) override {}
    void OnButtonClicked(Button* button) override;

private:
    ConferenceManager& manager_;
    std::int32_t conferenceId_;
    std::int32_t inviter_;
    bool textBuilt_ = false;
    std::unique_ptr<AnsiText> caption_;
    std::unique_ptr<AnsiText> message_;
    std::unique_ptr<Button> acceptButton_;
    std::unique_ptr<Button> declineButton_;
};

}  // namespace client
