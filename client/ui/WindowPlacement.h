#pragma once

#include <cstdint>
#include <string_view>

namespace client {

class Widget;

// Where a window goes when no place is stored (or there is no settings store).
struct DefaultPlace {
    enum class Kind { Fixed, Centred, FarEdge };
    Kind kind = Kind::Fixed;
    std::int32_t value = 0;  // the coordinate of a fixed place

    static constexpr DefaultPlace At(std::int32_t value) { return {Kind::Fixed, value}; }
    static constexpr DefaultPlace Centred() { return {Kind::Centred, 0}; }
    static constexpr DefaultPlace FarEdge() { return {Kind::FarEdge, 0}; }
};

// How a window keeps its place between sessions: the names of its values in
// the settings store and what it takes when they are missing. A window of
// fixed size names no width and height.
struct WindowPlacement {
    std::string_view x{};
    std::string_view y{};
    std::string_view width{};
    std::string_view height{};
    DefaultPlace defaultX;
    DefaultPlace defaultY;
    std::int32_t defaultWidth = 0;
    std::int32_t defaultHeight = 0;
    // A stored size lies between these and the screen.
    std::int32_t minWidth = 0;
    std::int32_t minHeight = 0;
};

// Sizes the window (when the placement names sizes) and places it on a screen
// of that size, from the stored values: a place always keeps the whole window
// on the screen (at 0 when it is larger).
void LoadPlacement(Widget& window, const WindowPlacement& placement, std::int32_t screenWidth,
                   std::int32_t screenHeight);
// Stores the window's place (and size, when named).
void SavePlacement(const Widget& window, const WindowPlacement& placement);

}  // namespace client
