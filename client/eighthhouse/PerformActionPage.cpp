/*
 * Shows a list of three actions and, once one is chosen, widens the page to show that action's
 * controls. ChooseRow picks the kind and lays out the details, Update decides whether the action
 * is ready and shows the perform button, and Perform sends the order through the owner window. The
 * selected kind ties these together: it selects the ceilings, the layout, the summary and the
 * order, and -1 means none. Amounts arrive through OnAmountsChanged at any time and limit the two
 * bars.
 */
#include "client/eighthhouse/PerformActionPage.h"

#include <algorithm>

#include "client/eighthhouse/EighthHouseLayoutPanel.h"
#include "client/eighthhouse/EighthHousePages.h"
#include "client/eighthhouse/EighthHouseWindow.h"
#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/Image.h"
#include "client/ui/OvlUIFactory.h"
#include "client/ui/ScrollBar.h"
#include "client/ui/ScrollView.h"
#include "client/ui/SkinTexture.h"
#include "client/ui/UiTexts.h"
#include "client/windows/common/EighthHouseButton.h"
#include "client/windows/common/EighthHousePageParts.h"
#include "client/windows/common/EighthHousePlayerSelector.h"
#include "client/windows/common/EighthHouseSkin.h"
#include "client/world/ClientTheatre.h"
#include "core/TextEdit.h"
#include "platform/base/Clock.h"

