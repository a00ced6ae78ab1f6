/*
 * Shows a resizable list of players beside the chat, with a side bar of three buttons and a drag
 * grip. Three check boxes choose the list: mode 0 takes the recent partners from a small table,
 * modes 1 and 2 take players from the theatre. Choosing a mode, showing the panel or recording a
 * new partner in mode 0 leads to Rebuild, which throws the entries away and makes new ones. Draw
 * also keeps the heading current and asks for the visible players again after a quiet spell.
 * Clicking an entry opens the chat with that player.
 */
#include "client/windows/chat/ChatPlayerPanel.h"

#include <algorithm>
#include <chrono>

#include "client/ingame/InGameHost.h"
#include "client/ui/AnsiText.h"
#include "client/ui/CheckBox.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/Image.h"
#include "client/ui/NinePieceFrame.h"
#include "client/ui/OvlUIFactory.h"
#include "client/ui/ScrollBar.h"
#include "client/ui/ScrollView.h"
#include "client/ui/SkinTexture.h"
#include "client/ui/UiRenderer.h"
#include "client/ui/UiTexts.h"
#include "client/windows/chat/ChatHost.h"
#include "client/windows/chat/ChatWindow.h"
#include "client/world/ClientTheatre.h"
#include "core/SettingNames.h"
#include "core/SettingsStore.h"
#include "core/TextEdit.h"
#include "platform/base/Clock.h"

namespace client {
namespace {

constexpr const char* kChatWindow3Texture = "assets\\textures\\chatwindow3.png";

constexpr PieceRects kPanelFrame{{{0, 0, 12, 28},
                                  {47, 0, 59, 28},
                                  {0, 63, 12, 73},
                                  {47, 63, 59, 73},
                                  {14, 0, 45, 28},
                                  {0, 30, 12, 61},
                                  {14, 63, 45, 73},
                                  {47, 30, 59, 61},
                                  {14, 30, 45, 61}}};

// Whole seconds of wall-clock time, so two partners recorded within the same second compare as
// equal in the table.
std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(platform::clock().WallClock().time_since_epoch())
        .count();
}

// The three pictures lie side by side in one row of the texture, so a button is chosen by its row
// alone. The caller owns the button, and the listener must be given before the first click can
// count.
std::unique_ptr<Button> MakeSideButton(ResourceHandle texture, std::int32_t row, std::int32_t y,
                                       std::int32_t toolTip, ButtonListener* listener) {
    auto button = std::make_unique<Button>();
    button->SetNormalImage(MakePicture(texture, 61, row, 20, 20, 0xFFFFFFFFu));
    button->SetPressedImage(MakePicture(texture, 103, row, 20, 20, 0xFFFFFFFFu));
    button->SetHoverImage(MakePicture(texture, 82, row, 20, 20, 0xFFFFFFFFu));
    button->SetSize(20, 20);
    button->SetHorizontalAnchor(kAnchorFar);
    button->SetOffset(3, y);
    button->SetToolTipTextW(UiTextW(toolTip));
    button->AddListener(listener);
    return button;
}

// An unchecked box stands for the chosen mode and a checked one for a mode not chosen; OnUnchecked
// and OnChecked rely on this reading.
std::unique_ptr<CheckBox> MakeModeCheckBox(ResourceHandle texture, std::int32_t row, std::int32_t x,
                                           std::int32_t toolTip, CheckBoxListener* listener) {
    auto box = std::make_unique<CheckBox>();
    box->SetUncheckedImage(MakePicture(texture, 69, row, 40, 22, 0xFFFFFFFFu));
    box->SetCheckedImage(MakePicture(texture, 110, row, 40, 22, 0xFFFFFFFFu));
    box->SetUncheckedHoverImage(MakePicture(texture, 151, row, 40, 22, 0xFFFFFFFFu));
    box->SetCheckedHoverImage(MakePicture(texture, 28, row, 40, 22, 0xFFD0D0D0u));
    box->SetSize(40, 22);
    box->SetOffset(x, 3);
    box->SetToolTipTextW(UiTextW(toolTip));
    box->AddListener(listener);
    return box;
}

}  // namespace

