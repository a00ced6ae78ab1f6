/*
 * Builds and runs two chat windows: the conference itself, with its transcript, member and invitee
 * lists and input line, and the invitation with its two answers. What the player does in them is
 * passed to the ConferenceManager. Names come from its ChatHost and may be missing at first, so
 * texts appear with the player's number and are completed during later draws. The windows own
 * their widgets and hand plain pointers to the containers, so a widget must leave its container
 * before it is deleted. SetSize works out the positions, and a change to the parts has to run the
 * layout again.
 */
#include "client/windows/chat/ConferenceWindow.h"

#include <algorithm>

#include "client/ui/AnsiText.h"
#include "client/ui/BaseHelpWindow.h"
#include "client/ui/Button.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/DragBar.h"
#include "client/ui/Image.h"
#include "client/ui/InfoWindow.h"
#include "client/ui/NinePieceFrame.h"
#include "client/ui/OvlUIFactory.h"
#include "client/ui/ScrollBar.h"
#include "client/ui/ScrollView.h"
#include "client/ui/SkinTexture.h"
#include "client/ui/TextField.h"
#include "client/ui/UiTexts.h"
#include "client/ui/WideText.h"
#include "client/ui/Widget.h"
#include "client/windows/chat/ChatHost.h"
#include "client/windows/chat/ConferenceManager.h"
#include "core/LanguageDatabase.h"
#include "core/LeadingInt32.h"
#include "core/TextConvert.h"

