/*
 * Builds the island pop-up, fills it from one island and handles its clicks and dragging.
 * ShowIsland is the way in: it sets the texts, fits the parts to them, aims the close-up if the
 * window is expanded, and places and shows the window last. Clicks on the details, owner and
 * survey buttons are only recorded as a pending action, which the owner of the window collects
 * with TakePendingAction; expanding is done on the spot. A press that no child takes starts a
 * drag, and if the pointer never moves it counts as a click on the close-up's pick. The sticky
 * position follows each placing and each drag.
 */
#include "client/windows/views/IslandPopupWindow.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "client/ingame/InGameHost.h"
#include "client/orders/PieManager.h"
#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/CheckBox.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/Image.h"
#include "client/ui/NinePieceFrame.h"
#include "client/ui/OvlUIFactory.h"
#include "client/ui/SkinTexture.h"
#include "client/ui/UiTexts.h"
#include "client/windows/views/IslandCloseUpPanel.h"
#include "client/windows/views/IslandViewTexts.h"
#include "client/world/ClientTheatre.h"
#include "client/world/Island.h"

namespace client {
namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kGreen = 0xFF00FF00u;
constexpr std::uint32_t kBlue = 0xFF00C6FFu;
constexpr std::uint32_t kDarkBlue = 0xFF094A87u;
constexpr std::uint32_t kDetailsTint = 0xFFD0D0D0u;

constexpr std::int32_t kTextUnknown = 218;
constexpr std::int32_t kTextSurveyTip = 666;
constexpr std::int32_t kTextOwnerTip = 1509;
constexpr std::int32_t kTextOwner = 1600;
constexpr std::int32_t kTextDetailsTip = 1601;
constexpr std::int32_t kTextDetails = 1602;
constexpr std::int32_t kTextNotSurveyed = 1603;
// The owner tip is one of these two texts followed by one of 1607 to 1610.
constexpr std::int32_t kTextKnownSquare = 1605;
constexpr std::int32_t kTextUnknownSquare = 1606;
constexpr std::int32_t kTextOwnIsland = 1607;
constexpr std::int32_t kTextAllyIsland = 1608;
constexpr std::int32_t kTextOtherIsland = 1609;
constexpr std::int32_t kTextNature = 1610;
constexpr std::int32_t kTextYou = 1611;
constexpr const char* kPositionTip = "Stay on-screen and remember screen position";

constexpr std::int32_t kMargin = 4;
constexpr std::int32_t kDetailsWidth = 48;
constexpr std::int32_t kDetailsHeight = 16;
constexpr std::int32_t kIconSize = 32;
constexpr std::int32_t kTitleX = 40;
constexpr std::int32_t kTitleHeight = 14;
constexpr std::int32_t kCaptionHeight = 12;
constexpr std::int32_t kSurveyY = 18;
constexpr std::int32_t kResourceStep = 43;
constexpr std::int32_t kResourceIcon = 20;
constexpr std::int32_t kCloseUpWidth = 312;
constexpr std::int32_t kCloseUpHeight = 256;
// A survey younger than this cannot be repeated.
constexpr std::int32_t kSurveyInterval = 60;

// Owner classes of the pop-up.
enum OwnerClass : std::int32_t { kAlly = 0, kSelf = 1, kOther = 2, kNature = 3, kUnclaimed = 4 };

void Colours(Button& button, std::uint32_t normal, std::uint32_t pressed, std::uint32_t hover) {
    button.SetCaptionColour(normal);
    button.SetPressedCaptionColour(pressed);
    button.SetHoverCaptionColour(hover);
}

// Has to follow each change of caption, since the width is taken from the caption.
void FitButton(Button& button) {
    button.SetSize(button.GetCaptionWidth(), kCaptionHeight);
}

}  // namespace

