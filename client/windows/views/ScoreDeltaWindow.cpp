/*
 * Shows how the player's figures differ from a chosen snapshot, in eight rows under a page
 * chooser. LoadForPlayer comes first, since it sets the owner that names the stored snapshots and
 * clears the session's state. Update keeps a copy of each new score block, takes snapshot 0 when
 * figures start to arrive, and compares the copy with the snapshot whose index is the selector's
 * page. Picking a page changes only the selector, so the rows follow at the next Update or
 * Refresh.
 */
#include "client/windows/views/ScoreDeltaWindow.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/Image.h"
#include "client/ui/NinePieceFrame.h"
#include "client/ui/SkinTexture.h"
#include "client/ui/TextLines.h"
#include "client/ui/UiTexts.h"
#include "client/ui/WindowPlacement.h"
#include "client/windows/views/CombatParts.h"
#include "core/SettingsStore.h"
#include "platform/base/Clock.h"

namespace client {
namespace {

constexpr std::uint32_t kCyan = 0xFF00C6FFu;
constexpr std::uint32_t kOrange = 0xFFFFA800u;
constexpr std::uint32_t kGrey = 0xFFD0D0D0u;
constexpr std::uint32_t kGreen = 0xFF00FF00u;
constexpr std::uint32_t kPressedCaption = 0xFF094A87u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
// The text numbers run on without a gap: pages 0 to 3 use 548 to 551 and rows 0 to 7 use 552 to
// 559.
constexpr std::int32_t kFirstPageText = 548;
constexpr std::int32_t kFirstRowText = 552;
constexpr std::int32_t kTitleText = 547;
constexpr std::int32_t kClearTip = 876;
constexpr std::int32_t kChooseTip = 878;
constexpr std::int32_t kListWidth = 100;
constexpr std::int32_t kPageHeight = 14;

// At the right edge until the player moves it.
constexpr WindowPlacement kPlacement{.x = "ScoreDeltaWindowXPos",
                                     .y = "ScoreDeltaWindowYPos",
                                     .visible = "ScoreDeltaWindowVisible",
                                     .defaultX = DefaultPlace::FarEdge(),
                                     .defaultY = DefaultPlace::At(210)};

std::uint32_t PageColour(std::int32_t page) {
    return page == 0 ? kGreen : page == 1 ? kGrey : kOrange;
}

std::int32_t Now() {
    const auto since = platform::clock().WallClock().time_since_epoch();
    return static_cast<std::int32_t>(std::chrono::duration_cast<std::chrono::seconds>(since).count());
}

std::unique_ptr<Widget> Picture(const SkinTexture& texture, std::int32_t x, std::int32_t y,
                                std::int32_t width, std::int32_t height, std::uint32_t colour) {
    if (!texture.Loaded()) {
        return nullptr;
    }
    return MakePicture(texture.Handle(), x, y, width, height, colour);
}

}  // namespace

ScoreDeltaSelector::ScoreDeltaSelector()
    : dropDown_(std::make_unique<Button>()),
      name_(std::make_unique<AnsiText>()),
      list_(std::make_unique<WidgetContainer>()),
      listFrame_(std::make_unique<NinePieceFrame>()) {
    const SkinTexture texture(kOnlineStatusTexture);
    dropDown_->SetSize(13, 13);
    dropDown_->SetHorizontalAnchor(kAnchorFar);
    dropDown_->SetVerticalAnchor(kAnchorFar);
    dropDown_->SetOffset(1, 3);
    dropDown_->SetNormalImage(Picture(texture, 2, 95, 13, 13, kGrey));
    dropDown_->SetPressedImage(Picture(texture, 2, 109, 13, 13, kWhite));
    dropDown_->SetHoverImage(Picture(texture, 2, 95, 13, 13, kWhite));
    dropDown_->SetToolTipTextW(UiTextW(kChooseTip));
    dropDown_->AddListener(this);
    AddChild(dropDown_.get());

    name_->SetOffset(5, 0);
    name_->SetLayoutMode(kLayoutOneLineCut);
    name_->SetSize(kListWidth, kPageHeight);
    AddChild(name_.get());

    list_->SetSize(kListWidth, kPageHeight * kPages);
    list_->SetVisible(false);
    if (texture.Loaded()) {
        SetPieces(*listFrame_, texture.Handle(), kOnlineStatusListPieces, kWhite);
    }
    listFrame_->SetSize(kListWidth, kPageHeight * kPages);
    list_->AddChild(listFrame_.get());
    for (std::int32_t page = 0; page < kPages; ++page) {
        auto& button = pageButtons_[static_cast<std::size_t>(page)];
        button = std::make_unique<Button>();
        button->SetOffset(0, kPageHeight * page);
        button->SetSize(kListWidth, kPageHeight);
        button->SetCaption(UiText(kFirstPageText + page));
        button->SetCaptionPlacement(2, 0, kAnchorNear, kAnchorNear);
        button->SetCaptionColour(PageColour(page));
        button->SetPressedCaptionColour(kPressedCaption);
        button->SetHoverCaptionColour(kWhite);
        button->AddListener(this);
        list_->AddChild(button.get());
    }
    // The list hangs from the desktop, not from this widget, so the selector, which still owns it,
    // must place, raise and hide it itself.
    if (ComponentManager* desktop = GetComponentManager()) {
        desktop->AddChild(list_.get());
    }
    SetPage(0);
}

ScoreDeltaSelector::~ScoreDeltaSelector() = default;

void ScoreDeltaSelector::SetPage(std::int32_t page) {
    // Keeps page_ usable as an index into the window's four snapshots: -1 becomes 0 and 9 becomes
    // 3.
    page_ = std::clamp(page, 0, kPages - 1);
    name_->SetText(UiText(kFirstPageText + page_));
    name_->SetColour(PageColour(page_));
}

void ScoreDeltaSelector::CloseList() {
    list_->SetVisible(false);
}

bool ScoreDeltaSelector::ListShown() const {
    return list_->IsVisible();
}

void ScoreDeltaSelector::Layout(std::int32_t parentX, std::int32_t parentY, std::int32_t parentWidth,
                                std::int32_t parentHeight) {
    WidgetContainer::Layout(parentX, parentY, parentWidth, parentHeight);
    // The base Layout must run first so that the absolute position is current. The offset counts
    // from the desktop's corner: a selector at 600, 200 gives the list 602, 213.
    list_->SetOffset(GetAbsoluteX() + 2, GetAbsoluteY() + 13);
    if (const ComponentManager* desktop = GetComponentManager()) {
        list_->Layout(0, 0, desktop->GetWidth(), desktop->GetHeight());
    }
}

void ScoreDeltaSelector::OnButtonClicked(Button* button) {
    if (button == dropDown_.get()) {
        if (list_->IsVisible()) {
            list_->SetVisible(false);
        } else {
            // Activating the window queues the window itself to the front, so the list is raised
            // again at each opening or it could lie beneath.
            if (ComponentManager* desktop = GetComponentManager()) {
                desktop->QueueBringToFront(list_.get());
            }
            list_->SetVisible(true);
        }
        return;
    }
    for (std::int32_t page = 0; page < kPages; ++page) {
        if (button == pageButtons_[static_cast<std::size_t>(page)].get()) {
            SetPage(page);
            list_->SetVisible(false);
        }
    }
}

ScoreDeltaWindow::ScoreDeltaWindow(const core::SettingsStore* settings)
    : InfoWindow(UiTextW(kTitleText)),
      settings_(settings),
      clear_(MakeClearButton("Clr ", kClearTip)),
      selector_(std::make_unique<ScoreDeltaSelector>()) {
    labelColumn_ = GetMinimumWidth();
    for (std::int32_t row = 0; row < kRows; ++row) {
        const std::int32_t y = 51 + 15 * row;
        auto& label = labels_[static_cast<std::size_t>(row)];
        label = std::make_unique<AnsiText>();
        label->SetText(UiText(kFirstRowText + row));
        label->SetColour(kCyan);
        label->SetOffset(8, y);
        label->SetSize(label->GetTextWidth(), 12);
        AddChild(label.get());
        // The column grows to the widest label plus 24, so a label 150 wide makes it at least 174.
        // Place uses it as the smallest split.
        labelColumn_ = std::max(labelColumn_, label->GetTextWidth() + 24);
        auto& value = values_[static_cast<std::size_t>(row)];
        value = std::make_unique<AnsiText>();
        value->SetColour(kCyan);
        value->SetHorizontalAnchor(kAnchorFar);
        value->SetOffset(8, y);
        AddChild(value.get());
        ShowNoData(row);
    }
    selector_->SetHorizontalAnchor(kAnchorFar);
    selector_->SetOffset(8, 36);
    selector_->SetSize(120, 17);
    AddChild(selector_.get());

    clear_->SetOffset(135, 36);
    clear_->SetVisible(false);
    clear_->AddListener(this);
    AddChild(clear_.get());
    AddListener(this);
}

ScoreDeltaWindow::~ScoreDeltaWindow() = default;

void ScoreDeltaWindow::Place(std::int32_t minimumSplit, std::int32_t rightPart, std::int32_t height) {
    const std::int32_t split = std::max(minimumSplit, labelColumn_);
    SetFrameSplit(split);
    // Goes to Window::SetSize directly, because this class's own SetSize would put the split back
    // to -1.
    Window::SetSize(rightPart + split, height);
}

void ScoreDeltaWindow::SetSize(std::int32_t width, std::int32_t height) {
    SetFrameSplit(-1);
    Window::SetSize(width, height);
}

void ScoreDeltaWindow::LoadForPlayer(std::int32_t customer, std::int32_t player, std::int32_t server) {
    // The previous player's state is dropped before loading. With received_ left set, SaveSettings
    // could store old figures under the new owner's name; with lastUpdate_ left set, the first new
    // block would not take snapshot 0.
    for (ScoreSnapshot& snapshot : snapshots_) {
        snapshot = ScoreSnapshot{};
    }
    owner_ = {customer, player, server};
    last_.fill(0);
    received_ = false;
    lastUpdate_ = false;
    std::int32_t width = 1024;
    std::int32_t height = 768;
    if (const ComponentManager* desktop = GetComponentManager()) {
        width = desktop->GetWidth();
        height = desktop->GetHeight();
    }
    if (settings_ != nullptr) {
        // Kind 0 is left out: Update takes it afresh, so its page has no data until figures
        // arrive.
        for (std::int32_t kind = 1; kind < ScoreDeltaSelector::kPages; ++kind) {
            LoadSnapshot(*settings_, kind, owner_, snapshots_[static_cast<std::size_t>(kind)]);
        }
    }
    SetVisible(LoadPlacement(*this, kPlacement, width, height, settings_));
    Refresh();
    BringToFront();
}

void ScoreDeltaWindow::SaveSettings() {
    SavePlacement(*this, kPlacement, settings_);
    // Without figures last_ holds only zeros, and taking it would overwrite the stored snapshot 1
    // with them.
    if (received_) {
        Take(1);
    }
}

void ScoreDeltaWindow::Take(std::int32_t kind) {
    ScoreSnapshot& snapshot = snapshots_[static_cast<std::size_t>(kind)];
    snapshot.Take(PlayerFigures::Read(last_), Now());
    if (settings_ != nullptr) {
        // A snapshot that cannot be stored still holds for this session.
        (void)SaveSnapshot(*settings_, kind, owner_, snapshot);
    }
}

void ScoreDeltaWindow::Update(bool newFigures, std::span<const std::uint8_t> block) {
    if (newFigures) {
        // The block may be the window's own copy (a refresh): read it whole before writing.
        std::array<std::uint8_t, kBlockSize> copy{};
        // A short block fills the front and leaves zeros behind it: 20 bytes set kg to ir, while
        // i, o, score and rank read 0. Bytes past the 53rd are dropped.
        std::copy_n(block.begin(), std::min(block.size(), copy.size()), copy.begin());
        last_ = copy;
        received_ = true;
        // Only the step from no figures to figures takes snapshot 0. Further blocks and refreshes
        // leave it alone, so the page keeps measuring from the same start; a call without figures
        // in between arms it again.
        if (!lastUpdate_) {
            Take(0);
        }
    }
    lastUpdate_ = newFigures;
    const std::int32_t page = selector_->GetPage();
    clear_->SetVisible(page >= 2);
    const ScoreSnapshot& snap = snapshots_[static_cast<std::size_t>(page)];
    if (!newFigures || !snap.valid) {
        for (std::int32_t row = 0; row < kRows; ++row) {
            ShowNoData(row);
        }
        return;
    }
    const PlayerFigures f = PlayerFigures::Read(last_);
    std::string when = AscTime(snap.t);
    if (!when.empty() && when.back() == '\n') {
        when.pop_back();
    }
    ShowText(0, when, kCyan);
    ShowDelta(1, f.score, snap.s);
    // The operands are swapped because a smaller rank is better: going from rank 9 to rank 4 gives
    // 9 - 4 and shows "+ 5", like any other gain.
    ShowDelta(2, snap.r, f.rank);
    ShowDelta(3, f.i, snap.i);
    ShowDelta(4, f.o, snap.o);
    // Each pair is reduced to one number first: kg 500 and kr 200 against a snapshot of 400 and
    // 150 compare 300 with 250 and show "+ 50".
    ShowDelta(5, f.kg - f.kr, snap.kg - snap.kr);
    ShowDelta(6, f.bg - f.br, snap.bg - snap.br);
    ShowDelta(7, f.ip - f.ir, snap.ip - snap.ir);
}

void ScoreDeltaWindow::Refresh() {
    Update(received_, last_);
}

void ScoreDeltaWindow::ShowText(std::int32_t row, const std::string& text, std::uint32_t colour) {
    AnsiText& value = *values_[static_cast<std::size_t>(row)];
    value.SetText(text);
    value.SetColour(colour);
    // Measured after SetText, so the width fits the new text and the far anchor keeps the values'
    // right ends in line.
    value.SetSize(value.GetTextWidth(), 12);
}

void ScoreDeltaWindow::ShowDelta(std::int32_t row, std::int32_t a, std::int32_t b) {
    // In 64 bits: figures at the ends of the range still give their true difference.
    const std::int64_t d = std::int64_t{a} - b;
    char text[32];
    if (d >= 1) {
        std::snprintf(text, sizeof text, "+ %lld", static_cast<long long>(d));
    } else if (d == 0) {
        std::snprintf(text, sizeof text, "0");
    } else {
        // The sign is part of the format, so the number is negated first: 5 against 8 gives "- 3"
        // in orange.
        std::snprintf(text, sizeof text, "- %lld", static_cast<long long>(-d));
    }
    ShowText(row, text, d < 0 ? kOrange : kCyan);
}

void ScoreDeltaWindow::ShowNoData(std::int32_t row) {
    ShowText(row, "No data", kCyan);
}

void ScoreDeltaWindow::BringToFront() {
    if (WidgetContainer* parent = GetParent()) {
        parent->BringToFront(this);
    }
}

void ScoreDeltaWindow::OnButtonClicked(Button* button) {
    if (button == clear_.get()) {
        // The current figures become the shown page's new base. Once figures have arrived, the
        // refresh compares them with themselves and the rows below the time read 0.
        Take(selector_->GetPage());
        Refresh();
    }
}

void ScoreDeltaWindow::OnWindowActivated(Window*) {
    if (ComponentManager* desktop = GetComponentManager()) {
        desktop->QueueBringToFront(this);
    }
    selector_->CloseList();
}

void ScoreDeltaWindow::OnWindowCloseRequested(Window*) {
    // The list is a desktop child and would stay on screen when the window is hidden, so it is
    // closed as well.
    selector_->CloseList();
    SetVisible(false);
}

}  // namespace client
