// The categories of the shipped class file's classes (assets/make_world_files.py),
// for the tests that check which class sits under which caption.
#pragma once

#include <cstdint>

namespace worldtest {

constexpr std::int32_t kVessel = 1;
constexpr std::int32_t kBuilding = 2;
constexpr std::int32_t kWeapon = 3;
constexpr std::int32_t kRelic = 4;
constexpr std::int32_t kNature = 5;
constexpr std::int32_t kPart = 6;

}  // namespace worldtest
