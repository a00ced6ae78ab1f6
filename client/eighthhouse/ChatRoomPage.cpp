/*
 * Runs the chat rooms as a view that follows the server. Clicks and typed lines go out as
 * requests, and the page changes rooms when the window calls SetRoom, which selects the row,
 * resizes the page and asks for the room's state. That state, the room table and incoming texts
 * come back through the On... and Show... methods, which update the rows, the participant list and
 * the display. Notes and chat texts end in AddLine, which creates the display lines, trims them
 * and scrolls to the newest. Two stopwatches pace the table requests and the sound.
 */
#include "client/eighthhouse/ChatRoomPage.h"

#include <algorithm>
#include <cstdio>

#include "client/eighthhouse/ChatRoomRecords.h"
#include "client/eighthhouse/ChatRoomRow.h"
#include "client/eighthhouse/EighthHouseWindow.h"
#include "client/ingame/EighthHouseActions.h"
#include "client/ingame/InGameHost.h"
#include "client/ingame/ViewType.h"
#include "client/ui/Button.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/OvlUIFactory.h"
#include "client/ui/ScrollBar.h"
#include "client/ui/ScrollView.h"
#include "client/ui/TextField.h"
#include "client/ui/UiTexts.h"
#include "client/ui/WideText.h"
#include "client/ui/Widget.h"
#include "client/windows/common/EighthHouseButton.h"
#include "client/windows/common/EighthHousePageParts.h"
#include "client/windows/common/EighthHouseSkin.h"
#include "client/world/ClientTheatre.h"
#include "core/TextConvert.h"
#include "core/TextEdit.h"

namespace client {
namespace {

// The text ids don't run in room order: rooms 0 and 1 take 503 and 507, rooms 2 to 8 take 509 to
// 515, room 9 takes 508, and the user rooms share 516. RoomName holds this mapping.
constexpr std::int32_t kFirstRoomText = 503;
constexpr std::int32_t kSecondRoomText = 507;
constexpr std::int32_t kLastPublicRoomText = 508;
constexpr std::int32_t kThirdRoomText = 509;
constexpr std::int32_t kUserRoomText = 516;
constexpr std::int32_t kWhoText = 517;
constexpr std::int32_t kLeaveText = 518;
constexpr std::int32_t kJoinedText = 532;
constexpr std::int32_t kWhoTip = 533;
constexpr std::int32_t kToggleText = 534;
constexpr std::int32_t kToggleTip = 535;
constexpr std::int32_t kLeftText = 536;
constexpr std::int32_t kUnicodeFont = 4;
constexpr std::int32_t kRowWidth = 188;
constexpr std::int32_t kRowHeight = 39;
constexpr std::int32_t kLinkWidth = 120;
constexpr std::int32_t kLinkHeight = 24;
constexpr std::int32_t kWrapped = 0;
// Update asks for the table again once more than this has passed. Requests caused by clicks don't
// restart the count.
constexpr double kRefreshSeconds = 60.0;
constexpr double kSoundSeconds = 20.0;
// Counted in UTF-16 units, so a character that needs a surrogate pair takes two.
constexpr std::size_t kLineUnits = 255;

constexpr const char* kToggleSent = "Request to toggle open/closed state sent to server";
constexpr const char* kPublicRoomRefused = "You cannot close public rooms";
constexpr const char* kHelpAnswer =
    "Use '/me' or '/emote' for emoted text, '/who' to list participants and'/toggleopen' to change open and "
    "closed state of user rooms";

// Takes the text by value so that a caller can move a finished line in; a text within the limit
// comes back unchanged.
std::u16string Bounded(std::u16string text) {
    if (text.size() > kLineUnits) {
        text.resize(kLineUnits);
    }
    return text;
}

std::string RoomName(std::int32_t room) {
    if (room == 0) {
        return UiText(kFirstRoomText);
    }
    if (room == 1) {
        return UiText(kSecondRoomText);
    }
    if (room < kFirstUserRoom - 1) {
        // Room 2 gives 509 and room 8 gives 515, the last id before kUserRoomText.
        return UiText(kThirdRoomText + room - 2);
    }
    if (room == kFirstUserRoom - 1) {
        return UiText(kLastPublicRoomText);
    }
    std::string name = UiText(kUserRoomText);
    // User rooms count from 1: room 10 passes 1 and room 15 passes 6.
    core::ReplaceStarLong(name, room - kFirstUserRoom + 1);
    return name;
}

// The start of `text` is `prefix`.
bool Begins(std::u16string_view text, std::string_view prefix) {
    // The size check comes first because std::equal reads as many units of `text` as the prefix
    // has. Units are compared by value, so the prefix must be plain ASCII.
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin());
}

// Both anchors are far, so the offsets count from the right and bottom edges. The link starts
// hidden, and SetRoom decides when it shows.
std::unique_ptr<EighthHouseFramedPanel> MakeLink(ButtonListener* listener, std::int32_t icon,
                                                 std::int32_t caption, std::int32_t tip, std::int32_t x) {
    auto link = std::make_unique<EighthHouseFramedPanel>(listener, icon, UiText(caption), UiText(tip));
    link->SetSize(kLinkWidth, kLinkHeight);
    link->SetHorizontalAnchor(kAnchorFar);
    link->SetVerticalAnchor(kAnchorFar);
    link->SetOffset(x, 7);
    link->SetVisible(false);
    return link;
}

std::unique_ptr<ScrollBar> ChatScrollBar() {
    std::unique_ptr<ScrollBar> bar = OvlUIFactory::MakeChatScrollBar();
    // The factory may give no bar. A plain one takes its place, since the constructor and SetSize
    // use the bar without a check.
    return bar ? std::move(bar) : std::make_unique<ScrollBar>();
}

}  // namespace

