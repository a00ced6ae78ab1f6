/*
 * Lets the user choose a player by typing a number or by clicking a row. Both ways end in
 * selectedPlayer_ and in the note, which shows the choice in green or a refusal in red. The rows
 * appear only once RefreshPlayers has been called, as the constructor leaves the list empty. The
 * note's height decides where the list begins, so a change of note can lay the list out again.
 */
#include "client/windows/common/EighthHousePlayerSelector.h"

#include <string>

#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/OvlUIFactory.h"
#include "client/ui/ScrollBar.h"
#include "client/ui/ScrollView.h"
#include "client/ui/TextField.h"
#include "client/ui/UiTexts.h"
#include "client/windows/common/EighthHouseButton.h"
#include "client/windows/common/EighthHousePageParts.h"
#include "client/windows/common/EighthHouseSkin.h"
#include "client/world/ClientTheatre.h"
#include "core/BoundedString.h"
#include "core/LeadingInt32.h"

namespace client {
namespace {

constexpr std::int32_t kPromptText = 467;
constexpr std::int32_t kNoteText = 468;
constexpr std::int32_t kUnknownPlayerText = 469;
constexpr std::int32_t kOwnPlayerText = 1213;
constexpr std::int32_t kRowHeight = 14;
constexpr std::int32_t kNoteHeight = 12;  // one line, as the labels are fitted
constexpr std::int32_t kNameChars = 48;   // 47 and the terminator

}  // namespace

EighthHousePlayerSelector::EighthHousePlayerSelector(ClientTheatre* theatre, OwnPlayer own)
    : theatre_(theatre),
      ownPlayer_(theatre != nullptr ? theatre->OwnPlayer() : 0),
      allowOwn_(own == OwnPlayer::Listed),
      plate_(std::make_unique<EighthHouseButton>(kEhCyan)),
      prompt_(MakeLabel(UiText(kPromptText), 4, 4, kEhCyan)),
      numberField_(OvlUIFactory::MakeChatTextField()),
      listPlate_(std::make_unique<EighthHouseButton>(kEhDarkBlue)),
      list_(std::make_unique<ScrollView>()),
      scrollBar_(OvlUIFactory::MakeChatScrollBar()) {
    // The factory's results are checked for null and replaced by plain widgets, so the code after
    // this can use both without checks.
    if (!numberField_) {
        numberField_ = std::make_unique<TextField>();
    }
    if (!scrollBar_) {
        scrollBar_ = std::make_unique<ScrollBar>();
    }
    numberField_->SetHorizontalAnchor(kAnchorFar);
    numberField_->SetOffset(4, 4);
    numberField_->SetSize(48, 14);
    numberField_->SetMaxLength(4);
    numberField_->SetNumeric(true);
    numberField_->AddListener(this);
    // Built here and not in the initialiser list because its place depends on the field's height:
    // 14 + 4 puts it at y 18.
    note_ = MakeLabel(UiText(kNoteText), 4, numberField_->GetHeight() + 4, kEhOrange);
    scrollBar_->SetHorizontalAnchor(kAnchorFar);
    scrollBar_->AddListener(list_.get());
    list_->SetScrollBar(scrollBar_.get());
    AddChild(plate_.get());
    AddChild(numberField_.get());
    AddChild(note_.get());
    AddChild(prompt_.get());
    AddChild(listPlate_.get());
    AddChild(scrollBar_.get());
    AddChild(list_.get());
    // Comes last because it lays out the plate, note, list and scroll bar, which must all exist by
    // then.
    SetSize(220, 120);
}

// The number field is about to be destroyed, so the manager must not go on holding it as the
// focus.
EighthHousePlayerSelector::~EighthHousePlayerSelector() {
    DropFocus();
}

// The order matters: FitNote reads the new width, and LayOutList reads the height FitNote gives
// the note.
void EighthHousePlayerSelector::SetSize(std::int32_t width, std::int32_t height) {
    WidgetContainer::SetSize(width, height);
    plate_->SetSize(width, height);
    FitNote();
    LayOutList();
}

// The room leaves 4 pixels on either side, 212 in a selector 220 wide. When wrapping, the width is
// set first because FitHeight works out the height from it. Without any room the note stays on one
// line.
void EighthHousePlayerSelector::FitNote() {
    const std::int32_t room = GetWidth() - 8;
    if (room <= 0 || note_->GetTextWidth() <= room) {
        note_->SetLayoutMode(kLayoutOneLine);
        note_->SetSize(note_->GetTextWidth(), kNoteHeight);
        return;
    }
    note_->SetLayoutMode(kLayoutWrapped);
    note_->SetSize(room, note_->GetHeight());
    note_->FitHeight();
}

void EighthHousePlayerSelector::LayOutList() {
    // With prompt and note both 12 high the list plate starts at 32. In a selector of 220 by 120
    // it is then 212 by 84, and the list inside it is 76 high.
    const std::int32_t listTop = prompt_->GetHeight() + note_->GetHeight() + 8;
    listPlate_->SetOffset(4, listTop);
    list_->SetOffset(4 + 4, listTop + 4);
    scrollBar_->SetOffset(4, listTop + 4);
    listPlate_->SetSize(GetWidth() - 8, GetHeight() - listTop - 4);
    list_->SetSize(listPlate_->GetWidth() - scrollBar_->GetWidth() - 8, listPlate_->GetHeight() - 8);
    scrollBar_->SetSize(scrollBar_->GetWidth(), list_->GetHeight());
    list_->UpdateScrollBar();
}

void EighthHousePlayerSelector::RefreshPlayers() {
    WidgetContainer& content = list_->GetContent();
    // The content holds raw pointers to the rows, so they are taken out before clear destroys
    // them.
    for (const std::unique_ptr<Button>& row : rows_) {
        content.RemoveChild(row.get());
    }
    rows_.clear();
    content.SetOffset(0, 0);
    content.SetSize(list_->GetWidth(), 0);
    if (theatre_ != nullptr) {
        // The own empire keeps its place among the numbers, named by the world or not.
        char name[kNameChars] = {};
        // The name itself is not used here; the call only tells whether the own empire has one to
        // list.
        bool ownToCome = allowOwn_ && PlayerName(ownPlayer_, name);
        theatre_->ForEachNamedPlayer([this, &ownToCome](std::int32_t player, std::int32_t) {
            // Relies on the players coming in rising order. With own player 5 and named players 2
            // and 7 the rows become 2, 5, 7; if 5 is named too, the AddPlayer below adds it, once.
            if (ownToCome && player >= ownPlayer_) {
                ownToCome = false;
                if (player != ownPlayer_) {
                    AddPlayer(ownPlayer_);
                }
            }
            AddPlayer(player);
            return true;
        });
        // Still pending when the own number is above every named one, or when nobody is named.
        if (ownToCome) {
            AddPlayer(ownPlayer_);
        }
    }
    list_->UpdateScrollBar();
}

// Serves the list and the typed number alike. Numbers below 1 are refused, which covers the -1 of
// unreadable input, and an empty name counts as none. The buffer must hold kNameChars characters.
bool EighthHousePlayerSelector::PlayerName(std::int32_t player, char* name) const {
    if (theatre_ == nullptr || player < 1) {
        return false;
    }
    if (theatre_->GetPlayerName(player, name, kNameChars) && name[0] != '\0') {
        return true;
    }
    // Until the server names it, the own empire goes by the name the log-on gave it.
    if (player == ownPlayer_ && !theatre_->EmpireName().empty()) {
        core::zcpy(name, theatre_->EmpireName().c_str(), kNameChars);
        return true;
    }
    return false;
}

void EighthHousePlayerSelector::AddPlayer(std::int32_t player) {
    // Filters the own player here, so the walk in RefreshPlayers can pass on whatever number it
    // meets.
    if (player == ownPlayer_ && !allowOwn_) {
        return;
    }
    char name[kNameChars] = {};
    (void)PlayerName(player, name);
    const std::int32_t y = rows_.empty() ? 0 : rows_.back()->GetOffsetY() + rows_.back()->GetHeight();
    auto row = std::make_unique<Button>();
    // The number has to come first, because OnButtonClicked reads the player back from the start
    // of the caption.
    row->SetCaption(std::to_string(player) + " - " + name);
    row->SetSize(list_->GetWidth(), kRowHeight);
    row->SetOffset(0, y);
    row->SetCaptionColour(kEhCyan);
    row->SetPressedCaptionColour(kEhGreen);
    row->SetHoverCaptionColour(kEhWhite);
    row->AddListener(this);
    WidgetContainer& content = list_->GetContent();
    content.AddChild(row.get());
    content.SetSize(list_->GetWidth(), y + kRowHeight);
    content.SetOffset(0, content.GetOffsetY() - kRowHeight);
    list_->UpdateScrollBar();
    rows_.push_back(std::move(row));
}

// SetFitted returns the note to one line's height and FitNote may wrap it again, so the old height
// is taken before both. The list is laid out anew only if the result differs.
void EighthHousePlayerSelector::ShowNote(std::string_view text, std::uint32_t colour) {
    const std::int32_t height = note_->GetHeight();
    SetFitted(*note_, text, colour);
    FitNote();
    if (note_->GetHeight() != height) {
        LayOutList();
    }
}

void EighthHousePlayerSelector::OnButtonClicked(Button* button) {
    const std::string caption = button->GetCaptionText();
    // A caption such as "12 - Name" yields 12. The number is then copied into the field so that
    // both ways of choosing agree.
    selectedPlayer_ = core::LeadingInt32(caption).value_or(-1);
    ShowNote(caption, kEhGreen);
    numberField_->SetText(selectedPlayer_ >= 0 ? std::to_string(selectedPlayer_) : std::string());
}

void EighthHousePlayerSelector::OnEnter(TextField* field) {
    const std::int32_t player = core::LeadingInt32(field->GetAnsiText()).value_or(-1);
    char name[kNameChars] = {};
    // Tested before the name lookup, which would otherwise accept the own empire. Both refusals
    // fall through to the last line, so a failed entry also discards an earlier choice.
    if (player == ownPlayer_ && !allowOwn_) {
        ShowNote(UiText(kOwnPlayerText), 0xFFFF0000u);
    } else if (PlayerName(player, name)) {
        ShowNote(std::to_string(player) + " - " + name, kEhGreen);
        selectedPlayer_ = player;
        return;
    } else {
        ShowNote(UiText(kUnknownPlayerText), 0xFFFF0000u);
    }
    selectedPlayer_ = -1;
}

// Takes the focus away only if the number field has it, so another widget's focus is left alone.
void EighthHousePlayerSelector::DropFocus() {
    ComponentManager* manager = GetComponentManager();
    if (manager != nullptr && manager->GetFocus() == numberField_.get()) {
        manager->SetFocus(nullptr);
    }
}

}  // namespace client