// Returns true only when the channel was not in the table yet, which tells the panel that its list
// is out of date. A known partner just gets a new time and keeps its slot, so a player never holds
// two slots and the order stays as it is.
bool ChatPartnerTable::Record(std::int32_t channel, std::int64_t now) {
    for (ChatPartnerSlot& slot : slots_) {
        if (slot.playerId == channel) {
            slot.time = now;
            return false;
        }
    }
    ChatPartnerSlot* target = nullptr;
    // Free slots, marked by id -1, are filled from the back; the sorting that follows moves the
    // new partner forward.
    for (auto it = slots_.rbegin(); it != slots_.rend(); ++it) {
        if (it->playerId == -1) {
            target = &*it;
            break;
        }
    }
    if (target == nullptr) {
        // With no free slot the partner with the oldest time gives way, and the first of them when
        // several share that time.
        target = &*std::min_element(slots_.begin(), slots_.end(),
                                    [](const auto& a, const auto& b) { return a.time < b.time; });
    }
    *target = ChatPartnerSlot{channel, now};
    // One pass carries a newer partner a single place forward, so a second one follows if the
    // first changed anything. Times 10, 20, 30 become 20, 30, 10 and then 30, 20, 10.
    if (SortPass()) {
        SortPass();
    }
    return true;
}

// Compares each used slot with the used slot before it and swaps when the later one is newer. Free
// slots are stepped over, so two partners with a gap between them still trade places; earlier
// equals kSlots until the first used slot is found.
bool ChatPartnerTable::SortPass() {
    bool swapped = false;
    std::size_t earlier = kSlots;
    for (std::size_t i = 0; i < kSlots; ++i) {
        if (slots_[i].playerId == -1) {
            continue;
        }
        if (earlier != kSlots && slots_[i].time > slots_[earlier].time) {
            std::swap(slots_[i], slots_[earlier]);
            swapped = true;
        }
        earlier = i;
    }
    return swapped;
}

bool ChatPlayerEntry::OnHoverStill(MouseEvent event) {
    // Asks at most once for each entry object. The returned name is dropped, since the call is
    // made for the name request the host sends when the name is unknown; RefreshEntry can then
    // update the caption.
    if (!nameRequested_) {
        nameRequested_ = true;
        if (host_ != nullptr) {
            std::u16string name;
            host_->GetPlayerNameW(playerId_, name);
        }
    }
    return Button::OnHoverStill(event);
}

ChatPanelSideBar::ChatPanelSideBar(ChatWindow& window, ChatHost* host) : window_(window), host_(host) {
    const SkinTexture skin(kChatWindow3Texture);
    topImage_ = MakePicture(skin.Handle(), 0, 163, 26, 5, 0xFFFFFFFFu);
    AddChild(topImage_.get());
    gripImage_ = MakePicture(skin.Handle(), 0, 202, 26, 32, 0xFFFFFFFFu);
    gripImage_->SetVerticalAnchor(kAnchorFar);
    AddChild(gripImage_.get());
    findButton_ = MakeSideButton(skin.Handle(), 0, 12, 289, this);
    conferenceButton_ = MakeSideButton(skin.Handle(), 21, 36, 850, this);
    ambassadorButton_ = MakeSideButton(skin.Handle(), 42, 60, 388, this);
    for (Button* button : {findButton_.get(), conferenceButton_.get(), ambassadorButton_.get()}) {
        AddChild(button);
    }
}

ChatPanelSideBar::~ChatPanelSideBar() {
    // Gives the mouse capture back while the bar still exists, in case it is destroyed during a
    // drag.
    EndDrag();
}

