/*
 * Lists players by number, searches for one by number or name, and puts the selected player on or
 * takes him off the friend, ally, ignore and watch lists. A search answered from what the client
 * knows goes straight to ShowPlayer; otherwise a waiting line stays up until the session reports
 * back. The entries are check boxes with the sense reversed: unchecked means selected. Select
 * keeps selection_ and the boxes in step and then calls UpdateInfoLines, which decides which list
 * buttons are visible. selection_ points to an entry that entries_ owns, so it must not outlive
 * that entry.
 */
#include "client/windows/status/PlayerFinderWindow.h"

#include <algorithm>

#include "client/ingame/FindPlayerMsg.h"
#include "client/ingame/FinderActions.h"
#include "client/ingame/InGameHost.h"
#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/DragBar.h"
#include "client/ui/NinePieceFrame.h"
#include "client/ui/OvlUIFactory.h"
#include "client/ui/ScrollBar.h"
#include "client/ui/ScrollView.h"
#include "client/ui/TextField.h"
#include "client/ui/UiTexts.h"
#include "client/ui/WideText.h"
#include "client/ui/WindowPlacement.h"
#include "client/windows/status/FinderWindowParts.h"
#include "client/windows/status/ObjectFinderSearch.h"
#include "client/world/ClientTheatre.h"
#include "core/LeadingInt32.h"
#include "core/SettingNames.h"