namespace client {
namespace {

// Left, top, right, bottom within the texture: the four corners, then the top, left, bottom and
// right edges, then the centre. The side borders are 4 wide (0 to 4 and 69 to 73), which is why
// the views inside these frames sit 4 in and are 8 smaller.
constexpr PieceRects kListPieces{{{0, 125, 4, 132},
                                  {69, 125, 73, 132},
                                  {0, 154, 4, 158},
                                  {69, 154, 73, 158},
                                  {4, 125, 69, 132},
                                  {0, 142, 4, 154},
                                  {4, 154, 69, 158},
                                  {69, 142, 73, 154},
                                  {4, 142, 69, 154}}};
constexpr const char* kOnlineStatusLowerTexture = "assets\\textures\\onlinestatus.png";
constexpr std::int32_t kListWidth = 120;

std::unique_ptr<NinePieceFrame> Frame(const char* texture, const PieceRects& pieces) {
    const SkinTexture skin(texture);
    auto frame = std::make_unique<NinePieceFrame>();
    SetPieces(*frame, skin.Handle(), pieces, 0xFFFFFFFFu);
    return frame;
}

std::u16string Number(std::int64_t value) {
    return WidenAnsi(std::to_string(value));
}

// Without a language database the answer is no, and the input keeps its first font until
// OnNonAnsiChar switches it.
bool LanguageIsWide() {
    const core::LanguageDatabase* languages = core::TheLanguageDatabase();
    return languages != nullptr && languages->SlotKind(UiLanguageSlot()) == core::LanguageDatabase::kWideSlot;
}

}  // namespace

// The caption stays the caller's property and must live as long as the title bar that shows it.
// The title bar, body and grip made here are handed over to the window.
void BuildChatChrome(Window& window, Widget& caption, WindowGrip grip) {
    auto titleBar = std::make_unique<DragBar>();
    titleBar->SetBackground(MakeHelpTitleFrame(0xFFFFFFFFu));
    // The same look as the inactive background, so activation does not change the title bar.
    titleBar->SetActiveBackground(MakeHelpTitleFrame(0xFFFFFFFFu));
    titleBar->SetSize(100, 22);
    std::unique_ptr<Button> close = MakeTitleCloseButton();
    close->SetOffset(4, 3);
    close->SetHorizontalAnchor(kAnchorFar);
    titleBar->SetCloseButton(std::move(close));
    caption.SetOffset(8, 4);
    titleBar->AddChild(&caption);
    window.SetTitleBar(std::move(titleBar));
    window.SetBody(MakeHelpBodyFrame());
    if (grip == WindowGrip::Resize) {
        const SkinTexture ui(kTitleUiTexture);
        std::unique_ptr<Image> picture = MakePicture(ui.Handle(), 45, 82, 16, 16, 0);
        picture->SetVerticalAnchor(kAnchorFar);
        picture->SetHorizontalAnchor(kAnchorFar);
        window.SetResizeGrip(std::move(picture));
    }
}

// One text id serves as both caption and tool tip. The listener is passed as a plain pointer, so
// it has to outlive the button's clicks; the windows here pass themselves and own their buttons.
std::unique_ptr<Button> MakeChatTextButton(std::int32_t textId, ButtonListener* listener) {
    const SkinTexture ui(kTitleUiTexture);
    auto button = std::make_unique<Button>();
    button->SetNormalImage(MakePicture(ui.Handle(), 68, 212, 64, 13, 0xFFFFFFFFu));
    button->SetPressedImage(MakePicture(ui.Handle(), 0, 228, 64, 13, 0xFFFFFFFFu));
    button->SetHoverImage(MakePicture(ui.Handle(), 0, 212, 64, 13, 0xFFFFFFFFu));
    button->SetSize(64, 13);
    button->SetCaptionW(UiTextW(textId));
    button->SetCaptionPlacement(0, 0, kAnchorCentre, kAnchorCentre);
    button->SetCaptionColour(0xFFFFFFFFu);
    button->SetPressedCaptionColour(0xFF00C6FFu);
    button->SetHoverCaptionColour(0xFF094A87u);
    button->AddListener(listener);
    button->SetToolTipTextW(UiTextW(textId));
    return button;
}

// Refresh runs here so that the entry has a text before its first draw, even when the name is
// still unknown.
ConferenceMemberEntry::ConferenceMemberEntry(std::int32_t playerId, ChatHost* host)
    : playerId_(playerId), host_(host), text_(std::make_unique<WideText>()) {
    text_->SetColour(0xFF00C6FFu);
    AddChild(text_.get());
    Refresh();
}

ConferenceMemberEntry::~ConferenceMemberEntry() = default;

const std::u16string& ConferenceMemberEntry::GetText() const {
    return text_->GetText();
}

void ConferenceMemberEntry::Refresh() {
    std::u16string name;
    nameKnown_ = host_ != nullptr && host_->GetPlayerNameW(playerId_, name);
    // An unknown name leaves the number and colon, as in "17: "; once known it reads "17: Anna".
    // Names are cut to 47 UTF-16 units.
    text_->SetText(Number(playerId_) + u": " + name.substr(0, 47));
}

void ConferenceMemberEntry::SetSize(std::int32_t width, std::int32_t height) {
    WidgetContainer::SetSize(width, height);
    text_->SetSize(width, height);
}

void ConferenceMemberEntry::Draw(ClipRect clip) {
    // Asks again at each draw until the host knows the name; after that, drawing costs no further
    // look-up.
    if (!nameKnown_) {
        Refresh();
    }
    WidgetContainer::Draw(clip);
}

ConferenceWindow::ConferenceWindow(ConferenceManager& manager, std::int32_t conferenceId)
    : manager_(manager), conferenceId_(conferenceId) {
    caption_ = std::make_unique<WideText>();
    caption_->SetColour(0xFFFFFFFFu);
    caption_->SetText(u"Player Conference");
    caption_->FitHeight();
    BuildChatChrome(*this, *caption_, WindowGrip::Resize);

    paneScrollBar_ = OvlUIFactory::MakeChatScrollBar();
    paneScrollBar_->SetHorizontalAnchor(kAnchorFar);
    paneScrollBar_->SetOffset(4, 26);
    paneFrame_ = Frame(kOnlineStatusLowerTexture, kListPieces);
    paneFrame_->SetHorizontalAnchor(kAnchorFar);
    // Offsets of far-anchored widgets count from the right edge, so adding the bar's width puts
    // the frame to the left of the bar.
    paneFrame_->SetOffset(paneScrollBar_->GetOffsetX() + paneScrollBar_->GetWidth(),
                          paneScrollBar_->GetOffsetY());
    pane_ = std::make_unique<ScrollView>();
    pane_->SetHorizontalAnchor(kAnchorFar);
    pane_->SetOffset(paneFrame_->GetOffsetX() + 4, paneFrame_->GetOffsetY() + 4);
    // The link goes both ways: the view listens to the bar's movement, and it holds the bar so
    // that UpdateScrollBar can adjust it.
    paneScrollBar_->AddListener(pane_.get());
    pane_->SetScrollBar(paneScrollBar_.get());

    input_ = OvlUIFactory::MakeChatTextField();
    input_->SetHorizontalAnchor(kAnchorFar);
    input_->SetMaxLength(256);
    input_->SetAnsiOnly(false);
    input_->AddListener(this);

    listFrame_ = Frame(kOnlineStatusLowerTexture, kListPieces);
    listFrame_->SetOffset(8, 26);
    // The width stays for the window's life, as SetSize passes it back unchanged; the height of
    // 100 is replaced there.
    listFrame_->SetSize(kListWidth, 100);
    listView_ = std::make_unique<ScrollView>();
    listView_->SetOffset(listFrame_->GetOffsetX() + 4, listFrame_->GetOffsetY() + 4);
    listScrollBar_ = OvlUIFactory::MakeChatScrollBar();
    listScrollBar_->SetOffset(listFrame_->GetOffsetX() + listFrame_->GetWidth() + 4,
                              listFrame_->GetOffsetY());
    listScrollBar_->AddListener(listView_.get());
    listView_->SetScrollBar(listScrollBar_.get());

    // Each list keeps its header as first child, and LayoutLists places the entries beneath it.
    // Both lists lie in the content of one view and so scroll together.
    memberList_ = std::make_unique<WidgetContainer>();
    inviteeList_ = std::make_unique<WidgetContainer>();
    memberHeader_ = std::make_unique<WideText>();
    memberHeader_->SetText(UiTextW(633));
    inviteeHeader_ = std::make_unique<WideText>();
    inviteeHeader_->SetText(UiTextW(634));
    for (WideText* header : {memberHeader_.get(), inviteeHeader_.get()}) {
        header->SetColour(0xFFFFFFFFu);
        header->FitHeight();
    }
    memberList_->AddChild(memberHeader_.get());
    inviteeList_->AddChild(inviteeHeader_.get());
    listView_->GetContent().AddChild(memberList_.get());
    listView_->GetContent().AddChild(inviteeList_.get());

    if (LanguageIsWide()) {
        UseWideInput();
    }
    // The list's type is spelled out because the pointers are of different classes and could not
    // be deduced to a common one.
    for (Widget* child :
         std::initializer_list<Widget*>{paneScrollBar_.get(), paneFrame_.get(), pane_.get(), input_.get(),
                                        listFrame_.get(), listView_.get(), listScrollBar_.get()}) {
        AddChild(child);
    }
    AddListener(this);
}

ConferenceWindow::~ConferenceWindow() = default;

// Asked of the manager at each use and possibly null, so callers test it.
ChatHost* ConferenceWindow::Host() const {
    return manager_.Host();
}

const std::u16string& ConferenceWindow::GetCaption() const {
    return caption_->GetText();
}

void ConferenceWindow::SetOwner(std::int32_t owner) {
    owner_ = owner;
    // The owner's controls are made once; the test on removeButton_ keeps a repeated call from
    // making them again. They stack upwards from the bottom edge: with buttons 13 high, remove
    // lies at 8, invite at 8 + 13 + 4 = 25 and the number field at 25 + 13 + 4 = 42.
    if (owner == manager_.OwnPlayerId() && !removeButton_) {
        removeButton_ = MakeChatTextButton(835, this);
        removeButton_->SetVerticalAnchor(kAnchorFar);
        removeButton_->SetOffset(8, 8);
        inviteButton_ = MakeChatTextButton(836, this);
        inviteButton_->SetVerticalAnchor(kAnchorFar);
        inviteButton_->SetOffset(8, removeButton_->GetOffsetY() + removeButton_->GetHeight() + 4);
        playerNumber_ = OvlUIFactory::MakeChatTextField();
        playerNumber_->SetVerticalAnchor(kAnchorFar);
        playerNumber_->SetOffset(8, inviteButton_->GetOffsetY() + inviteButton_->GetHeight() + 4);
        playerNumber_->SetSize(listFrame_->GetWidth(), 15);
        playerNumber_->SetNumeric(true);
        playerNumber_->AddListener(this);
        AddChild(removeButton_.get());
        AddChild(inviteButton_.get());
        AddChild(playerNumber_.get());
    }
    // The same size again, to run the layout: new controls at the bottom take their height from
    // the list frame.
    SetSize(GetWidth(), GetHeight());
}

// Uses owner_, so SetOwner has to come first. Title "Raid" with owner 17 named Anna gives
// "Conference Raid - owned by 17 (Anna) "; with the name unknown the brackets stay empty, and no
// later draw fills them in.
void ConferenceWindow::SetTitle(std::u16string_view title) {
    std::u16string name;
    if (ChatHost* host = Host()) {
        host->GetPlayerNameW(owner_, name);
    }
    caption_->SetText(u"Conference " + std::u16string(title) + u" - owned by " + Number(owner_) + u" (" +
                      name.substr(0, 47) + u") ");
    caption_->SetLayoutMode(kLayoutOneLine);
    caption_->FitHeight();
}

void ConferenceWindow::AddLine(std::u16string_view text, std::int32_t player) {
    // From 1 up the number is a player and the line opens with number and name, as in "17 (Anna):
    // hello". Other values get the bare text, with -1 setting the system colour.
    if (player >= 1) {
        AddNamedLine(Number(player) + u" (", player, u"): " + std::u16string(text), kPlayerColour,
                     std::u16string::npos);
        return;
    }
    AppendLine(text, player == -1 ? kSystemColour : kPlayerColour);
}

// The text follows the closing bracket directly, so it must bring its own leading space. The
// finished line is cut to kEventLineUnits.
void ConferenceWindow::AddEventLine(std::int32_t player, std::u16string_view what) {
    AddNamedLine(u"Player " + Number(player) + u" (", player, u")" + std::u16string(what), kSystemColour,
                 kEventLineUnits);
}

namespace {

// The name is cut first and the whole line after it, so a name that arrives later can push the end
// of the line past the limit.
std::u16string NamedText(const std::u16string& before, const std::u16string& name,
                         const std::u16string& after, std::size_t limit) {
    return (before + name.substr(0, 47) + after).substr(0, limit);
}

// The font follows the text, so this must run again whenever a name is filled in: one character
// outside the 8-bit range moves the whole line to font 4.
void SetLineText(WideText& label, std::u16string_view text) {
    label.SetText(text);
    label.SetFont(core::IsAnsiOnlyW(text) ? 0 : 4);
}

}  // namespace

void ConferenceWindow::AddNamedLine(std::u16string before, std::int32_t player, std::u16string after,
                                    std::uint32_t colour, std::size_t limit) {
    std::u16string name;
    const bool known = LookUpName(player, name);
    // The line is shown at once, with empty brackets if the name is missing. The reference stays
    // valid while lines_ grows, because the vector holds pointers to the labels and not the labels
    // themselves.
    WideText& label = AppendLine(NamedText(before, name, after, limit), colour);
    if (!known) {
        // The pieces are kept rather than the finished text, so that RefreshNames can build the
        // line anew around the name. They are moved only now, after NamedText has used them.
        waitingLines_.push_back({&label, player, std::move(before), std::move(after), limit});
    }
}

WideText& ConferenceWindow::AppendLine(std::u16string_view text, std::uint32_t colour) {
    auto label = std::make_unique<WideText>();
    SetLineText(*label, text);
    label->SetColour(colour);
    label->SetPrefixUnderline(false);
    label->SetLayoutMode(kLayoutWrapped);
    // The width has to be set before FitHeight, so that the height suits the text wrapped to the
    // pane.
    label->SetSize(pane_->GetWidth(), 14);
    label->FitHeight();
    // Below the last line: one at 28 with height 14 puts the new one at 42. The first line starts
    // at 0.
    const std::int32_t y = lines_.empty() ? 0 : lines_.back()->GetOffsetY() + lines_.back()->GetHeight();
    label->SetOffset(0, y);
    WidgetContainer& content = pane_->GetContent();
    content.AddChild(label.get());
    content.SetSize(pane_->GetWidth(), y + label->GetHeight());
    // The content moves up by the new line, so a pane showing the newest line keeps showing it.
    content.SetOffset(content.GetOffsetX(), content.GetOffsetY() - label->GetHeight());
    lines_.push_back(std::move(label));
    // Taken from the vector because label is empty after the move.
    WideText& added = *lines_.back();
    // Before the scroll bar update, so that the bar is set from the final content height.
    DropOldestLines();
    pane_->UpdateScrollBar();
    return added;
}

void ConferenceWindow::DropOldestLines() {
    WidgetContainer& content = pane_->GetContent();
    while (lines_.size() > kKeptLines) {
        WideText* oldest = lines_.front().get();
        // Saved now, since the label is gone by the time the others are moved up.
        const std::int32_t height = oldest->GetHeight();
        // Waiting lines point at labels without owning them. Entries for this one must go before
        // it is deleted, or RefreshNames would write to a dead label.
        std::erase_if(waitingLines_, [oldest](const WaitingLine& line) { return line.label == oldest; });
        content.RemoveChild(oldest);
        lines_.erase(lines_.begin());
        for (const auto& line : lines_) {
            line->SetOffset(0, line->GetOffsetY() - height);
        }
        // What the pane shows stays where it was.
        content.SetSize(content.GetWidth(), content.GetHeight() - height);
        // Moving down by the removed height cancels the upward shift of the lines: -30 with a
        // height of 14 becomes -16. The cap at 0 keeps a gap from opening above the first line, as
        // -5 + 14 = 9 would.
        content.SetOffset(content.GetOffsetX(), std::min(0, content.GetOffsetY() + height));
    }
}

// A missing host counts as an unknown name, so the line waits instead of being given up.
bool ConferenceWindow::LookUpName(std::int32_t player, std::u16string& name) const {
    ChatHost* host = Host();
    return host != nullptr && host->GetPlayerNameW(player, name);
}

void ConferenceWindow::RefreshNames() {
    // One look-up a player a pass: many lines may wait for the same name.
    std::vector<std::int32_t> unknown;
    bool changed = false;
    // The predicate does the work as well as the choosing: it fills in the label and returns true
    // to take the line off the waiting list.
    std::erase_if(waitingLines_, [&](const WaitingLine& line) {
        // A player whose name already failed in this pass is skipped without asking the host
        // again; the next pass starts with an empty list.
        if (std::find(unknown.begin(), unknown.end(), line.player) != unknown.end()) {
            return false;
        }
        std::u16string name;
        if (!LookUpName(line.player, name)) {
            unknown.push_back(line.player);
            return false;
        }
        SetLineText(*line.label, NamedText(line.before, name, line.after, line.limit));
        changed = true;
        return true;
    });
    // A name can make a line wrap to a different height, so the lines are stacked again, once for
    // the whole pass.
    if (changed) {
        LayoutLines();
        pane_->UpdateScrollBar();
    }
}

void ConferenceWindow::Draw(ClipRect clip) {
    // Names are filled in before painting, so a line completed now shows correctly in this same
    // draw. With nothing waiting the draw costs no look-up.
    if (!waitingLines_.empty()) {
        RefreshNames();
    }
    Window::Draw(clip);
}

// Wraps each line to the pane's present width and stacks them from 0. The scroll position is left
// alone, so callers follow up with UpdateScrollBar.
void ConferenceWindow::LayoutLines() {
    std::int32_t y = 0;
    for (const auto& line : lines_) {
        line->SetOffset(0, y);
        line->SetSize(pane_->GetWidth(), 14);
        line->FitHeight();
        y += line->GetHeight();
    }
    pane_->GetContent().SetSize(pane_->GetWidth(), y);
}

void ConferenceWindow::LayoutLists() {
    const auto fill = [this](Entries& entries, WidgetContainer& list, const WideText& header) {
        // Entries start below the header: with a header 12 high and two entries of 14, they lie at
        // 12 and 26 and the list is 40 high.
        std::int32_t y = header.GetHeight();
        for (const auto& entry : entries) {
            entry->SetSize(listView_->GetWidth(), 14);
            entry->SetOffset(0, y);
            y += entry->GetHeight();
        }
        list.SetSize(listView_->GetWidth(), y);
    };
    fill(members_, *memberList_, *memberHeader_);
    // Needs the member list's new height, so the members have to be filled first.
    inviteeList_->SetOffset(0, memberList_->GetHeight());
    fill(invitees_, *inviteeList_, *inviteeHeader_);
    listView_->GetContent().SetSize(listView_->GetWidth(),
                                    memberList_->GetHeight() + inviteeList_->GetHeight());
    listView_->UpdateScrollBar();
}

void ConferenceWindow::SetSize(std::int32_t width, std::int32_t height) {
    Window::SetSize(width, height);
    if (!listScrollBar_) {
        return;  // during construction
    }
    // Height taken up by the owner's controls, measured from the bottom edge to the top of the
    // number field; 0 for a window without them. With the field at 42 and 15 high, b is 57.
    const std::int32_t b = playerNumber_ ? playerNumber_->GetOffsetY() + playerNumber_->GetHeight() : 0;
    // The 32 is the frame's top at 26 plus 6 left below it. A window 300 high gives 268, or 211
    // when b is 57.
    listFrame_->SetSize(listFrame_->GetWidth(), height - b - 32);
    listView_->SetSize(listFrame_->GetWidth() - 8, listFrame_->GetHeight() - 8);
    listScrollBar_->SetSize(listScrollBar_->GetWidth(), listFrame_->GetHeight());
    listView_->UpdateScrollBar();
    // Room for two lines of the current font, so a font change has to pass through here again.
    const std::int32_t inputHeight = 2 * input_->GetLineHeight() + 2;
    // Fills what the lists leave, with a gap of 4. At width 400, with the list bar at 132 and both
    // bars 12 wide, it is 400 - 132 - 12 - 16 - 4 = 236. The 40 in the height is 26 above, 4
    // before the input and 10 below it.
    paneFrame_->SetSize(
        width - listScrollBar_->GetOffsetX() - listScrollBar_->GetWidth() - paneFrame_->GetOffsetX() - 4,
        height - inputHeight - 40);
    pane_->SetSize(paneFrame_->GetWidth() - 8, paneFrame_->GetHeight() - 8);
    // After the pane has its new size, since the lines wrap to the pane's width.
    LayoutLines();
    paneScrollBar_->SetSize(paneScrollBar_->GetWidth(), paneFrame_->GetHeight());
    pane_->UpdateScrollBar();
    input_->SetOffset(paneFrame_->GetOffsetX(), paneFrame_->GetOffsetY() + paneFrame_->GetHeight() + 4);
    input_->SetSize(paneFrame_->GetWidth(), inputHeight);
    LayoutLists();
}

void ConferenceWindow::AddEntry(Entries& entries, WidgetContainer& list, std::int32_t player) {
    // The entry keeps this host pointer for its later look-ups, so the host has to outlive the
    // entry.
    entries.push_back(std::make_unique<ConferenceMemberEntry>(player, Host()));
    list.AddChild(entries.back().get());
    LayoutLists();
}

void ConferenceWindow::RemoveEntry(Entries& entries, WidgetContainer& list, std::int32_t player) {
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [player](const auto& entry) { return entry->GetPlayerId() == player; });
    // A player not in the list is no error; the lists are merely laid out again. Where a number
    // appears twice, the first entry goes.
    if (found != entries.end()) {
        // The container holds a plain pointer, so the entry leaves it before erase deletes the
        // widget.
        list.RemoveChild(found->get());
        entries.erase(found);
    }
    LayoutLists();
}