IslandPopupWindow::IslandPopupWindow(ClientTheatre* theatre, InGameHost* host, MeshViewHost* view,
                                     CloseUpCanvas* canvas, bool wideLanguage)
    : theatre_(theatre), host_(host) {
    Build(view, canvas, wideLanguage);
}

// The drag was begun with this window, so one still running must end before the window goes.
IslandPopupWindow::~IslandPopupWindow() {
    drag_.End(*this);
}

// Creates the parts once and leaves the window hidden at its expanded size. If the skin does not
// load, only its pictures are missing: the parts, texts and listeners are set up all the same. The
// title, owner and survey texts are placeholders until ShowIsland runs.
void IslandPopupWindow::Build(MeshViewHost* view, CloseUpCanvas* canvas, bool wideLanguage) {
    const SkinTexture skin(kTexture);
    frame_ = std::make_unique<NinePieceFrame>();
    if (skin.Loaded()) {
        // Its sheet has the frame where the Eighth House skin has it.
        SetPieces(*frame_, skin.Handle(), kEighthHouseFramePieces, kWhite);
    }
    AddChild(frame_.get());

    detailsButton_ = std::make_unique<Button>();
    if (skin.Loaded()) {
        detailsButton_->SetNormalImage(
            MakePicture(skin.Handle(), 0, 32, kDetailsWidth, kDetailsHeight, kDetailsTint));
        detailsButton_->SetPressedImage(
            MakePicture(skin.Handle(), 48, 32, kDetailsWidth, kDetailsHeight, kWhite));
        detailsButton_->SetHoverImage(
            MakePicture(skin.Handle(), 96, 32, kDetailsWidth, kDetailsHeight, kWhite));
    }
    detailsButton_->SetSize(kDetailsWidth, kDetailsHeight);
    detailsButton_->SetHorizontalAnchor(kAnchorFar);
    detailsButton_->SetOffset(kMargin, kMargin);
    detailsButton_->SetCaption(UiText(kTextDetails));
    detailsButton_->SetCaptionPlacement(16, 1, kAnchorFar, kAnchorNear);
    Colours(*detailsButton_, kGreen, kDarkBlue, kWhite);
    detailsButton_->SetToolTipText(UiText(kTextDetailsTip));
    detailsButton_->AddListener(this);
    AddChild(detailsButton_.get());

    positionCheckBox_ = OvlUIFactory::MakeChatCheckBox();
    if (positionCheckBox_ != nullptr) {
        positionCheckBox_->SetHorizontalAnchor(kAnchorFar);
        // 4 + 48 + 4 = 56 from the far edge, which leaves 4 between the box and the details
        // button.
        positionCheckBox_->SetOffset(kMargin + kDetailsWidth + 4, 5);
        positionCheckBox_->SetChecked(1);
        positionCheckBox_->SetToolTipText(kPositionTip);
        positionCheckBox_->AddListener(this);
        AddChild(positionCheckBox_.get());
    }

    // The type icons are stacked in one spot and start hidden; ShowTypeIcon picks the visible one.
    // The sheet holds five to a row: index 4 is cut from x = 128, y = 48, and index 5 starts the
    // second row at x = 0, y = 80.
    for (std::int32_t i = 0; i < kTypeIcons; ++i) {
        auto& icon = typeIcons_[static_cast<std::size_t>(i)];
        icon = std::make_unique<Image>();
        if (skin.Loaded()) {
            icon->SetSource(skin.Handle(), (i % 5) * kIconSize, i < 5 ? 48 : 80, kWhite);
        }
        icon->SetSize(kIconSize, kIconSize);
        icon->SetOffset(kMargin, 12);
        icon->SetVisible(false);
        AddChild(icon.get());
    }

    title_ = std::make_unique<AnsiText>();
    title_->SetOffset(kTitleX, kMargin);
    title_->SetColour(kBlue);
    title_->SetText(UiText(kTextUnknown));
    title_->SetSize(title_->GetTextWidth(), kTitleHeight);
    AddChild(title_.get());

    ownerButton_ = std::make_unique<Button>();
    ownerButton_->SetCaption(UiText(kTextOwner));
    ownerButton_->SetToolTipText(UiText(kTextOwnerTip));
    Colours(*ownerButton_, kGreen, kBlue, kWhite);
    // 44 is the title's x of 40 plus a gap of 4, so a title 100 wide puts the owner name at 144.
    // ShowIsland repeats this for each new title.
    ownerButton_->SetOffset(title_->GetWidth() + 44, kMargin);
    FitButton(*ownerButton_);
    ownerButton_->AddListener(this);
    AddChild(ownerButton_.get());

    surveyButton_ = std::make_unique<Button>();
    surveyButton_->SetCaption(UiText(kTextNotSurveyed));
    surveyButton_->SetToolTipText(UiText(kTextSurveyTip));
    Colours(*surveyButton_, kBlue, kBlue, kWhite);
    surveyButton_->SetOffset(kTitleX, kSurveyY);
    FitButton(*surveyButton_);
    surveyButton_->SetEnabled(false);
    surveyButton_->AddListener(this);
    AddChild(surveyButton_.get());

    // The row starts at 18 + 12 + 2 = 32. For i = 2 the icon stands at x = 40 + 86 = 126 and is 20
    // wide, so its value begins right beside it at 60 + 86 = 146, and 3 lower to line up with the
    // icon.
    const std::int32_t iconY = kSurveyY + kCaptionHeight + 2;
    for (std::int32_t i = 0; i < kResources; ++i) {
        const std::string name = PieManager::ResourceName(i);
        auto& icon = resourceIcons_[static_cast<std::size_t>(i)];
        icon = std::make_unique<Image>();
        if (skin.Loaded()) {
            icon->SetSource(skin.Handle(), kResourceIcon * i, 144, kWhite);
        }
        icon->SetSize(kResourceIcon, kResourceIcon);
        icon->SetOffset(kTitleX + kResourceStep * i, iconY);
        icon->SetToolTipText(name);
        AddChild(icon.get());
        auto& value = resourceValues_[static_cast<std::size_t>(i)];
        value = std::make_unique<AnsiText>();
        value->SetOffset(60 + kResourceStep * i, iconY + 3);
        value->SetColour(kBlue);
        value->SetText("?");
        value->FitHeight();
        value->SetToolTipText(name);
        AddChild(value.get());
    }

    closeUp_ = std::make_unique<IslandCloseUpPanel>(theatre_, view, canvas, wideLanguage);
    closeUp_->SetVerticalAnchor(kAnchorFar);
    closeUp_->SetOffset(kMargin, kMargin);
    closeUp_->SetSize(kCloseUpWidth, kCloseUpHeight);
    closeUp_->SetVisible(false);
    AddChild(closeUp_.get());

    expandButton_ = OvlUIFactory::MakeOnlineStatusButton();
    if (expandButton_ != nullptr) {
        expandButton_->SetHorizontalAnchor(kAnchorFar);
        expandButton_->SetVerticalAnchor(kAnchorFar);
        expandButton_->SetOffset(kMargin, kMargin);
        expandButton_->AddListener(this);
        AddChild(expandButton_.get());
    }
    built_ = true;
    SetSize(kWidth, kExpandedHeight);
    SetVisible(false);
}