namespace client {
namespace {

// The finder's name look-up; nothing when the session does not answer it.
std::optional<std::string> LookUpPlayerName(InGameHost& host, std::int32_t player) {
    FinderActions* finder = host.FinderRequests();
    return finder != nullptr ? finder->LookUpPlayerName(player) : std::nullopt;
}

constexpr std::int32_t kTitleText = 289;
constexpr std::int32_t kNumberLabelText = 602;
constexpr std::int32_t kNameLabelText = 603;
constexpr std::int32_t kResultLabelText = 604;
constexpr std::int32_t kSearchingText = 1814;
constexpr std::int32_t kNotSentText = 1815;
constexpr std::int32_t kNoResultText = 1816;
constexpr std::uint32_t kOwnColour = 0xFFFFFF00u;
constexpr std::uint32_t kMessageColour = 0xFF00C6FFu;
constexpr std::uint32_t kPlayerColour = 0xFF00FF00u;
// Matches the 48-byte buffer in SearchByName, which holds 47 characters and the terminator.
constexpr std::int32_t kNameChars = 47;

// The order must match the rows of kLists; the same index also picks the count line in infoLines_
// and the button in listButtons_.
enum ListIndex : std::size_t { kFriendList, kAllyList, kIgnoreList, kWatchList, kListCount };

// Per list: its count line's text and place from the bottom, the world's list,
// and the operation and caption that add a player to it or take one off.
struct ListRow {
    std::int32_t countText;
    std::int32_t bottom;
    std::int32_t worldList;
    std::int32_t addOperation;
    std::int32_t addText;
    std::int32_t removeText;
};
// The distances from the bottom step by 14 but not in row order: from the top down the window
// shows friends (49), watched (35), allies (21) and ignored (7).
constexpr ListRow kLists[kListCount] = {
    {1801, 49, ClientTheatre::kFriends, 0, 1804, 1805},
    {1802, 21, ClientTheatre::kAllies, 3, 1806, 1807},
    {1803, 7, ClientTheatre::kIgnored, 5, 1808, 1809},
    {1914, 35, ClientTheatre::kWatched, 7, 1915, 1921},
};
// Shared by the four lists: a removal names only the player, not the list.
constexpr std::int32_t kRemoveOperation = 1;

// ResetPosition repeats the default place and size as its own numbers, so a change here has to be
// made there too.
constexpr WindowPlacement kPlacement{.x = core::setting::kPlayerFinderWindowXPos,
                                     .y = core::setting::kPlayerFinderWindowYPos,
                                     .width = core::setting::kPlayerFinderWindowWidth,
                                     .height = core::setting::kPlayerFinderWindowHeight,
                                     .visible = core::setting::kPlayerFinderWindowVisible,
                                     .defaultX = DefaultPlace::At(150),
                                     .defaultY = DefaultPlace::At(150),
                                     .defaultWidth = 250,
                                     .defaultHeight = 260,
                                     .minWidth = 200,
                                     .minHeight = 240};

// The watch list is the default case, so a further list would be taken for it until it gets a case
// of its own.
bool OnList(const ClientTheatre& theatre, std::size_t list, std::int32_t player) {
    switch (list) {
        case kFriendList:
            return theatre.IsFriend(player);
        case kAllyList:
            return theatre.IsAlly(player);
        case kIgnoreList:
            return theatre.IsIgnored(player);
        default:
            return theatre.IsWatched(player);
    }
}

std::unique_ptr<Button> TextButton(std::uint32_t normal, std::uint32_t pressed, ButtonListener* listener) {
    auto button = std::make_unique<Button>();
    button->SetCaptionColour(normal);
    button->SetPressedCaptionColour(pressed);
    button->SetHoverCaptionColour(0xFFFFFFFFu);
    button->AddListener(listener);
    return button;
}

}  // namespace

// The number has to come first, because OnButtonClicked reads the player back from the start of
// the result caption. Player 12 named Ann gives "12: Ann"; an empty name still gives "12: ".
std::string PlayerLine(std::int32_t player, std::string_view name) {
    return std::to_string(player) + ": " + std::string(name.substr(0, kNameChars));
}

// Since unchecked means selected, the unchecked colour set here is the one that marks the selected
// line.
PlayerFinderEntry::PlayerFinderEntry(InGameHost& host, std::int32_t player, std::string_view name)
    : host_(host), player_(player) {
    SetUncheckedCaptionColour(0xFF00FF00u);
    SetCheckedCaptionColour(0xFF00C6FFu);
    SetUncheckedHoverCaptionColour(0xFFFFFFFFu);
    SetCheckedHoverCaptionColour(0xFFFFFFFFu);
    SetLine(PlayerLine(player, name));
}

// The width follows the caption, so it is set again with each new text. The height is kept once
// there is one; before that it falls back to kFinderLineHeight.
void PlayerFinderEntry::SetLine(std::string_view caption) {
    SetCaption(caption);
    SetSize(GetCaptionWidth(), GetHeight() > 0 ? GetHeight() : kFinderLineHeight);
}

void PlayerFinderEntry::Draw(ClipRect clip) {
    const ClientTheatre* theatre = host_.Theatre();
    if (theatre != nullptr && player_ != -1) {
        const bool ally = theatre->IsAlly(player_);
        const bool isFriend = theatre->IsFriend(player_);
        const bool ignored = theatre->IsIgnored(player_);
        const bool watched = theatre->IsWatched(player_);
        // The caption is rebuilt only when one of the four memberships has changed since the last
        // rebuild, which spares a name look-up and a new string on each draw.
        if (ally != ally_ || isFriend != friend_ || ignored != ignored_ || watched != watched_) {
            std::string line = PlayerLine(player_, LookUpPlayerName(host_, player_).value_or(""));
            // One mark at most, with ally before friend, ignored and watched: a player who is both
            // ally and watched shows only text 1798. Zero means no mark.
            const std::int32_t mark = ally ? 1798 : isFriend ? 1799 : ignored ? 1800 : watched ? 1913 : 0;
            if (mark != 0) {
                line += " " + UiText(mark);
            }
            ally_ = ally;
            friend_ = isFriend;
            ignored_ = ignored;
            watched_ = watched;
            SetLine(line);
        }
    }
    // Drawn last, so a caption rebuilt above already appears in this frame.
    CheckBox::Draw(clip);
}

PlayerFinderWindow::PlayerFinderWindow(InGameHost& host)
    : host_(host),
      title_(std::make_unique<WideText>()),
      numberLabel_(MakeFinderLabel(UiText(kNumberLabelText), 11, 35, kFinderLineHeight)),
      numberField_(OvlUIFactory::MakeChatTextField()),
      nameLabel_(MakeFinderLabel(UiText(kNameLabelText), 11, 55, kFinderLineHeight)),
      nameField_(OvlUIFactory::MakeChatTextField()),
      resultLabel_(MakeFinderLabel(UiText(kResultLabelText), 11, 89, kFinderLineHeight)),
      resultButton_(TextButton(kMessageColour, 0xFF094A87u, this)),
      listFrame_(MakeFinderListFrame()),
      listView_(std::make_unique<ScrollView>()),
      scrollBar_(OvlUIFactory::MakeChatScrollBar()) {
    title_->SetText(UiTextW(kTitleText));
    BuildFinderChrome(*this, *title_);
    SetMinimumSize(238, 240);

    // The field starts 2 past the end of the label, whose width depends on the language text: a
    // label 40 wide at 11 puts it at 53.
    numberField_->SetOffset(numberLabel_->GetOffsetX() + numberLabel_->GetWidth() + 2, 35);
    numberField_->SetSize(36, 14);
    numberField_->SetNumeric(true);
    numberField_->AddListener(this);
    nameField_->SetOffset(11, 69);
    // The width is provisional; SetSize stretches the field to the window.
    nameField_->SetSize(30, 14);
    nameField_->AddListener(this);
    resultButton_->SetOffset(11, 103);
    resultButton_->SetCaptionW(UiTextW(kNoResultText));
    resultButton_->SetSize(resultButton_->GetCaptionWidth(), 14);
    resultButton_->SetEnabled(false);

    listFrame_->SetOffset(9, 123);
    listView_->SetOffset(11, 125);
    listView_->SetScrollBar(scrollBar_.get());
    scrollBar_->SetOffset(0, 123);
    scrollBar_->AddListener(listView_.get());

    // The window adds its children from this list, so whatever is left out of it is never
    // attached. The loop below appends the count lines and list buttons.
    parts_ = {numberLabel_.get(),  numberField_.get(), nameLabel_.get(), nameField_.get(), resultLabel_.get(),
              resultButton_.get(), listFrame_.get(),   listView_.get(),  scrollBar_.get()};
    for (std::size_t list = 0; list < kListCount; ++list) {
        infoLines_[list] = MakeFinderLabel("", 11, kLists[list].bottom, kFinderLineHeight);
        infoLines_[list]->SetVerticalAnchor(kAnchorFar);
        listButtons_[list] = TextButton(0xFF00FF00u, 0xFF00C6FFu, this);
        listButtons_[list]->SetHorizontalAnchor(kAnchorFar);
        listButtons_[list]->SetVerticalAnchor(kAnchorFar);
        listButtons_[list]->SetOffset(15, kLists[list].bottom);
        // Hidden and without width until UpdateInfoLines gives the button a caption and sizes it
        // to that.
        listButtons_[list]->SetSize(0, 14);
        listButtons_[list]->SetVisible(false);
        parts_.push_back(infoLines_[list].get());
        parts_.push_back(listButtons_[list].get());
    }
    for (Widget* child : parts_) {
        AddChild(child);
    }
    AddListener(this);
    // Both calls work on the parts made above: SetSize lays out the fields, the frame and the
    // scroll bar, and UpdateInfoLines needs every count line and list button in place. They have
    // to stay at the end.
    SetSize(250, 260);
    UpdateInfoLines();
}

PlayerFinderWindow::~PlayerFinderWindow() = default;

void PlayerFinderWindow::LoadPosition() {
    SetVisible(LoadFinderPlacement(*this, kPlacement));
}

void PlayerFinderWindow::SavePosition() const {
    SavePlacement(*this, kPlacement);
}

void PlayerFinderWindow::ResetPosition() {
    SetSize(250, 260);
    SetOffset(150, 150);
}

// Fits the parts to the window. At 250 by 260 the name field becomes 250 - 11 - 6 = 233 wide and
// the frame 260 - 123 - 64 = 73 high. The 64 keeps the bottom rows free, the highest of which
// needs 49 + 14 = 63.
void PlayerFinderWindow::SetSize(std::int32_t width, std::int32_t height) {
    Window::SetSize(width, height);
    nameField_->SetSize(width - nameField_->GetOffsetX() - 6, numberField_->GetHeight());
    resultButton_->SetSize(std::min(resultButton_->GetCaptionWidth(), width - 29), 14);
    listFrame_->SetSize(width - listFrame_->GetOffsetX() - scrollBar_->GetWidth() - 8,
                        height - listFrame_->GetOffsetY() - 64);
    // The scroll bar takes its place and height from the frame, so the frame must be sized first.
    // The view is 4 smaller than the frame both ways, which leaves a border of 2 all round.
    scrollBar_->SetOffset(listFrame_->GetOffsetX() + listFrame_->GetWidth(), listFrame_->GetOffsetY());
    scrollBar_->SetSize(scrollBar_->GetWidth(), listFrame_->GetHeight());
    listView_->SetSize(listFrame_->GetWidth() - 4, listFrame_->GetHeight() - 4);
}

const std::string& PlayerFinderWindow::GetSearchText() const {
    return nameField_->GetAnsiText();
}

// Keeps entries_ in rising order of player number. The loop stops at the first higher number, and
// that is where the new line goes: with 3, 7 and 9 listed, player 8 is inserted before 9. A player
// already listed keeps the present line, and the name passed in is ignored.
void PlayerFinderWindow::SetPlayerName(std::int32_t player, std::string_view name) {
    auto at = entries_.begin();
    for (; at != entries_.end() && (*at)->Player() <= player; ++at) {
        if ((*at)->Player() == player) {
            return;
        }
    }
    auto entry = std::make_unique<PlayerFinderEntry>(host_, player, name);
    const ClientTheatre* theatre = host_.Theatre();
    // The player's own line is listed, never selected.
    if (theatre != nullptr && player == theatre->OwnPlayer()) {
        entry->SetEnabled(false);
    }
    // Starts unselected. The listener is added afterwards, so setting this state cannot reach
    // OnChecked.
    entry->SetChecked(1);
    entry->AddListener(this);
    listView_->GetContent().AddChild(entry.get());
    // The iterator was found before the entry was made, so entries_ must not change in between.
    // Moving the pointer leaves the entry at the same address, and the content's child pointer
    // stays good.
    entries_.insert(at, std::move(entry));
    LayoutEntries();
}

// Stacks the lines in the order of entries_ and takes the list back to the top, so adding a player
// also resets the scrolling.
void PlayerFinderWindow::LayoutEntries() {
    std::int32_t y = 0;
    for (const auto& entry : entries_) {
        entry->SetOffset(0, y);
        y += kFinderLineHeight;
    }
    WidgetContainer& content = listView_->GetContent();
    content.SetOffset(0, 0);
    content.SetSize(listView_->GetWidth(), y);
    scrollBar_->SetThumbPosition(0.0f);
    scrollBar_->SetThumbSize(FinderThumbSize(listView_->GetHeight(), y));
}

// Player -1 stands for a plain message. Only another player's number enables the button, which
// then opens a chat; messages and the player's own line stay disabled and have their own colours.
// A long caption is cut to the window's width less 29, which is 221 at a width of 250.
void PlayerFinderWindow::ShowResult(std::int32_t player, std::string_view text) {
    const ClientTheatre* theatre = host_.Theatre();
    const bool own = theatre != nullptr && player == theatre->OwnPlayer();
    resultButton_->SetCaptionColour(own ? kOwnColour : player == -1 ? kMessageColour : kPlayerColour);
    resultButton_->SetEnabled(!own && player != -1);
    resultButton_->SetCaption(text);
    resultButton_->SetSize(std::min(resultButton_->GetCaptionWidth(), GetWidth() - 29), 14);
}

void PlayerFinderWindow::ShowPlayer(std::int32_t player, std::string_view text) {
    ShowResult(player, text);
    const ClientTheatre* theatre = host_.Theatre();
    // The player's own line is never selected. Without a theatre the own number is unknown, so any
    // listed player can be. If the player found is not listed, the earlier selection stays.
    if (player > 0 && (theatre == nullptr || player != theatre->OwnPlayer())) {
        for (const auto& entry : entries_) {
            if (entry->Player() == player) {
                Select(entry.get());
                break;
            }
        }
    }
    // Also set when player is -1, so a number that cannot exist ends the search too.
    searchKind_ = kSearchAnswered;
}

void PlayerFinderWindow::Select(PlayerFinderEntry* chosen) {
    // Set before the boxes change: should a change lead to OnChecked, the old line no longer
    // equals selection_ and the new choice is not cleared.
    selection_ = chosen;
    for (const auto& entry : entries_) {
        entry->SetChecked(entry.get() == chosen ? 0 : 1);
    }
    UpdateInfoLines();
}

// Rewrites the counts and hides the list buttons first, so without a selection none is left
// visible. Without a theatre the counts read 0 and a selected player is offered each list for
// adding.
void PlayerFinderWindow::UpdateInfoLines() {
    const ClientTheatre* theatre = host_.Theatre();
    for (std::size_t list = 0; list < kListCount; ++list) {
        const std::int32_t count = theatre != nullptr ? theatre->ListCount(kLists[list].worldList) : 0;
        AnsiText& line = *infoLines_[list];
        line.SetText(UiText(kLists[list].countText) + " " + std::to_string(count));
        line.SetSize(line.GetTextWidth(), kFinderLineHeight);
        listButtons_[list]->SetVisible(false);
    }
    if (selection_ == nullptr) {
        return;
    }
    const std::int32_t player = selection_->Player();
    // The first list the player is on offers only its removal; on none, every list offers adding.
    for (std::size_t list = 0; list < kListCount; ++list) {
        // The order settles which removal is offered when a player is on several lists: one who is
        // both ally and watched gets only the ally button, and the return skips the adding
        // captions.
        const std::size_t order[] = {kFriendList, kAllyList, kIgnoreList, kWatchList};
        const std::size_t which = order[list];
        if (theatre != nullptr && OnList(*theatre, which, player)) {
            Button& button = *listButtons_[which];
            button.SetCaptionW(UiTextW(kLists[which].removeText));
            button.SetSize(button.GetCaptionWidth(), 14);
            button.SetVisible(true);
            return;
        }
    }
    for (std::size_t list = 0; list < kListCount; ++list) {
        Button& button = *listButtons_[list];
        button.SetCaptionW(UiTextW(kLists[list].addText));
        button.SetSize(button.GetCaptionWidth(), 14);
        button.SetVisible(true);
    }
}

// Takes the focus away only if one of this window's two fields has it; a focus held elsewhere is
// left alone.
void PlayerFinderWindow::ReleaseFieldFocus() {
    ComponentManager* manager = GetComponentManager();
    if (manager != nullptr &&
        (manager->GetFocus() == numberField_.get() || manager->GetFocus() == nameField_.get())) {
        manager->SetFocus(nullptr);
    }
}

void PlayerFinderWindow::SearchByNumber() {
    // Stays at this value while an answer is awaited; ShowPlayer replaces it with kSearchAnswered.
    searchKind_ = kSearchByNumber;
    // Text without a leading number becomes -1 and ends in the "does not exist" line below.
    const std::int32_t player = core::LeadingInt32(numberField_->GetAnsiText()).value_or(-1);
    // No player has a number below 1: nothing to ask the server.
    if (player < 1) {
        ShowPlayer(-1, "Player " + std::to_string(player) + " does not exist");
        return;
    }
    if (const std::optional<std::string> name = LookUpPlayerName(host_, player)) {
        ShowPlayer(player, PlayerLine(player, *name));
        return;
    }
    // The session shows the server's answer when it comes.
    ShowResult(-1, UiText(kSearchingText));
}

void PlayerFinderWindow::SearchByName() {
    searchKind_ = kSearchByName;
    const std::string& text = nameField_->GetAnsiText();
    const ClientTheatre* theatre = host_.Theatre();
    const std::int32_t player = theatre != nullptr ? theatre->FindPlayerByName(text.c_str()) : -1;
    char name[48] = "";
    // A player above 0 can only have come from a theatre, as the number is -1 without one, so the
    // pointer needs no second test.
    if (player > 0 && theatre->GetPlayerName(player, name, sizeof name)) {
        ShowPlayer(player, PlayerLine(player, name));
        return;
    }
    // Reached when the client's own copy of the world has no such player or cannot give the name.
    // The caption then tells whether the request went out.
    const bool sent = host_.SendToServer(FindPlayerMsg::Build(text), false);
    ShowResult(-1, UiText(sent ? kSearchingText : kNotSentText));
}

void PlayerFinderWindow::OnEnter(TextField* field) {
    ReleaseFieldFocus();
    if (field == numberField_.get()) {
        SearchByNumber();
    } else if (field == nameField_.get()) {
        SearchByName();
    }
}

void PlayerFinderWindow::OnButtonClicked(Button* button) {
    if (button == resultButton_.get()) {
        // The player is read from the caption: "12: Ann" opens a chat with 12, while a text with
        // no leading number gives 0 and does nothing.
        const std::int32_t player = core::LeadingInt32(resultButton_->GetCaptionText()).value_or(0);
        if (player >= 1) {
            host_.ActivateChat(player, false);
        }
        return;
    }
    const ClientTheatre* theatre = host_.Theatre();
    for (std::size_t list = 0; list < kListCount; ++list) {
        if (button != listButtons_[list].get()) {
            continue;
        }
        if (selection_ == nullptr) {
            return;
        }
        const std::int32_t player = selection_->Player();
        // Membership is looked up again at the click instead of being read from the caption. For
        // the ally button this sends operation 1 if the player is an ally by now, otherwise 3.
        const bool listed = theatre != nullptr && OnList(*theatre, list, player);
        if (FinderActions* finder = host_.FinderRequests()) {
            finder->FriendOperation(listed ? kRemoveOperation : kLists[list].addOperation, player);
        }
        return;
    }
}

// Unchecking a line is how the user picks it: this opens a chat with the player and makes the line
// the selection, which checks the others again.
void PlayerFinderWindow::OnUnchecked(CheckBox* box) {
    for (const auto& entry : entries_) {
        if (entry.get() == box) {
            host_.ActivateChat(entry->Player(), false);
            Select(entry.get());
            return;
        }
    }
}

void PlayerFinderWindow::OnChecked(CheckBox* box) {
    // Checking the selected line again drops the selection and hides the list buttons. Without the
    // null test, a null box would match an empty selection_.
    if (box != nullptr && box == selection_) {
        selection_ = nullptr;
        UpdateInfoLines();
    }
}

void PlayerFinderWindow::OnWindowActivated(Window*) {
    if (ComponentManager* manager = GetComponentManager()) {
        manager->QueueBringToFront(this);
    }
}

void PlayerFinderWindow::OnWindowCloseRequested(Window*) {
    // The focus is released before hiding, so that a hidden field does not go on holding it. The
    // window is only hidden: its entries and selection are still there when it is shown again.
    ReleaseFieldFocus();
    SetVisible(false);
}

}  // namespace client
