#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "client/ui/WidgetContainer.h"
#include "core/Stopwatch.h"

namespace client {

class GaugeFrame;
class SpaceShipComponent;

// Refused component kind; the context is the kind.
inline constexpr std::uint32_t kLogShipComponentUnknown = 7488;

// A row of ship system panels on a framed strip, 130 pixels a unit wide.
// Nothing places it on a screen yet.
class ShipSystemsPanel final : public WidgetContainer {
public:
    static constexpr std::int32_t kRowY = 2;
    static constexpr std::int32_t kHeight = 260;

    // The two values are kept and not read.
    ShipSystemsPanel(std::int32_t first, std::int32_t second);
    ~ShipSystemsPanel() override;

    // Kinds 0 to 12 only (the systems the panel knows); any other is refused and logged.
    bool AddComponent(std::int32_t kind, std::int32_t value, std::array<std::int32_t, 2> identifier);
    std::int32_t ComponentCount() const { return static_cast<std::int32_t>(components_.size()); }
    SpaceShipComponent& Component(std::int32_t index) const {
        return *components_.at(static_cast<std::size_t>(index));
    }
    const GaugeFrame& Background() const { return *background_; }
    std::int32_t NextX() const { return nextX_; }

    void Draw(ClipRect clip) override;

private:
    std::array<std::int32_t, 2> values_;
    std::unique_ptr<GaugeFrame> background_;
    std::vector<std::unique_ptr<SpaceShipComponent>> components_;
    std::int32_t nextX_ = 2;
    std::int32_t rowY_ = kRowY;
    core::Stopwatch clock_;
};

}  // namespace client
