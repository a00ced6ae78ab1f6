#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "client/eighthhouse/EighthHousePage.h"
#include "client/eighthhouse/MarketRecords.h"
#include "core/Stopwatch.h"

namespace client {

class EighthHouseButton;
class EighthHouseResourceLine;
class Image;
class MarketQuotePanel;
class MeshView;
class MeshViewHost;
class PurchaseAmountSelector;
class TransactionSummaryWindow;

// The last quote of one resource, with when it came and how many came.
struct MarketQuote {
    bool valid = false;
    std::int32_t quoteCount = 0;
    std::int64_t quoteTime = 0;
    MarketQuoteMsg values;
};

// The market: a quote panel per resource on the right, a turning model, an
// amount selector per resource and the buy line on the left. One order buys
// all four amounts; the server's purchase reports feed the summary window.
class BuyResourcesPage : public EighthHousePage {
public:
    static constexpr std::int32_t kResources = 4;
    static constexpr std::int32_t kLeftColumn = 204;
    static constexpr std::int32_t kMesh = 19;
    static constexpr float kMostTons = 150.0f;

    BuyResourcesPage(EighthHouseWindow& owner, std::int32_t pageHeight, std::string_view title,
                     std::string_view caption);
    ~BuyResourcesPage() override;

    void SetSize(std::int32_t width, std::int32_t height) override;
    void Draw(ClipRect clip) override;
    bool OnLeftButtonDown(MouseEvent event) override;
    void Update() override;
    void OnWindowClosed() override;
    void Reset() override;
    void OnAmountsChanged(float secondAmount, float firstAmount) override;
    void OnButtonClicked(Button* button) override;

    // False when the resource is not one the market sells.
    bool OnPrices(std::int32_t resource, float value1, float price, float tons, float value4, float value5,
                  std::int32_t extra1, std::int32_t extra2);
    void OnTransaction(std::int32_t resource, std::int32_t unused, float tons, float price);

    // The order's two packed values: whole tons of resources 1 and 0, 3 and 2.
    std::array<std::uint32_t, 2> PackedAmounts() const;

    const MarketQuote& Quote(std::int32_t resource) const {
        return quotes_[static_cast<std::size_t>(resource)];
    }
    MarketQuotePanel& QuotePanel(std::int32_t resource) const {
        return *quotePanels_[static_cast<std::size_t>(resource)];
    }
    PurchaseAmountSelector& Selector(std::int32_t resource) const {
        return *amountSelectors_[static_cast<std::size_t>(resource)];
    }
    EighthHouseResourceLine& GetBuyLine() const { return *buyLine_; }
    TransactionSummaryWindow& GetSummaryWindow() const { return *summaryWindow_; }
    const MeshView& GetMeshView() const { return *meshView_; }
    const EighthHouseButton& GetItemsCaption() const { return *itemsCaption_; }

private:
    void FitToPageArea();

    std::unique_ptr<EighthHouseButton> itemsCaption_;
    std::unique_ptr<MeshViewHost> meshHost_;
    std::unique_ptr<MeshView> meshView_;
    core::Stopwatch rotationClock_;
    std::unique_ptr<Image> topSeparator_;
    std::unique_ptr<Image> bottomSeparator_;
    std::unique_ptr<TransactionSummaryWindow> summaryWindow_;
    std::array<MarketQuote, kResources> quotes_{};
    std::array<std::unique_ptr<MarketQuotePanel>, kResources> quotePanels_;
    std::array<std::unique_ptr<PurchaseAmountSelector>, kResources> amountSelectors_;
    std::unique_ptr<EighthHouseResourceLine> buyLine_;
    float secondAmount_ = 0.0f;
    float firstAmount_ = 0.0f;
};

}  // namespace client
