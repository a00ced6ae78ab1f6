/*
 * Shows the posts of the last list received and lets the player write a new one. RequestList asks
 * the server, and OnMessageList replaces posts_ with the reply; a message sent by PostMessage is
 * not added locally, so it appears only with a later list. The reply's result code goes through
 * ShowPostResult, which shows or hides the compose controls. Update runs two timers, one that
 * looks again for missing author names and one that brings the controls back after a refused text.
 * All layout goes through SetSize, which follows the window's area and the entry's font.
 */
#include "client/eighthhouse/NoticeboardPage.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "client/eighthhouse/EighthHouseWindow.h"
#include "client/eighthhouse/NoticeboardPost.h"
#include "client/eighthhouse/NoticeboardRecords.h"
#include "client/ingame/InGameHost.h"
#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/ColourDropDown.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/OvlUIFactory.h"
#include "client/ui/ScrollBar.h"
#include "client/ui/ScrollView.h"
#include "client/ui/TextField.h"
#include "client/ui/UiRenderer.h"
#include "client/ui/WideText.h"
#include "client/windows/common/EighthHouseButton.h"
#include "client/windows/common/EighthHousePageParts.h"
#include "client/windows/common/EighthHouseSkin.h"
#include "core/ClientMessageLog.h"
#include "platform/base/Clock.h"

