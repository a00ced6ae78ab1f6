/*
 * Measures the map point under the pointer on each visible Draw() and turns it into texts, a price
 * and possibly a candidate. ShowPoint() keeps a candidate only if one of the two amounts covers
 * the price; a left click copies it into the lock and shows the buy line, the note and the cancel
 * panel. The buy button then sends the locked point as an order through the window, and the cancel
 * panel drops it. Texts and stored points use km and degrees, while the map and the order use
 * scene units and radians.
 */
#include "client/eighthhouse/DistanceBearingPage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "client/eighthhouse/EighthHousePages.h"
#include "client/eighthhouse/EighthHouseResourceLine.h"
#include "client/eighthhouse/EighthHouseScene.h"
#include "client/eighthhouse/EighthHouseWindow.h"
#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/UiTexts.h"
#include "client/windows/common/EighthHousePageParts.h"
#include "client/windows/common/EighthHouseSkin.h"

namespace client {
namespace {

constexpr std::int32_t kUnknownText = 1210;
constexpr std::int32_t kDegreesText = 453;
constexpr std::int32_t kKmSuffixText = 454;
constexpr std::int32_t kFirstResourceText = 391;
constexpr std::int32_t kSecondResourceText = 392;
constexpr std::int32_t kOrText = 1473;
constexpr float kKmPerUnit = 0.001f;
constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kUnitsPerKm = 1000.0f;
constexpr float kRadiansPerDegree = 0.017453292f;
// The same point costs eight times as much when paid from the first amount.
constexpr float kSecondPriceFactor = 8.0f;
constexpr std::uint32_t kAffordable = 0xFF00FF00u;
constexpr std::uint32_t kTooDear = 0xFFFF0000u;
constexpr std::uint32_t kLineGateEnd = 0xFF0000FFu;
constexpr std::uint32_t kLockBox = 0xFF40FFFFu;
constexpr const char* kCancelTip = "Cancels locked co-ordinates and resets for new selection";

}  // namespace

DistanceBearingPage::DistanceBearingPage(EighthHouseWindow& owner, std::int32_t pageHeight,
                                         std::string_view title, std::string_view caption)
    : EighthHousePage(owner, pageHeight, title, caption, kPageDistanceBearing),
      distanceLabel_(MakeLabel(UiText(450), 6, ContentTop(), kEhCyan)),
      bearingLabel_(MakeLabel(UiText(451), 6, ContentTop() + 14, kEhCyan)),
      costLabel_(MakeLabel(UiText(452), 6, ContentTop() + 28, kEhCyan)),
      lockLine_(std::make_unique<EighthHouseResourceLine>(3, this, "", 0.0f, 0.0f, 0, 0)),
      lockNote_(MakeLabel(UiText(455), 0, 0, kEhOrange)),
      cancelPanel_(std::make_unique<EighthHouseFramedPanel>(this, 7, UiText(456), kCancelTip)) {
    // The value column starts 10 pixels right of the widest label, so the three values line up
    // however long the label texts are.
    const std::int32_t valueX =
        std::max({distanceLabel_->GetWidth(), bearingLabel_->GetWidth(), costLabel_->GetWidth()}) + 10;
    distanceText_ = MakeLabel(UiText(kUnknownText), valueX, ContentTop(), kEhOrange);
    bearingText_ = MakeLabel(UiText(kUnknownText), valueX, ContentTop() + 14, kEhOrange);
    costText_ = MakeLabel(UiText(kUnknownText), valueX, ContentTop() + 28, kEhOrange);
    lockLine_->SetBuyTip(UiText(1217));
    lockLine_->SetSize(178, lockLine_->GetHeight());
    // The lock widgets are stacked from the cost row down, each placed from the one above with a
    // gap of 10, so they must be positioned in this order.
    lockLine_->SetOffset(11, costText_->GetOffsetY() + costText_->GetHeight() + 10);
    lockLine_->SetVisible(false);
    lockNote_->SetLayoutMode(0);
    lockNote_->SetSize(lockLine_->GetWidth(), 24);
    lockNote_->SetOffset(lockLine_->GetOffsetX(), lockLine_->GetOffsetY() + lockLine_->GetHeight() + 10);
    lockNote_->SetVisible(false);
    cancelPanel_->SetOffset(lockNote_->GetOffsetX(), lockNote_->GetOffsetY() + lockNote_->GetHeight() + 10);
    cancelPanel_->SetSize(cancelPanel_->GetPanelWidth(), 24);
    cancelPanel_->SetVisible(false);
    // The casts give the list one element type; the pointers are of different widget classes.
    for (Widget* child : {static_cast<Widget*>(distanceLabel_.get()),
                          static_cast<Widget*>(bearingLabel_.get()), static_cast<Widget*>(costLabel_.get()),
                          static_cast<Widget*>(distanceText_.get()), static_cast<Widget*>(bearingText_.get()),
                          static_cast<Widget*>(costText_.get()), static_cast<Widget*>(lockLine_.get()),
                          static_cast<Widget*>(lockNote_.get()), static_cast<Widget*>(cancelPanel_.get())}) {
        AddChild(child);
    }
    // Inside the constructor this runs this class's own SetSize(), which asks the owner for its
    // page area.
    SetSize(kPageWidth, pageHeight);
}

DistanceBearingPage::~DistanceBearingPage() = default;

void DistanceBearingPage::SetSize(std::int32_t width, std::int32_t height) {
    // As wide as the page area, whatever is asked; while the window has no
    // width yet (it makes its pages first) the asked width stands.
    const std::int32_t area = GetOwner().PageAreaWidth();
    EighthHousePage::SetSize(area > kPageWidth ? area : width, height);
}

void DistanceBearingPage::OnShown() {
    // Picks up the page area's present width, which may not have been known when the page was
    // built; the height stays.
    SetSize(GetOwner().PageAreaWidth(), GetHeight());
}

bool DistanceBearingPage::Locked() const {
    // The buy line's visibility is the lock flag itself, so hiding or showing that line changes
    // the state.
    return lockLine_->IsVisible();
}

void DistanceBearingPage::Draw(ClipRect clip) {
    if (!IsVisible()) {
        return;
    }
    WidgetContainer::Draw(clip);
    const std::int32_t free = GetHeight() - CaptionBarHeight() - 6;
    // The map is a square limited by the width left of the page area and by the height under the
    // caption bar. With a page area of 700 and 400 free, the side is min(496, 400) = 400, the half
    // side 200, and the centre lies 212 left of the page's right edge.
    const auto side = static_cast<float>(std::min(GetOwner().PageAreaWidth() - 204, free));
    BearingMapArea area;
    area.centreX = GetAbsoluteX() + GetWidth() - 12 - static_cast<std::int32_t>(side) / 2;
    area.centreY = GetAbsoluteY() + CaptionBarHeight() + 1 + free / 2;
    area.halfSide = static_cast<std::int32_t>(side * 0.5f);
    if (const ComponentManager* manager = GetComponentManager()) {
        area.pointerX = manager->GetMouseX();
        area.pointerY = manager->GetMouseY();
    }
    BearingMapResult found;
    // Without a theatre nothing is measured and the result keeps its initial values.
    if (ClientTheatre* theatre = GetOwner().Theatre()) {
        GetOwner().Scene().BearingMap(*theatre, area, GetOwner().Gate(), found);
    }
    // A distance the map could not measure is no point at all.
    if (!std::isfinite(found.distance) || !std::isfinite(found.bearing) || found.distance < 0.0f) {
        found.distance = -1.0f;
    }
    // Runs on every visible frame, so the candidate follows the pointer and any change of the
    // amounts.
    ShowPoint(found.distance, found.bearing, found.gateX, found.gateY, area.pointerX, area.pointerY);
    // Drawn after the map so that the mark lies over it, from the screen places stored at the
    // click.
    if (Locked()) {
        GetOwner().Scene().ScreenLine(locked_.gateX, locked_.gateY, locked_.pointX, locked_.pointY,
                                      kLineGateEnd, kEhWhite);
        GetOwner().Scene().ScreenBox(locked_.pointX - 2, locked_.pointY - 2, locked_.pointX + 2,
                                     locked_.pointY + 2, kLockBox);
    }
}

void DistanceBearingPage::ShowPoint(float distance, float bearing, std::int32_t gateX, std::int32_t gateY,
                                    std::int32_t pointerX, std::int32_t pointerY) {
    // Exact comparison works because Draw() writes this very value as its "no point" mark.
    const bool onMap = distance != -1.0f;
    const float km = distance * kKmPerUnit;
    const float degrees = bearing * kDegreesPerRadian;
    char text[64];
    // snprintf cuts a text that would overrun the buffer, so long translated words are shortened
    // here and below.
    std::snprintf(text, sizeof text, "%-.0f km", static_cast<double>(km));
    SetFitted(*distanceText_, onMap ? text : UiText(kUnknownText), distanceText_->GetColour());
    std::snprintf(text, sizeof text, "%-.0f %s", static_cast<double>(degrees), UiText(kDegreesText).c_str());
    SetFitted(*bearingText_, onMap ? text : UiText(kUnknownText), bearingText_->GetColour());
    // Cleared before any early return, so a click can never lock a point left over from an earlier
    // frame.
    hasCandidate_ = false;
    if (!onMap) {
        SetFitted(*costText_, UiText(kUnknownText), kEhOrange);
        return;
    }
    // At 12000 units: 12 km, cost1 = 12 * 0.045 = 0.54 and cost2 = 4.32, shown as 0.5t and 4.3t. A
    // second amount above 0.54 or a first amount above 4.32 is enough; the two are not added
    // together. The comparison uses the unrounded prices.
    const float cost1 = km * kCostPerKm;
    const float cost2 = cost1 * kSecondPriceFactor;
    std::snprintf(text, sizeof text, "%.1ft %s %s %.1ft %s", static_cast<double>(cost1),
                  UiText(kFirstResourceText).c_str(), UiText(kOrText).c_str(), static_cast<double>(cost2),
                  UiText(kSecondResourceText).c_str());
    // Strictly more: an amount that only equals the price does not cover it.
    if (secondAmount_ > cost1 || firstAmount_ > cost2) {
        hasCandidate_ = true;
        // Keeps the point with its price, so a later lock uses exactly the values shown in this
        // frame.
        candidate_ = MapPoint{km, degrees, gateX, gateY, pointerX, pointerY};
        candidateCost_ = cost1;
    }
    SetFitted(*costText_, text, hasCandidate_ ? kAffordable : kTooDear);
}

bool DistanceBearingPage::OnLeftButtonDown(MouseEvent event) {
    // The children get the press first; their answer is ignored and the page itself reports false
    // in every case.
    WidgetContainer::OnLeftButtonDown(event);
    if (!IsVisible() || !hasCandidate_) {
        return false;
    }
    // Locks what the last ShowPoint() found, not the event's own position. A further click on an
    // affordable point replaces an existing lock.
    locked_ = candidate_;
    // Same order as in ShowPoint(): the second amount's price first, then the eightfold one.
    lockLine_->SetPrices(candidateCost_, candidateCost_ * kSecondPriceFactor);
    char label[64];
    std::snprintf(label, sizeof label, "%.2fkm%s %.0f deg.", static_cast<double>(locked_.distance),
                  UiText(kKmSuffixText).c_str(), static_cast<double>(locked_.bearing));
    lockLine_->SetLabel(label);
    lockLine_->SetVisible(true);
    lockNote_->SetVisible(true);
    cancelPanel_->SetVisible(true);
    return false;
}

// Hides the widgets but leaves locked_ untouched, which the buy branch of OnButtonClicked() relies
// on.
void DistanceBearingPage::HideLock() {
    lockLine_->SetVisible(false);
    lockNote_->SetVisible(false);
    cancelPanel_->SetVisible(false);
}

void DistanceBearingPage::OnButtonClicked(Button* button) {
    if (button == &lockLine_->GetBuyButton()) {
        HideLock();
        // Goes back from km and degrees to scene units and radians: 12 km becomes 12000 and 90
        // degrees about 1.5708.
        GetOwner().OrderThroughGate(kOrderBearing, FloatBits(locked_.distance * kUnitsPerKm),
                                    FloatBits(locked_.bearing * kRadiansPerDegree), FloatBits(0.0f));
    } else if (cancelPanel_->OwnsButton(button)) {
        HideLock();
    }
}

void DistanceBearingPage::Reset() {
    // Only the lock goes; the amounts stay, and the candidate is judged afresh on the next visible
    // Draw().
    HideLock();
}

// Note the parameter order, second amount first. The buy line learns of the change at once, the
// candidate and cost colour on the next visible Draw().
void DistanceBearingPage::OnAmountsChanged(float secondAmount, float firstAmount) {
    secondAmount_ = secondAmount;
    firstAmount_ = firstAmount;
    lockLine_->SetAmounts(secondAmount, firstAmount);
}

}  // namespace client