// The frame is a child with a size of its own, so it has to be resized together with the window.
void IslandPopupWindow::SetSize(std::int32_t width, std::int32_t height) {
    WidgetContainer::SetSize(width, height);
    if (frame_ != nullptr) {
        frame_->SetSize(width, height);
    }
}

void IslandPopupWindow::SetOpacity(float opacity) {
    for (Widget* child : GetChildren()) {
        child->SetOpacity(opacity);
    }
}

void IslandPopupWindow::Show(bool shown) {
    SetVisible(shown);
    if (!shown) {
        closeUp_->Show(false);
    }
    // Cleared on showing as well as on hiding, so an old click cannot run later. Place uses
    // SetVisible instead of this method, which lets a click that is still waiting survive a
    // refill.
    pendingAction_ = kNoAction;
}

std::int32_t IslandPopupWindow::ScreenWidth() const {
    const ComponentManager* desktop = GetComponentManager();
    return desktop != nullptr ? desktop->GetWidth() : 0;
}

std::int32_t IslandPopupWindow::ScreenHeight() const {
    const ComponentManager* desktop = GetComponentManager();
    return desktop != nullptr ? desktop->GetHeight() : 0;
}

// The check box works in reverse: 0 means the position is remembered. Without a check box it never
// is.
bool IslandPopupWindow::IsPositionRemembered() const {
    return positionCheckBox_ != nullptr && positionCheckBox_->IsChecked() == 0;
}