// Makes all the widgets at once and keeps the chat column hidden until SetRoom enters a room. The
// closing SetSize uses kPageWidth, so it lays out just the room list.
ChatRoomPage::ChatRoomPage(EighthHouseWindow& owner, std::int32_t pageHeight, std::string_view title,
                           std::string_view caption)
    : EighthHousePage(owner, pageHeight, title, caption, kPageChatRooms),
      roomListView_(std::make_unique<ScrollView>()),
      roomListScrollBar_(ChatScrollBar()),
      roomTitle_(std::make_unique<EighthHouseButton>(kEhWhite)),
      entry_(OvlUIFactory::MakeChatTextField()),
      displayFrame_(std::make_unique<EighthHouseButton>(kEhDarkBlue)),
      buttonBar_(std::make_unique<EighthHouseButton>(kEhWhite)),
      displayView_(std::make_unique<ScrollView>()),
      displayScrollBar_(ChatScrollBar()) {
    // The factory may give no field, and the code below uses entry_ without a check.
    if (!entry_) {
        entry_ = std::make_unique<TextField>();
    }
    // The bar's right edge is at 194 whatever its width. The list starts at 6 and is 188 less the
    // bar wide, so the two meet: with a bar of 16, the list ends at 178 and the bar begins there.
    roomListScrollBar_->SetOffset(194 - roomListScrollBar_->GetWidth(), ContentTop());
    roomListView_->SetOffset(6, ContentTop());
    roomListView_->SetScrollBar(roomListScrollBar_.get());
    roomListScrollBar_->AddListener(roomListView_.get());
    AddChild(roomListScrollBar_.get());
    AddChild(roomListView_.get());

    // The chat column hangs from the page's right edge.
    for (Widget* widget :
         {static_cast<Widget*>(displayFrame_.get()), static_cast<Widget*>(displayScrollBar_.get()),
          static_cast<Widget*>(displayView_.get()), static_cast<Widget*>(entry_.get()),
          static_cast<Widget*>(roomTitle_.get()), static_cast<Widget*>(buttonBar_.get())}) {
        widget->SetHorizontalAnchor(kAnchorFar);
        widget->SetVisible(false);
    }
    displayFrame_->SetOffset(6, ContentTop());
    displayScrollBar_->SetOffset(6, ContentTop());
    displayView_->SetScrollBar(displayScrollBar_.get());
    displayScrollBar_->AddListener(displayView_.get());
    // The view sits 4 inside the frame; SetSize takes 8 off the frame's width and height to keep
    // that margin on both sides.
    displayView_->SetOffset(10, ContentTop() + 4);
    entry_->SetVerticalAnchor(kAnchorFar);
    entry_->SetOffset(6, CaptionBarHeight() + 8);
    entry_->SetMaxLength(kMaxEntry);
    entry_->SetAnsiOnly(false);
    entry_->AddListener(this);
    roomTitle_->SetOffset(6, 24);
    roomTitle_->SetCaption("", kEhOrange);
    buttonBar_->SetVerticalAnchor(kAnchorFar);
    buttonBar_->SetOffset(6, 6);
    AddChild(displayFrame_.get());
    AddChild(buttonBar_.get());
    AddChild(displayScrollBar_.get());
    AddChild(displayView_.get());
    AddChild(entry_.get());
    AddChild(roomTitle_.get());

    // Counted from the right edge, with links 120 wide: leave starts at 10, who at 148 and toggle
    // at 286, which leaves a gap of 18 between neighbours.
    leaveButton_ = MakeLink(this, 2, kLeaveText, kLeaveText, 10);
    whoButton_ = MakeLink(this, 6, kWhoText, kWhoTip, 14 + kLinkWidth + 14);
    toggleButton_ = MakeLink(this, 5, kToggleText, kToggleTip, 18 + 2 * (kLinkWidth + 14));
    AddChild(leaveButton_.get());
    AddChild(whoButton_.get());
    AddChild(toggleButton_.get());
    // From here on SetSize may use the widgets. UseUnicodeEntry below calls it, so the flag has to
    // be set first.
    built_ = true;
    if (owner.Host().WideLanguage()) {
        UseUnicodeEntry();
    }
    BuildRoomList();
    SetSize(kPageWidth, pageHeight);
}