namespace client {
namespace {

constexpr std::int32_t kRowHeight = 39;
constexpr std::int32_t kNoteText = 462;
constexpr std::int32_t kSummaryText = 1828;
constexpr std::size_t kSummaryChars = 127;
constexpr std::int32_t kNameBytes = 48;
constexpr std::uint32_t kFlashOn = 0xFFFFA800u;
constexpr std::uint32_t kFlashOff = 0xFFFFFA00u;
// Tested against the millisecond clock, so the colour changes every 512 ms: one colour for 0 to
// 511, the other for 512 to 1023.
constexpr std::uint32_t kFlashBit = 512;

// The actions in list order.
struct Action {
    std::int32_t caption;
    std::int32_t toolTip;
    std::int32_t kind;
};
// The kinds run 2, 1, 0 down the list, so a row's position is not its kind; look rows up with
// RowOfKind.
constexpr Action kActions[] = {{459, 1257, 2}, {465, 1258, 1}, {1256, 1259, 0}};

// The bars' ceilings by kind (kind 2 uses no bars).
struct Ceiling {
    float second;
    float first;
};
// Indexed directly by kind, so the entries must stay in kind order and the index must be 0 or 1.
constexpr Ceiling kCeilings[] = {{22.0f, 88.0f}, {100.0f, 800.0f}};

// The names give the order of replacement, not the page's amounts: Update passes the second amount
// as `first` here.
std::string StarText(std::int32_t id, float first, float second, std::int32_t decimals) {
    std::string text = UiText(id);
    core::ReplaceStarFloat(text, first, decimals);
    core::ReplaceStarFloat(text, second, decimals);
    return text;
}

void ShowLine(AnsiText& text, std::string_view value, std::uint32_t colour) {
    text.SetText(value);
    // The width is measured from the text just set, so the text must be set before this.
    text.SetSize(text.GetTextWidth(), 14);
    text.SetColour(colour);
    text.SetVisible(true);
}

// y of a control placed below another plus a gap.
std::int32_t Below(const Widget& above, std::int32_t gap) {
    // A control at y 100 that is 14 high, with a gap of 4, puts the next one at 118. The control
    // above must already have its final offset and height.
    return above.GetOffsetY() + above.GetHeight() + gap;
}

}  // namespace

PerformActionRow::PerformActionRow(std::string_view caption, std::string_view toolTip, std::int32_t kind,
                                   ButtonListener* listener)
    : caption_(MakeLabel(caption, 4, 5, kEhPale)), selectButton_(std::make_unique<Button>()), kind_(kind) {
    {
        const SkinTexture skin(kEighthHouseTexture);
        background_ = MakePicture(skin.Handle(), 0, 35, 178, kRowHeight, kEhWhite);
        // The strips for kinds 2, 1 and 0 lie 22 pixels apart in the texture; any kind other than
        // 0 or 1 gets the one at 129.
        const std::int32_t stripY = kind == 0 ? 173 : (kind == 1 ? 151 : 129);
        kindStrip_ = MakePicture(skin.Handle(), 0, stripY, 178, 20, kEhWhite);
        selectButton_->SetNormalImage(MakePicture(skin.Handle(), 214, 53, 20, 20, kEhDim));
        selectButton_->SetPressedImage(MakePicture(skin.Handle(), 214, 74, 20, 20, kEhWhite));
        selectButton_->SetHoverImage(MakePicture(skin.Handle(), 214, 32, 20, 20, kEhWhite));
    }
    kindStrip_->SetVerticalAnchor(kAnchorFar);
    kindStrip_->SetOffset(0, 0);
    selectButton_->SetSize(20, 20);
    selectButton_->SetHorizontalAnchor(kAnchorFar);
    selectButton_->SetVerticalAnchor(kAnchorNear);
    selectButton_->SetOffset(1, 2);
    selectButton_->SetToolTipText(toolTip);
    if (listener != nullptr) {
        selectButton_->AddListener(listener);
    }
    AddChild(background_.get());
    AddChild(kindStrip_.get());
    AddChild(caption_.get());
    AddChild(selectButton_.get());
    // Must follow the creation of the background, which SetSize dereferences. The real width comes
    // later, from AddRow.
    SetSize(0, kRowHeight);
}

PerformActionRow::~PerformActionRow() = default;

void PerformActionRow::SetSize(std::int32_t width, std::int32_t height) {
    WidgetContainer::SetSize(width, height);
    // The background stretches with the row, while the kind strip keeps the size it was made with.
    background_->SetSize(width, height);
}

void PerformActionRow::SetHighlighted(bool highlighted) {
    const std::uint32_t colour = highlighted ? kEhDarkBlue : kEhWhite;
    background_->SetColour(colour);
    kindStrip_->SetColour(colour);
}

const std::string& PerformActionRow::GetCaption() const {
    return caption_->GetText();
}

PerformActionPage::PerformActionPage(EighthHouseWindow& owner, std::int32_t pageHeight,
                                     std::string_view title, std::string_view caption)
    : EighthHousePage(owner, pageHeight, title, caption, kPagePerformAction),
      headerBar_(std::make_unique<EighthHouseButton>(kEhWhite)),
      footerBar_(std::make_unique<EighthHouseButton>(kEhWhite)),
      playerSelector_(std::make_unique<EighthHousePlayerSelector>(owner.Theatre())),
      secondAmountBar_(std::make_unique<EighthHouseLayoutPanel>(0, 0.0f)),
      firstAmountBar_(std::make_unique<EighthHouseLayoutPanel>(1, 0.0f)),
      performPanel_(std::make_unique<EighthHouseFramedPanel>(this, 4, "Perform Action", "")),
      noteText_(MakeLabel(UiText(kNoteText), 6, 0, 0xFFFFFF00u)),
      line1Text_(MakeLabel("", 0, 0, kIdleColour)),
      line2Text_(MakeLabel("", 0, 0, kIdleColour)),
      line3Text_(MakeLabel("", 0, 0, kIdleColour)),
      summaryText_(MakeLabel("", 0, 0, kIdleColour)),
      rowView_(std::make_unique<ScrollView>()),
      rowScrollBar_(OvlUIFactory::MakeChatScrollBar()) {
    // The rest of the page uses the scroll bar without a null check, so a plain one stands in when
    // the factory returns none.
    if (!rowScrollBar_) {
        rowScrollBar_ = std::make_unique<ScrollBar>();
    }
    rowView_->SetOffset(6, ContentTop());
    rowScrollBar_->SetOffset(194 - rowScrollBar_->GetWidth(), ContentTop());
    // Linked both ways: the view knows its bar, and the bar reports to the view as a listener.
    rowView_->SetScrollBar(rowScrollBar_.get());
    rowScrollBar_->AddListener(rowView_.get());

    headerBar_->SetHorizontalAnchor(kAnchorFar);
    headerBar_->SetOffset(6, 24);
    headerBar_->SetCaption("", kEhOrange);
    headerBar_->SetVisible(false);
    footerBar_->SetHorizontalAnchor(kAnchorFar);
    footerBar_->SetVerticalAnchor(kAnchorFar);
    footerBar_->SetOffset(6, 6);
    footerBar_->SetVisible(false);
    performPanel_->SetSize(120, 24);
    performPanel_->SetHorizontalAnchor(kAnchorFar);
    performPanel_->SetVerticalAnchor(kAnchorFar);
    performPanel_->SetOffset(10, 6);
    performPanel_->SetVisible(false);
    for (Widget* hidden :
         {static_cast<Widget*>(playerSelector_.get()), static_cast<Widget*>(secondAmountBar_.get()),
          static_cast<Widget*>(firstAmountBar_.get())}) {
        // The x is provisional, since CentreDetails replaces it once the control is visible.
        hidden->SetOffset(200, ContentTop());
        hidden->SetVisible(false);
    }
    noteText_->SetVerticalAnchor(kAnchorFar);
    noteText_->SetOffset(6, CaptionBarHeight() + 10);
    noteText_->SetVisible(false);
    for (AnsiText* text : {line1Text_.get(), line2Text_.get(), line3Text_.get(), summaryText_.get()}) {
        text->SetVisible(false);
    }
    for (Widget* child :
         {static_cast<Widget*>(headerBar_.get()), static_cast<Widget*>(footerBar_.get()),
          static_cast<Widget*>(performPanel_.get()), static_cast<Widget*>(firstAmountBar_.get()),
          static_cast<Widget*>(secondAmountBar_.get()), static_cast<Widget*>(playerSelector_.get()),
          static_cast<Widget*>(noteText_.get()), static_cast<Widget*>(line1Text_.get()),
          static_cast<Widget*>(line2Text_.get()), static_cast<Widget*>(line3Text_.get()),
          static_cast<Widget*>(summaryText_.get()), static_cast<Widget*>(rowScrollBar_.get()),
          static_cast<Widget*>(rowView_.get())}) {
        AddChild(child);
    }
    // The rows need the scroll bar's width and the list view, so they are added after both are set
    // up.
    for (const Action& action : kActions) {
        AddRow(action.caption, action.toolTip, action.kind);
    }
    // The narrow width gives the list-only layout; SetSize returns before it touches the detail
    // bars.
    SetSize(kPageWidth, pageHeight);
}

PerformActionPage::~PerformActionPage() = default;

void PerformActionPage::AddRow(std::int32_t caption, std::int32_t toolTip, std::int32_t kind) {
    auto row = std::make_unique<PerformActionRow>(UiText(caption), UiText(toolTip), kind, this);
    row->SetSize(kInnerWidth - rowScrollBar_->GetWidth(), row->GetHeight());
    // The list gets a reference while rows_ keeps ownership. Moving the pointer into rows_ does
    // not move the row itself, so the reference stays valid.
    AppendToList(*rowView_, *row, rowCount_);
    rows_.push_back(std::move(row));
    ++rowCount_;
}

// Any number other than 1 to 3 yields the note, so there is no failing case.
const AnsiText& PerformActionPage::GetLineText(std::int32_t line) const {
    switch (line) {
        case 1:
            return *line1Text_;
        case 2:
            return *line2Text_;
        case 3:
            return *line3Text_;
        default:
            return *noteText_;
    }
}

PerformActionRow* PerformActionPage::RowOfKind(std::int32_t kind) const {
    for (const auto& row : rows_) {
        if (row->Kind() == kind) {
            return row.get();
        }
    }
    // Reached for -1, when nothing is selected; ChooseRow relies on null to skip clearing an old
    // highlight.
    return nullptr;
}

void PerformActionPage::SetSize(std::int32_t width, std::int32_t height) {
    EighthHousePage::SetSize(width, height);
    // Until the list view exists only the base size is set.
    if (!rowView_) {
        return;
    }
    rowView_->SetSize(kInnerWidth - rowScrollBar_->GetWidth(),
                      height - StatusLineReserve() - ContentTop() - 2);
    rowScrollBar_->SetSize(rowScrollBar_->GetWidth(), rowView_->GetHeight());
    rowView_->UpdateScrollBar();
    // The width doubles as the mode: kPageWidth means the list alone, any other width means the
    // details are open and need their bars sized.
    if (width == kPageWidth) {
        return;
    }
    // With a page area 600 wide the bar is 396 wide. CentreDetails takes its centre line from this
    // width, so the bar is sized first.
    headerBar_->SetSize(GetOwner().PageAreaWidth() - 204, CaptionBarHeight());
    footerBar_->SetSize(headerBar_->GetWidth(), CaptionBarHeight());
    CentreDetails();
}

void PerformActionPage::ApplyCeilings() {
    // Guards the index into kCeilings: kind 2 has no bars and -1 is no selection.
    if (selectedKind_ != 0 && selectedKind_ != 1) {
        return;
    }
    const Ceiling& ceiling = kCeilings[selectedKind_];
    // A negative amount from the server offers nothing.
    secondAmountBar_->SetMaximum(std::clamp(secondAmount_, 0.0f, ceiling.second));
    // For kind 0, amounts of 50 (second) and 30 (first) give maximums of 22 and 30: the ceiling
    // limits one, the amount the other.
    firstAmountBar_->SetMaximum(std::clamp(firstAmount_, 0.0f, ceiling.first));
}

// Moves visible controls only and keeps their y, so it has to run after visibility and widths are
// settled. With a header bar 396 wide the centre is 204 + 198 = 402.
void PerformActionPage::CentreDetails() {
    const std::int32_t cx = 204 + headerBar_->GetWidth() / 2;
    for (Widget* widget :
         {static_cast<Widget*>(playerSelector_.get()), static_cast<Widget*>(secondAmountBar_.get()),
          static_cast<Widget*>(firstAmountBar_.get()), static_cast<Widget*>(line1Text_.get()),
          static_cast<Widget*>(line2Text_.get()), static_cast<Widget*>(line3Text_.get()),
          static_cast<Widget*>(summaryText_.get()), static_cast<Widget*>(noteText_.get())}) {
        if (widget->IsVisible()) {
            widget->SetOffset(cx - widget->GetWidth() / 2, widget->GetOffsetY());
        }
    }
}

void PerformActionPage::PlaceLine(AnsiText& text, std::int32_t id, std::int32_t y, std::uint32_t colour) {
    ShowLine(text, UiText(id), colour);
    // Only y is set; the x stays as it was until CentreDetails runs.
    text.SetOffset(text.GetOffsetX(), y);
}

void PerformActionPage::ChooseRow(PerformActionRow& row) {
    // Clicking the selected row again closes the details.
    if (row.Kind() == selectedKind_) {
        Reset();
        return;
    }
    // Widening comes first because it sizes the header bar that the final centring measures.
    SetSize(GetOwner().PageAreaWidth(), GetHeight());
    if (PerformActionRow* old = RowOfKind(selectedKind_)) {
        old->SetHighlighted(false);
    }
    row.SetHighlighted(true);
    selectedKind_ = row.Kind();
    // The kinds show different subsets, so everything from the previous kind is hidden first. The
    // note is left out because each kind shows it.
    for (Widget* widget :
         {static_cast<Widget*>(playerSelector_.get()), static_cast<Widget*>(secondAmountBar_.get()),
          static_cast<Widget*>(firstAmountBar_.get()), static_cast<Widget*>(line1Text_.get()),
          static_cast<Widget*>(line2Text_.get()), static_cast<Widget*>(line3Text_.get()),
          static_cast<Widget*>(summaryText_.get())}) {
        widget->SetVisible(false);
    }
    // Reads selectedKind_, so it follows the assignment, and the bars have their maximums before
    // placeBar resets them.
    ApplyCeilings();
    // The middle of the space between the content top and the footer, less 14. With content top
    // 50, height 400 and a footer 24 high at offset 6, m is 50 + 306 / 2 = 203.
    const std::int32_t m =
        ContentTop() +
        (GetHeight() - ContentTop() - footerBar_->GetHeight() - footerBar_->GetOffsetY() - 14) / 2;
    const auto placeBar = [](EighthHouseLayoutPanel& bar, const Widget& above, std::int32_t gap) {
        bar.SetOffset(bar.GetOffsetX(), Below(above, gap));
        bar.Reset();
        bar.SetVisible(true);
    };
    switch (selectedKind_) {
        case 0: {
            performPanel_->SetCaption(UiText(1211));
            // The first line starts half a block above m, and each control hangs below the one
            // before. With both bars 40 high the block is 178, so the first line is at m - 89.
            const std::int32_t block = firstAmountBar_->GetHeight() + secondAmountBar_->GetHeight() + 98;
            PlaceLine(*line1Text_, 476, m - block / 2, kIdleColour);
            placeBar(*secondAmountBar_, *line1Text_, 4);
            PlaceLine(*line2Text_, 478, Below(*secondAmountBar_, 16), kIdleColour);
            placeBar(*firstAmountBar_, *line2Text_, 4);
            PlaceLine(*line3Text_, 480, Below(*firstAmountBar_, 16), kEhCyan);
            break;
        }
        case 1: {
            performPanel_->SetCaption(UiText(1212));
            const std::int32_t block = firstAmountBar_->GetHeight() + secondAmountBar_->GetHeight() +
                                       playerSelector_->GetHeight() + 82;
            PlaceLine(*line1Text_, 466, m - block / 2, kIdleColour);
            playerSelector_->SetOffset(playerSelector_->GetOffsetX(), Below(*line1Text_, 4));
            playerSelector_->RefreshPlayers();
            playerSelector_->SetVisible(true);
            PlaceLine(*line2Text_, 470, Below(*playerSelector_, 12), kIdleColour);
            placeBar(*secondAmountBar_, *line2Text_, 4);
            PlaceLine(*line3Text_, 473, Below(*secondAmountBar_, 12), kIdleColour);
            placeBar(*firstAmountBar_, *line3Text_, 4);
            break;
        }
        default:
            // Kind 2 needs two lines and no bars. Lines are 14 high, so with m at 203 they stand
            // at 189 and 205.
            performPanel_->SetCaption(UiText(464));
            PlaceLine(*line1Text_, 460, m - 14, kIdleColour);
            PlaceLine(*line2Text_, 461, Below(*line1Text_, 2), kIdleColour);
            break;
    }
    // Done after the switch, which has just given the panel another caption.
    performPanel_->SetSize(performPanel_->GetPanelWidth(), 24);
    noteText_->SetVisible(true);
    headerBar_->SetVisible(true);
    footerBar_->SetVisible(true);
    headerBar_->SetCaption(row.GetCaption(), kEhCyan);
    // Comes last, when the visible set and the widths are final.
    CentreDetails();
}

// Checks only the kind; whether the action is ready is decided in Update, which shows or hides the
// button. The second amount is sent ahead of the first, and for kind 1 the player number travels
// as a float like the amounts.
void PerformActionPage::Perform() {
    const float second = secondAmountBar_->Amount();
    const float first = firstAmountBar_->Amount();
    switch (selectedKind_) {
        case 0:
            GetOwner().OrderThroughGate(kOrderThirdAction, FloatBits(second), FloatBits(first),
                                        FloatBits(0.0f));
            break;
        case 1:
            GetOwner().OrderThroughGate(kOrderSecondAction, FloatBits(second), FloatBits(first),
                                        FloatBits(static_cast<float>(playerSelector_->SelectedPlayer())));
            break;
        case 2:
            GetOwner().OrderThroughGate(kOrderConvertWater, 0, 0, 0);
            break;
        default:
            break;
    }
}

void PerformActionPage::OnButtonClicked(Button* button) {
    if (performPanel_->OwnsButton(button)) {
        Perform();
        return;
    }
    for (const auto& row : rows_) {
        // Rows are matched by the address of their button, so a click from any other button does
        // nothing.
        if (button == &row->GetSelectButton()) {
            ChooseRow(*row);
            return;
        }
    }
}

// Rebuilds the summary and the readiness from the current controls on each call, so no handler has
// to report a moved bar or a newly picked player.
void PerformActionPage::Update() {
    std::string text;
    bool ready = false;
    const float second = secondAmountBar_->Amount();
    const float first = firstAmountBar_->Amount();
    const bool offered = second > 0.0f || first > 0.0f;
    switch (selectedKind_) {
        case 0:
            ready = offered;
            text = ready ? StarText(kSummaryText, second, first, 1) : UiText(481);
            break;
        case 1: {
            const std::int32_t player = playerSelector_->SelectedPlayer();
            // Needs a player number of at least 1 and something on at least one of the bars.
            ready = player >= 1 && offered;
            if (ready) {
                // Starts empty, so without a theatre the summary simply ends after the arrow.
                char name[kNameBytes] = "";
                if (ClientTheatre* theatre = GetOwner().Theatre()) {
                    theatre->GetPlayerName(player, name, kNameBytes);
                }
                text = StarText(kSummaryText, second, first, 1) + " > " + name;
            } else {
                text = UiText(475);
            }
            break;
        }
        case 2:
            ready = firstAmount_ != 0.0f;
            // Uses the reported amount, not a bar. The second figure is 0.1125 of it: 800 gives
            // 90.
            text = ready ? StarText(463, firstAmount_, firstAmount_ * 0.125f * 0.9f, 2) : UiText(1214);
            break;
        default:
            break;
    }
    // Cuts a long text to 127 characters; the min keeps resize from padding a short one.
    text.resize(std::min(text.size(), kSummaryChars));
    std::uint32_t colour = kIdleColour;
    if (ready) {
        colour = (platform::clock().MilliTime() & kFlashBit) != 0 ? kFlashOn : kFlashOff;
    }
    // Empty when no kind is selected, which is how the summary disappears after Reset.
    if (text.empty()) {
        summaryText_->SetVisible(false);
    } else {
        summaryText_->SetVerticalAnchor(kAnchorFar);
        summaryText_->SetText(text);
        summaryText_->SetSize(summaryText_->GetTextWidth(), summaryText_->GetTextHeight());
        // Centred on the footer bar, measured from the bottom: a bar 24 high at offset 6 with text
        // 14 high gives 12 + 6 - 7 = 11. Setting x here on each update also undoes any move by
        // CentreDetails.
        summaryText_->SetOffset(
            204, footerBar_->GetHeight() / 2 + footerBar_->GetOffsetY() - summaryText_->GetTextHeight() / 2);
        summaryText_->SetColour(colour);
        summaryText_->SetVisible(true);
    }
    performPanel_->SetVisible(ready);
}

// Drops the focus only; the selected kind and the open layout remain for when the page is shown
// again.
void PerformActionPage::OnHidden() {
    playerSelector_->DropFocus();
}

void PerformActionPage::OnWindowClosed() {
    playerSelector_->DropFocus();
}

// Returns to the list-only layout. The amounts are kept, so the next choice can set its ceilings
// without waiting for the server.
void PerformActionPage::Reset() {
    playerSelector_->DropFocus();
    selectedKind_ = -1;
    headerBar_->SetVisible(false);
    footerBar_->SetVisible(false);
    performPanel_->SetVisible(false);
    for (const auto& row : rows_) {
        row->SetHighlighted(false);
    }
    for (Widget* widget :
         {static_cast<Widget*>(playerSelector_.get()), static_cast<Widget*>(secondAmountBar_.get()),
          static_cast<Widget*>(firstAmountBar_.get()), static_cast<Widget*>(line1Text_.get()),
          static_cast<Widget*>(line2Text_.get()), static_cast<Widget*>(line3Text_.get()),
          static_cast<Widget*>(noteText_.get())}) {
        widget->SetVisible(false);
    }
    SetSize(kPageWidth, GetHeight());
}

void PerformActionPage::OnAmountsChanged(float secondAmount, float firstAmount) {
    secondAmount_ = secondAmount;
    firstAmount_ = firstAmount;
    // Without a bar kind selected this changes nothing; the stored amounts are applied when
    // ChooseRow selects one.
    ApplyCeilings();
}

}  // namespace client