// Only stores the values; the window moves at the next Place. With remember false, Place ignores
// the stored pair and then overwrites it.
void IslandPopupWindow::SetStickyPosition(std::int32_t x, std::int32_t y, bool remember) {
    stickyX_ = x;
    stickyY_ = y;
    if (positionCheckBox_ != nullptr) {
        positionCheckBox_->SetChecked(remember ? 0 : 1);
    }
}

// There is a single slot, so a newer click replaces one not yet collected.
std::int32_t IslandPopupWindow::TakePendingAction() {
    const std::int32_t action = pendingAction_;
    pendingAction_ = kNoAction;
    return action;
}

// Sets the state without aiming the close-up, so it also works before an island is shown.
// ShowIsland sets the target later.
void IslandPopupWindow::SetExpanded(bool expanded) {
    expanded_ = expanded;
    SetSize(kWidth, expanded ? kExpandedHeight : kHeight);
    closeUp_->Show(expanded);
}

// The shown island is reset first, so a failed call leaves -1. The order below matters: captions
// are set before the parts are fitted, the title is sized before the owner button is put next to
// it, and Place comes last so that the window appears already filled. The island's square is
// passed to the close-up with no agent id.
bool IslandPopupWindow::ShowIsland(std::int32_t index, std::int32_t x, std::int32_t y, bool canSurvey) {
    shownIsland_ = -1;
    const Island* island = theatre_ != nullptr ? theatre_->GetIsland(index) : nullptr;
    if (!built_ || island == nullptr) {
        return false;
    }
    shownIsland_ = index;
    title_->SetText(IslandTitle(*island));
    FillSurvey(*island, canSurvey);
    FillResources(*island);
    FillOwner(*island);
    ShowTypeIcon(island->IslandType());
    title_->SetSize(title_->GetTextWidth(), kTitleHeight);
    ownerButton_->SetOffset(title_->GetWidth() + 44, kMargin);
    FitButton(*ownerButton_);
    FitButton(*surveyButton_);
    if (expanded_) {
        (void)closeUp_->SetTarget(theatre_->SquareIndex(island->SquareX(), island->SquareY()), index,
                                  AgentId{0, AgentId::kNone});
        closeUp_->Show(true);
    } else {
        closeUp_->Show(false);
    }
    Place(x, y);
    return true;
}

// An island never surveyed (time 0 or less) keeps the caller's canSurvey. Otherwise the age
// decides too: 59 seconds blocks a new survey and 60 allows it. A negative age, from a survey time
// ahead of the clock, blocks it as well.
void IslandPopupWindow::FillSurvey(const Island& island, bool canSurvey) {
    if (island.SurveyTime() <= 0) {
        surveyButton_->SetCaption(UiText(kTextNotSurveyed));
    } else {
        const std::int32_t elapsed = SecondsSince(island.SurveyTime());
        if (elapsed < kSurveyInterval) {
            canSurvey = false;
        }
        surveyButton_->SetCaption(SurveyAgeText(elapsed));
    }
    surveyButton_->SetEnabled(canSurvey);
    surveyButton_->SetCaptionColour(canSurvey ? kGreen : kBlue);
}

