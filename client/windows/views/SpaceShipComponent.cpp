/*
 * Runs the panel of one ship system: its frame, code, mode caption and two buttons, and the fades
 * between offline and online. SetMode is the centre of it: the buttons and the owner call it, it
 * picks a fade, restarts the clock and switches between a caption and the readouts. Draw then
 * turns the clock into opacity and visibility. The auxiliary power unit adds gauges by overriding
 * the opacity and readout hooks, so they follow the same modes and fades.
 */
#include "client/windows/views/SpaceShipComponent.h"

#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/NinePieceFrame.h"
#include "client/ui/OvlUIFactory.h"
#include "client/ui/SkinTexture.h"
#include "client/windows/views/ShipGauges.h"

namespace client {
namespace {

constexpr std::uint32_t kPanelBlue = 0xFF094A87u;
constexpr std::uint32_t kCodeGreen = 0xFF00FF00u;

struct SpaceShipComponentRow {
    std::int32_t kind;
    const char* name;
    const char* code;
};

// Rows are not in order of kind, so they must be searched by kind and not indexed.
constexpr SpaceShipComponentRow kSpaceShipComponentTable[] = {
    {0, "Auxilary Power Unit", "APU"},
    {7, "Batteries", "BATS"},
    {8, "Caution and Warning", "CAW"},
    {4, "Communications", "COMS"},
    {6, "Defence Systems", "DEFN"},
    {3, "Main Engines", "ENG"},
    {9, "Power Grid", "GRID"},
    {10, "Fuel Use", "FUEL"},
    {11, "Life Support", "LIFE"},
    {1, "Main Power", "MAIN"},
    {2, "Maneuvering and Docking", "MANV"},
    {12, "Main Display", "VIEW"},
    {5, "Weapons and Tactical", "WEAP"},
};

const SpaceShipComponentRow* RowOfKind(std::int32_t kind) {
    for (const SpaceShipComponentRow& row : kSpaceShipComponentTable) {
        if (row.kind == kind) {
            return &row;
        }
    }
    return nullptr;
}

constexpr PieceRects kShipPanelPieces = {{
    {0, 4, 144, 33},
    {144, 4, 158, 33},
    {0, 57, 144, 70},
    {144, 57, 158, 70},
    {144, 4, 146, 33},
    {0, 38, 144, 48},
    {120, 57, 128, 70},
    {144, 38, 158, 48},
    {110, 34, 143, 56},
}};

// The caption of each mode; none for the readouts mode and any unknown one.
const char* ModeCaption(std::int32_t mode) {
    // The mode is the index, so the order here is tied to the mode constants: 2 is the battery
    // standby and 8 is offline.
    static constexpr const char* kCaptions[] = {
        "", "STDBY", "STDBY-BT", "STDBY-AX", "STDBY-MN", "AUTO-BT", "AUTO-AX", "AUTO-MN", "- OFFLINE -",
    };
    return mode >= 0 && mode < static_cast<std::int32_t>(std::size(kCaptions)) ? kCaptions[mode] : "";
}

// With the far anchor the offset counts from the right edge, so a larger `fromRight` puts the
// button further left.
std::unique_ptr<Button> SmallButton(std::string_view caption, std::int32_t fromRight) {
    std::unique_ptr<Button> button = OvlUIFactory::MakeSmallButton();
    button->SetCaption(caption);
    button->SetHorizontalAnchor(kAnchorFar);
    button->SetOffset(fromRight, 4);
    return button;
}

}  // namespace

// An unknown kind gives a placeholder and not null, so the result can go straight into a text.
const char* ComponentNameOfKind(std::int32_t kind) {
    const SpaceShipComponentRow* row = RowOfKind(kind);
    return row != nullptr ? row->name : "DeadString";
}

const char* ComponentCodeOfKind(std::int32_t kind) {
    const SpaceShipComponentRow* row = RowOfKind(kind);
    return row != nullptr ? row->code : "DeadString";
}

SpaceShipComponent::SpaceShipComponent(std::int32_t kind, std::array<std::int32_t, 2> identifier,
                                       std::int32_t value, std::int32_t widthUnits, std::int32_t heightUnits)
    : kind_(kind),
      identifier_(identifier),
      value_(value),
      frame_(std::make_unique<NinePieceFrame>()),
      title_(std::make_unique<AnsiText>()),
      status_(std::make_unique<AnsiText>()) {
    const std::int32_t width = widthUnits * kShipUnit;
    const std::int32_t height = heightUnits * kShipUnit;
    // The base version is named because this class's own SetSize ignores its arguments. Two units
    // each way give 256 pixels.
    WidgetContainer::SetSize(width, height);
    if (const SkinTexture skin(kShipPanelsTexture); skin.Loaded()) {
        SetPieces(*frame_, skin.Handle(), kShipPanelPieces, kPanelBlue);
    }
    frame_->SetSize(width, height);
    AddChild(frame_.get());
    title_->SetText(ComponentCodeOfKind(kind));
    title_->SetColour(kCodeGreen);
    title_->FitHeight();
    title_->SetOffset(10, 4);
    AddChild(title_.get());
    status_->SetFont(2);
    status_->SetText("OFFLINE");
    status_->SetColour(kPanelBlue);
    status_->FitHeight();
    status_->SetHorizontalAnchor(kAnchorCentre);
    status_->SetVerticalAnchor(kAnchorCentre);
    status_->SetVisible(false);
    AddChild(status_.get());
    forward_ = SmallButton(">>", 4);
    // Placed left of the forward button: its 4 pixel margin, its width and 4 more pixels between
    // the two.
    off_ = SmallButton("X", forward_->GetWidth() + 8);
    forward_->AddListener(this);
    off_->AddListener(this);
    AddChild(forward_.get());
    AddChild(off_.get());
    // Hidden and transparent to match the initial offline mode. The opacity call must come after
    // all children are made, since it uses each of them, and inside this constructor it runs this
    // class's version even for a derived panel.
    SetVisible(false);
    SetOpacity(0.0f);
}

SpaceShipComponent::~SpaceShipComponent() = default;

void SpaceShipComponent::SetSize(std::int32_t, std::int32_t) {}

void SpaceShipComponent::SetOpacity(float opacity) {
    opacity_ = opacity;
    frame_->SetOpacity(opacity);
    title_->SetOpacity(opacity);
    status_->SetOpacity(opacity);
    forward_->SetOpacity(opacity);
    off_->SetOpacity(opacity);
}

void SpaceShipComponent::SetMode(std::int32_t mode) {
    // Tests the old mode, so it must come before mode_ is overwritten: leaving offline fades in,
    // entering it fades out. A change between two online modes keeps the animation but restarts
    // its clock, so a fade still running begins again.
    if (mode_ == kOffline) {
        animation_ = kFadingIn;
    } else if (mode == kOffline) {
        animation_ = kFadingOut;
    }
    animationClock_.Restart();
    mode_ = mode;
    status_->SetVisible(false);
    // The readouts take the place of the caption, so the status stays hidden in this mode.
    if (mode == kReadoutsMode) {
        ShowReadouts();
        return;
    }
    HideReadouts();
    const std::string_view caption = ModeCaption(mode);
    status_->SetText(caption);
    // A mode without a caption leaves the status hidden, as set above.
    if (!caption.empty()) {
        status_->FitHeight();
        status_->SetVisible(true);
    }
}

void SpaceShipComponent::OnButtonClicked(Button* button) {
    if (button == forward_.get()) {
        // Switches between battery standby and the readouts. Any other mode goes to standby first,
        // so from AUTO-AX it takes two clicks to reach the readouts.
        SetMode(mode_ == kStandbyBattery ? kReadoutsMode : kStandbyBattery);
    } else if (button == off_.get()) {
        SetMode(kOffline);
    }
}

// Carries the fades forward, so they advance only while the panel is drawn. Opacity and visibility
// are set after the children are drawn and show in the next frame. SetOpacity is virtual, which is
// how a derived panel's gauges fade along.
void SpaceShipComponent::Draw(ClipRect clip) {
    WidgetContainer::Draw(clip);
    const double seconds = animationClock_.Seconds();
    if (animation_ == kFadingIn) {
        SetVisible(true);
        if (seconds > 2.0) {
            // Fully shown at the end, even when no frame was drawn while it faded.
            animation_ = kNoAnimation;
            SetOpacity(1.0f);
        } else {
            // Fades in over two seconds: half a second gives an opacity of 0.25.
            SetOpacity(static_cast<float>(seconds * 0.5));
        }
    } else if (animation_ == kFadingOut) {
        SetVisible(true);
        // Fading out takes one second, so a quarter of a second gives 0.75. It ends by hiding the
        // panel, and the opacity keeps its last value.
        if (seconds > 1.0) {
            animation_ = kNoAnimation;
            SetVisible(false);
        } else {
            SetOpacity(static_cast<float>(1.0 - seconds));
        }
    }
}

// The panel is 128 pixels wide. The 72 pixel dial and a 36 pixel bar fill the upper row, from 6 to
// 114, and three bars fill the lower one at 6, 42 and 78. Positions come from the gauges' own
// sizes, so each gauge must exist before the next is placed.
AuxiliaryPowerUnitPanel::AuxiliaryPowerUnitPanel(std::array<std::int32_t, 2> identifier, std::int32_t value)
    : SpaceShipComponent(0, identifier, value, 1, 2),
      reactor_(std::make_unique<DialGauge>("REAC")),
      bars_{std::make_unique<BarGauge>("TEMP"), std::make_unique<BarGauge>("'C"),
            std::make_unique<BarGauge>("Mb"), std::make_unique<BarGauge>("kV")} {
    reactor_->SetOffset(6, 24);
    bars_[kTemperature]->SetOffset(6 + reactor_->GetWidth(), 24);
    // The dial starts at 24, so adding 28 to its height leaves 4 pixels between the rows.
    const std::int32_t lower = reactor_->GetHeight() + 28;
    const std::int32_t celsius = bars_[kCelsius]->GetWidth();
    bars_[kCelsius]->SetOffset(6, lower);
    bars_[kMegabits]->SetOffset(6 + celsius, lower);
    bars_[kMegabits]->SetValue(50.0f);
    bars_[kKilovolts]->SetOffset(6 + celsius + bars_[kMegabits]->GetWidth(), lower);
    // Above the bars' limit of 100, so this bar is in alert from the start.
    bars_[kKilovolts]->SetValue(120.0f);
    reactor_->SetVisible(false);
    AddChild(reactor_.get());
    for (auto& bar : bars_) {
        bar->SetVisible(false);
        AddChild(bar.get());
    }
    // The base constructor set the opacity before the gauges existed, so it is applied again here
    // to bring them to the panel's value.
    AuxiliaryPowerUnitPanel::SetOpacity(GetOpacity());
}

AuxiliaryPowerUnitPanel::~AuxiliaryPowerUnitPanel() = default;

void AuxiliaryPowerUnitPanel::SetOpacity(float opacity) {
    SpaceShipComponent::SetOpacity(opacity);
    if (reactor_) {
        reactor_->SetOpacity(opacity);
        for (auto& bar : bars_) {
            bar->SetOpacity(opacity);
        }
    }
}

void AuxiliaryPowerUnitPanel::ShowReadouts() {
    reactor_->SetVisible(true);
    for (auto& bar : bars_) {
        bar->SetVisible(true);
    }
}

// SetMode calls this for every mode but the readouts, also when the gauges are already hidden, so
// it must stay harmless to repeat.
void AuxiliaryPowerUnitPanel::HideReadouts() {
    reactor_->SetVisible(false);
    for (auto& bar : bars_) {
        bar->SetVisible(false);
    }
}

}  // namespace client
