#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "client/display/DisplaySeams.h"

namespace client {

class ComponentManager;

// The toolkit as the display object sees it: the component manager, the skin
// factory and the mouse record, created and destroyed with the display. The
// component manager is the toolkit's own: a program that ends without the
// display's teardown still ends it with the toolkit.
class UiToolkit final : public UiToolkitSeam {
public:
    UiToolkit();
    ~UiToolkit() override;
    UiToolkit(const UiToolkit&) = delete;
    UiToolkit& operator=(const UiToolkit&) = delete;

    bool CreateComponentManager(std::int32_t width, std::int32_t height) override;
    void DestroyComponentManager() override;
    bool CreateOvlUIFactory() override;
    void DestroyOvlUIFactory() override;
    std::optional<platform::POINT> UpdateMouseState() override;
    std::optional<platform::POINT> MousePosition() const override;
    platform::POINT ClientToScreen(platform::POINT point) const override;
    platform::POINT ScreenToClient(platform::POINT point) const override;

private:
    std::unique_ptr<ComponentManager> componentManager_;
};

}  // namespace client