void ConferenceWindow::OnWindowActivated(Window*) {
    if (ComponentManager* manager = GetComponentManager()) {
        manager->QueueBringToFront(this);
    }
}

void ConferenceWindow::OnWindowCloseRequested(Window*) {
    // The window stays until the server's Closed event.
    if (owner_ == manager_.OwnPlayerId()) {
        manager_.CloseConference(conferenceId_);
    } else {
        manager_.LeaveConference(conferenceId_);
    }
}

void ConferenceWindow::OnButtonClicked(Button* button) {
    // Until SetOwner makes the controls, all three pointers are null; testing the field first also
    // keeps a null button from matching.
    if (!playerNumber_ || (button != inviteButton_.get() && button != removeButton_.get())) {
        return;
    }
    // A field without a leading number becomes -1 and ends in the same return as a negative one.
    // Zero is passed on to the manager.
    const std::int32_t number = core::LeadingInt32(playerNumber_->GetAnsiText()).value_or(-1);
    if (number < 0) {
        return;
    }
    if (button == inviteButton_.get()) {
        manager_.Invite(number, conferenceId_);
    } else {
        manager_.RemovePlayer(number, conferenceId_);
    }
}

void ConferenceWindow::OnEnter(TextField* field) {
    // The number field reports to this window too; Enter there does nothing, and an empty line is
    // not sent.
    if (field != input_.get() || input_->GetText().empty()) {
        return;
    }
    // A line the manager refuses stays for another try.
    if (manager_.SendText(input_->GetText(), conferenceId_)) {
        input_->SetText("");
    }
}

