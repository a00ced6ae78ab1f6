#pragma once

#include <cstdint>
#include <string_view>

namespace core {
class SettingsBatch;
class SettingsStore;
}  // namespace core

namespace client {

class Widget;

// Where a window goes when no place is stored (or there is no settings store).
struct DefaultPlace {
    enum class Kind { Fixed, Centred, FarEdge };
    Kind kind = Kind::Fixed;
    // A fixed place's coordinate; at the far edge, the distance kept from it.
    std::int32_t value = 0;

    static constexpr DefaultPlace At(std::int32_t value) { return {Kind::Fixed, value}; }
    static constexpr DefaultPlace Centred() { return {Kind::Centred, 0}; }
    static constexpr DefaultPlace FarEdge(std::int32_t inset = 0) { return {Kind::FarEdge, inset}; }
};

// How a window keeps its place between sessions: the names of its values in
// the settings store and what it takes when they are missing. A window of
// fixed size names no width and height; one that is not reopened as it was
// left names no shown flag.
struct WindowPlacement {
    std::string_view x{};
    std::string_view y{};
    std::string_view width{};
    std::string_view height{};
    std::string_view visible{};
    DefaultPlace defaultX{};
    DefaultPlace defaultY{};
    std::int32_t defaultWidth = 0;
    std::int32_t defaultHeight = 0;
    // A stored size lies between these and the screen (the minimum on a smaller screen).
    std::int32_t minWidth = 0;
    std::int32_t minHeight = 0;
};

// Sizes the window (when the placement names sizes) and places it on a screen
// of that size, from the stored values: a place always keeps the whole window,
// at the size read, on the screen (at 0 when it is larger). True when the
// stored shown flag says the window was open; the caller shows it.
bool LoadPlacement(Widget& window, const WindowPlacement& placement, std::int32_t screenWidth,
                   std::int32_t screenHeight, const core::SettingsStore* settings);
// The same from the process-wide store.
bool LoadPlacement(Widget& window, const WindowPlacement& placement, std::int32_t screenWidth,
                   std::int32_t screenHeight);
// Stores the window's place (and size and shown flag, when named), in one rewrite
// of the store or with the batch's other values.
void SavePlacement(const Widget& window, const WindowPlacement& placement,
                   const core::SettingsStore* settings);
void SavePlacement(const Widget& window, const WindowPlacement& placement, core::SettingsBatch& batch);
// The same into the process-wide store.
void SavePlacement(const Widget& window, const WindowPlacement& placement);

}  // namespace client
