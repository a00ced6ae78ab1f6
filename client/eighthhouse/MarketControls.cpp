/*
 * Provides the market's controls: an arrow that blinks when a trend changes, a panel with one
 * resource's quote, and a selector for the tons to buy. SetValues compares each quote with the one
 * before and hands the direction to the arrows, which decide at draw time whether they are lit.
 * The quote's age is likewise worked out at draw time. In the selector the mouse handlers only
 * pass on what lies under the pointer, and the amount itself moves while drawing, so a hidden
 * selector does not count.
 */
#include "client/eighthhouse/MarketControls.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "client/ui/AnsiText.h"
#include "client/ui/Image.h"
#include "client/ui/SkinTexture.h"
#include "client/ui/TextLines.h"
#include "client/ui/UiRenderer.h"
#include "client/ui/UiTexts.h"
#include "client/windows/common/EighthHouseButton.h"
#include "client/windows/common/EighthHousePageParts.h"
#include "client/windows/common/EighthHouseSkin.h"
#include "core/TextEdit.h"
#include "platform/base/Clock.h"

namespace client {
namespace {

constexpr std::int32_t kArrowWidth = 14;
constexpr std::int32_t kArrowHeight = 12;
// How long a changed trend blinks before it stays lit.
constexpr double kBlinkSeconds = 2.5;

// Column i takes the text numbered 1927 + i, so the labels must stay consecutive in the text
// table.
constexpr std::int32_t kFirstColumnLabel = 1927;
// These add up to 440; SetSize spreads the difference from the panel's width over the columns.
constexpr std::int32_t kColumnWidths[MarketQuotePanel::kColumns] = {60, 60, 60, 50, 45, 45, 60, 60};
constexpr std::int32_t kColumnTop = 34;
constexpr std::int32_t kColumnGap = 5;
constexpr std::int32_t kCaptionHeight = 32;
constexpr std::int32_t kFirstPanelWidth = 400;
constexpr std::uint32_t kCaptionFrame = kEhDarkBlue;

constexpr std::int32_t kAmountText = 472;
constexpr float kTonsPerSecond = 12.0f;

// The largest float printed with two decimals has 39 digits before the point, so 64 characters are
// enough for the formats used here, even with the word for tons.
std::string Printed(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// A change as its sign ('+' for none) and its size.
std::string ChangeText(float change) {
    char text[64];
    // The sign is printed apart from the size, so -1.5 reads "- 1.50". Without fabs the minus
    // would appear twice.
    std::snprintf(text, sizeof text, "%c %.2f", change >= 0.0f ? '+' : '-', std::fabs(change));
    return text;
}

// No change gets a colour of its own, the same cyan as the plain figures.
std::uint32_t ChangeColour(float change) {
    if (change < 0.0f) {
        return kEhOrange;
    }
    return change > 0.0f ? kEhGreen : kEhCyan;
}

std::int32_t ChangeTrend(float change) {
    if (change < 0.0f) {
        return TrendIndicator::kFalling;
    }
    return change > 0.0f ? TrendIndicator::kRising : TrendIndicator::kSteady;
}

// Keeps the width, which the column layout depends on, and fits the height to one line.
void SetValueText(AnsiText& value, std::string_view text) {
    value.SetText(text);
    value.SetSize(value.GetWidth(), value.GetLineHeight());
}

// Fills the rectangle with one colour by drawing the default texture. The caller's clip is set
// first because this goes straight to the renderer, not through a widget.
void DrawPlainBar(ClipRect clip, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                  std::uint32_t colour) {
    UiRenderer& renderer = TheUiRenderer();
    renderer.SetClipRect(clip.x0, clip.y0, clip.x1, clip.y1);
    renderer.Blit(x0, y0, x1, y1, colour, renderer.DefaultTexture(), 0, 0, true, true);
}

}  // namespace

// Whole seconds of the wall clock. Quote times are subtracted from this, so they must count on the
// same scale.
std::int64_t MarketNow() {
    return static_cast<std::int64_t>(std::chrono::system_clock::to_time_t(platform::clock().WallClock()));
}

TrendIndicator::TrendIndicator() {
    {
        const SkinTexture skin(kMarketTexture);
        upArrow_ = MakePicture(skin.Handle(), 0, 62, kArrowWidth, kArrowHeight, kEhGreen);
        downArrow_ = MakePicture(skin.Handle(), 0, 75, kArrowWidth, kArrowHeight, 0xFFFF0000u);
    }
    // Both arrows start hidden, and Draw shows one only when the trend calls for it.
    upArrow_->SetVisible(false);
    downArrow_->SetVisible(false);
    AddChild(upArrow_.get());
    AddChild(downArrow_.get());
    blinkClock_.Reset();
    SetSize(kArrowWidth, kArrowHeight);
}

TrendIndicator::~TrendIndicator() = default;

// The arrows have a fixed size, so the requested one is ignored.
void TrendIndicator::SetSize(std::int32_t, std::int32_t) {
    WidgetContainer::SetSize(kArrowWidth, kArrowHeight);
    upArrow_->SetSize(kArrowWidth, kArrowHeight);
    downArrow_->SetSize(kArrowWidth, kArrowHeight);
}

// The clock restarts only when the trend differs from the last one. Two rises in a row therefore
// blink once, and the arrow stays lit through the second.
void TrendIndicator::SetTrend(std::int32_t trend) {
    if (trend != trend_) {
        blinkClock_.Restart();
    }
    trend_ = trend;
}

void TrendIndicator::Draw(ClipRect clip) {
    if (!IsVisible()) {
        return;
    }
    // A new trend blinks on odd tenths of a second at first, then stays lit.
    const double seconds = blinkClock_.Seconds();
    // At 0.35 seconds the tenths are 3 and the arrow is lit; at 0.42 they are 4 and it is dark.
    // From 2.5 seconds on it is lit regardless.
    const bool lit = seconds >= kBlinkSeconds || static_cast<std::int64_t>(seconds * 10.0) % 2 == 1;
    // A steady trend matches neither arrow, so both stay hidden.
    upArrow_->SetVisible(trend_ == kRising && lit);
    downArrow_->SetVisible(trend_ == kFalling && lit);
    WidgetContainer::Draw(clip);
}

MarketQuotePanel::MarketQuotePanel(std::string_view name, std::uint32_t colour, std::int32_t resource)
    : colour_(colour),
      captionBar_(std::make_unique<EighthHouseButton>(kCaptionFrame)),
      priceTrend_(std::make_unique<TrendIndicator>()),
      tonsTrend_(std::make_unique<TrendIndicator>()) {
    captionBar_->SetCaption(name, kEhWhite);
    captionBar_->SetSize(kFirstPanelWidth, kCaptionHeight);
    AddChild(captionBar_.get());
    {
        const SkinTexture skin(kMarketTexture);
        // The icons are stacked 24 apart in the texture: resource 0 starts at row 93, resource 2
        // at 141.
        icon_ = MakePicture(skin.Handle(), 0, 93 + 24 * resource, 48, 24, kEhWhite);
    }
    icon_->SetOffset(4, 4);
    AddChild(icon_.get());
    std::int32_t labelHeight = 0;
    for (std::int32_t i = 0; i < kColumns; ++i) {
        auto& label = labels_[static_cast<std::size_t>(i)];
        auto& value = values_[static_cast<std::size_t>(i)];
        label = MakeLabel(UiText(kFirstColumnLabel + i), 0, kColumnTop, kEhPale);
        labelHeight = label->GetLineHeight();
        label->SetSize(kColumnWidths[i], labelHeight);
        // The first column holds the resource's name for good; the others show a question mark
        // until they are given a value.
        value = MakeLabel(i == 0 ? name : "?", 0, kColumnTop + labelHeight + kColumnGap, kEhPale);
        value->SetLayoutMode(kLayoutOneLineCut);
        value->SetSize(kColumnWidths[i], value->GetLineHeight());
        if (i == 0) {
            value->SetColour(colour);
        }
        AddChild(label.get());
        AddChild(value.get());
    }
    AddChild(priceTrend_.get());
    AddChild(tonsTrend_.get());
    // Room for the caption, a row of labels and a row of values. With labels 12 high the panel is
    // 34 + 2 * 17 + 8 = 76 high, the values start at 51 and the line lies at 49, just above them.
    panelHeight_ = kColumnTop + 2 * (labelHeight + kColumnGap) + 8;
    lineY_ = labelHeight + kColumnGap + kColumnTop - 2;
    // Must come last: SetSize reads panelHeight_ and moves the labels, values and arrows made
    // above.
    SetSize(kFirstPanelWidth, panelHeight_);
}

MarketQuotePanel::~MarketQuotePanel() = default;

// Only the width can be chosen; the height passed in is ignored in favour of the one the
// constructor worked out.
void MarketQuotePanel::SetSize(std::int32_t width, std::int32_t) {
    WidgetContainer::SetSize(width, panelHeight_);
    captionBar_->SetSize(width, kCaptionHeight);
    std::int32_t labelsWidth = 0;
    for (const std::int32_t columnWidth : kColumnWidths) {
        labelsWidth += columnWidth;
    }
    // At a width of 520 there are 80 to spare, 10 for each of eight columns, so the first ones
    // start at 0, 70, 140 and 210. A panel narrower than 440 makes this negative and pulls the
    // columns together.
    const std::int32_t spare = width - labelsWidth;
    std::int32_t x = 0;
    for (std::int32_t i = 0; i < kColumns; ++i) {
        AnsiText& label = *labels_[static_cast<std::size_t>(i)];
        AnsiText& value = *values_[static_cast<std::size_t>(i)];
        label.SetOffset(x, label.GetOffsetY());
        value.SetOffset(x, value.GetOffsetY());
        TrendIndicator* trend = i == kPriceChangeColumn
                                    ? priceTrend_.get()
                                    : (i == kTonsChangeColumn ? tonsTrend_.get() : nullptr);
        if (trend != nullptr) {
            // The arrow sits in the space left of its column, ending 2 before the text.
            trend->SetOffset(x - kArrowWidth - 2, value.GetOffsetY());
        }
        x += label.GetWidth() + spare / kColumns;
    }
}

// The first quote has nothing to compare with and counts as no change. After that a price going
// from 10.00 to 9.50 shows "- 0.50" in orange with a falling arrow. The differences must be taken
// before the last values are overwritten.
void MarketQuotePanel::SetValues(float value1, float price, float value4, float value5, float tons,
                                 std::int64_t quoteTime) {
    const float priceChange = firstQuote_ ? 0.0f : price - lastPrice_;
    const float tonsChange = firstQuote_ ? 0.0f : tons - lastTons_;
    lastPrice_ = price;
    lastTons_ = tons;
    quoteTime_ = quoteTime;
    firstQuote_ = false;
    const struct {
        std::int32_t column;
        float value;
    } plain[] = {{1, value1}, {2, price}, {4, value4}, {5, value5}};
    for (const auto& [column, value] : plain) {
        AnsiText& text = *values_[static_cast<std::size_t>(column)];
        SetValueText(text, Printed("%.2f", value));
        text.SetColour(kEhCyan);
    }
    SetValueText(*values_[kTonsChangeColumn], Printed("%.2f tons", tons));
    const struct {
        std::int32_t column;
        float change;
        TrendIndicator* trend;
    } changes[] = {{kPriceChangeColumn, priceChange, priceTrend_.get()},
                   {kTonsChangeColumn, tonsChange, tonsTrend_.get()}};
    for (const auto& [column, change, trend] : changes) {
        AnsiText& text = *values_[static_cast<std::size_t>(column)];
        // Only the price column prints its change. The tons column keeps the amount set above and
        // shows its change by colour and arrow alone.
        if (column == kPriceChangeColumn) {
            SetValueText(text, ChangeText(change));
        }
        text.SetColour(ChangeColour(change));
        trend->SetTrend(ChangeTrend(change));
    }
}

void MarketQuotePanel::Draw(ClipRect clip) {
    if (!IsVisible()) {
        return;
    }
    // The age is set before the children draw, so a frame shows its own age.
    AnsiText& age = *values_[kAgeColumn];
    // A quote time of 0 means there is no time to count from.
    if (quoteTime_ == 0) {
        SetValueText(age, "-");
    } else {
        // Minutes are not carried into hours: 125 seconds give "02:05" and 3700 give "61:40".
        const std::int64_t seconds = MarketNow() - quoteTime_;
        char text[48];
        std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>(seconds / 60),
                      static_cast<long long>(seconds % 60));
        SetValueText(age, text);
    }
    WidgetContainer::Draw(clip);
    // The line is drawn after the children and in screen coordinates, since it is not a widget of
    // its own.
    const std::int32_t y = GetAbsoluteY() + lineY_;
    DrawPlainBar(clip, GetAbsoluteX(), y, GetAbsoluteX() + GetWidth() - 2, y + 1, kEhCyan);
}

PurchaseAmountSelector::PurchaseAmountSelector(std::string_view name, std::uint32_t colour)
    : arrows_(kTonsPerSecond), fillColour_(colour), name_(name), amountText_(MakeLabel("", 0, 1, kEhCyan)) {
    {
        const SkinTexture plate(kMarketTexture);
        background_ = MakePicture(plate.Handle(), 0, 6, kWidth, kHeight, kEhWhite);
    }
    {
        const SkinTexture skin(kEighthHouseTexture);
        increaseControl_ = MakePicture(skin.Handle(), 219, 15, 18, 15, kEhDarkBlue);
        decreaseControl_ = MakePicture(skin.Handle(), 219, 0, 18, 15, kEhDarkBlue);
    }
    increaseControl_->SetHorizontalAnchor(kAnchorFar);
    increaseControl_->SetOffset(3, 1);
    decreaseControl_->SetOffset(3, 1);
    amountText_->SetHorizontalAnchor(kAnchorCentre);
    AddChild(background_.get());
    AddChild(increaseControl_.get());
    AddChild(decreaseControl_.get());
    AddChild(amountText_.get());
    SetSize(kWidth, kHeight);
    UpdateText();
}

PurchaseAmountSelector::~PurchaseAmountSelector() = default;

// The size is fixed to that of the plate, whatever is asked for.
void PurchaseAmountSelector::SetSize(std::int32_t, std::int32_t) {
    WidgetContainer::SetSize(kWidth, kHeight);
    background_->SetSize(kWidth, kHeight);
}

void PurchaseAmountSelector::UpdateText() {
    std::string text = UiText(kAmountText);
    // The amount can be fractional and is rounded up for display, so 3.2 reads as 4. As the
    // maximum is whole, an amount within it never reads as more than the maximum.
    core::ReplaceStarFloat(text, std::ceil(amount_), 0);
    SetFitted(*amountText_, text, kEhCyan);
}

void PurchaseAmountSelector::SetMaximum(float x) {
    // Negative tons on offer mean none can be bought.
    maximum_ = std::fmax(std::floor(x), 0.0f);
    if (amount_ > maximum_) {
        amount_ = maximum_;
        UpdateText();
    }
}

void PurchaseAmountSelector::Reset() {
    amount_ = 0.0f;
    // The arrows are let go as well, as they are when the button is released or the pointer
    // leaves.
    arrows_.Release();
    UpdateText();
}

// Passes on the child under the pointer, and the base class still gets the event. The amount is
// not touched here; that happens in Draw.
bool PurchaseAmountSelector::OnMouseOver(MouseEvent event) {
    arrows_.Over(ChildAt(event.x, event.y), *increaseControl_, *decreaseControl_);
    return WidgetContainer::OnMouseOver(event);
}

bool PurchaseAmountSelector::OnMouseLeave(MouseEvent event) {
    arrows_.Release();
    return WidgetContainer::OnMouseLeave(event);
}

bool PurchaseAmountSelector::OnLeftButtonDown(MouseEvent event) {
    arrows_.Press(ChildAt(event.x, event.y), *increaseControl_, *decreaseControl_);
    return WidgetContainer::OnLeftButtonDown(event);
}

bool PurchaseAmountSelector::OnLeftButtonUp(MouseEvent event) {
    arrows_.Release();
    return WidgetContainer::OnLeftButtonUp(event);
}

void PurchaseAmountSelector::Draw(ClipRect clip) {
    if (!IsVisible()) {
        return;
    }
    WidgetContainer::Draw(clip);
    const std::int32_t x = GetAbsoluteX();
    const std::int32_t y = GetAbsoluteY();
    DrawPlainBar(clip, x + 4, y + 17, x + 173, y + 29, 0xFF000000u);
    // Zero is tested on both values, which also keeps the division below from dividing by zero.
    if (amount_ != 0.0f && maximum_ != 0.0f) {
        // The black bar runs from 4 to 173. An amount of 10 out of 40 fills 42 + 1 of it, up to
        // 47, and the full amount reaches 173 exactly. The added 1 keeps a tiny amount visible.
        const std::int32_t filled = x + 4 + static_cast<std::int32_t>(168.0f * amount_ / maximum_) + 1;
        DrawPlainBar(clip, x + 4, y + 17, filled, y + 29, fillColour_);
    }
    // Stepped after drawing, so a changed amount is seen in the next frame. The text is rebuilt
    // only when Step reports true.
    if (arrows_.Step(amount_, maximum_, *increaseControl_, *decreaseControl_)) {
        UpdateText();
    }
}

}  // namespace client