// Makes the panel snap between its smallest width and an open one. From the smallest width any
// step to the right opens it to 59. To the left, a width of 60 with a step of -10 gives 50, and as
// that is below 57 the next step left goes to kMinWidth.
std::int32_t ChatPanelSideBar::DraggedWidth(std::int32_t w, std::int32_t dx) {
    if (dx > 0) {
        return w == ChatPlayerPanel::kMinWidth ? 59 : std::min(w + dx, ChatPlayerPanel::kMaxWidth);
    }
    if (dx < 0) {
        return w < 57 ? ChatPlayerPanel::kMinWidth : w + dx;
    }
    return w;
}

void ChatPanelSideBar::SetSize(std::int32_t, std::int32_t height) {
    WidgetContainer::SetSize(kWidth, height);
}

void ChatPanelSideBar::Draw(ClipRect clip) {
    if (!IsVisible()) {
        return;
    }
    UiRenderer& renderer = TheUiRenderer();
    renderer.SetClipRect(clip.x0, clip.y0, clip.x1, clip.y1);
    // Fills the stretch between the top picture, 5 pixels high, and the grip, 32 pixels high. It
    // is painted before the children so that the buttons stay on top.
    renderer.Blit(GetAbsoluteX(), GetAbsoluteY() + 5, GetAbsoluteX() + kWidth,
                  GetAbsoluteY() + GetHeight() - 32, 0xFF3691CEu, renderer.DefaultTexture(), 0, 0, true,
                  true);
    DrawChildren(clip);
}

void ChatPanelSideBar::EndDrag() {
    // May be called at any time, as the button release, the pointer leaving and the destructor all
    // do. The flag drops before the release, so a call coming back in from ReleaseCapture finds
    // nothing to do.
    if (dragging_) {
        dragging_ = false;
        if (ComponentManager* manager = GetComponentManager()) {
            manager->ReleaseCapture(this);
        }
    }
}

bool ChatPanelSideBar::OnLeftButtonDown(MouseEvent event) {
    // The buttons get the press first; a drag starts only when the press lands on the grip
    // picture.
    if (WidgetContainer::OnLeftButtonDown(event)) {
        return true;
    }
    if (ChildAt(event.x, event.y) == gripImage_.get()) {
        dragging_ = true;
        lastX_ = event.x;
        lastY_ = event.y;
        if (ComponentManager* manager = GetComponentManager()) {
            manager->SetCapture(this);
        }
        return true;
    }
    return false;
}

bool ChatPanelSideBar::OnMouseMoved(MouseEvent event) {
    if (WidgetContainer::OnMouseMoved(event) || !dragging_) {
        return dragging_;
    }
    // The step since the last move, not since the press, because DraggedWidth works from the
    // panel's present width.
    const std::int32_t dx = event.x - lastX_;
    lastX_ = event.x;
    lastY_ = event.y;
    ChatPlayerPanel& panel = window_.PlayerPanel();
    const std::int32_t width = DraggedWidth(panel.GetWidth(), dx);
    if (width != panel.GetWidth()) {
        // The bar always has the panel's height, so its own height can stand in for it. The window
        // is then given its unchanged size again, so that its SetSize runs with the new panel
        // width.
        panel.SetSize(width, GetHeight());
        window_.SetSize(window_.GetWidth(), window_.GetHeight());
    }
    return true;
}

bool ChatPanelSideBar::OnLeftButtonUp(MouseEvent event) {
    if (dragging_) {
        EndDrag();
        return true;
    }
    return WidgetContainer::OnLeftButtonUp(event);
}

bool ChatPanelSideBar::OnMouseLeave(MouseEvent event) {
    EndDrag();
    return WidgetContainer::OnMouseLeave(event);
}

void ChatPanelSideBar::OnButtonClicked(Button* button) {
    // Without a host the three buttons do nothing; the results of the two requests are not used.
    if (host_ == nullptr) {
        return;
    }
    if (button == findButton_.get()) {
        host_->Core().TogglePlayerFinder();
    } else if (button == conferenceButton_.get()) {
        host_->RequestNewConference();
    } else if (button == ambassadorButton_.get()) {
        host_->StartAmbassadorChat(true);
    }
}