void IslandPopupWindow::FillResources(const Island& island) {
    for (std::int32_t i = 0; i < kResources; ++i) {
        AnsiText& value = *resourceValues_[static_cast<std::size_t>(i)];
        float amount = 0.0f;
        if (island.GetResource(i, amount)) {
            char text[48];
            // Rounds to whole numbers, so 12.6 reads "13t". The largest float has 39 digits and
            // still fits with sign, unit and terminator. An amount that is not known reads "?",
            // which keeps it apart from a known zero.
            std::snprintf(text, sizeof text, "%.0ft", static_cast<double>(amount));
            value.SetText(text);
        } else {
            value.SetText("?");
        }
        value.FitHeight();
    }
}

void IslandPopupWindow::FillOwner(const Island& island) {
    const std::int32_t owner = island.Owner();
    // The order of the tests counts: 0 and -1 are settled before IsAlly, which is asked only about
    // other owners. Nature and unclaimed then share the default case below. The button is enabled
    // just for allies and other players, because a click on it asks for a chat with the owner.
    const std::int32_t ownerClass = owner == 0                       ? kNature
                                    : owner == theatre_->OwnPlayer() ? kSelf
                                    : owner == -1                    ? kUnclaimed
                                    : theatre_->IsAlly(owner)        ? kAlly
                                                                     : kOther;
    std::string name = "unknown";
    std::string tip =
        UiText(theatre_->SquareFlag(island.SquareX(), island.SquareY()) != 0 ? kTextKnownSquare
                                                                             : kTextUnknownSquare);
    ownerButton_->SetEnabled(false);
    switch (ownerClass) {
        case kSelf:
            name = UiText(kTextYou);
            tip += UiText(kTextOwnIsland);
            break;
        case kAlly:
        case kOther: {
            char buffer[48];
            // The string takes its own copy of the name, since the buffer ends with this case.
            name = theatre_->GetPlayerDisplayName(owner, buffer, sizeof buffer);
            tip += UiText(ownerClass == kAlly ? kTextAllyIsland : kTextOtherIsland);
            ownerButton_->SetEnabled(true);
            break;
        }
        default:
            name = UiText(kTextNature);
            tip += UiText(kTextNature);
            break;
    }
    ownerButton_->SetCaption(" (" + name + ")");
    ownerButton_->SetToolTipText(tip);
    ownerButton_->SetCaptionColour(theatre_->OwnerColour(owner));
}

// The sign of the type is ignored: 3 and -3 both show the icon at index 2. For 0 or a type beyond
// the last icon the icons stay as they were.
void IslandPopupWindow::ShowTypeIcon(std::int32_t type) {
    const std::int32_t k = type < 0 ? -type : type;
    if (k < 1 || k > kTypeIcons) {
        return;
    }
    for (std::int32_t i = 0; i < kTypeIcons; ++i) {
        typeIcons_[static_cast<std::size_t>(i)]->SetVisible(i == k - 1);
    }
}

// The remembered position replaces the one passed in, unless either half is still -1. The clamp
// needs expanded_ to be up to date, because it picks the height. The final place is stored even
// when it is not being remembered, so switching that on later keeps the window where it stands.
void IslandPopupWindow::Place(std::int32_t x, std::int32_t y) {
    if (IsPositionRemembered() && stickyX_ != -1 && stickyY_ != -1) {
        x = stickyX_;
        y = stickyY_;
    }
    const std::int32_t height = expanded_ ? kExpandedHeight : kHeight;
    // No clamp at 0: a screen smaller than the window shows its top left.
    if (x + kWidth > ScreenWidth()) {
        x = ScreenWidth() - kWidth;
    }
    if (y + height > ScreenHeight()) {
        y = ScreenHeight() - height;
    }
    SetOffset(x, y);
    stickyX_ = x;
    stickyY_ = y;
    SetVisible(true);
    if (ComponentManager* desktop = GetComponentManager()) {
        desktop->QueueBringToFront(this);
    }
}

