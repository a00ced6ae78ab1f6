#pragma once

#include <cstdint>
#include <string>

namespace client {

class Island;

// What the island pop-up and the details window both show of an island.
// Seconds from a wall-clock stamp until now.
std::int32_t SecondsSince(std::int32_t stamp);
// Text 1604 with the days and the hours of `elapsed` seconds.
std::string SurveyAgeText(std::int32_t elapsed);
// The island's name with its first letter in upper case.
std::string IslandTitle(const Island& island);

}  // namespace client
