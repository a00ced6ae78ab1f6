/*
 * Builds and lays out a chat window: a strip of tabs over one scrolling text pane, a target and a
 * message field below, and a player panel on the left. Incoming lines go to the pane first; the
 * tabs then flash or, for a new conversation, one is added. A tab is selected when its checked
 * state is 0, so selecting one arrives as OnUnchecked, which swaps the pane's filter instead of
 * its lines. Draw drives the timed parts, namely the end of the flash, the scroll thumb and the
 * typing hint. Changes to the font, the window size or the set of tabs must end in SetSize or
 * LayoutTabs, as positions are computed there.
 */
#include "client/windows/chat/ChatWindow.h"

#include <algorithm>
#include <cmath>

#include "client/ingame/InGameHost.h"
#include "client/ui/Button.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/FramedContainer.h"
#include "client/ui/Image.h"
#include "client/ui/NinePieceFrame.h"
#include "client/ui/OvlUIFactory.h"
#include "client/ui/ScrollBar.h"
#include "client/ui/SkinTexture.h"
#include "client/ui/TextField.h"
#include "client/ui/ToolTip.h"
#include "client/ui/UiTexts.h"
#include "client/ui/WideText.h"
#include "client/ui/Widget.h"
#include "client/windows/chat/ChatHost.h"
#include "client/windows/chat/ChatPane.h"
#include "client/windows/chat/ChatPlayerPanel.h"
#include "client/world/ClientTheatre.h"
#include "core/LanguageDatabase.h"
#include "core/LeadingInt32.h"
#include "core/TextEdit.h"

