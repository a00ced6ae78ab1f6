/*
 * Restores a window's size, offset and shown flag from named settings and writes them back.
 * Loading settles the size first, because the range allowed for the offset is the screen space
 * that size leaves over. The shorter overloads pass the process-wide store on, and saving ends in
 * the batch overload, which skips values without a name.
 */
#include "client/ui/WindowPlacement.h"

#include <algorithm>

#include "client/ui/Widget.h"
#include "core/SettingsStore.h"

namespace client {
namespace {

// An empty name marks a value this window does not keep; it takes the fallback, just as a null
// store does.
std::int32_t Stored(const core::SettingsStore* settings, std::string_view name, std::int32_t minimum,
                    std::int32_t maximum, std::int32_t fallback) {
    return settings != nullptr && !name.empty() ? settings->ReadLong(name, minimum, maximum, fallback)
                                                : fallback;
}

// The room is the screen length minus the window's, and must not be negative for the clamps. A
// window of 300 on 800 has room 500: centred gives 250, a far edge with inset 20 gives 480, and an
// inset of 600 is clamped to 0.
std::int32_t DefaultOf(const DefaultPlace& place, std::int32_t room) {
    switch (place.kind) {
        case DefaultPlace::Kind::Centred:
            return room / 2;
        case DefaultPlace::Kind::FarEdge:
            return std::clamp(room - place.value, 0, room);
        case DefaultPlace::Kind::Fixed:
            break;
    }
    return std::clamp(place.value, 0, room);
}

}  // namespace

bool LoadPlacement(Widget& window, const WindowPlacement& placement, std::int32_t screenWidth,
                   std::int32_t screenHeight, const core::SettingsStore* settings) {
    std::int32_t width = window.GetWidth();
    std::int32_t height = window.GetHeight();
    // Both names are needed; otherwise the window keeps its present size and the room is worked
    // out from that.
    if (!placement.width.empty() && !placement.height.empty()) {
        // Raising the upper limit to the minimum keeps the range valid on a small screen: a
        // minimum of 700 on 640 reads within 700..700.
        width = Stored(settings, placement.width, placement.minWidth,
                       std::max(screenWidth, placement.minWidth), placement.defaultWidth);
        height = Stored(settings, placement.height, placement.minHeight,
                        std::max(screenHeight, placement.minHeight), placement.defaultHeight);
        window.SetSize(width, height);
    }
    // The room is that of the size read, even where the window cuts it.
    const std::int32_t roomX = std::max(0, screenWidth - width);
    const std::int32_t roomY = std::max(0, screenHeight - height);
    window.SetOffset(Stored(settings, placement.x, 0, roomX, DefaultOf(placement.defaultX, roomX)),
                     Stored(settings, placement.y, 0, roomY, DefaultOf(placement.defaultY, roomY)));
    // A missing flag falls back to 0, so a window with nothing stored counts as closed.
    return Stored(settings, placement.visible, 0, 1, 0) == 1;
}

bool LoadPlacement(Widget& window, const WindowPlacement& placement, std::int32_t screenWidth,
                   std::int32_t screenHeight) {
    return LoadPlacement(window, placement, screenWidth, screenHeight, core::TheSettings());
}

void SavePlacement(const Widget& window, const WindowPlacement& placement, core::SettingsBatch& batch) {
    const std::pair<std::string_view, std::int32_t> values[] = {
        {placement.x, window.GetOffsetX()},
        {placement.y, window.GetOffsetY()},
        {placement.width, window.GetWidth()},
        {placement.height, window.GetHeight()},
        {placement.visible, window.IsVisible() ? 1 : 0}};
    for (const auto& [name, value] : values) {
        if (!name.empty()) {
            batch.WriteLong(name, value);
        }
    }
}

void SavePlacement(const Widget& window, const WindowPlacement& placement,
                   const core::SettingsStore* settings) {
    if (settings == nullptr) {
        return;
    }
    // One rewrite of the settings key for them all.
    core::SettingsBatch batch(*settings);
    SavePlacement(window, placement, batch);
}

void SavePlacement(const Widget& window, const WindowPlacement& placement) {
    SavePlacement(window, placement, core::TheSettings());
}

}  // namespace client
