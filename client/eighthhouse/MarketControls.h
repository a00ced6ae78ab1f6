#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "client/ui/WidgetContainer.h"
#include "client/windows/common/HeldArrows.h"
#include "core/Stopwatch.h"

namespace client {

class AnsiText;
class EighthHouseButton;
class Image;

// The market's clock: seconds of the wall clock, as quotes are stamped.
std::int64_t MarketNow();

// A pair of arrows beside a change column: up while rising, down while
// falling, none when steady; a new trend blinks for its first 2.5 seconds.
class TrendIndicator : public WidgetContainer {
public:
    enum Trend : std::int32_t { kRising = 0, kFalling = 1, kSteady = 2 };

    TrendIndicator();
    ~TrendIndicator() override;

    void SetSize(std::int32_t width, std::int32_t height) override;
    void Draw(ClipRect clip) override;
    void SetTrend(std::int32_t trend);

    std::int32_t GetTrend() const { return trend_; }
    const Image& GetUpArrow() const { return *upArrow_; }
    const Image& GetDownArrow() const { return *downArrow_; }

private:
    std::unique_ptr<Image> upArrow_;
    std::unique_ptr<Image> downArrow_;
    core::Stopwatch blinkClock_;
    std::int32_t trend_ = kSteady;
};

// The last quote of one resource in eight columns under its caption bar.
class MarketQuotePanel : public WidgetContainer {
public:
    static constexpr std::int32_t kColumns = 8;
    static constexpr std::int32_t kPriceChangeColumn = 3;
    static constexpr std::int32_t kTonsChangeColumn = 6;
    static constexpr std::int32_t kAgeColumn = 7;

    MarketQuotePanel(std::string_view name, std::uint32_t colour, std::int32_t resource);
    ~MarketQuotePanel() override;

    void SetSize(std::int32_t width, std::int32_t height) override;
    void Draw(ClipRect clip) override;
    void SetValues(float value1, float price, float value4, float value5, float tons, std::int64_t quoteTime);

    const AnsiText& GetLabel(std::int32_t column) const { return *labels_[static_cast<std::size_t>(column)]; }
    const AnsiText& GetValue(std::int32_t column) const { return *values_[static_cast<std::size_t>(column)]; }
    const TrendIndicator& GetPriceTrend() const { return *priceTrend_; }
    const TrendIndicator& GetTonsTrend() const { return *tonsTrend_; }
    std::int32_t LineY() const { return lineY_; }

private:
    std::int32_t panelHeight_ = 0;
    std::int32_t lineY_ = 0;
    std::uint32_t colour_ = 0;
    std::unique_ptr<EighthHouseButton> captionBar_;
    std::array<std::unique_ptr<AnsiText>, kColumns> labels_;
    std::array<std::unique_ptr<AnsiText>, kColumns> values_;
    std::unique_ptr<Image> icon_;
    std::unique_ptr<TrendIndicator> priceTrend_;
    std::unique_ptr<TrendIndicator> tonsTrend_;
    float lastPrice_ = 0.0f;
    float lastTons_ = 0.0f;
    bool firstQuote_ = true;
    std::int64_t quoteTime_ = 0;
};

// Press and hold an arrow to choose how many tons of one resource to buy.
class PurchaseAmountSelector : public WidgetContainer {
public:
    using enum HeldArrows::State;
    static constexpr std::int32_t kWidth = 178;
    static constexpr std::int32_t kHeight = 30;

    PurchaseAmountSelector(std::string_view name, std::uint32_t colour);
    ~PurchaseAmountSelector() override;

    void SetSize(std::int32_t width, std::int32_t height) override;
    void Draw(ClipRect clip) override;
    bool OnMouseOver(MouseEvent event) override;
    bool OnMouseLeave(MouseEvent event) override;
    bool OnLeftButtonDown(MouseEvent event) override;
    bool OnLeftButtonUp(MouseEvent event) override;

    // The whole tons of x, never below 0; a larger amount is cut to it.
    void SetMaximum(float x);
    void Reset();

    float Amount() const { return amount_; }
    float Maximum() const { return maximum_; }
    std::int32_t GetState() const { return arrows_.GetState(); }
    const std::string& Name() const { return name_; }
    const Image& GetIncreaseControl() const { return *increaseControl_; }
    const Image& GetDecreaseControl() const { return *decreaseControl_; }
    const AnsiText& GetAmountText() const { return *amountText_; }

private:
    void UpdateText();

    HeldArrows arrows_;
    float amount_ = 0.0f;
    float maximum_ = 0.0f;
    std::uint32_t fillColour_ = 0;
    std::string name_;
    std::unique_ptr<Image> background_;
    std::unique_ptr<Image> increaseControl_;
    std::unique_ptr<Image> decreaseControl_;
    std::unique_ptr<AnsiText> amountText_;
};

}  // namespace client
