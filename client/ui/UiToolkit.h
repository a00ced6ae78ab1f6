#pragma once

#include <cstdint>
#include <optional>

#include "client/display/DisplaySeams.h"

namespace client {

// The toolkit as the display object sees it: the component manager, the skin
// factory and the mouse record, created and destroyed with the display.
class UiToolkit final : public UiToolkitSeam {
public:
    bool CreateComponentManager(std::int32_t width, std::int32_t height) override;
    void DestroyComponentManager() override;
    bool CreateOvlUIFactory() override;
    void DestroyOvlUIFactory() override;
    std::optional<platform::POINT> UpdateMouseState() override;
    std::optional<platform::POINT> MousePosition() const override;
    platform::POINT ClientToScreen(platform::POINT point) const override;
    platform::POINT ScreenToClient(platform::POINT point) const override;
};

}  // namespace client
