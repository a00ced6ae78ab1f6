#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/ui/CheckBox.h"
#include "client/ui/HelpPageIds.h"
#include "client/ui/UiListeners.h"
#include "client/ui/Window.h"

namespace client {

class AnsiText;
class Button;
class ClientTheatre;
class InGameHost;
class NinePieceFrame;
class ScrollBar;
class ScrollView;
class TextField;
class WideText;

// One player of the finder's list: "number: name" and the player's mark on
// the friend, ally, ignore or watch list. Unchecked is the selected line.
class PlayerFinderEntry final : public CheckBox {
public:
    PlayerFinderEntry(InGameHost& host, std::int32_t player, std::string_view name);

    std::int32_t Player() const { return player_; }

    void Draw(ClipRect clip) override;

private:
    void SetLine(std::string_view caption);

    InGameHost& host_;
    std::int32_t player_;
    bool ally_ = false;
    bool friend_ = false;
    bool ignored_ = false;
    bool watched_ = false;
};

// Lists every player whose name the client has learnt, looks players up by
// number or by a fragment of the empire name (asking the server when the
// client does not know), and offers the list operations on the selection.
class PlayerFinderWindow final : public Window,
                                 public WindowListener,
                                 public TextFieldListener,
                                 public ButtonListener,
                                 public CheckBoxListener {
public:
    static constexpr std::int32_t kHelpPage = helppage::kPlayerFinder;
    static constexpr std::int32_t kSearchAnswered = 0;
    static constexpr std::int32_t kSearchByNumber = 1;
    static constexpr std::int32_t kSearchByName = 2;

    explicit PlayerFinderWindow(InGameHost& host);
    ~PlayerFinderWindow() override;

    void LoadPosition();
    void SavePosition() const;
    void ResetPosition();
    // A newly named player joins the list in number order; a listed number stays as it is.
    void SetPlayerName(std::int32_t player, std::string_view name);
    // An answer: the player found (-1 for a message) and the line shown.
    void ShowPlayer(std::int32_t player, std::string_view text);
    const std::string& GetSearchText() const;
    std::int32_t SearchKind() const { return searchKind_; }
    void UpdateInfoLines();

    // What tests look at.
    const std::vector<std::unique_ptr<PlayerFinderEntry>>& Entries() const { return entries_; }
    PlayerFinderEntry* Selection() const { return selection_; }
    TextField& NumberField() const { return *numberField_; }
    TextField& NameField() const { return *nameField_; }
    Button& ResultButton() const { return *resultButton_; }
    // Friend, ally, ignore, watch.
    Button& ListButton(std::size_t index) const { return *listButtons_[index]; }
    AnsiText& InfoLine(std::size_t index) const { return *infoLines_[index]; }
    NinePieceFrame& ListFrame() const { return *listFrame_; }
    ScrollBar& ListScrollBar() const { return *scrollBar_; }

    void SetSize(std::int32_t width, std::int32_t height) override;
    void OnWindowActivated(Window* window) override;
    void OnWindowCloseRequested(Window* window) override;
    void OnEnter(TextField* field) override;
    void OnButtonClicked(Button* button) override;
    void OnUnchecked(CheckBox* box) override;
    void OnChecked(CheckBox* box) override;

private:
    void ShowResult(std::int32_t player, std::string_view text);
    void Select(PlayerFinderEntry* entry);
    void LayoutEntries();
    void SearchByNumber();
    void SearchByName();
    void ReleaseFieldFocus();

    InGameHost& host_;
    std::unique_ptr<WideText> title_;
    std::unique_ptr<AnsiText> numberLabel_;
    std::unique_ptr<TextField> numberField_;
    std::unique_ptr<AnsiText> nameLabel_;
    std::unique_ptr<TextField> nameField_;
    std::unique_ptr<AnsiText> resultLabel_;
    std::unique_ptr<Button> resultButton_;
    std::unique_ptr<NinePieceFrame> listFrame_;
    std::unique_ptr<ScrollView> listView_;
    std::unique_ptr<ScrollBar> scrollBar_;
    std::unique_ptr<AnsiText> infoLines_[4];
    std::unique_ptr<Button> listButtons_[4];
    std::vector<std::unique_ptr<PlayerFinderEntry>> entries_;
    std::vector<Widget*> parts_;
    std::int32_t searchKind_ = kSearchAnswered;
    PlayerFinderEntry* selection_ = nullptr;
};

// "number: name", the way the finder and its answers show a player.
std::string PlayerLine(std::int32_t player, std::string_view name);

}  // namespace client