ChatPlayerPanel::ChatPlayerPanel(ChatWindow& window) : window_(window), host_(window.Host()) {
    const SkinTexture skin(kChatWindow3Texture);
    frame_ = std::make_unique<WidgetContainer>();
    frameSkin_ = std::make_unique<NinePieceFrame>();
    SetPieces(*frameSkin_, skin.Handle(), kPanelFrame, 0xFFFFFFFFu);
    frame_->AddChild(frameSkin_.get());
    AddChild(frame_.get());

    sideBar_ = std::make_unique<ChatPanelSideBar>(window, host_);
    sideBar_->SetHorizontalAnchor(kAnchorFar);
    sideBar_->SetSize(ChatPanelSideBar::kWidth, 64);
    AddChild(sideBar_.get());

    visibleBox_ = MakeModeCheckBox(skin.Handle(), 207, 12, 1908, this);
    recentBox_ = MakeModeCheckBox(skin.Handle(), 185, 52, 1910, this);
    alliesBox_ = MakeModeCheckBox(skin.Handle(), 163, 92, 1909, this);
    // Unchecked marks the chosen mode, so the panel starts with the visible players selected,
    // which agrees with the mode SetShown sets at the first show.
    visibleBox_->SetChecked(0);
    recentBox_->SetChecked(1);
    alliesBox_->SetChecked(1);
    for (CheckBox* box : {visibleBox_.get(), recentBox_.get(), alliesBox_.get()}) {
        frame_->AddChild(box);
    }

    // NOTE: the list's background is the Eighth House frame until its button lands.
    titleBar_ = std::make_unique<WidgetContainer>();
    titleBarSkin_ = OvlUIFactory::MakeEighthHouseFrame(0xFF094A87u);
    titleBarSkin_->SetOpacity(0.7f);
    titleBar_->AddChild(titleBarSkin_.get());
    titleBar_->SetOffset(8, 25);
    AddChild(titleBar_.get());
    listTop_ = 25;
    title_ = std::make_unique<AnsiText>();
    title_->SetColour(0xFFBDF0FFu);
    title_->SetOffset(4, 4);
    // Stands until the first Draw puts in the heading of the mode. Its height is needed right
    // away, because the scroll bar and the list are placed below the title.
    title_->SetText("Wait");
    title_->FitHeight();
    titleBar_->AddChild(title_.get());

    listScrollBar_ = OvlUIFactory::MakeChatScrollBar();
    listScrollBar_->SetHorizontalAnchor(kAnchorFar);
    listScrollBar_->SetOffset(36, 25 + title_->GetHeight() + 5);
    AddChild(listScrollBar_.get());
    list_ = std::make_unique<ScrollView>();
    list_->SetOffset(titleBar_->GetOffsetX() + 4, titleBar_->GetOffsetY() + title_->GetHeight() + 5);
    list_->SetScrollBar(listScrollBar_.get());
    listScrollBar_->AddListener(list_.get());
    AddChild(list_.get());

    std::int32_t width = kDefaultWidth;
    if (const core::SettingsStore* settings = core::TheSettings()) {
        width = settings->ReadLong(core::setting::kOvlABGDragWidth, kMinWidth, kMaxWidth, kDefaultWidth);
    }
    // Has to come after all the children are made, since SetSize lays out every one of them
    // without checking for null.
    SetSize(width, 120);
    // Hidden until SetShown turns it on.
    SetVisible(false);
    refreshClock_.Restart();
}

ChatPlayerPanel::~ChatPlayerPanel() {
    SaveWidth();
    // Takes the entries out of the list's content while the list still exists.
    ClearEntries();
}

void ChatPlayerPanel::SaveWidth() const {
    if (const core::SettingsStore* settings = core::TheSettings()) {
        settings->WriteLong(core::setting::kOvlABGDragWidth, GetWidth());
    }
}