namespace client {
namespace {

constexpr std::int32_t kUnicodeFont = 4;
constexpr std::int32_t kFallbackFont = 1;
constexpr std::int32_t kPostIcon = 2;
constexpr std::int32_t kPostButtonHeight = 24;
constexpr std::int32_t kChooserWidth = 48;
constexpr std::int32_t kChooserHeight = 20;
constexpr double kRetrySeconds = 2.5;
constexpr std::uint32_t kBlinkBit = 512;
constexpr const char* kPleaseWait = "Please wait...";

// The factory may return nothing. This helper and the next then supply a plain widget, so the page
// can use both pointers without testing them.
std::unique_ptr<ScrollBar> ListScrollBar() {
    std::unique_ptr<ScrollBar> bar = OvlUIFactory::MakeChatScrollBar();
    return bar ? std::move(bar) : std::make_unique<ScrollBar>();
}

std::unique_ptr<TextField> Entry() {
    std::unique_ptr<TextField> field = OvlUIFactory::MakeChatTextField();
    return field ? std::move(field) : std::make_unique<TextField>();
}

// Seconds since 1970 on the wall clock.
std::int64_t Now() {
    return static_cast<std::int64_t>(std::chrono::system_clock::to_time_t(platform::clock().WallClock()));
}

}  // namespace

NoticeboardPage::NoticeboardPage(EighthHouseWindow& owner, std::int32_t pageHeight, std::string_view title,
                                 std::string_view caption)
    : EighthHousePage(owner, pageHeight, title, caption, kPageNoticeboard),
      composeBar_(std::make_unique<EighthHouseButton>(kEhWhite)),
      postButton_(std::make_unique<EighthHouseFramedPanel>(this, kPostIcon, "Post message",
                                                           "Posts this message to the noticeboard")),
      entry_(Entry()),
      colourChooser_(std::make_unique<ColourDropDown>()),
      counterText_(MakeLabel("-", 0, 0, kCounterColour)),
      listFrame_(std::make_unique<EighthHouseButton>(kEhDarkBlue)),
      listView_(std::make_unique<ScrollView>()),
      listScrollBar_(ListScrollBar()) {
    composeBar_->SetHorizontalAnchor(kAnchorFar);
    composeBar_->SetVerticalAnchor(kAnchorFar);
    composeBar_->SetOffset(6, StatusLineReserve());
    // The caption stays, and the controls below stay hidden, until the first reply runs
    // ShowPostResult.
    composeBar_->SetCaption(kPleaseWait, kWaitColour);
    AddChild(composeBar_.get());

    postButton_->SetHorizontalAnchor(kAnchorFar);
    postButton_->SetVerticalAnchor(kAnchorCentre);
    postButton_->SetOffset(4, 1);
    postButton_->SetSize(postButton_->GetPanelWidth(), kPostButtonHeight);
    entry_->SetVerticalAnchor(kAnchorCentre);
    entry_->SetOffset(4, 0);
    entry_->SetMaxLength(kMaxEntry);
    entry_->SetAnsiOnly(false);
    entry_->AddListener(this);
    // The order of this table matters beyond the chooser: a post travels with its colour's index,
    // and OnMessageList looks received indices up in the same table.
    for (const std::uint32_t colour : kNoticeboardColours) {
        colourChooser_->AddColour(colour);
    }
    colourChooser_->SelectColour(kDefaultColour);
    colourChooser_->SetSize(kChooserWidth, kChooserHeight);
    colourChooser_->SetHorizontalAnchor(kAnchorFar);
    colourChooser_->SetVerticalAnchor(kAnchorCentre);
    // The controls are placed from the right edge inwards, each from the offset and width of the
    // one before, so this order has to stay. With a button 100 wide the chooser sits at 4 + 100 +
    // 5 = 109 and the counter at 109 + 48 + 3 = 160.
    colourChooser_->SetOffset(postButton_->GetOffsetX() + postButton_->GetWidth() + 5, 0);
    counterText_->SetHorizontalAnchor(kAnchorFar);
    counterText_->SetVerticalAnchor(kAnchorCentre);
    counterText_->SetOffset(colourChooser_->GetOffsetX() + colourChooser_->GetWidth() + 3, 0);
    for (Widget* widget :
         {static_cast<Widget*>(postButton_.get()), static_cast<Widget*>(entry_.get()),
          static_cast<Widget*>(colourChooser_.get()), static_cast<Widget*>(counterText_.get())}) {
        widget->SetVisible(false);
        composeBar_->AddChild(widget);
    }
    // From here on SetSize lays out the children too. It is set before UseUnicodeEntry, which
    // already calls SetSize.
    built_ = true;
    if (owner.Host().WideLanguage()) {
        UseUnicodeEntry();
    }

    listFrame_->SetOffset(6, ContentTop());
    listView_->SetOffset(10, ContentTop() + 4);
    listScrollBar_->SetHorizontalAnchor(kAnchorFar);
    listScrollBar_->SetOffset(6, ContentTop());
    listView_->SetScrollBar(listScrollBar_.get());
    listScrollBar_->AddListener(listView_.get());
    AddChild(listFrame_.get());
    AddChild(listView_.get());
    AddChild(listScrollBar_.get());
    SetSize(kPageWidth, pageHeight);

    // A height of -1 means the font is not there; the posts then use the fallback font.
    if (TheUiRenderer().FontHeight(kUnicodeFont) == -1) {
        SetNoticeboardFont(kFallbackFont);
        core::ClientMessageLog::Log(core::TheLog(), 0, 0, "EHNB: FYI; Unicode font not available");
    }
    nameWatch_.Restart();
}

NoticeboardPage::~NoticeboardPage() {
    // Takes the posts out of the list's content while the list view still exists, whatever order
    // the members are destroyed in.
    RemovePosts();
}

std::int32_t NoticeboardPage::PostWidth() const {
    return listView_->GetWidth() - listScrollBar_->GetWidth();
}

void NoticeboardPage::SetSize(std::int32_t /*width*/, std::int32_t height) {
    // Before the window has its size the area is unknown: the narrow page then.
    const std::int32_t w = std::max(GetOwner().PageAreaWidth(), static_cast<std::int32_t>(kPageWidth));
    // The requested width is ignored and the window's area decides, so callers can pass the
    // current size just to lay the page out again.
    EighthHousePage::SetSize(w, height);
    if (!built_) {
        return;
    }
    // The entry holds two lines of text, and the bar takes the taller of entry and button with
    // their margins. At a line height of 14 the entry is 30 and the bar 39; at 10 the entry gives
    // 31 and the button's 24 + 12 = 36 wins.
    const std::int32_t line = 2 * entry_->GetLineHeight() + 2;
    const std::int32_t bar = std::max(line + 9, postButton_->GetHeight() + 12);
    composeBar_->SetSize(w - 12, bar);
    // The counter's offset counts from the right edge, so taking it off keeps the entry clear of
    // the controls there.
    entry_->SetSize(w - 12 - counterText_->GetOffsetX() - 28, line);
    listFrame_->SetSize(w - 12, height - bar - StatusLineReserve() - ContentTop());
    listView_->SetSize(listFrame_->GetWidth() - 8, listFrame_->GetHeight() - 8);
    listScrollBar_->SetSize(listScrollBar_->GetWidth(), listView_->GetHeight());
    // Has to follow the sizing of the view and the scroll bar, since PostWidth is computed from
    // both.
    LayoutPosts();
}

// Stacks the posts with a gap of 2 above each: heights of 40 and 60 give offsets 2 and 44 and a
// content height of 104. The height is read again after SetSize, so a post that changes height
// with its width still pushes the next one down correctly.
void NoticeboardPage::LayoutPosts() {
    std::int32_t y = 0;
    for (const auto& post : posts_) {
        post->SetOffset(2, y + 2);
        post->SetSize(PostWidth(), post->GetHeight());
        y = post->GetOffsetY() + post->GetHeight();
    }
    listView_->GetContent().SetSize(listView_->GetWidth(), y);
    listView_->UpdateScrollBar();
}

void NoticeboardPage::RemovePosts() {
    for (const auto& post : posts_) {
        // The content holds plain pointers, so the posts leave it before clear() destroys them.
        listView_->GetContent().RemoveChild(post.get());
    }
    posts_.clear();
}

// A reply replaces the whole list; nothing is merged with the posts shown before. The clock is
// read once, so all posts in a reply have their ages counted back from the same moment.
void NoticeboardPage::OnMessageList(const NoticeboardListReplyMsg& list) {
    ShowPostResult(list.result);
    RemovePosts();
    namesPending_ = false;
    const std::int64_t now = Now();
    for (const NoticeboardPostRecord& record : list.posts) {
        auto post = std::make_unique<NoticeboardPost>(this, GetOwner().Theatre());
        // False means the author's name could not be found yet. The post is shown anyway, and
        // Update tries again later.
        if (!post->SetAuthor(record.author)) {
            namesPending_ = true;
        }
        // In 64 bits: a large age must not wrap into the future.
        post->SetPostingDate(now - static_cast<std::int64_t>(record.ageMinutes) * 60);
        WideText& text = post->GetText();
        // The index comes from the message, so it is checked against the table; an index outside
        // it leaves the text in its default colour.
        if (record.colour < kNoticeboardColours.size()) {
            text.SetColour(kNoticeboardColours[record.colour]);
        }
        text.SetText(record.text);
        // Fitted after the text is set, and before LayoutPosts stacks the posts by their heights.
        text.FitHeight();
        listView_->GetContent().AddChild(post.get());
        posts_.push_back(std::move(post));
    }
    LayoutPosts();
    if (list.cut) {
        // The posts before the bad one stay; the list's serial is not trusted.
        return;
    }
    // Set only by a complete list. The retry of names in Update and the seen mark in OnShown both
    // wait for it.
    listReceived_ = true;
    newestPostSerial_ = list.newestSerial;
    GetOwner().UpdateNoticeboardIndicator(static_cast<std::int32_t>(newestPostSerial_));
}

const char* NoticeboardPage::ReasonText(std::uint32_t code) {
    switch (code) {
        case 0:
            return "";
        case 1:
            return "You don't have permission for this operation";
        case 2:
            return "No more than a third of the posts may be yours";
        case 3:
            return "No more than three sequential messages are allowed";
        case 4:
            return "Message text was refused by the server";
        default:
            return "Unknown reason";
    }
}

void NoticeboardPage::ShowPostResult(std::uint32_t code) {
    // The counter is not brought back here, because its visibility follows the entry's focus.
    if (code == 0) {
        postButton_->SetVisible(true);
        entry_->SetVisible(true);
        colourChooser_->SetVisible(true);
        composeBar_->SetCaption("", kReasonColour);
        return;
    }
    for (Widget* widget :
         {static_cast<Widget*>(postButton_.get()), static_cast<Widget*>(entry_.get()),
          static_cast<Widget*>(counterText_.get()), static_cast<Widget*>(colourChooser_.get())}) {
        widget->SetVisible(false);
    }
    // Ends the countdown of an earlier refusal. Otherwise a code 4 followed by a code 1 would
    // bring the controls back after 2.5 seconds although posting is still barred. Codes other than
    // 4 keep them hidden until a result of 0 arrives.
    refusalWatch_.Stop();
    refusalWatch_.Reset();
    if (code == 4) {
        // Only the text was refused: the controls come back by themselves.
        refusalWatch_.Restart();
    }
    composeBar_->SetCaption(ReasonText(code), kReasonColour);
}

void NoticeboardPage::RequestList() {
    GetOwner().Host().SendToServer(NoticeboardListMsg::Build(), false);
}

void NoticeboardPage::PostMessage() {
    const std::u16string& text = entry_->GetText();
    if (text.empty()) {
        return;
    }
    const std::uint32_t chosen = colourChooser_->GetSelectedColour();
    const auto found = std::find(kNoticeboardColours.begin(), kNoticeboardColours.end(), chosen);
    // The index is the colour's position in the table; a colour that is not in it is sent as index
    // 0.
    const auto index = static_cast<std::uint8_t>(
        found == kNoticeboardColours.end() ? 0 : found - kNoticeboardColours.begin());
    const auto record = NoticeboardPostMsg::Build(GetOwner().Gate(), index, text);
    // A post that could not be sent keeps its text for another try.
    if (GetOwner().Host().SendToServer(record, false)) {
        entry_->SetText("");
    }
}

void NoticeboardPage::OnButtonClicked(Button* button) {
    if (postButton_->OwnsButton(button)) {
        PostMessage();
        return;
    }
    for (const auto& post : posts_) {
        // A click on an author's name opens a chat with that player.
        if (button == &post->GetAuthorButton()) {
            GetOwner().Host().ActivateChat(post->GetAuthor(), true);
            return;
        }
    }
}

void NoticeboardPage::UpdateCharCounter() {
    // Subtracted as signed numbers, so a text over the limit would give a negative count and not a
    // huge one. The size counts UTF-16 units, so a character outside the basic plane, such as most
    // emoji, uses up two.
    const auto remaining = static_cast<long>(kMaxEntry) - static_cast<long>(entry_->GetText().size());
    char text[32];
    std::snprintf(text, sizeof text, "(%-ld)", remaining);
    std::uint32_t colour = kCounterColour;
    if (remaining < kBlinkBelow) {
        // The bit flips every 512 milliseconds, so one full blink takes 1024. The clock alone sets
        // the phase, and no state is kept.
        colour = (platform::clock().MilliTime() & kBlinkBit) != 0 ? kBlinkOnColour : kBlinkOffColour;
    }
    SetFitted(*counterText_, text, colour);
}

void NoticeboardPage::OnEnter(TextField* field) {
    // Enter posts nothing: only the post button does.
    if (field == entry_.get()) {
        LeaveFocus();
    }
}

void NoticeboardPage::OnFocusGained(TextField* field) {
    if (field == entry_.get()) {
        UpdateCharCounter();
        counterText_->SetVisible(true);
    }
}

void NoticeboardPage::OnFocusLost(TextField* field) {
    if (field == entry_.get()) {
        counterText_->SetVisible(false);
    }
}

void NoticeboardPage::OnNonAnsiChar(TextField* field) {
    // Only the first such character switches the font; nothing switches it back, and the flag
    // spares later characters the new layout.
    if (field == entry_.get() && !entryUsesUnicodeFont_) {
        UseUnicodeEntry();
    }
}

void NoticeboardPage::UseUnicodeEntry() {
    entryUsesUnicodeFont_ = true;
    entry_->SetFont(kUnicodeFont);
    // The new font may have another line height, and the heights of the entry, the bar and the
    // list all depend on it.
    SetSize(GetWidth(), GetHeight());
}

void NoticeboardPage::RetryAuthors() {
    // Cleared first and set again by any author still missing, so the retries end once every name
    // is found.
    namesPending_ = false;
    for (const auto& post : posts_) {
        if (!post->SetAuthor(post->GetAuthor())) {
            namesPending_ = true;
        }
    }
    LayoutPosts();
}

void NoticeboardPage::Update() {
    if (nameWatch_.Seconds() > kRetrySeconds) {
        // Restarts even when no name is missing, so the check runs at a steady pace whenever the
        // lists arrive.
        nameWatch_.Restart();
        if (listReceived_ && namesPending_) {
            RetryAuthors();
        }
    }
    if (refusalWatch_.IsRunning() && refusalWatch_.Seconds() > kRetrySeconds) {
        // Stopped before the controls return, so this runs once per refusal; ShowPostResult
        // returns early for 0 and does not touch the watch.
        refusalWatch_.Reset();
        refusalWatch_.Stop();
        ShowPostResult(0);
    }
    // Runs on each update and not just on typing, because the colour has to blink while the text
    // stays the same.
    if (counterText_->IsVisible()) {
        UpdateCharCounter();
    }
}

void NoticeboardPage::OnShown() {
    // Lays the page out again, since the window's area may have changed while another page was
    // shown.
    SetSize(GetWidth(), GetHeight());
    // Before the first list the serial is no news: the stored one stays.
    if (listReceived_) {
        GetOwner().MarkNoticeboardSeen(static_cast<std::int32_t>(newestPostSerial_));
    }
}

void NoticeboardPage::LeaveFocus() {
    ComponentManager* manager = GetComponentManager();
    // Focus is dropped only if the entry holds it, so a field elsewhere in the interface keeps its
    // own. A page without a manager has no focus to give up.
    if (manager != nullptr && manager->GetFocus() == entry_.get()) {
        manager->SetFocus(nullptr);
    }
}

void NoticeboardPage::OnHidden() {
    LeaveFocus();
    // The chosen colour goes back to the default, but a half-written text stays in the entry.
    colourChooser_->SelectColour(kDefaultColour);
}

void NoticeboardPage::OnWindowClosed() {
    OnHidden();
}

void NoticeboardPage::Reset() {
    // Only asks for a new list; the posts on display stay until the reply replaces them.
    RequestList();
}

}  // namespace client
