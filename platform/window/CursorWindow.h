#pragma once

#include <cstdint>

namespace platform {

// Where the main window's client area lies on the screen, in screen pixels.
struct ClientArea {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// What the client's mouse record asks of the main window each frame: the
// pointer, the client area and whether the window is the active one.
class CursorWindow {
public:
    virtual ~CursorWindow() = default;

    // The pointer in screen pixels; false when it cannot be read.
    virtual bool GetCursorScreenPos(std::int32_t& x, std::int32_t& y) = 0;
    // False when the window has no client area (it is gone).
    virtual bool GetClientArea(ClientArea& area) = 0;
    virtual bool IsActive() = 0;
};

}  // namespace platform
