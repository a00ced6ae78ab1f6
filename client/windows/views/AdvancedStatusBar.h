#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "client/ui/FramedContainer.h"
#include "client/ui/WidgetContainer.h"

namespace client {

// The status page's frame: two panels on the left three fifths of the screen,
// two on the right two fifths, inside which the session draws the page.
class AdvancedStatusBar final : public WidgetContainer {
public:
    // Panel 0 score, 1 session, 2 empire, 3 recent events.
    static constexpr std::int32_t kPanels = 4;

    struct Rect {
        std::int32_t left = 0;
        std::int32_t top = 0;
        std::int32_t right = 0;
        std::int32_t bottom = 0;
    };

    // Hidden, at the screen's origin, sized by the screen width and the height above the chat strip.
    AdvancedStatusBar(std::int32_t screenWidth, std::int32_t availableHeight);
    ~AdvancedStatusBar() override;

    // Lays the panels out by the screen, whatever the size given.
    void SetSize(std::int32_t width, std::int32_t height) override;
    // The panel's rectangle in screen coordinates; empty for an index outside 0-3.
    Rect GetButtonRect(std::int32_t index) const;
    // Where a panel lies on a screen of that width with that height above the chat strip.
    static Rect LaidOutRect(std::int32_t index, std::int32_t screenWidth, std::int32_t availableHeight);
    const FramedContainer& Panel(std::int32_t index) const {
        return *panels_.at(static_cast<std::size_t>(index));
    }
    // It keeps no settings.
    void LoadSettings() {}
    void SaveSettings() {}

private:
    std::int32_t screenWidth_;
    std::int32_t availableHeight_;
    std::array<std::unique_ptr<FramedContainer>, kPanels> panels_;
};

}  // namespace client
