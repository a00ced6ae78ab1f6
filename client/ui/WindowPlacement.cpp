#include "client/ui/WindowPlacement.h"

#include <algorithm>

#include "client/ui/Widget.h"
#include "core/SettingsStore.h"

namespace client {
namespace {

std::int32_t Stored(const core::SettingsStore* settings, std::string_view name, std::int32_t minimum,
                    std::int32_t maximum, std::int32_t fallback) {
    return settings != nullptr && !name.empty() ? settings->ReadLong(name, minimum, maximum, fallback)
                                                : fallback;
}

std::int32_t DefaultOf(const DefaultPlace& place, std::int32_t room) {
    switch (place.kind) {
        case DefaultPlace::Kind::Centred:
            return room / 2;
        case DefaultPlace::Kind::FarEdge:
            return room;
        case DefaultPlace::Kind::Fixed:
            break;
    }
    return std::clamp(place.value, 0, room);
}

}  // namespace

void LoadPlacement(Widget& window, const WindowPlacement& placement, std::int32_t screenWidth,
                   std::int32_t screenHeight) {
    const core::SettingsStore* settings = core::TheSettings();
    if (!placement.width.empty() && !placement.height.empty()) {
        window.SetSize(
            Stored(settings, placement.width, placement.minWidth, screenWidth, placement.defaultWidth),
            Stored(settings, placement.height, placement.minHeight, screenHeight, placement.defaultHeight));
    }
    const std::int32_t roomX = std::max(0, screenWidth - window.GetWidth());
    const std::int32_t roomY = std::max(0, screenHeight - window.GetHeight());
    window.SetOffset(Stored(settings, placement.x, 0, roomX, DefaultOf(placement.defaultX, roomX)),
                     Stored(settings, placement.y, 0, roomY, DefaultOf(placement.defaultY, roomY)));
}

void SavePlacement(const Widget& window, const WindowPlacement& placement) {
    const core::SettingsStore* settings = core::TheSettings();
    if (settings == nullptr) {
        return;
    }
    const std::pair<std::string_view, std::int32_t> values[] = {{placement.x, window.GetOffsetX()},
                                                                {placement.y, window.GetOffsetY()},
                                                                {placement.width, window.GetWidth()},
                                                                {placement.height, window.GetHeight()}};
    // One rewrite of the settings key for them all.
    core::SettingsBatch batch(*settings);
    for (const auto& [name, value] : values) {
        if (!name.empty()) {
            batch.WriteLong(name, value);
        }
    }
}

}  // namespace client