ChatRoomPage::~ChatRoomPage() = default;

// Appends the rows in room order, so that a row's index in rows_ is its room number. RowOf depends
// on that.
void ChatRoomPage::BuildRoomList() {
    for (std::int32_t room = 0; room < kChatRoomCount; ++room) {
        auto row = std::make_unique<ChatRoomRow>(this, RoomName(room), room, room < kFirstUserRoom);
        row->SetSize(kRowWidth - roomListScrollBar_->GetWidth(), kRowHeight);
        AppendToList(*roomListView_, *row, room);
        // Moving the unique_ptr doesn't move the row itself, so the reference the list was given
        // still names the same object.
        rows_.push_back(std::move(row));
    }
}

// Gives null for -1 and for numbers from 16 up, so callers also use it as their test for a room
// the page can show.
ChatRoomRow* ChatRoomPage::RowOf(std::int32_t room) const {
    return IsChatRoom(room) ? rows_[static_cast<std::size_t>(room)].get() : nullptr;
}

std::int32_t ChatRoomPage::DisplayWidth() const {
    return displayView_->GetWidth();
}

// The width also chooses the layout: kPageWidth means the room list alone, another width lays out
// the chat column too.
void ChatRoomPage::SetSize(std::int32_t width, std::int32_t height) {
    EighthHousePage::SetSize(width, height);
    // The widgets may not exist yet while the page is being constructed.
    if (!built_) {
        return;
    }
    roomListView_->SetSize(kRowWidth - roomListScrollBar_->GetWidth(),
                           height - StatusLineReserve() - ContentTop() - 2);
    roomListScrollBar_->SetSize(roomListScrollBar_->GetWidth(), roomListView_->GetHeight());
    roomListView_->UpdateScrollBar();
    // The chat column is hidden at this width, so its widgets and wrapped lines keep their last
    // sizes.
    if (width == kPageWidth) {
        return;
    }
    // Of the 204, 6 is the margin on the right and 198 lies left of the column, 4 past the room
    // list's bar, which ends at 194.
    const std::int32_t w = GetOwner().PageAreaWidth() - 204;
    // The order matters from here: the bar and entry heights decide what is left for the frame,
    // the frame decides the view, and the view's width decides how LayoutLines wraps. The scroll
    // bar is updated last, when the content height is known.
    buttonBar_->SetSize(w, CaptionBarHeight());
    entry_->SetSize(w, 2 * entry_->GetLineHeight() + 2);
    displayFrame_->SetSize(w, height - ContentTop() - entry_->GetHeight() - buttonBar_->GetHeight() - 8);
    displayView_->SetSize(displayFrame_->GetWidth() - 8, displayFrame_->GetHeight() - 8);
    LayoutLines();
    displayScrollBar_->SetSize(displayScrollBar_->GetWidth(), displayView_->GetHeight());
    displayView_->UpdateScrollBar();
    roomTitle_->SetSize(w, CaptionBarHeight());
}

