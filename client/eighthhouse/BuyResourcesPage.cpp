/*
 * Turns market quotes and the tons chosen in four selectors into one purchase order, and passes
 * purchase reports on to a separate summary window. OnPrices keeps the latest quote of a resource,
 * refreshes its panel and limits its selector. Update then prices the chosen amounts from the
 * stored quotes and shows or hides the buy line, and a click on that line packs the amounts into
 * an order. Pricing and packing both round up to whole tons, so they must keep the same rule. The
 * widgets belong to the page through unique pointers; the widget tree gets raw ones.
 */
#include "client/eighthhouse/BuyResourcesPage.h"

#include <algorithm>
#include <cmath>

#include "client/eighthhouse/EighthHousePages.h"
#include "client/eighthhouse/EighthHouseResourceLine.h"
#include "client/eighthhouse/EighthHouseWindow.h"
#include "client/eighthhouse/MarketControls.h"
#include "client/eighthhouse/TransactionSummaryWindow.h"
#include "client/orders/PieManager.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/DisplayMeshViewHost.h"
#include "client/ui/HelpManager.h"
#include "client/ui/Image.h"
#include "client/ui/MeshView.h"
#include "client/ui/SkinTexture.h"
#include "client/ui/UiTexts.h"
#include "client/windows/common/EighthHouseButton.h"
#include "client/windows/common/EighthHouseSkin.h"
#include "platform/gfx/Math.h"

