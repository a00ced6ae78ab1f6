/*
 * Works out where a framed window's client area fits on a display and applies the result to an SDL
 * window. FitFramedWindow is plain arithmetic; FramedWindowAtTopLeft keeps its size and replaces
 * the position. FitSdlWindow gets the usable bounds and the borders from SDL, picks one of the
 * two, and sets just the size or position that has to change.
 */
#include "platform/window/WindowFit.h"

#include <SDL.h>

#include <algorithm>

namespace platform {

ScreenRect FitFramedWindow(const ScreenRect& usable, const FrameBorders& borders, std::int32_t width,
                           std::int32_t height) {
    // A frame larger than the usable area still leaves a room of 1, so the fitted size stays
    // positive.
    const std::int32_t roomWidth = std::max(1, usable.width - borders.left - borders.right);
    const std::int32_t roomHeight = std::max(1, usable.height - borders.top - borders.bottom);
    // Raising sizes to at least 1 also keeps the divisors below from being zero.
    ScreenRect fitted{0, 0, std::max(1, width), std::max(1, height)};
    if (fitted.width > roomWidth || fitted.height > roomHeight) {
        // The smaller of the two scales, in 64 bits: sizes come from settings.
        const bool widthDecides =
            std::int64_t{roomWidth} * fitted.height <= std::int64_t{roomHeight} * fitted.width;
        // Room 1000 x 700, window 1600 x 900: 1000 * 900 is less than 700 * 1600, so the width
        // decides and the height becomes 900 * 1000 / 1600 = 562.
        if (widthDecides) {
            // Before the width is overwritten, since the scale needs the old one.
            fitted.height = static_cast<std::int32_t>(std::int64_t{fitted.height} * roomWidth / fitted.width);
            fitted.width = roomWidth;
        } else {
            fitted.width = static_cast<std::int32_t>(std::int64_t{fitted.width} * roomHeight / fitted.height);
            fitted.height = roomHeight;
        }
        // Rounding down can reach 0: 5000 x 1 in a room 1000 wide gives a height of 1 * 1000 /
        // 5000 = 0.
        fitted.width = std::max(1, fitted.width);
        fitted.height = std::max(1, fitted.height);
    }
    fitted.x = usable.x + borders.left + (roomWidth - fitted.width) / 2;
    fitted.y = usable.y + borders.top + (roomHeight - fitted.height) / 2;
    return fitted;
}

ScreenRect FramedWindowAtTopLeft(const ScreenRect& usable, const FrameBorders& borders, std::int32_t width,
                                 std::int32_t height) {
    ScreenRect place = FitFramedWindow(usable, borders, width, height);
    place.x = usable.x + borders.left;
    place.y = usable.y + borders.top;
    return place;
}

void FitSdlWindow(SDL_Window* window, std::int32_t width, std::int32_t height, FitPlace where) {
    if (window == nullptr ||
        (SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_BORDERLESS)) != 0) {
        return;
    }
    // A negative index reports an error; the first display is used then.
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window));
    SDL_Rect bounds{};
    if (SDL_GetDisplayUsableBounds(display, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) {
        return;
    }
    FrameBorders borders;
    if (SDL_GetWindowBordersSize(window, &borders.top, &borders.left, &borders.bottom, &borders.right) != 0) {
        borders = FrameBorders{};
    }
    const ScreenRect usable{bounds.x, bounds.y, bounds.w, bounds.h};
    const ScreenRect place = where == FitPlace::TopLeft
                                 ? FramedWindowAtTopLeft(usable, borders, width, height)
                                 : FitFramedWindow(usable, borders, width, height);
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window, &w, &h);
    if (w != place.width || h != place.height) {
        SDL_SetWindowSize(window, place.width, place.height);
    }
    // Kept inside: a window that lies inside with its frame already stays
    // where it is (the player may have moved it).
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(window, &x, &y);
    // SDL's position is the client area's, so the borders are added to test the outer frame, with
    // the new size at the present position.
    const bool inside = x - borders.left >= bounds.x && y - borders.top >= bounds.y &&
                        x + place.width + borders.right <= bounds.x + bounds.w &&
                        y + place.height + borders.bottom <= bounds.y + bounds.h;
    if (where == FitPlace::TopLeft ? x != place.x || y != place.y : !inside) {
        SDL_SetWindowPosition(window, place.x, place.y);
    }
}

}  // namespace platform