// Carries out a room change; -1 means the player is in no room. The old row is released before
// currentRoom_ changes, because RowOf needs the old number to find it.
void ChatRoomPage::SetRoom(std::int32_t room) {
    participants_.clear();
    if (ChatRoomRow* old = RowOf(currentRoom_)) {
        old->SetSelected(false);
        if (room != -1) {
            // These notes come from the player's own move, so the watch is restarted to keep
            // AddLine from playing the sound for them.
            soundWatch_.Restart();
            AddLine(WidenAnsi(UiText(kLeftText) + " " + old->GetName()), -1, kNoteColour);
            AddLine(u"--", -1, kNoteColour);
            AddLine(u"", -1, kNoteColour);
        }
    }
    // A number outside 0 to 15 is stored as -1, so the rest of the page has one value to test for
    // no room.
    currentRoom_ = IsChatRoom(room) ? room : -1;
    ChatRoomRow* row = RowOf(currentRoom_);
    if (row == nullptr) {
        SetSize(kPageWidth, GetHeight());
        LeaveFocus();
    } else {
        // The page is widened before the note is added, because AddLine wraps to the display's
        // width and scrolls by its height.
        SetSize(GetOwner().PageAreaWidth(), GetHeight());
        roomTitle_->SetCaption(row->GetName(), kEhCyan);
        AddLine(WidenAnsi(UiText(kJoinedText) + " " + row->GetName()), -1, kNoteColour);
        row->SetSelected(true);
        // participants_ was emptied above; OnRoomState fills it again from the room's state.
        SendCommand(RoomCommandMsg::kState);
        if (ComponentManager* manager = GetComponentManager()) {
            manager->SetFocus(entry_.get());
        }
    }
    const bool inRoom = row != nullptr;
    for (Widget* widget :
         {static_cast<Widget*>(displayFrame_.get()), static_cast<Widget*>(displayScrollBar_.get()),
          static_cast<Widget*>(displayView_.get()), static_cast<Widget*>(entry_.get()),
          static_cast<Widget*>(roomTitle_.get()), static_cast<Widget*>(buttonBar_.get()),
          static_cast<Widget*>(leaveButton_.get()), static_cast<Widget*>(whoButton_.get())}) {
        widget->SetVisible(inRoom);
    }
    // -1 is below kFirstUserRoom as well, so this also hides the link outside a room.
    toggleButton_->SetVisible(currentRoom_ >= kFirstUserRoom);
    RequestRoomTable();
}

void ChatRoomPage::UpdateRoom(std::int32_t room, bool open, std::int32_t count) {
    if (ChatRoomRow* row = RowOf(room)) {
        row->SetParticipantCount(count);
        row->SetOpen(open, room == currentRoom_);
    }
}

void ChatRoomPage::OnRoomTable(const RoomTableMsg& table) {
    // The table has 32 entries and the page 16 rows. UpdateRoom ignores 16 to 31, since RowOf
    // gives null for them.
    for (std::int32_t room = 0; room < kRoomTableEntries; ++room) {
        const auto at = static_cast<std::size_t>(room);
        UpdateRoom(room, table.open[at], table.members[at]);
    }
}

// Adds the occupied places to participants_ without clearing it, which relies on SetRoom having
// done so. A player already listed through an earlier join isn't added twice. The row's count is
// left alone here.
void ChatRoomPage::OnRoomState(const RoomStateMsg& state) {
    OnRoomEvent(state.open ? 0 : 1, -1);
    for (const std::int32_t player : state.places) {
        if (player != -1) {
            AddParticipant(player);
        }
    }
    ShowParticipants();
}

