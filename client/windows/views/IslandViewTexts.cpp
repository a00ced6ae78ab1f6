/*
 * Turns an island's name and the seconds since a stamp into display text; SecondsSince gives the
 * kind of value SurveyAgeText expects.
 */
#include "client/windows/views/IslandViewTexts.h"

#include <chrono>

#include "client/ui/UiTexts.h"
#include "client/world/Island.h"
#include "core/BoundedString.h"
#include "core/TextEdit.h"
#include "platform/base/Clock.h"

namespace client {
namespace {

constexpr std::int32_t kTextSurveyAge = 1604;
constexpr std::int32_t kSecondsPerDay = 86400;
constexpr std::int32_t kSecondsPerHour = 3600;

}  // namespace

std::int32_t SecondsSince(std::int32_t stamp) {
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(platform::clock().WallClock().time_since_epoch())
            .count();
    return static_cast<std::int32_t>(now - stamp);
}

std::string SurveyAgeText(std::int32_t elapsed) {
    std::string text = UiText(kTextSurveyAge);
    // Whole days go in first, then the hours left over: 93784 seconds give 1 and 26 % 24 = 2.
    core::ReplaceStarLong(text, elapsed / kSecondsPerDay);
    core::ReplaceStarLong(text, (elapsed / kSecondsPerHour) % 24);
    return text;
}

std::string IslandTitle(const Island& island) {
    // CapitaliseFirst edits in place, so it works on a copy and the island keeps its name.
    char name[Island::kNameSize];
    core::zcpy(name, island.Name(), sizeof name);
    core::CapitaliseFirst(name);
    return name;
}

}  // namespace client
