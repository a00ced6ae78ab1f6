/*
 * Connects the display to the component manager, the skin factory and the mouse record. Only the
 * component manager is held here; the factory calls go to free functions, and the mouse record is
 * looked up on each call, so a position can come back empty. Coordinate conversion reads the
 * window's client area anew each time.
 */
#include "client/ui/UiToolkit.h"

#include "client/ui/ComponentManager.h"
#include "client/ui/MouseState.h"
#include "client/ui/OvlUIFactory.h"
#include "platform/window/CursorWindow.h"

namespace client {

namespace {

// The client area's top left on the screen; (0, 0) without a window.
platform::POINT ClientOrigin() {
    platform::ClientArea area;
    const MouseState* mouse = TheMouseState();
    // If a link in this chain fails, the origin is (0, 0) and both conversions return their point
    // unchanged.
    if (mouse != nullptr && mouse->GetWindow() != nullptr && mouse->GetWindow()->GetClientArea(area)) {
        return platform::POINT{area.left, area.top};
    }
    return platform::POINT{};
}

}  // namespace

UiToolkit::UiToolkit() = default;

UiToolkit::~UiToolkit() = default;

bool UiToolkit::CreateComponentManager(std::int32_t width, std::int32_t height) {
    // A second create is refused and the existing manager stays; a new size needs
    // DestroyComponentManager first.
    if (componentManager_) {
        return false;
    }
    componentManager_ = MakeComponentManager(width, height);
    return componentManager_ != nullptr;
}

void UiToolkit::DestroyComponentManager() {
    componentManager_.reset();
}

bool UiToolkit::CreateOvlUIFactory() {
    // The qualifier selects the free function; the bare name would call this method again without
    // end.
    return client::CreateOvlUIFactory();
}

void UiToolkit::DestroyOvlUIFactory() {
    client::DestroyOvlUIFactory();
}

std::optional<platform::POINT> UiToolkit::UpdateMouseState() {
    MouseState* mouse = TheMouseState();
    if (mouse == nullptr) {
        return std::nullopt;
    }
    // Refreshed before reading; MousePosition returns the recorded values without this step.
    mouse->Update();
    return platform::POINT{mouse->GetX(), mouse->GetY()};
}

std::optional<platform::POINT> UiToolkit::MousePosition() const {
    const MouseState* mouse = TheMouseState();
    if (mouse == nullptr) {
        return std::nullopt;
    }
    return platform::POINT{mouse->GetX(), mouse->GetY()};
}

platform::POINT UiToolkit::ClientToScreen(platform::POINT point) const {
    const platform::POINT origin = ClientOrigin();
    // With the client area at (100, 50), client point (10, 20) is screen point (110, 70).
    return platform::POINT{point.x + origin.x, point.y + origin.y};
}

platform::POINT UiToolkit::ScreenToClient(platform::POINT point) const {
    const platform::POINT origin = ClientOrigin();
    return platform::POINT{point.x - origin.x, point.y - origin.y};
}

}  // namespace client