// The first such character switches the font, and wideInput_ keeps later ones from repeating it.
// The layout runs again because the input's height is derived from the font's line height.
void ConferenceWindow::OnNonAnsiChar(TextField* field) {
    if (field == input_.get() && !wideInput_) {
        UseWideInput();
        SetSize(GetWidth(), GetHeight());
    }
}

// There is no way back to the first font here. The constructor calls this without a new layout, as
// the input gets its size later, in SetSize.
void ConferenceWindow::UseWideInput() {
    wideInput_ = true;
    input_->SetFont(4);
}

ConferenceInvitationWindow::ConferenceInvitationWindow(ConferenceManager& manager, std::int32_t conferenceId,
                                                       std::int32_t inviter)
    : manager_(manager), conferenceId_(conferenceId), inviter_(inviter) {
    caption_ = std::make_unique<AnsiText>();
    caption_->SetColour(0xFFFFFFFFu);
    caption_->SetText("Player Conference");
    caption_->FitHeight();
    BuildChatChrome(*this, *caption_, WindowGrip::None);
    // Left without text here: Draw writes it, because the inviter's name may not be known yet.
    message_ = std::make_unique<AnsiText>();
    message_->SetColour(0xFFFFFFFFu);
    message_->SetOffset(12, 30);
    message_->SetLayoutMode(kLayoutWrapped);
    AddChild(message_.get());
    acceptButton_ = MakeChatTextButton(833, this);
    declineButton_ = MakeChatTextButton(834, this);
    for (Button* button : {acceptButton_.get(), declineButton_.get()}) {
        button->SetVerticalAnchor(kAnchorFar);
        AddChild(button);
    }
    AddListener(this);
}