namespace client {
namespace {

constexpr std::int32_t kBuyText = 400;
constexpr std::int32_t kBuyLineKind = 3;
constexpr std::int32_t kColumnX = 11;
constexpr std::int32_t kModelSize = 178;
constexpr std::int32_t kModelHeight = 170;
constexpr std::int32_t kModelPose = 1;
constexpr std::int32_t kSeparatorHeight = 4;
constexpr std::int32_t kRightEdge = 6;
constexpr float kFullTurn = 6.2831855f;
// Factor between the two prices given to the buy line: a cost of 26 is also offered as 208. The
// catalogue applies the same factor in AddEntry.
constexpr float kFirstPaysEightfold = 8.0f;
constexpr std::uint32_t kCaptionColour = kEhCyan;
constexpr const char* kItemsCaption = "Available Items";

// A started ton counts as a full one: 12.3 becomes 13, while 12.0 stays 12.
std::uint32_t WholeTons(const PurchaseAmountSelector& selector) {
    return static_cast<std::uint32_t>(std::ceil(selector.Amount()));
}

}  // namespace

BuyResourcesPage::BuyResourcesPage(EighthHouseWindow& owner, std::int32_t pageHeight, std::string_view title,
                                   std::string_view caption)
    : EighthHousePage(owner, pageHeight, title, caption, kPageBuyResources),
      itemsCaption_(std::make_unique<EighthHouseButton>(kEhWhite)),
      meshHost_(std::make_unique<DisplayMeshViewHost>()),
      meshView_(std::make_unique<MeshView>(meshHost_.get())),
      summaryWindow_(std::make_unique<TransactionSummaryWindow>()),
      buyLine_(
          std::make_unique<EighthHouseResourceLine>(kBuyLineKind, this, UiText(kBuyText), 0.0f, 0.0f, 0, 0)) {
    rotationClock_.Restart();
    itemsCaption_->SetCaption(kItemsCaption, kCaptionColour);
    itemsCaption_->SetHorizontalAnchor(kAnchorFar);
    itemsCaption_->SetOffset(kRightEdge, 24);
    AddChild(itemsCaption_.get());
    meshView_->SetOffset(kColumnX, ContentTop());
    meshView_->SetSize(kModelSize, kModelHeight);
    meshView_->SetMesh(kMesh);
    meshView_->SetPose(kModelPose);
    AddChild(meshView_.get());
    // The left column starts 16 units above the bottom of the model's box, so the separator and
    // the first selector overlap its lower edge.
    std::int32_t yLeft = ContentTop() + kModelHeight - 16;
    {
        const SkinTexture skin(kMarketTexture);
        topSeparator_ = MakePicture(skin.Handle(), 0, 0, kModelSize, kSeparatorHeight, kEhWhite);
        bottomSeparator_ = MakePicture(skin.Handle(), 0, 38, kModelSize, kSeparatorHeight, kEhWhite);
    }
    topSeparator_->SetOffset(kColumnX, yLeft);
    AddChild(topSeparator_.get());
    yLeft += kSeparatorHeight;
    std::int32_t yRight = ContentTop();
    // The columns grow independently: each panel or selector is placed at its running offset,
    // which then moves on by that widget's own height. A change in either height shifts everything
    // below it.
    for (std::int32_t i = 0; i < kResources; ++i) {
        const std::string name = PieResourceName(i);
        const std::uint32_t colour = PieManager::ResourceColour(i);
        auto& panel = quotePanels_[static_cast<std::size_t>(i)];
        panel = std::make_unique<MarketQuotePanel>(name, colour, i);
        panel->SetHorizontalAnchor(kAnchorFar);
        panel->SetOffset(kRightEdge, yRight);
        yRight += panel->GetHeight();
        AddChild(panel.get());
        auto& selector = amountSelectors_[static_cast<std::size_t>(i)];
        selector = std::make_unique<PurchaseAmountSelector>(name, colour);
        selector->SetOffset(kColumnX, yLeft);
        yLeft += selector->GetHeight();
        AddChild(selector.get());
    }
    bottomSeparator_->SetOffset(kColumnX, yLeft);
    AddChild(bottomSeparator_.get());
    buyLine_->SetOffset(kColumnX, yLeft + 8);
    buyLine_->SetSize(kModelSize, buyLine_->GetHeight());
    buyLine_->SetBuyTip(UiText(kBuyText));
    // Hidden until Update finds a chosen amount.
    buyLine_->SetVisible(false);
    AddChild(buyLine_.get());
    // The summary window is a child of the component manager, not of the page, so hiding the page
    // does not hide it; OnWindowClosed has to.
    if (ComponentManager* manager = GetComponentManager()) {
        manager->AddChild(summaryWindow_.get());
    }
    summaryWindow_->Reset();
    // Comes last because SetSize dereferences the caption and every quote panel.
    SetSize(kPageWidth, pageHeight);
}

BuyResourcesPage::~BuyResourcesPage() = default;

// The width argument is ignored. The caption and panels get what the left column leaves: a page
// 600 wide gives them 396.
void BuyResourcesPage::SetSize(std::int32_t, std::int32_t height) {
    // The page always takes the whole page area; before the window has its
    // width it keeps the narrow width of a page.
    const std::int32_t width = std::max(GetOwner().PageAreaWidth(), kPageWidth);
    EighthHousePage::SetSize(width, height);
    itemsCaption_->SetSize(width - kLeftColumn, CaptionBarHeight());
    for (const auto& panel : quotePanels_) {
        panel->SetSize(width - kLeftColumn, panel->GetHeight());
    }
}

// Compares with the same maximum that SetSize uses, so the layout runs again only when the
// window's page area has really changed. The 0 passed on is the ignored width.
void BuyResourcesPage::FitToPageArea() {
    if (GetWidth() != std::max(GetOwner().PageAreaWidth(), kPageWidth)) {
        SetSize(0, GetHeight());
    }
}

void BuyResourcesPage::Update() {
    FitToPageArea();
    float tons = 0.0f;
    float cost = 0.0f;
    for (std::int32_t i = 0; i < kResources; ++i) {
        // Rounded as in WholeTons, so the line shows the cost of what PackedAmounts would order:
        // 12.3 tons at a price of 2 cost 26.
        const float whole = std::ceil(Selector(i).Amount());
        tons += whole;
        cost += whole * quotes_[static_cast<std::size_t>(i)].values.price;
    }
    // An exact comparison works because the sum is made of whole numbers. With nothing chosen the
    // hidden line simply keeps its last prices.
    if (tons == 0.0f) {
        buyLine_->SetVisible(false);
    } else {
        buyLine_->SetVisible(true);
        buyLine_->SetPrices(cost, cost * kFirstPaysEightfold);
    }
    // Checked after the prices are set, since cover depends on them; being able to pay in either
    // way is enough.
    buyLine_->SetBuyButtonVisible(buyLine_->CoversFirst() || buyLine_->CoversSecond());
}

// Each value holds two amounts, the lower-numbered resource in the low ten bits. With 13 tons of
// resource 0 and 5 of resource 1 the first value is (5 << 10) | 13 = 5133. Ten bits reach 1023,
// well above the 150 ton limit set in OnPrices; raising that limit past 1023 would make the fields
// overlap.
std::array<std::uint32_t, 2> BuyResourcesPage::PackedAmounts() const {
    return {(WholeTons(Selector(1)) << 10) | WholeTons(Selector(0)),
            (WholeTons(Selector(3)) << 10) | WholeTons(Selector(2))};
}

void BuyResourcesPage::OnButtonClicked(Button* button) {
    if (button != &buyLine_->GetBuyButton()) {
        return;
    }
    const std::array<std::uint32_t, 2> packed = PackedAmounts();
    // The packed values travel as the bits of floats. Two ten-bit fields need at most 20 bits,
    // which a float holds exactly, so the conversion loses no tons.
    GetOwner().OrderThroughGate(kOrderBuyResources, FloatBits(static_cast<float>(packed[0])),
                                FloatBits(static_cast<float>(packed[1])), FloatBits(0.0f));
}

bool BuyResourcesPage::OnPrices(std::int32_t resource, float value1, float price, float tons, float value4,
                                float value5, std::int32_t extra1, std::int32_t extra2) {
    // Checked here because the accessors below index their arrays without any check.
    if (resource < 0 || resource >= kResources) {
        return false;
    }
    MarketQuote& quote = quotes_[static_cast<std::size_t>(resource)];
    // Read before the record is replaced as a whole; the first quote counts as 1.
    const std::int32_t count = quote.valid ? quote.quoteCount + 1 : 1;
    quote = MarketQuote{
        true, count, MarketNow(), {resource, value1, price, tons, value4, value5, extra1, extra2}};
    // SetValues takes the tons after value4 and value5, unlike this method's own parameters.
    QuotePanel(resource).SetValues(value1, price, value4, value5, tons, quote.quoteTime);
    // The selector can offer no more than the market has, nor more than the cap: 90 tons give a
    // maximum of 90, 400 give 150.
    Selector(resource).SetMaximum(tons > kMostTons ? kMostTons : tons);
    return true;
}

void BuyResourcesPage::OnTransaction(std::int32_t resource, std::int32_t unused, float tons, float price) {
    if (!summaryWindow_->IsVisible()) {
        summaryWindow_->SetShown(true);
    }
    summaryWindow_->AddAmount(resource, unused, tons, price);
}

// The second amount comes first, here and in SetAmounts. The buy button follows at the next
// Update.
void BuyResourcesPage::OnAmountsChanged(float secondAmount, float firstAmount) {
    secondAmount_ = secondAmount;
    firstAmount_ = firstAmount;
    buyLine_->SetAmounts(secondAmount, firstAmount);
}

// Clears only the chosen amounts; the stored quotes and their panels stay.
void BuyResourcesPage::Reset() {
    for (const auto& selector : amountSelectors_) {
        selector->Reset();
    }
}

void BuyResourcesPage::OnWindowClosed() {
    summaryWindow_->SetShown(false);
    summaryWindow_->Reset();
}

void BuyResourcesPage::Draw(ClipRect clip) {
    if (!IsVisible()) {
        return;
    }
    WidgetContainer::Draw(clip);
    const auto t = static_cast<float>(rotationClock_.Seconds());
    // The angle equals the elapsed seconds, so after a full turn the model is back at its starting
    // orientation and the clock can restart without a visible jump.
    if (t > kFullTurn) {
        rotationClock_.Restart();
    }
    // Sine and cosine of one angle give an axis of unit length that itself moves round as the
    // model turns. At a quarter turn it is (1, 0, 0).
    const platform::D3DXVECTOR3 axis{std::sin(t), std::cos(t), 0.0f};
    platform::D3DXQUATERNION orientation;
    platform::D3DXQuaternionRotationAxis(&orientation, &axis, t);
    // Set after the children are drawn, so it shows from the next frame on.
    meshView_->SetOrientation(orientation);
}

bool BuyResourcesPage::OnLeftButtonDown(MouseEvent event) {
    // The press reaches the child under the pointer but is never the page's to keep.
    WidgetContainer::OnLeftButtonDown(event);
    return false;
}

}  // namespace client