// Applies to the room the player is in, and does nothing outside a room or for an unknown event
// number.
void ChatRoomPage::OnRoomEvent(std::int32_t event, std::int32_t value) {
    ChatRoomRow* row = RowOf(currentRoom_);
    if (row == nullptr) {
        return;
    }
    switch (event) {
        case 0:
        case 1:
            row->SetOpen(event == 0, true);
            break;
        case 2:
            // The count moves only together with the list, so a repeated join, or below a leave by
            // a player who isn't listed, changes neither.
            if (AddParticipant(value)) {
                SendRefresh();
                row->SetParticipantCount(row->ParticipantCount() + 1);
            }
            break;
        case 3: {
            const auto found = std::find(participants_.begin(), participants_.end(), value);
            if (found != participants_.end()) {
                participants_.erase(found);
                SendRefresh();
                row->SetParticipantCount(row->ParticipantCount() - 1);
            }
            break;
        }
        default:
            break;
    }
}

bool ChatRoomPage::AddParticipant(std::int32_t player) {
    if (std::find(participants_.begin(), participants_.end(), player) != participants_.end()) {
        return false;
    }
    participants_.push_back(player);
    return true;
}

void ChatRoomPage::ShowParticipants() {
    std::u16string names;
    ClientTheatre* theatre = GetOwner().Theatre();
    for (const std::int32_t player : participants_) {
        // Made anew for each player, so that without a theatre the name is empty and not the one
        // before.
        char name[48] = "";
        if (theatre != nullptr) {
            theatre->GetPlayerDisplayName(player, name, sizeof name);
        }
        if (!names.empty()) {
            names += u", ";
        }
        names += WidenAnsi(name);
    }
    char first[128];
    // One participant gives "1 person chatting in this room:", three give "3 people chatting in
    // this room:".
    std::snprintf(first, sizeof first,
                  "%-ld %s chatting in this room:", static_cast<long>(participants_.size()),
                  participants_.size() == 1 ? "person" : "people");
    AddLine(WidenAnsi(first), -1, kNoteColour);
    // A long list loses the names past 255 units.
    AddLine(Bounded(names), -1, kNamesColour);
}

// Moves a line and wraps it again only if its width differs from the display's. The width is set
// before FitHeight, since the height follows from the wrapping; callers read the height afterwards
// to place the next line.
void ChatRoomPage::PlaceLine(WideText& line, std::int32_t y) {
    line.SetOffset(0, y);
    if (line.GetWidth() != DisplayWidth()) {
        line.SetSize(DisplayWidth(), line.GetHeight());
        line.FitHeight();
        ++linesWrapped_;
    }
}

void ChatRoomPage::AddLine(std::u16string_view text, std::int32_t /*sender*/, std::uint32_t colour) {
    if (soundWatch_.Seconds() > kSoundSeconds) {
        GetOwner().Host().PlaySfx(kRoomSound);
        soundWatch_.Restart();
    }
    auto line = std::make_unique<WideText>();
    // Text, font and layout mode are set before PlaceLine, because they determine the height it
    // measures.
    line->SetText(text);
    if (!core::IsAnsiOnlyW(text)) {
        line->SetFont(kUnicodeFont);
    }
    line->SetColour(colour);
    line->SetPrefixUnderline(false);
    line->SetLayoutMode(kWrapped);
    PlaceLine(*line, linesHeight_);
    linesHeight_ += line->GetHeight();
    // The content gets a plain pointer while lines_ keeps the ownership, so a line must be removed
    // from the content before lines_ lets it go.
    displayView_->GetContent().AddChild(line.get());
    lines_.push_back(std::move(line));
    while (lines_.size() > kKeptLines) {
        DropOldestLine();
    }
    WidgetContainer& content = displayView_->GetContent();
    content.SetSize(DisplayWidth(), linesHeight_);
    // Shows the end of the conversation. With a view 200 high, lines totalling 500 put the content
    // at -300, while 120 leaves it at 0, so a short conversation starts at the top. A new line
    // therefore also undoes scrolling back.
    content.SetOffset(0, std::min(0, displayView_->GetHeight() - linesHeight_));
    displayView_->UpdateScrollBar();
}