const std::string& ChatPlayerPanel::GetTitle() const {
    return title_->GetText();
}

void ChatPlayerPanel::FitTitle() {
    // The title gets the smaller of its text width and the room left of the scroll bar, and never
    // less than 0. The inner max keeps the upper bound of clamp from falling below the lower one,
    // which clamp does not allow.
    const std::int32_t room = titleBar_->GetWidth() - title_->GetOffsetX() - listScrollBar_->GetWidth() - 4;
    title_->SetSize(std::clamp(room, 0, std::max(0, title_->GetTextWidth())), title_->GetHeight());
}

void ChatPlayerPanel::SetSize(std::int32_t width, std::int32_t height) {
    WidgetContainer::SetSize(width, height);
    frame_->SetSize(width - ChatPanelSideBar::kWidth, height);
    frameSkin_->SetSize(width - ChatPanelSideBar::kWidth, height);
    sideBar_->SetSize(ChatPanelSideBar::kWidth, height);
    // The order matters from here on: the list is sized from the title bar, the scroll bar from
    // the list, and FitTitle reads the title bar's new width. At a height of 120 the title bar
    // gets 120 - 25 - 6 = 89.
    titleBar_->SetSize(width - 42, height - listTop_ - 6);
    titleBarSkin_->SetSize(titleBar_->GetWidth(), titleBar_->GetHeight());
    list_->SetSize(titleBar_->GetWidth() - listScrollBar_->GetWidth() - 8,
                   titleBar_->GetHeight() - title_->GetHeight() - 9);
    listScrollBar_->SetSize(listScrollBar_->GetWidth(), list_->GetHeight());
    list_->UpdateScrollBar();
    FitTitle();
    // The boxes are 40 wide at offsets 12, 52 and 92, so they reach full height from panel widths
    // of 91, 131 and 171 on.
    for (CheckBox* box : {visibleBox_.get(), alliesBox_.get(), recentBox_.get()}) {
        // A box reaching past the side bar is cut to its upper part.
        box->SetSize(box->GetWidth(), box->GetOffsetX() + box->GetWidth() <= width - 39 ? 22 : 14);
    }
}

void ChatPlayerPanel::Draw(ClipRect clip) {
    const std::int32_t count = host_ != nullptr ? host_->VisiblePlayerCount() : 0;
    // The heading text is rebuilt only when the count changes. Exactly one player takes text 233,
    // and any other count, 0 included, takes text 232.
    if (count != lastVisibleCount_) {
        lastVisibleCount_ = count;
        visibleHeading_ = UiText(count == 1 ? 233 : 232);
        core::ReplaceStarLong(visibleHeading_, count);
    }
    const std::string heading = mode_ == 0 ? UiText(1910) : mode_ == 1 ? UiText(1909) : visibleHeading_;
    // An empty heading leaves the old title in place. A changed one is fitted in height first,
    // then in width by FitTitle, which keeps that height.
    if (!heading.empty() && heading != title_->GetText()) {
        title_->SetText(heading);
        title_->FitHeight();
        FitTitle();
    }
    if (IsVisible()) {
        DrawChildren(clip);
        UiRenderer& renderer = TheUiRenderer();
        const std::int32_t x = GetAbsoluteX() + titleBar_->GetOffsetX() + title_->GetOffsetX();
        const std::int32_t y =
            GetAbsoluteY() + titleBar_->GetOffsetY() + title_->GetOffsetY() + title_->GetHeight();
        renderer.SetClipRect(clip.x0, clip.y0, clip.x1, clip.y1);
        renderer.Blit(x, y, x + list_->GetWidth(), y + 1, 0xFFBDF0FFu, renderer.DefaultTexture(), 0, 0, true,
                      true);
    }
    // Restarting the clock holds the refresh back while another mode is on or the pointer is
    // moving inside the panel. After that the full kRefreshSeconds have to pass again before the
    // visible players are requested.
    if ((IsPointerInside() && !pointerResting_) || mode_ != 2) {
        refreshClock_.Restart();
    } else if (refreshClock_.Seconds() > kRefreshSeconds) {
        if (host_ != nullptr) {
            host_->RequestList(kVisibleList);
        }
        refreshClock_.Restart();
    }
}

