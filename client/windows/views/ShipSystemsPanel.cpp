/*
 * Lays out a fixed row of ship system panels on one framed strip. The constructor adds them in
 * order through AddComponent, which puts each at nextX_ and moves nextX_ past it, then sizes the
 * strip to the result.
 */
#include "client/windows/views/ShipSystemsPanel.h"

#include "client/windows/views/ShipGauges.h"
#include "client/windows/views/SpaceShipComponent.h"
#include "core/ClientMessageLog.h"

namespace client {
namespace {

constexpr std::int32_t kAutoAuxiliary = 6;
constexpr std::int32_t kGap = 2;
// The panel's systems, left to right.
constexpr std::int32_t kPanelKinds[] = {7, 9, 10, 0, 1, 8, 2, 3};

std::int32_t WidthUnits(std::int32_t kind) {
    return kind == 1 || kind == 8 || kind == 12 ? 2 : 1;
}

}  // namespace

ShipSystemsPanel::ShipSystemsPanel(std::int32_t first, std::int32_t second)
    : values_{first, second}, background_(std::make_unique<GaugeFrame>()) {
    AddChild(background_.get());
    for (const std::int32_t kind : kPanelKinds) {
        AddComponent(kind, 0, {0, 0});
    }
    // Sized after the loop, when nextX_ covers the row: 2 + 10 units of 128 + 8 gaps of 2 = 1298.
    WidgetContainer::SetSize(nextX_, kHeight);
    background_->SetSize(nextX_, kHeight);
    clock_.Start();
}

ShipSystemsPanel::~ShipSystemsPanel() = default;

bool ShipSystemsPanel::AddComponent(std::int32_t kind, std::int32_t value,
                                    std::array<std::int32_t, 2> identifier) {
    // Negative kinds too: a component the panel cannot name is never held.
    if (kind < 0 || kind > kLastComponentKind) {
        return core::ClientMessageLog::Log(core::TheLog(), kLogShipComponentUnknown,
                                           static_cast<std::uint32_t>(kind),
                                           "!>> SpaceShipComponent UNKNOWN in destructor\n\r");
    }
    std::unique_ptr<SpaceShipComponent> component;
    if (kind == 0) {
        component = std::make_unique<AuxiliaryPowerUnitPanel>(identifier, value);
    } else {
        component = std::make_unique<SpaceShipComponent>(kind, identifier, value, WidthUnits(kind), 2);
    }
    // A new component is offline, so this first mode starts its fade in.
    component->SetMode(kAutoAuxiliary);
    component->SetOffset(nextX_, rowY_);
    nextX_ += component->GetWidth() + kGap;
    // The container gets a bare pointer. It stays good as the vector grows, because the vector
    // moves the owning pointers and not the components.
    AddChild(component.get());
    components_.push_back(std::move(component));
    return true;
}

void ShipSystemsPanel::Draw(ClipRect clip) {
    WidgetContainer::Draw(clip);
}

}  // namespace client