void ChatRoomPage::DropOldestLine() {
    // The height is read first because pop_front destroys the line. With heights 14, 28 and 14,
    // dropping the first moves the others from 14 and 42 to 0 and 28 and leaves a total of 42.
    // AddLine resizes the content afterwards.
    const std::int32_t height = lines_.front()->GetHeight();
    displayView_->GetContent().RemoveChild(lines_.front().get());
    lines_.pop_front();
    linesHeight_ -= height;
    // The others only move up; none is wrapped again.
    for (const auto& line : lines_) {
        line->SetOffset(0, line->GetOffsetY() - height);
    }
}

void ChatRoomPage::LayoutLines() {
    // Only a changed width wraps the lines again.
    std::int32_t y = 0;
    // Offsets and the total are rebuilt from the top, since a new wrapping can change the height
    // of each line.
    for (const auto& line : lines_) {
        PlaceLine(*line, y);
        y += line->GetHeight();
    }
    linesHeight_ = y;
    displayView_->GetContent().SetSize(DisplayWidth(), linesHeight_);
}

// Shows the text first and then applies what its kind says about the room. An emote reads "name
// text", other texts "name: text"; the command forms are turned into emotes here, on receipt,
// because OnEnter sends them as typed.
void ChatRoomPage::ShowChatLine(const RoomChatMsg& message) {
    const std::u16string& name = message.name;
    const std::u16string& text = message.text;
    std::u16string line;
    bool emote = message.IsEmote();
    if (emote) {
        line = name + u" " + text;
    } else if (Begins(text, "/emote") || Begins(text, "/me")) {
        // "/me waves" has its blank at 3 and shows "name waves". "/me" without a blank is shown as
        // ordinary text, and "/me " with nothing after the blank becomes the waiting line.
        const std::size_t blank = text.find(u' ');
        if (blank == std::u16string::npos) {
            line = name + u": " + text;
        } else if (blank + 1 < text.size()) {
            line = name + u" " + text.substr(blank + 1);
            emote = true;
        } else {
            line = name + u" waits patiently...";
            emote = true;
        }
    } else {
        line = name + u": " + text;
    }
    AddLine(Bounded(std::move(line)), static_cast<std::int32_t>(message.sender),
            emote ? kEmoteColour : kPlainColour);
    ClientTheatre* theatre = GetOwner().Theatre();
    const std::int32_t own = theatre != nullptr ? theatre->OwnPlayer() : -1;
    const auto sender = static_cast<std::int32_t>(message.sender);
    // Kinds and event numbers differ: kind 1 is event 1, kind 2 is event 0, kind 3 is event 2 and
    // kind 4 is event 3. The player's own join and leave are skipped, as SetRoom deals with those.
    switch (message.kind) {
        case 1:
            OnRoomEvent(1, -1);
            break;
        case 2:
            OnRoomEvent(0, -1);
            break;
        case 3:
            if (sender != own) {
                OnRoomEvent(2, sender);
            }
            break;
        case 4:
            if (sender != own) {
                OnRoomEvent(3, sender);
            }
            break;
        default:
            break;
    }
}

void ChatRoomPage::ShowError(std::string_view errorText) {
    char text[256];
    // A string_view need not end in a zero, so its length is passed as the precision. snprintf
    // cuts the whole note to 255 characters.
    std::snprintf(text, sizeof text, "Chat room returned error '%.*s'", static_cast<int>(errorText.size()),
                  errorText.data());
    AddLine(WidenAnsi(text), -1, kErrorColour);
}

void ChatRoomPage::OnEnter(TextField* field) {
    if (field != entry_.get() || entry_->GetText().empty()) {
        return;
    }
    // Bound by reference to the entry's text, so nothing below may read it once SetText has run.
    // Commands must match exactly: "/who" with a blank after it goes to the server as chat.
    const std::u16string& text = entry_->GetText();
    if (text == u"/toggleopen") {
        if (currentRoom_ >= kFirstUserRoom) {
            RequestToggleOpen();
            AddLine(WidenAnsi(kToggleSent), -1, kNoteColour);
        } else {
            AddLine(WidenAnsi(kPublicRoomRefused), -1, kNoteColour);
        }
        entry_->SetText("");
    } else if (text == u"/who") {
        ShowParticipants();
        entry_->SetText("");
    } else if (text == u"/help") {
        AddLine(WidenAnsi(kHelpAnswer), -1, kNoteColour);
        entry_->SetText("");
    } else {
        // The text isn't added to the display here; ShowChatLine does that for texts that arrive.
        const std::vector<std::uint8_t> record = RoomChatMsg::Build(text);
        // A send that fails keeps the text for another try.
        if (GetOwner().Host().SendToServer(record, false)) {
            entry_->SetText("");
        }
    }
}