ConferenceInvitationWindow::~ConferenceInvitationWindow() = default;

// Holds no invitation until the first Draw has built it.
const std::string& ConferenceInvitationWindow::GetMessage() const {
    return message_->GetText();
}

void ConferenceInvitationWindow::SetSize(std::int32_t width, std::int32_t height) {
    // Null while the base class is being built. The block also uses both buttons, so the
    // constructor has to make them before anything resizes the window.
    if (message_) {
        message_->SetSize(width - 2 * 12, height - 2 * 30);
        const std::int32_t buttonWidth = acceptButton_->GetWidth();
        // Centres the pair with a gap of 8: at width 300 and buttons of 64, x is (300 - 128 - 8) /
        // 2 = 82 and the second button starts at 154, leaving 82 on the right.
        const std::int32_t x = (width - 2 * buttonWidth - 8) / 2;
        acceptButton_->SetOffset(x, 8);
        declineButton_->SetOffset(x + buttonWidth + 8, 8);
    }
    Window::SetSize(width, height);
}

void ConferenceInvitationWindow::Draw(ClipRect clip) {
    if (!textBuilt_) {
        std::u16string name;
        ChatHost* host = manager_.Host();
        // Stays false while the name is unknown, so the next draw builds the message again. Until
        // then it reads "Player 17 () has invited you to join a conference."
        textBuilt_ = host != nullptr && host->GetPlayerNameW(inviter_, name);
        // The label is 8-bit, so the name is narrowed, with '?' as the substitute character.
        message_->SetText("Player " + std::to_string(inviter_) + " (" + NarrowWide(name.substr(0, 47), '?') +
                          ") has invited you to join a conference.");
        message_->FitHeight();
    }
    WidgetContainer::Draw(clip);
}

void ConferenceInvitationWindow::OnWindowActivated(Window*) {
    if (ComponentManager* manager = GetComponentManager()) {
        manager->QueueBringToFront(this);
    }
}

void ConferenceInvitationWindow::OnButtonClicked(Button* button) {
    // The manager deletes the window later, never inside this handler.
    if (button == acceptButton_.get()) {
        manager_.AcceptInvitation(this);
    } else if (button == declineButton_.get()) {
        manager_.DeclineInvitation(this);
    }
}

}  // namespace client
