#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "client/ui/IdleFade.h"
#include "client/ui/UiListeners.h"
#include "client/ui/WidgetContainer.h"

namespace client {

class AnsiText;
class Button;
class EighthHouseButton;
class Image;

// A caption plate across the summary window.
class SummaryHeaderBar : public WidgetContainer {
public:
    explicit SummaryHeaderBar(std::string_view text);
    ~SummaryHeaderBar() override;
    void SetSize(std::int32_t width, std::int32_t height) override;
    void SetOpacity(float opacity) override;
    const EighthHouseButton& GetPlate() const { return *plate_; }

private:
    std::unique_ptr<EighthHouseButton> plate_;
};

// What the market reported bought since the Eighth House opened: per
// resource the tons, the mean reported price and the cost, and the two
// payments. A top-level window, centred when shown; it fades out ten quiet
// seconds after the last report, show or hover.
class TransactionSummaryWindow : public WidgetContainer, public ButtonListener {
public:
    static constexpr std::int32_t kWidth = 300;
    static constexpr std::int32_t kHeight = 245;
    static constexpr std::int32_t kRows = 4;

    TransactionSummaryWindow();
    ~TransactionSummaryWindow() override;

    void SetSize(std::int32_t width, std::int32_t height) override;
    void SetOpacity(float opacity) override;
    void OnButtonClicked(Button* button) override;

    virtual void SetShown(bool show);
    // Once a tick: the fade while shown.
    void Step();
    void Reset();
    void AddAmount(std::int32_t resource, std::int32_t unused, float tons, float price);

    float Opacity() const { return opacity_; }
    const AnsiText& GetTonsText(std::int32_t row) const {
        return *rows_[static_cast<std::size_t>(row)].tonsText;
    }
    const AnsiText& GetPriceText(std::int32_t row) const {
        return *rows_[static_cast<std::size_t>(row)].priceText;
    }
    const AnsiText& GetCostText(std::int32_t row) const {
        return *rows_[static_cast<std::size_t>(row)].costText;
    }
    const AnsiText& GetTotal4Text() const { return *total4Text_; }
    const AnsiText& GetTotal5Text() const { return *total5Text_; }
    Button& GetCloseButton() const { return *closeButton_; }

private:
    struct Row {
        float tons = 0.0f;
        float cost = 0.0f;
        float priceSum = 0.0f;
        std::int32_t count = 0;
        std::unique_ptr<Image> icon;
        std::unique_ptr<AnsiText> tonsText;
        std::unique_ptr<AnsiText> priceText;
        std::unique_ptr<AnsiText> costText;
    };

    void SetRowTexts(Row& row, std::string_view tons, std::string_view price, std::string_view cost);

    float opacity_ = 1.0f;
    std::unique_ptr<EighthHouseButton> frame_;
    std::unique_ptr<SummaryHeaderBar> topHeader_;
    std::unique_ptr<SummaryHeaderBar> bottomHeader_;
    // Gone after ten quiet seconds and one of fading.
    IdleFade fade_{10.0};
    std::array<float, 2> paidTotals_{};  // resource 4, resource 5
    std::array<Row, kRows> rows_;
    std::unique_ptr<Image> icon5_;
    std::unique_ptr<AnsiText> total5Text_;
    std::unique_ptr<Image> icon4_;
    std::unique_ptr<AnsiText> total4Text_;
    std::unique_ptr<Button> closeButton_;
};

}  // namespace client