bool ChatPlayerPanel::OnMouseEnter(MouseEvent event) {
    pointerResting_ = false;
    return WidgetContainer::OnMouseEnter(event);
}

bool ChatPlayerPanel::OnHoverStill(MouseEvent event) {
    if (IsPointerInside()) {
        // A resting pointer no longer holds back the refresh in Draw; entering the panel or moving
        // the mouse clears the flag again.
        pointerResting_ = true;
    }
    return WidgetContainer::OnHoverStill(event);
}

bool ChatPlayerPanel::OnMouseMoved(MouseEvent event) {
    pointerResting_ = false;
    return WidgetContainer::OnMouseMoved(event);
}

void ChatPlayerPanel::SetShown(bool on) {
    shown_ = on;
    SetVisible(on);
    // The first show goes to the visible players and requests them; later shows keep the mode last
    // chosen. Rebuild then lists what is known at that moment.
    if (on && firstShow_) {
        firstShow_ = false;
        mode_ = 2;
        RequestVisible();
    }
    if (on) {
        Rebuild();
    }
}

void ChatPlayerPanel::RequestVisible() {
    if (host_ != nullptr) {
        host_->RequestList(kVisibleList);
    }
}

void ChatPlayerPanel::RecordPartner(std::int32_t channel) {
    // The player's own channel is no partner and never takes a slot.
    if (host_ != nullptr && channel == host_->OwnPlayerId()) {
        return;
    }
    // Record stands first so that the partner is stored even while the panel is hidden or in
    // another mode; the next Rebuild in mode 0 picks it up.
    if (partners_.Record(channel, Now()) && shown_ && mode_ == 0) {
        Rebuild();
    }
}

void ChatPlayerPanel::ClearEntries() {
    for (const auto& entry : entries_) {
        // The content holds plain pointers, so each entry is taken out before clear frees it.
        list_->GetContent().RemoveChild(entry.get());
    }
    entries_.clear();
    list_->UpdateScrollBar();
}

void ChatPlayerPanel::Rebuild() {
    ClearEntries();
    ClientTheatre* theatre = host_ != nullptr ? host_->Core().Theatre() : nullptr;
    // Shared by the theatre's lists below; the flag handed in with a player ends up in the entry
    // and its caption.
    const auto addListed = [this](std::int32_t player, bool flag) {
        AddEntry(player, flag);
        return true;
    };
    if (mode_ == 0) {
        for (const ChatPartnerSlot& slot : partners_.Slots()) {
            // Free slots hold -1 and are left out by this test, as are all other ids that are not
            // positive.
            if (slot.playerId > 0) {
                AddEntry(slot.playerId, false);
            }
        }
    } else if (mode_ == 1 && theatre != nullptr) {
        // The players of list 1 stand above those of list 0, because entries are stacked in the
        // order they are added.
        theatre->ForEachListedPlayer(1, addListed);
        theatre->ForEachListedPlayer(0, addListed);
    } else if (mode_ == 2) {
        if (theatre != nullptr) {
            theatre->ForEachListedPlayer(3, addListed);
        }
        // A fresh list of visible players starts a new waiting time, so Draw does not request it
        // again at once.
        refreshClock_.Restart();
    }
}

