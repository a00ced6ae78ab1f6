#pragma once

#include <cstdint>

struct SDL_Window;

namespace platform {

struct ScreenRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    bool operator==(const ScreenRect&) const = default;
};

// The window manager's frame around a window's client area.
struct FrameBorders {
    std::int32_t top = 0;
    std::int32_t left = 0;
    std::int32_t bottom = 0;
    std::int32_t right = 0;
};

// Where a framed window whose client area is width x height goes so that it
// and its frame lie inside the usable area (the desktop less panels): the
// client area's place and size, centred, and scaled down with its
// proportions kept when the area is too small.
ScreenRect FitFramedWindow(const ScreenRect& usable, const FrameBorders& borders, std::int32_t width,
                           std::int32_t height);

// The same window with its frame's top-left at the usable area's top-left:
// where the game puts its window when it leaves full screen.
ScreenRect FramedWindowAtTopLeft(const ScreenRect& usable, const FrameBorders& borders, std::int32_t width,
                                 std::int32_t height);

// Where FitSdlWindow puts a window of the fitted size.
enum class FitPlace {
    KeepInside,  // where it is when it lies inside the usable area, else centred
    TopLeft,     // FramedWindowAtTopLeft
};

// Shrinks an SDL window that is neither full screen nor borderless to its
// FitFramedWindow size on its display, and moves it to its `place`, with the
// frame the window manager reports (none before the window is mapped).
void FitSdlWindow(SDL_Window* window, std::int32_t width, std::int32_t height,
                  FitPlace place = FitPlace::KeepInside);

}  // namespace platform
