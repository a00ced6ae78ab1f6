/*
 * Builds one offer line from skin pictures and labels and keeps its colours in step with its
 * state. Price changes and amount changes both end in SetAmounts, which compares the held amounts
 * with the prices and picks the text colours. The kind chosen at construction decides the
 * background tint, the badge and the button picture. Selection replaces the tint until it is
 * cleared.
 */
#include "client/eighthhouse/EighthHouseResourceLine.h"

#include <cstdio>

#include "client/orders/PieManager.h"
#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/Image.h"
#include "client/ui/SkinTexture.h"
#include "client/ui/UiTexts.h"
#include "client/windows/common/EighthHousePageParts.h"
#include "client/windows/common/EighthHouseSkin.h"

namespace client {
namespace {

constexpr std::int32_t kFirstResourceText = 391;
constexpr std::int32_t kSecondResourceText = 392;
constexpr std::int32_t kBuyTipText = 882;

// Gives one decimal, a "t" and the resource's name, so 12.5 becomes "12.5t" followed by the name.
// A text longer than 63 characters is cut by snprintf, not written past the buffer.
std::string PriceText(float price, std::int32_t resourceText) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1ft %s", static_cast<double>(price), UiText(resourceText).c_str());
    return text;
}

}  // namespace

// The widgets are created first, then attached as children, and the prices are set last because
// SetPrices writes into the labels. KindColour can be used in the body since kind_ is already
// initialised there.
EighthHouseResourceLine::EighthHouseResourceLine(std::int32_t kind, ButtonListener* listener,
                                                 std::string_view label, float firstPrice, float secondPrice,
                                                 std::int32_t classId, std::int32_t extra)
    : label_(MakeLabel(label, 4, 5, kEhPale)),
      buyButton_(std::make_unique<Button>()),
      firstPriceText_(MakeLabel("", 22, 21, kEhCyan)),
      secondPriceText_(MakeLabel("", 99, 21, kEhCyan)),
      firstPrice_(firstPrice),
      secondPrice_(secondPrice),
      classId_(classId),
      extra_(extra),
      kind_(kind) {
    const SkinTexture skin(kEighthHouseTexture);
    background_ = MakePicture(skin.Handle(), 0, 35, 178, 39, KindColour());
    badgeWide_ = MakePicture(skin.Handle(), 194, 98, 62, 18, kEhWhite);
    badgeWide_->SetOffset(25, 12);
    // Both badges are made for every kind and only their visibility differs: the wide one for kind
    // 0, the small one for kinds 1 and 4, neither for the rest.
    badgeWide_->SetVisible(kind == 0);
    badgeSmall_ = MakePicture(skin.Handle(), 194, 122, 23, 23, kEhWhite);
    badgeSmall_->SetOffset(32, 12);
    badgeSmall_->SetVisible(kind == 1 || kind == 4);
    // Kind 3 takes its button pictures from the column at x 235, other kinds from the one at 214.
    // The three states lie in that column at y 32 (hover), 53 (normal) and 74 (pressed).
    const std::int32_t s = kind == 3 ? 235 : 214;
    buyButton_->SetNormalImage(MakePicture(skin.Handle(), s, 53, 20, 20, kEhDim));
    buyButton_->SetPressedImage(MakePicture(skin.Handle(), s, 74, 20, 20, kEhWhite));
    buyButton_->SetHoverImage(MakePicture(skin.Handle(), s, 32, 20, 20, kEhWhite));
    buyButton_->SetSize(20, 20);
    buyButton_->SetHorizontalAnchor(kAnchorFar);
    buyButton_->SetVerticalAnchor(kAnchorNear);
    buyButton_->SetOffset(1, 2);
    buyButton_->SetToolTipText(UiText(kBuyTipText));
    if (listener != nullptr) {
        buyButton_->AddListener(listener);
    }
    AddChild(background_.get());
    AddChild(badgeWide_.get());
    AddChild(badgeSmall_.get());
    AddChild(label_.get());
    AddChild(firstPriceText_.get());
    AddChild(secondPriceText_.get());
    AddChild(buyButton_.get());
    SetPrices(firstPrice, secondPrice);
    // Calls the base version on purpose: this class's own SetSize would also set the background to
    // width 0.
    WidgetContainer::SetSize(0, 39);
}

EighthHouseResourceLine::~EighthHouseResourceLine() = default;

void EighthHouseResourceLine::SetSize(std::int32_t width, std::int32_t height) {
    WidgetContainer::SetSize(width, height);
    background_->SetSize(width, height);
}

// The prices are stored before SetAmounts runs, since it compares against them. The cyan given
// here is replaced at once by the colour SetAmounts chooses, so a new price is judged against the
// amounts already held.
void EighthHouseResourceLine::SetPrices(float first, float second) {
    firstPrice_ = first;
    secondPrice_ = second;
    SetFitted(*firstPriceText_, PriceText(first, kFirstResourceText), kEhCyan);
    SetFitted(*secondPriceText_, PriceText(second, kSecondResourceText), kEhCyan);
    SetAmounts(heldFirst_, heldSecond_);
}

// Keeps the amounts so that a later price change can be judged without new ones. With 10 held, a
// price of 10 gets its resource colour and a price of 10.5 the error colour.
void EighthHouseResourceLine::SetAmounts(float first, float second) {
    heldFirst_ = first;
    heldSecond_ = second;
    firstPriceText_->SetColour(CoversFirst() ? PieManager::ResourceColour(5) : kEhError);
    secondPriceText_->SetColour(CoversSecond() ? PieManager::ResourceColour(4) : kEhError);
}

void EighthHouseResourceLine::SetBuyButtonVisible(bool visible) {
    buyButton_->SetVisible(visible);
}

void EighthHouseResourceLine::SetBuyTip(std::string_view text) {
    buyButton_->SetToolTipText(text);
}

void EighthHouseResourceLine::SetDescription(std::string_view text) {
    description_ = text;
    // An empty description is stored, but the tip shown on the button stays as it was.
    if (!description_.empty()) {
        SetBuyTip(description_);
    }
}

void EighthHouseResourceLine::SetLabel(std::string_view text) {
    // Passes the label's present colour back in, so that only the text changes.
    SetFitted(*label_, text, label_->GetColour());
}

// Tints the background as 0xAARRGGBB with full alpha; kinds without a case of their own are white.
std::uint32_t EighthHouseResourceLine::KindColour() const {
    switch (kind_) {
        case 0:
            return 0xFFC8FFC8u;
        case 4:
            return 0xFFFFC8C8u;
        case 5:
            return 0xFFFF40C8u;
        default:
            return kEhWhite;
    }
}

// Any value other than 0 counts as selected, and the value itself is kept for Selected(). Going
// back to 0 restores the tint of the kind.
void EighthHouseResourceLine::SetSelected(std::int32_t selected) {
    selected_ = selected;
    background_->SetColour(selected != 0 ? kEhDarkBlue : KindColour());
}

}  // namespace client