std::pair<std::string, bool> ChatPlayerPanel::FormatEntryCaption(std::int32_t player, bool flag) const {
    ClientTheatre* theatre = host_ != nullptr ? host_->Core().Theatre() : nullptr;
    // Zeroed so that the caption is still well formed without a theatre: player 17 then reads "17
    // - " followed by a blank, and the second result is false.
    char name[48] = {};
    const bool known = theatre != nullptr && theatre->GetPlayerName(player, name, sizeof name);
    std::string caption = std::to_string(player) + " - " + name + " ";
    // Friend is asked before ally, so a player who is both gets the friend text alone.
    if (theatre != nullptr && theatre->IsFriend(player)) {
        caption += UiText(1799);
    } else if (theatre != nullptr && theatre->IsAlly(player)) {
        caption += UiText(1798);
    }
    if (flag) {
        caption += " - " + UiText(1758);
    }
    return {caption, known};
}

void ChatPlayerPanel::AddEntry(std::int32_t player, bool flag) {
    const auto [caption, known] = FormatEntryCaption(player, flag);
    auto entry = std::make_unique<ChatPlayerEntry>(player, known, flag, host_);
    entry->SetCaption(caption);
    entry->SetSize(entry->GetCaptionWidth(), 13);
    const std::int32_t y =
        entries_.empty() ? 0 : entries_.back()->GetOffsetY() + entries_.back()->GetHeight();
    entry->SetOffset(0, y);
    // The colour tells a known name from an unknown one; RefreshEntry later switches an entry to
    // the colour for known names.
    entry->SetCaptionColour(known ? 0xFF00C6FFu : 0xFFFFA800u);
    entry->SetPressedCaptionColour(0xFF00FF00u);
    entry->SetHoverCaptionColour(0xFFFFFFFFu);
    entry->AddListener(this);
    list_->GetContent().AddChild(entry.get());
    list_->GetContent().SetSize(list_->GetWidth(), y + entry->GetHeight());
    list_->UpdateScrollBar();
    entries_.push_back(std::move(entry));
}

// Rewrites the first entry of this player in place, with the list flag it was made with. The
// height stays 13, so the entries below need not move. If the player is not listed nothing
// happens.
void ChatPlayerPanel::RefreshEntry(std::int32_t player) {
    for (const auto& entry : entries_) {
        if (entry->GetPlayerId() == player) {
            entry->SetCaption(FormatEntryCaption(player, entry->GetListFlag()).first);
            entry->SetSize(entry->GetCaptionWidth(), 13);
            entry->SetCaptionColour(0xFF00C6FFu);
            return;
        }
    }
}

void ChatPlayerPanel::OnButtonClicked(Button* button) {
    for (const auto& entry : entries_) {
        if (entry.get() == button) {
            if (host_ != nullptr) {
                host_->Core().ActivateChat(entry->GetPlayerId(), false);
            }
            // Leaves the loop right after the call, since a Rebuild set off by opening the chat
            // would replace the entries being walked through.
            return;
        }
    }
}

void ChatPlayerPanel::SelectMode(CheckBox* box, std::int32_t mode) {
    // The box itself is already unchecked when this is called; checking the other two leaves
    // exactly one chosen mode.
    for (CheckBox* other : {recentBox_.get(), alliesBox_.get(), visibleBox_.get()}) {
        if (other != box) {
            other->SetChecked(1);
        }
    }
    mode_ = mode;
    if (mode == 2) {
        // Requested before the rebuild, which shows the players the theatre holds at that point.
        RequestVisible();
    }
    Rebuild();
}

void ChatPlayerPanel::OnUnchecked(CheckBox* box) {
    if (box == recentBox_.get()) {
        SelectMode(box, 0);
    } else if (box == alliesBox_.get()) {
        SelectMode(box, 1);
    } else if (box == visibleBox_.get()) {
        SelectMode(box, 2);
    }
}

void ChatPlayerPanel::OnChecked(CheckBox* box) {
    // A click on the box already chosen would check it and leave no mode selected, so it is
    // unchecked again. On the visible players' box such a click also serves as a refresh by hand.
    box->SetChecked(0);
    if (box == visibleBox_.get()) {
        RequestVisible();
        Rebuild();
    }
}

}  // namespace client