// The first three only record what was asked; the controller carries it out on a later Hover.
// Expanding concerns this window alone and happens at once. The null test on the last branch
// matters because expandButton_ may itself be null and would then match a null button.
void IslandPopupWindow::OnButtonClicked(Button* button) {
    if (button == detailsButton_.get()) {
        pendingAction_ = kOpenDetails;
    } else if (button == ownerButton_.get()) {
        pendingAction_ = kChatWithOwner;
    } else if (button == surveyButton_.get()) {
        pendingAction_ = kSurvey;
        // Once per pick: the answer re-enables it.
        surveyButton_->SetEnabled(false);
        surveyButton_->SetCaptionColour(kBlue);
    } else if (button == expandButton_.get() && button != nullptr) {
        ToggleExpanded();
    }
}

// Collapsing works without an island, but expanding needs one to aim the close-up and otherwise
// changes nothing. The target is set before the close-up is shown.
void IslandPopupWindow::ToggleExpanded() {
    if (expanded_) {
        closeUp_->Show(false);
        SetSize(kWidth, kHeight);
        expanded_ = false;
        return;
    }
    const Island* island = theatre_ != nullptr ? theatre_->GetIsland(shownIsland_) : nullptr;
    if (island == nullptr) {
        return;
    }
    (void)closeUp_->SetTarget(theatre_->SquareIndex(island->SquareX(), island->SquareY()), shownIsland_,
                              AgentId{0, AgentId::kNone});
    SetSize(kWidth, kExpandedHeight);
    // The window grows downward, so it is moved up by as much as its lower edge would pass the
    // screen.
    if (GetOffsetY() + kExpandedHeight > ScreenHeight()) {
        SetOffset(GetOffsetX(), ScreenHeight() - kExpandedHeight);
    }
    expanded_ = true;
    closeUp_->Show(true);
}

// Children come first, so a press on a button never starts a drag. Any other press does, and
// whether it was a click is known only on release.
bool IslandPopupWindow::OnLeftButtonDown(MouseEvent event) {
    if (WidgetContainer::OnLeftButtonDown(event)) {
        return true;
    }
    moved_ = false;
    drag_.Begin(*this, event);
    return true;
}

bool IslandPopupWindow::OnMouseMoved(MouseEvent event) {
    if (!drag_.IsDragging()) {
        return WidgetContainer::OnMouseMoved(event);
    }
    const DragStep step = drag_.Follow(event);
    // A report without movement does not set moved_, so the press can still end as a click.
    if (step.dx == 0 && step.dy == 0) {
        return true;
    }
    moved_ = true;
    MoveKeptInside(*this, step, DragBound{ScreenWidth(), ScreenHeight()});
    stickyX_ = GetOffsetX();
    stickyY_ = GetOffsetY();
    return true;
}

// moved_ stays set once the pointer has moved, so dragging away and back to the start is still no
// click.
bool IslandPopupWindow::OnLeftButtonUp(MouseEvent event) {
    if (!drag_.IsDragging()) {
        return WidgetContainer::OnLeftButtonUp(event);
    }
    const bool clicked = !moved_;
    drag_.End(*this);
    if (clicked) {
        GoToPicked();
    }
    return true;
}

// An object picked in the close-up goes before the island, but only while it still exists in the
// world. If it is gone, the picked island is used, and if that is missing too nothing happens.
void IslandPopupWindow::GoToPicked() {
    if (host_ == nullptr || theatre_ == nullptr) {
        return;
    }
    const AgentId object = closeUp_->PickedObject();
    if (!object.IsNone() && theatre_->FindAgent(object) != nullptr) {
        host_->GoToObject(object, true);
    } else if (theatre_->GetIsland(closeUp_->PickedIsland()) != nullptr) {
        host_->GoToIsland(closeUp_->PickedIsland());
    }
}

}  // namespace client