namespace client {
namespace {

constexpr const char* kChatWindow2Texture = "assets\\textures\\chatwindow2.png";

// Rectangles are left, top, right, bottom, in the order of four corners (top left, top right,
// bottom left, bottom right), then the top, left, bottom and right edges and the centre.
// Neighbouring pieces must agree in size: the top row here is 28 pixels high in both corners and
// in the edge between them.
constexpr PieceRects kWindowFrame{{{0, 134, 236, 162},
                                   {242, 134, 256, 162},
                                   {0, 188, 236, 199},
                                   {242, 188, 256, 199},
                                   {103, 0, 231, 28},
                                   {0, 162, 236, 188},
                                   {103, 54, 231, 65},
                                   {242, 162, 256, 188},
                                   {103, 28, 231, 54}}};
constexpr PieceRects kScrollFrame{{{113, 72, 120, 86},
                                   {130, 72, 137, 86},
                                   {113, 88, 120, 102},
                                   {130, 88, 137, 102},
                                   {120, 72, 130, 86},
                                   {113, 86, 120, 88},
                                   {120, 88, 130, 102},
                                   {130, 86, 137, 88},
                                   {120, 86, 130, 88}}};
// The look of a selected tab. Its pieces add up to 9 + 3 + 9 = 21 pixels in height against 9 + 3 +
// 2 = 14 for the checked look, which leaves room for the part that reaches down to the pane.
constexpr PieceRects kTabUnchecked{{{47, 234, 57, 243},
                                    {94, 234, 106, 243},
                                    {47, 246, 57, 255},
                                    {94, 246, 106, 255},
                                    {57, 234, 94, 243},
                                    {47, 243, 57, 246},
                                    {57, 246, 94, 255},
                                    {94, 243, 106, 246},
                                    {57, 243, 94, 246}}};
constexpr PieceRects kTabChecked{{{113, 234, 123, 243},
                                  {160, 234, 172, 243},
                                  {113, 246, 123, 248},
                                  {160, 246, 172, 248},
                                  {123, 234, 160, 243},
                                  {113, 243, 123, 246},
                                  {123, 246, 160, 248},
                                  {160, 243, 172, 246},
                                  {123, 243, 160, 246}}};
// The same cuts as kTabChecked, moved 66 pixels to the right in the texture.
constexpr PieceRects kTabCheckedHover{{{179, 234, 189, 243},
                                       {226, 234, 238, 243},
                                       {179, 246, 189, 248},
                                       {226, 246, 238, 248},
                                       {189, 234, 226, 243},
                                       {179, 243, 189, 246},
                                       {189, 246, 226, 248},
                                       {226, 243, 238, 246},
                                       {189, 243, 226, 246}}};

// Category, tool-tip text, image row.
struct CategoryRow {
    std::int32_t category;
    std::int32_t toolTip;
    // Row in the texture, 22 pixels high, so row 2 starts at y = 44. It is independent of the
    // category number.
    std::int32_t row;
};
// The order here is the order of the tabs from left to right.
constexpr CategoryRow kCategoryRows[] = {{1, 1900, 2}, {2, 1901, 0}, {3, 1903, 1},
                                         {4, 1902, 3}, {5, 1904, 4}, {6, 1905, 5}};

// Special channels: caption and tool-tip texts.
struct ChannelRow {
    std::int32_t channel;
    std::int32_t caption;
    std::int32_t toolTip;
};
constexpr ChannelRow kChannelRows[] = {{-2, 1321, 1324}, {-3, 1323, 1326}, {-4, 1322, 1325}};

// The colour is the one thing that separates some looks: a tab's unchecked and unchecked-hover
// frames use the same pieces with different colours.
std::unique_ptr<NinePieceFrame> Look(ResourceHandle texture, const PieceRects& pieces, std::uint32_t colour) {
    auto frame = std::make_unique<NinePieceFrame>();
    SetPieces(*frame, texture, pieces, colour);
    return frame;
}

// The interface's language is a wide (UTF-16) one.
bool SelectedLanguageIsWide() {
    // Without a language database the interface counts as not wide.
    const core::LanguageDatabase* languages = core::TheLanguageDatabase();
    return languages != nullptr && languages->SlotKind(UiLanguageSlot()) == core::LanguageDatabase::kWideSlot;
}

}  // namespace

// Channels from the table and -5 have fixed captions; other numbers are taken as a player id,
// giving for example "12: Name (A)". Without a host the caption stops after "12: ".
std::u16string ChatTabCaption(std::int32_t channel, ChatHost* host) {
    for (const ChannelRow& row : kChannelRows) {
        if (row.channel == channel) {
            return UiTextW(row.caption);
        }
    }
    if (channel == -5) {
        return u"Third Party Apps";
    }
    std::u16string text = WidenAnsi(std::to_string(channel)) + u": ";
    if (host != nullptr) {
        text += host->GetPlayerNameOrUnknown(channel);
        if (ClientTheatre* theatre = host->Core().Theatre()) {
            // The marks exclude each other and the first match wins, so an ally who is also a
            // friend gets (A).
            if (theatre->IsAlly(channel)) {
                text += u" (A)";
            } else if (theatre->IsFriend(channel)) {
                text += u" (F)";
            } else if (theatre->IsIgnored(channel)) {
                text += u" (!)";
            }
        }
    }
    return text;
}

ChatTabButton::ChatTabButton(std::int32_t channel, ChatHost* host) : channel_(channel), host_(host) {
    const SkinTexture skin(kChatWindowTexture);
    auto unchecked = Look(skin.Handle(), kTabUnchecked, 0xFFBDF0FFu);
    auto checked = Look(skin.Handle(), kTabChecked, 0xFFFFFFFFu);
    auto uncheckedHover = Look(skin.Handle(), kTabUnchecked, 0xFFFFFFFFu);
    auto checkedHover = Look(skin.Handle(), kTabCheckedHover, 0xFFD0D0D0u);
    // The raw pointers must be taken before the frames are moved into the check box below, since
    // the unique_ptrs are empty afterwards. Indexes 0 and 2 are the unchecked looks, 1 and 3 the
    // checked ones; SetSize relies on this order.
    looks_ = {unchecked.get(), checked.get(), uncheckedHover.get(), checkedHover.get()};
    SetUncheckedImage(std::move(unchecked));
    SetCheckedImage(std::move(checked));
    SetUncheckedHoverImage(std::move(uncheckedHover));
    SetCheckedHoverImage(std::move(checkedHover));
    UpdateCaption();
}

// The height passed in is that of an unselected tab. The widget and its unchecked looks get 6
// pixels more, so the selected tab hangs lower than its neighbours: for height 14 the checked
// looks are 14 high and the unchecked ones 20.
void ChatTabButton::SetSize(std::int32_t width, std::int32_t height) {
    CheckBox::SetSize(width, height + 6);
    looks_[1]->SetSize(width, height);
    looks_[3]->SetSize(width, height);
    looks_[0]->SetSize(width, height + 6);
    looks_[2]->SetSize(width, height + 6);
}

// Reads the name and the ally, friend or ignored mark afresh on each call. LayoutTabs calls it for
// its tabs, so a new layout is enough to show a changed name or mark.
void ChatTabButton::UpdateCaption() {
    std::u16string toolTip;
    for (const ChannelRow& row : kChannelRows) {
        if (row.channel == channel_) {
            toolTip = UiTextW(row.toolTip);
        }
    }
    const std::u16string caption = ChatTabCaption(channel_, host_);
    if (channel_ == -5) {
        toolTip = u"Messages from third party applications";
    } else if (channel_ >= 0) {
        // The caption may be cut to a narrow tab's width, so a player's tab repeats it in full as
        // the tool tip.
        toolTip = caption;
    }
    SetCaptionW(caption);
    SetToolTipTextW(toolTip);
}

// The order of construction matters. SetWideInput below may call SetSize while the hint and the
// player panel do not exist yet, so the pane, scroll parts, labels and fields must be made before
// it, and SetSize has to test the later members for null.
ChatWindow::ChatWindow(ChatHost* host, std::int32_t ownPlayerId) : host_(host) {
    const SkinTexture chat(kChatWindowTexture);
    const SkinTexture ui(kTitleUiTexture);
    const SkinTexture chat2(kChatWindow2Texture);

    // The background and tab strip right of the player panel.
    frame_ = std::make_unique<FramedContainer>(Look(chat2.Handle(), kWindowFrame, 0xFFFFFFFFu));
    AddChild(frame_.get());

    allTab_ = std::make_unique<ChatTab>();
    allTab_->SetOffset(3, 3);
    allTab_->SetUncheckedImage(MakePicture(ui.Handle(), 68, 212, 64, 13, 0xFFFFFFFFu));
    allTab_->SetCheckedImage(MakePicture(ui.Handle(), 0, 228, 64, 13, 0xFFFFFFFFu));
    allTab_->SetUncheckedHoverImage(MakePicture(ui.Handle(), 0, 212, 64, 13, 0xFFFFFFFFu));
    std::unique_ptr<Image> alert = MakePicture(ui.Handle(), 0, 212, 64, 13, 0xFFD0D0D0u);
    // Kept as a raw pointer because the tab takes ownership on the next line; SetAlertLevel
    // recolours this picture later.
    alertImage_ = alert.get();
    allTab_->SetCheckedHoverImage(std::move(alert));
    allTab_->SetSize(64, 13);
    allTab_->SetCaption(UiText(291));
    allTab_->SetCaptionPlacement(0, 0, kAnchorCentre, kAnchorNear);
    allTab_->SetUncheckedCaptionColour(0xFFFFFFFFu);
    allTab_->SetCheckedCaptionColour(0xFFFFFFFFu);
    allTab_->SetUncheckedHoverCaptionColour(0xFF094A87u);
    allTab_->SetCheckedHoverCaptionColour(0xFF094A87u);
    allTab_->AddListener(this);
    allTab_->SetToolTipTextW(UiTextW(292));
    // State 0 means selected: the window starts on this tab, while the category tabs below start
    // at 1.
    allTab_->SetChecked(0);
    frame_->AddChild(allTab_.get());

    // The first category tab starts at 3 + 64 + 2 = 69, and each one moves x on by its width of
    // 24.
    std::int32_t x = allTab_->GetOffsetX() + allTab_->GetWidth() + 2;
    for (const CategoryRow& row : kCategoryRows) {
        auto tab = std::make_unique<ChatCategoryTab>(row.category);
        const std::int32_t y = 22 * row.row;
        tab->SetUncheckedImage(MakePicture(chat2.Handle(), 25, y, 24, 22, 0xFFFFFFFFu));
        tab->SetCheckedImage(MakePicture(chat2.Handle(), 50, y, 24, 22, 0xFFFFFFFFu));
        tab->SetUncheckedHoverImage(MakePicture(chat2.Handle(), 75, y, 24, 22, 0xFFFFFFFFu));
        tab->SetCheckedHoverImage(MakePicture(chat2.Handle(), 0, y, 24, 22, 0xFFD0D0D0u));
        tab->SetSize(24, 22);
        tab->SetOffset(x, 3);
        tab->SetToolTipTextW(UiTextW(row.toolTip));
        tab->AddListener(this);
        tab->SetChecked(1);
        frame_->AddChild(tab.get());
        x += 24;
        categoryTabs_.push_back(std::move(tab));
    }
    // Kept in category order so that CategoryTab(c) finds its tab.
    std::sort(categoryTabs_.begin(), categoryTabs_.end(),
              [](const auto& a, const auto& b) { return a->GetCategory() < b->GetCategory(); });

    pane_ = std::make_unique<ChatPane>(host, ownPlayerId);
    pane_->SetOffset(11, 25);
    AddChild(pane_.get());

    scrollFrame_ = std::make_unique<NinePieceFrame>();
    SetPieces(*scrollFrame_, chat.Handle(), kScrollFrame, 0xFFFFFFFFu);
    AddChild(scrollFrame_.get());
    scrollBar_ = OvlUIFactory::MakeChatScrollBar();
    // The link runs both ways: the pane listens to the bar and also holds a pointer to it. The
    // window itself sets the thumb's size when lines arrive and its position in Draw.
    scrollBar_->AddListener(pane_.get());
    pane_->SetScrollBar(scrollBar_.get());
    AddChild(scrollBar_.get());

    toLabel_ = std::make_unique<WideText>();
    toLabel_->SetText(UiTextW(300));
    messageLabel_ = std::make_unique<WideText>();
    messageLabel_->SetText(UiTextW(301));
    for (WideText* label : {toLabel_.get(), messageLabel_.get()}) {
        label->SetColour(0xFFFFFFFFu);
        label->SetVerticalAnchor(kAnchorFar);
        label->FitHeight();
        AddChild(label);
    }
    targetField_ = OvlUIFactory::MakeChatTextField();
    // The target is a player number, whereas the message may hold any character; one outside the
    // ANSI set leads to OnNonAnsiChar.
    targetField_->SetNumeric(true);
    messageField_ = OvlUIFactory::MakeChatTextField();
    messageField_->SetAnsiOnly(false);
    for (TextField* field : {targetField_.get(), messageField_.get()}) {
        field->AddListener(this);
        field->SetVerticalAnchor(kAnchorFar);
        AddChild(field);
    }
    BindKeys(true);
    // Comes after the labels and fields exist, because it changes their fonts and may lay out the
    // whole window.
    SetWideInput(SelectedLanguageIsWide());

    hint_ = std::make_unique<ToolTip>();
    hint_->SetVisible(false);
    if (ComponentManager* manager = GetComponentManager()) {
        // The hint is a child of the manager and not of this window, so it is placed with the
        // window's own position added (see UpdateHint) and brought to the front in SetSize.
        manager->AddChild(hint_.get());
    }
    // The two fields point at each other, so the tab order cycles between them.
    messageField_->SetNextInTabOrder(targetField_.get());
    targetField_->SetNextInTabOrder(messageField_.get());
    hintClock_.Restart();

    closeButton_ = std::make_unique<Button>();
    closeButton_->SetNormalImage(MakePicture(chat.Handle(), 195, 81, 14, 13, 0xFFD0D0D0u));
    closeButton_->SetPressedImage(MakePicture(chat.Handle(), 209, 81, 14, 13, 0xFFFFFFFFu));
    closeButton_->SetHoverImage(MakePicture(chat.Handle(), 195, 81, 14, 13, 0xFFFFFFFFu));
    closeButton_->SetSize(14, 13);
    closeButton_->SetOffset(220, 3);
    closeButton_->AddListener(this);
    closeButton_->SetToolTipTextW(UiTextW(845));
    frame_->AddChild(closeButton_.get());
    // Conversation tabs begin right of the close button, at 220 + 14 + 3 = 237. LayoutTabs
    // subtracts 248 from the frame's width, which is this start plus a margin of 11.
    tabStartX_ = closeButton_->GetOffsetX() + closeButton_->GetWidth() + 3;

    playerPanel_ = std::make_unique<ChatPlayerPanel>(*this);
    playerPanel_->SetOffset(0, 0);
    AddChild(playerPanel_.get());
    playerPanel_->SetShown(true);
}

ChatWindow::~ChatWindow() {
    // Must happen here, while the fields are still alive: members are destroyed after this body,
    // and the manager would otherwise keep hot keys, tab order and focus pointing at them.
    BindKeys(false);
}

// Used by the constructor and destructor and whenever the window is shown or hidden. Without a
// manager there is nothing to bind.
void ChatWindow::BindKeys(bool on) {
    ComponentManager* manager = GetComponentManager();
    if (manager == nullptr) {
        return;
    }
    if (on) {
        manager->RegisterHotKey('t', targetField_.get());
        manager->RegisterHotKey('m', messageField_.get());
        manager->SetNextInTabOrder(targetField_.get());
    } else {
        manager->UnregisterHotKey('t', targetField_.get());
        manager->UnregisterHotKey('m', messageField_.get());
        // Cleared only if it is still this window's field, so that a tab stop set by another
        // widget is kept.
        if (manager->GetNextInTabOrder() == targetField_.get()) {
            manager->SetNextInTabOrder(nullptr);
        }
        // Typed characters must not go on into a field that is being hidden or destroyed.
        if (manager->GetFocus() == targetField_.get() || manager->GetFocus() == messageField_.get()) {
            manager->SetFocus(nullptr);
        }
    }
}

// The player panel keeps its width p and the rest follows from it. With width 600 and p = 170 the
// frame is 430 wide at x 170, the pane starts at 181 and is 384 wide, and the scroll frame covers
// 565 to 589, leaving 11 pixels on the right.
void ChatWindow::SetSize(std::int32_t width, std::int32_t height) {
    WidgetContainer::SetSize(width, height);
    // The panel is missing while the constructor is still running; the layout then starts at 0.
    const std::int32_t p = playerPanel_ ? playerPanel_->GetWidth() : 0;
    if (playerPanel_) {
        playerPanel_->SetSize(p, height);
    }
    frame_->SetSize(width - p, height);
    frame_->SetOffset(p, frame_->GetOffsetY());

    const std::int32_t fieldHeight = messageField_->GetFieldHeight();
    toLabel_->FitHeight();
    toLabel_->SetOffset(p + 11, 9);
    // Each position builds on the measured width of the item before it, so the labels must have
    // their final font and text by now. The message field takes what remains up to 11 pixels from
    // the right edge.
    const std::int32_t x1 = p + 11 + toLabel_->GetWidth() + 2;
    targetField_->SetOffset(x1, 7);
    targetField_->SetSize(36, fieldHeight);
    messageLabel_->FitHeight();
    const std::int32_t x2 = x1 + targetField_->GetWidth() + 5;
    messageLabel_->SetOffset(x2, 9);
    const std::int32_t x3 = x2 + messageLabel_->GetWidth() + 2;
    messageField_->SetOffset(x3, 7);
    messageField_->SetSize(width - 11 - x3, fieldHeight);

    // The pane must be sized before the scroll frame and bar, which take their height and position
    // from it. The 46 pixels are the 11 on the left, the scroll frame's 24 and the 11 on the
    // right.
    pane_->SetOffset(p + 11, pane_->GetOffsetY());
    pane_->SetSize(width - p - 46, height - pane_->GetOffsetY() - messageField_->GetHeight() -
                                       messageField_->GetOffsetY() - 4);
    scrollFrame_->SetSize(24, pane_->GetHeight());
    scrollFrame_->SetOffset(pane_->GetOffsetX() + pane_->GetWidth(), pane_->GetOffsetY());
    scrollBar_->SetSize(scrollBar_->GetWidth(), pane_->GetHeight() - 2);
    scrollBar_->SetOffset(scrollFrame_->GetOffsetX() + 7, pane_->GetOffsetY() + 1);

    LayoutTabs();
    pane_->Relayout();
    if (ComponentManager* manager = GetComponentManager(); manager != nullptr && hint_) {
        manager->BringToFront(hint_.get());
    }
}

// Shares the strip among the conversation tabs, at most 100 pixels each. With a frame of 430 there
// are 182 pixels to share: one tab gets 100, four get 45.5 each.
void ChatWindow::LayoutTabs() {
    const auto n = static_cast<float>(conversationTabs_.size());
    float step = 100.0f;
    if (n > 0.0f) {
        step = std::min(step, static_cast<float>(frame_->GetWidth() - 248) / n);
    }
    // The captions are refreshed first and the tallest sets the height of all tabs, so this pass
    // has to finish before the tabs are placed.
    std::int32_t captionHeight = 0;
    for (const auto& tab : conversationTabs_) {
        tab->UpdateCaption();
        captionHeight = std::max(captionHeight, tab->GetCaptionHeight());
    }
    // x stays a float so that fractions are not lost. Four tabs with a step of 45.5 start at 237,
    // 282, 328 and 373 and are 45, 46, 45 and 46 wide, meeting without gaps.
    auto x = static_cast<float>(tabStartX_);
    for (const auto& tab : conversationTabs_) {
        const auto left = static_cast<std::int32_t>(x);
        // Lines the tabs up along y = 19. With a caption height of 12 a tab sits at 5 and is 14
        // high; when selected it is 20 high and ends at 25, where the pane begins. Very tall
        // captions are held at the top edge.
        tab->SetOffset(left, std::max(0, 19 - (captionHeight + 2)));
        x += step;
        const std::int32_t width = static_cast<std::int32_t>(x) - left;
        tab->SetSize(width, captionHeight + 2);
        // The caption starts 10 pixels in, which leaves 8 on its right.
        tab->SetCaptionWidth(std::max(0, width - 18));
    }
}

void ChatWindow::AddLine(std::u16string_view text, AgentId object, std::int32_t island, std::int32_t kind) {
    // The pane decides the category. A result outside 1 to 6 has no tab, and the range test keeps
    // it from being used to look one up.
    const std::int32_t category = pane_->AddLine(text, 0, object, island, kind);
    scrollBar_->SetThumbSize(pane_->GetViewFraction());
    if (category >= 1 && category <= 6) {
        ChatCategoryTab& tab = CategoryTab(category);
        // The selected tab has state 0 and does not flash, since its lines are already in view.
        if (tab.IsChecked() != 0) {
            tab.SetFlashing(true);
        }
    }
    // Each new line starts the time again, so the flash ends kNewLineFlashSeconds after the last
    // line; Draw switches it off.
    newLineClock_.Restart();
    allTab_->SetFlashing(true);
}

void ChatWindow::AddConversationLine(std::u16string_view text, std::uint32_t flags, AgentId object,
                                     std::int32_t island, std::int32_t channel) {
    pane_->AddPlayerLine(text, flags, object, island, channel);
    scrollBar_->SetThumbSize(pane_->GetViewFraction());
    bool known = false;
    for (const auto& tab : conversationTabs_) {
        if (tab->GetChannel() == channel) {
            if (tab->IsChecked() != 0) {
                tab->SetFlashing(true);
            }
            known = true;
            break;
        }
    }
    // Done before the early return, so that the panel's table is updated for known channels and
    // when no further tab fits.
    playerPanel_->RecordPartner(channel);
    // At the limit the line is still in the pane, but its channel gets no tab of its own.
    if (known || conversationTabs_.size() >= kMaxConversationTabs) {
        return;
    }
    auto tab = std::make_unique<ChatTabButton>(channel, host_);
    tab->SetCaptionPlacement(10, 0, kAnchorNear, kAnchorNear);
    tab->SetUncheckedCaptionColour(0xFF094A87u);
    tab->SetCheckedCaptionColour(0xFF00C6FFu);
    tab->SetUncheckedHoverCaptionColour(0xFF094A87u);
    tab->SetCheckedHoverCaptionColour(0xFF094A87u);
    // A new conversation arrives unselected and flashing, so the current filter and the target
    // number stay as they are.
    tab->SetChecked(1);
    tab->AddListener(this);
    tab->SetFlashing(true);
    frame_->AddChild(tab.get());
    conversationTabs_.push_back(std::move(tab));
    LayoutTabs();
}

// Called with the tab that has just become selected. The other tabs are set back to 1 and enabled,
// the selected one is disabled, and the pane gets the matching filter. The lines themselves stay
// in the pane, so changing tabs loses nothing.
void ChatWindow::OnUnchecked(CheckBox* box) {
    const auto selectOnly = [box](ChatTab& other) {
        other.SetEnabled(&other != box);
        if (&other != box) {
            other.SetChecked(1);
        }
    };
    for (const auto& tab : conversationTabs_) {
        selectOnly(*tab);
    }
    for (const auto& tab : categoryTabs_) {
        selectOnly(*tab);
    }
    // The tab for all lines is in neither list, so it has to be released separately when another
    // tab is chosen.
    const auto unselectAll = [this] {
        allTab_->SetChecked(1);
        allTab_->SetEnabled(true);
    };
    if (box == allTab_.get()) {
        pane_->SetFilter(std::make_unique<AllLinesFilter>());
        allTab_->SetEnabled(false);
    }
    for (const auto& tab : conversationTabs_) {
        if (tab.get() == box) {
            pane_->SetFilter(std::make_unique<ChannelFilter>(tab->GetChannel()));
            unselectAll();
            // Makes a reply go to the partner whose tab was opened. For the special channels,
            // which are negative, SetTargetPlayer leaves the number unchanged.
            SetTargetPlayer(tab->GetChannel());
            tab->SetFlashing(false);
        }
    }
    for (const auto& tab : categoryTabs_) {
        if (tab.get() == box) {
            pane_->SetFilter(std::make_unique<CategoryFilter>(tab->GetCategory()));
            unselectAll();
            tab->SetFlashing(false);
        }
    }
    LayoutTabs();
}

// Closes the selected conversation tab, not the window, and returns to the view of all lines. If
// no conversation is selected, no tab is removed.
void ChatWindow::OnButtonClicked(Button* button) {
    if (button != closeButton_.get()) {
        return;
    }
    const auto selected = std::find_if(conversationTabs_.begin(), conversationTabs_.end(),
                                       [](const auto& tab) { return tab->IsChecked() == 0; });
    if (selected != conversationTabs_.end()) {
        // The frame must let go of the tab first, because erase destroys it.
        frame_->RemoveChild(selected->get());
        conversationTabs_.erase(selected);
        LayoutTabs();
    }
    allTab_->SetEnabled(false);
    allTab_->SetChecked(0);
    pane_->SetFilter(std::make_unique<AllLinesFilter>());
}

std::int32_t ChatWindow::TargetNumber() const {
    // -1 stands for a field without a usable number; it is passed on both to the name lookup and
    // to SendChatInput.
    return core::LeadingInt32(targetField_->GetAnsiText()).value_or(-1);
}

// Runs at each Draw, so the hint follows the focus, the typed text and the target number without
// events of its own.
void ChatWindow::UpdateHint() {
    ComponentManager* manager = GetComponentManager();
    if (manager == nullptr || manager->GetFocus() != messageField_.get()) {
        hint_->SetVisible(false);
        return;
    }
    const std::string& text = messageField_->GetAnsiText();
    if (!text.empty() && text[0] == '/') {
        messageField_->SetTextColour(0xFFFFA800u);
        hint_->SetText(UiTextW(1836));
        // The hint blinks: the sine has a period of 2π / 6, about 1.05 seconds, and the hint shows
        // during the negative half, for some 0.52 seconds at a time.
        hint_->SetVisible(std::sin(6.0 * hintClock_.Seconds()) < 0.0);
    } else {
        messageField_->SetTextColour(0xFF00C6FFu);
        std::u16string hint = UiTextW(1835);
        // Puts the target player's name in place of the star in the text, so the user sees who
        // will get the message before sending it.
        core::ReplaceStarW(hint, host_ != nullptr ? host_->GetPlayerNameOrUnknown(TargetNumber()) : u"");
        hint_->SetText(hint);
        hint_->SetVisible(true);
    }
    const std::int32_t fieldX = GetOffsetX() + messageField_->GetOffsetX();
    const std::int32_t x = fieldX + messageField_->GetTextWidth() + 8;
    // After a long line the hint no longer fits beside it: it would lie over the toolbar.
    if (x + hint_->GetWidth() > fieldX + messageField_->GetWidth()) {
        // Comes after the branches above because it must override the visibility they have set.
        hint_->SetVisible(false);
    }
    // SetSize ends the pane 4 pixels above the message field, so this y is the field's top edge.
    hint_->SetOffset(x, GetAbsoluteY() + pane_->GetOffsetY() + pane_->GetHeight() + 4);
}

// The state that depends on time or scrolling is brought up to date before the children are drawn,
// so they show it in the same frame.
void ChatWindow::Draw(ClipRect clip) {
    if (newLineClock_.Seconds() > kNewLineFlashSeconds) {
        // The clock is stopped and set to zero so that this branch runs once for each burst of
        // lines and not at every following Draw.
        newLineClock_.Stop();
        newLineClock_.Reset();
        allTab_->SetFlashing(false);
    }
    scrollBar_->SetThumbPosition(pane_->GetScrollPosition());
    UpdateHint();
    WidgetContainer::Draw(clip);
}

// Enter on an empty message, or in the target field, gives up the focus. A message is cleared only
// after the host has accepted it; without a host it stays in the field.
void ChatWindow::OnEnter(TextField* field) {
    ComponentManager* manager = GetComponentManager();
    if (field == messageField_.get()) {
        if (!messageField_->GetText().empty()) {
            // A refused line stays for another try.
            if (host_ != nullptr && host_->SendChatInput(TargetNumber(), messageField_->GetText(), 0)) {
                messageField_->SetText("");
            }
        } else if (manager != nullptr) {
            manager->SetFocus(nullptr);
        }
    } else if (field == targetField_.get() && manager != nullptr) {
        manager->SetFocus(nullptr);
    }
}

// The first such character in the message switches the labels and fields to the wide font. Later
// ones change nothing, and typing does not switch back.
void ChatWindow::OnNonAnsiChar(TextField* field) {
    if (field == messageField_.get() && !wideInput_) {
        SetWideInput(true);
    }
}

void ChatWindow::SetWideInput(bool on) {
    if (on == wideInput_) {
        return;
    }
    wideInput_ = on;
    const std::int32_t font = on ? 4 : 0;
    toLabel_->SetFont(font);
    targetField_->SetFont(font);
    messageLabel_->SetFont(font);
    messageField_->SetFont(font);
    // Same size, but the new font changes the measured labels and the field height on which the
    // positions depend.
    SetSize(GetWidth(), GetHeight());
}

// Above 2 the tab is recoloured and flashes. It is reset only on the way down: after 3.0 a call
// with 1.5 ends the alert, while a following 1.0 does nothing and so leaves a flash started by
// AddLine alone.
void ChatWindow::SetAlertLevel(float level) {
    if (level > 2.0f) {
        alertImage_->SetColour(0xFFFF0000u);
        allTab_->SetFlashing(true);
    } else if (alertLevel_ > 2.0f) {
        alertImage_->SetColour(0xFFFFFFFFu);
        allTab_->SetFlashing(false);
    }
    alertLevel_ = level;
}

void ChatWindow::SetActive(bool on) {
    SetVisible(on);
    // A hidden window must give up its hot keys and the focus, or 't' and 'm' would still lead to
    // its fields.
    BindKeys(on);
}

void ChatWindow::SetChatFontSize(std::int32_t size) {
    SetChatFontSizeValue(size);
}

// Player 0 is valid; negative numbers, such as those of the special channels, keep the previous
// target.
void ChatWindow::SetTargetPlayer(std::int32_t player) {
    if (player >= 0) {
        targetField_->SetText(std::to_string(player));
    }
}

void ChatWindow::SetInputText(std::string_view text) {
    messageField_->SetText(text);
}

void ChatWindow::FocusInput() {
    if (ComponentManager* manager = GetComponentManager()) {
        manager->SetFocus(messageField_.get());
    }
}

// The conversation tabs show the same name and marks as the panel's entry; LayoutTabs rebuilds
// their captions and fits the tabs to them.
void ChatWindow::RefreshPlayerEntry(std::int32_t player) {
    playerPanel_->RefreshEntry(player);
    LayoutTabs();
}

void ChatWindow::RefreshPlayerPanel() {
    playerPanel_->Rebuild();
    LayoutTabs();
}

AgentId ChatWindow::GetPointedObject() const {
    return pane_->GetPointedObject();
}

std::int32_t ChatWindow::GetPointedIsland() const {
    return pane_->GetPointedIsland();
}

}  // namespace client