void ChatRoomPage::OnNonAnsiChar(TextField* field) {
    if (field == entry_.get() && !entryUsesUnicodeFont_) {
        UseUnicodeEntry();
    }
}

// Once switched, the entry keeps this font. SetSize runs again because the entry's height is two
// of the font's lines, and the frame and view above it take what remains.
void ChatRoomPage::UseUnicodeEntry() {
    entryUsesUnicodeFont_ = true;
    entry_->SetFont(kUnicodeFont);
    SetSize(GetWidth(), GetHeight());
}

void ChatRoomPage::OnButtonClicked(Button* button) {
    // Join buttons are found by address, one per row. A click only asks for the room: currentRoom_
    // stays as it is until SetRoom is called.
    for (const auto& row : rows_) {
        if (button == &row->GetJoinButton()) {
            // Keeps the sound from playing for the player's own join if the grant arrives within
            // the interval.
            soundWatch_.Restart();
            GetOwner().Host().RequestViewChange(kViewEighthHouse, row->GetRoom());
            button->SetVisible(false);
            RequestRoomTable();
            return;
        }
    }
    if (whoButton_->OwnsButton(button)) {
        ShowParticipants();
    } else if (leaveButton_->OwnsButton(button)) {
        if (ChatRoomRow* row = RowOf(currentRoom_)) {
            row->SetSelected(false);
        }
        GetOwner().Host().RequestViewChange(kViewEighthHouse, -1);
        RequestRoomTable();
        // Hidden at once so that the request isn't repeated by another click; SetRoom shows it
        // again on the next entry.
        leaveButton_->SetVisible(false);
    } else if (toggleButton_->OwnsButton(button)) {
        RequestToggleOpen();
    }
}

void ChatRoomPage::Update() {
    if (refreshWatch_.Seconds() > kRefreshSeconds) {
        RequestRoomTable();
        refreshWatch_.Restart();
    }
}

// Asks for a fresh table at once and starts both watches, so the next timed request is a full
// interval away.
void ChatRoomPage::OnShown() {
    RequestRoomTable();
    refreshWatch_.Restart();
    soundWatch_.Restart();
}

// Hiding the page also asks to leave the room, through the same view change as the leave link.
// currentRoom_ is not touched here and still waits for SetRoom.
void ChatRoomPage::OnHidden() {
    for (const auto& row : rows_) {
        row->SetSelected(false);
    }
    refreshWatch_.Stop();
    GetOwner().Host().RequestViewChange(kViewEighthHouse, -1);
    SendRefresh();
    LeaveFocus();
}

void ChatRoomPage::OnWindowClosed() {
    LeaveFocus();
    SendRefresh();
}

void ChatRoomPage::LeaveFocus() {
    ComponentManager* manager = GetComponentManager();
    // Clears the focus only if the entry has it, so another widget's focus is left alone.
    if (manager != nullptr && manager->GetFocus() == entry_.get()) {
        manager->SetFocus(nullptr);
    }
}

// Pairs the table request with the waiting count, so both are renewed together.
void ChatRoomPage::RequestRoomTable() {
    SendRefresh();
    SendCommand(RoomCommandMsg::kTable);
}

void ChatRoomPage::RequestToggleOpen() {
    if (currentRoom_ != -1) {
        SendCommand(RoomCommandMsg::kToggleOpen);
    }
}

void ChatRoomPage::SendRefresh() {
    // The host may have no house requests to offer; the refresh is then dropped.
    if (EighthHouseActions* house = GetOwner().Host().HouseRequests()) {
        house->RequestWaitingCount();
    }
}

void ChatRoomPage::SendCommand(std::uint32_t command) {
    // The result of the send is ignored, unlike for chat text. A table request that got lost is
    // made up for by the next one from Update.
    GetOwner().Host().SendToServer(RoomCommandMsg::Build(command), false);
}

}  // namespace client
