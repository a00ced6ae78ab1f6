/*
 * Builds and runs a pop-up that adds up reported purchases. AddAmount sends each report either to
 * one of four resource rows or to one of two payment totals, rewrites the matching texts and
 * restarts the idle fade. SetShown places and reveals the window, Step advances the fade on each
 * tick and hides the window when it ends, and Reset clears the figures without touching
 * visibility. The widgets belong to the window's unique_ptr members, while the container is given
 * raw pointers to them.
 */
#include "client/eighthhouse/TransactionSummaryWindow.h"

#include <cstdio>
#include <string>

#include "client/eighthhouse/MarketRecords.h"
#include "client/orders/PieManager.h"
#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/Image.h"
#include "client/ui/SkinTexture.h"
#include "client/ui/UiTexts.h"
#include "client/windows/common/EighthHouseButton.h"
#include "client/windows/common/EighthHousePageParts.h"
#include "client/windows/common/EighthHouseSkin.h"

namespace client {
namespace {

constexpr std::int32_t kBoughtText = 1936;
constexpr std::int32_t kPaidText = 1935;
constexpr std::int32_t kCloseText = 6;
constexpr std::int32_t kFont = 2;
constexpr std::int32_t kRowPitch = 32;
constexpr std::int32_t kEdge = 4;
// 300 less 4 on each side gives 292.
constexpr std::int32_t kHeaderWidth = TransactionSummaryWindow::kWidth - 2 * kEdge;
constexpr std::int32_t kHeaderHeight = 24;

// The text has no content or size yet; Fit supplies both.
std::unique_ptr<AnsiText> SummaryText(std::int32_t x, std::int32_t y, std::uint32_t colour) {
    auto text = std::make_unique<AnsiText>();
    text->SetFont(kFont);
    text->SetOffset(x, y);
    text->SetColour(colour);
    return text;
}

// A text fitted to its content on the summary's font.
void Fit(AnsiText& text, std::string_view value) {
    // The text must be set first, since the width measured on the next line depends on it.
    text.SetText(value);
    text.SetSize(text.GetTextWidth(), text.GetLineHeight());
}

// The format must hold exactly one floating-point conversion. The longest float has 39 digits
// before the point, so the formats used below fit in 64 characters.
std::string Printed(const char* format, float value) {
    char text[64];
    std::snprintf(text, sizeof text, format, static_cast<double>(value));
    return text;
}

}  // namespace

SummaryHeaderBar::SummaryHeaderBar(std::string_view text)
    : plate_(std::make_unique<EighthHouseButton>(kEhCyan)) {
    plate_->SetCaption(text, kEhPale);
    AddChild(plate_.get());
    // A starting size only; the plate must already exist because SetSize resizes it too. The
    // summary window later widens its bars to 292.
    SetSize(200, kHeaderHeight);
}

SummaryHeaderBar::~SummaryHeaderBar() = default;

void SummaryHeaderBar::SetSize(std::int32_t width, std::int32_t height) {
    WidgetContainer::SetSize(width, height);
    plate_->SetSize(width, height);
}

void SummaryHeaderBar::SetOpacity(float opacity) {
    plate_->SetOpacity(opacity);
}

TransactionSummaryWindow::TransactionSummaryWindow()
    : frame_(std::make_unique<EighthHouseButton>(kEhWhite)),
      topHeader_(std::make_unique<SummaryHeaderBar>(UiText(kBoughtText))),
      bottomHeader_(std::make_unique<SummaryHeaderBar>(UiText(kPaidText))),
      total5Text_(SummaryText(60, 186, PieManager::ResourceColour(kPaymentSecond))),
      total4Text_(SummaryText(210, 186, PieManager::ResourceColour(kPaymentFirst))),
      closeButton_(std::make_unique<Button>()) {
    frame_->SetCaption("", kEhWhite);
    AddChild(frame_.get());
    topHeader_->SetOffset(kEdge, kEdge);
    topHeader_->SetSize(kHeaderWidth, kHeaderHeight);
    AddChild(topHeader_.get());
    {
        const SkinTexture skin(kMarketTexture);
        for (std::int32_t i = 0; i < kRows; ++i) {
            Row& row = rows_[static_cast<std::size_t>(i)];
            // Rows start at 30, 62, 94 and 126. The first clears the top header, which ends at 28,
            // and the last icon ends at 150, above the lower header at 158.
            const std::int32_t y = 30 + kRowPitch * i;
            // The icons are stacked 24 apart in the texture: 93, 117, 141 and 165 for the rows,
            // then 189 and 213 for the two payments below.
            row.icon = MakePicture(skin.Handle(), 0, 93 + 24 * i, 48, 24, kEhWhite);
            row.icon->SetOffset(kEdge, y);
            row.tonsText = SummaryText(60, y + 2, kEhPale);
            row.priceText = SummaryText(140, y + 2, kEhPale);
            row.costText = SummaryText(6, y + 2, PieManager::ResourceColour(kPaymentSecond));
            // Anchored to the far side, so the offset of 6 is an inset from that edge and not a
            // column position like 60 and 140.
            row.costText->SetHorizontalAnchor(kAnchorFar);
            // The casts give the braced list a single element type; mixed Image and AnsiText
            // pointers would not compile.
            for (Widget* part :
                 {static_cast<Widget*>(row.icon.get()), static_cast<Widget*>(row.tonsText.get()),
                  static_cast<Widget*>(row.priceText.get()), static_cast<Widget*>(row.costText.get())}) {
                AddChild(part);
            }
        }
        icon5_ = MakePicture(skin.Handle(), 0, 213, 48, 24, kEhWhite);
        icon4_ = MakePicture(skin.Handle(), 0, 189, 48, 24, kEhWhite);
    }
    bottomHeader_->SetOffset(kEdge, 158);
    bottomHeader_->SetSize(kHeaderWidth, kHeaderHeight);
    AddChild(bottomHeader_.get());
    icon5_->SetOffset(kEdge, 184);
    icon4_->SetOffset(150, 184);
    for (Widget* part : {static_cast<Widget*>(icon5_.get()), static_cast<Widget*>(total5Text_.get()),
                         static_cast<Widget*>(icon4_.get()), static_cast<Widget*>(total4Text_.get())}) {
        AddChild(part);
    }
    {
        const SkinTexture skin(kOnlineStatusTexture);
        closeButton_->SetNormalImage(MakePicture(skin.Handle(), 127, 99, 128, 25, kEhCyan));
        closeButton_->SetPressedImage(MakePicture(skin.Handle(), 127, 70, 128, 25, kEhCyan));
        // Hover reuses the normal picture's area and differs only in its tint.
        closeButton_->SetHoverImage(MakePicture(skin.Handle(), 127, 99, 128, 25, kEhWhite));
    }
    closeButton_->SetSize(128, 25);
    closeButton_->SetHorizontalAnchor(kAnchorCentre);
    closeButton_->SetOffset(0, 216);
    closeButton_->SetCaption(UiText(kCloseText));
    closeButton_->SetCaptionPlacement(0, 0, kAnchorCentre, kAnchorCentre);
    closeButton_->SetCaptionColour(kEhWhite);
    closeButton_->SetPressedCaptionColour(kEhWhite);
    closeButton_->SetHoverCaptionColour(kEhWhite);
    closeButton_->AddListener(this);
    AddChild(closeButton_.get());
    // Has to follow the creation of frame_, which SetSize resizes along with the window.
    SetSize(kWidth, kHeight);
    SetVisible(false);
}

TransactionSummaryWindow::~TransactionSummaryWindow() = default;

void TransactionSummaryWindow::SetSize(std::int32_t width, std::int32_t height) {
    WidgetContainer::SetSize(width, height);
    frame_->SetSize(width, height);
}

void TransactionSummaryWindow::SetOpacity(float opacity) {
    // Kept so that Opacity() can report the value last passed on to the children.
    opacity_ = opacity;
    for (Widget* child : GetChildren()) {
        child->SetOpacity(opacity);
    }
}

void TransactionSummaryWindow::SetRowTexts(Row& row, std::string_view tons, std::string_view price,
                                           std::string_view cost) {
    Fit(*row.tonsText, tons);
    Fit(*row.priceText, price);
    Fit(*row.costText, cost);
}

void TransactionSummaryWindow::Reset() {
    // The sums are cleared together with the texts; otherwise the next report would add to the old
    // figures.
    paidTotals_ = {};
    for (Row& row : rows_) {
        row.tons = 0.0f;
        row.cost = 0.0f;
        row.priceSum = 0.0f;
        row.count = 0;
        SetRowTexts(row, "-", "-", "-");
    }
    Fit(*total4Text_, "-");
    Fit(*total5Text_, "-");
}

// For a payment, tons is the amount paid and price is ignored. A resource that is neither a
// payment nor a row changes no figure, yet still restarts the fade.
void TransactionSummaryWindow::AddAmount(std::int32_t resource, std::int32_t, float tons, float price) {
    if (resource == kPaymentFirst || resource == kPaymentSecond) {
        float& total = paidTotals_[resource == kPaymentFirst ? 0 : 1];
        total += tons;
        Fit(resource == kPaymentFirst ? *total4Text_ : *total5Text_, Printed("%.2f t", total));
    } else if (resource >= 0 && resource < kRows) {
        Row& row = rows_[static_cast<std::size_t>(resource)];
        row.tons += tons;
        row.priceSum += price;
        row.count += 1;
        // Cost is summed per report, not derived from the mean price. Reports of 10 t at 2 and 30
        // t at 4 show 40.00 t, (3.00/ton) and a cost of 20 + 120 = 140.00 t.
        row.cost += tons * price;
        // The plain mean of the reported prices, as the server's reports are counted.
        SetRowTexts(row, Printed("%.2f t", row.tons),
                    Printed("(%.2f/ton)", row.priceSum / static_cast<float>(row.count)),
                    Printed("%.2f t", row.cost));
    }
    fade_.Restart();
}

void TransactionSummaryWindow::SetShown(bool show) {
    // Placement happens only on the change from hidden to shown, so a window that has been moved
    // stays put when shown again while visible. On a 1024 by 768 screen it opens at 362, 244.
    if (show && !IsVisible()) {
        if (ComponentManager* manager = GetComponentManager()) {
            SetOffset(manager->GetWidth() / 2 - kWidth / 2, manager->GetHeight() / 2 - 140);
            if (manager->HasChild(this)) {
                manager->BringToFront(this);
            }
        }
        fade_.Restart();
        // A finished fade may have left the children transparent, so full opacity is restored
        // before the window appears.
        SetOpacity(1.0f);
    }
    SetVisible(show);
}

void TransactionSummaryWindow::Step() {
    // The visibility test comes first, so the fade does not advance while the window is hidden. A
    // false result from the fade means it has run out.
    if (IsVisible() && !fade_.Step(*this, IsPointerInside())) {
        SetShown(false);
    }
}

void TransactionSummaryWindow::OnButtonClicked(Button* button) {
    if (button == closeButton_.get()) {
        SetShown(false);
    }
}

}  // namespace client
