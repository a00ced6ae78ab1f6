#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace client {

class MalClassTable;

// A builder's queue as the server keeps it in the builder's four server
// variables: item codes three to a variable (bits 0-7, 8-15, 16-23); 0 is an
// empty place, 252-255 are upgrades, others object classes.
struct BuildQueue {
    static constexpr std::int32_t kPlaces = 12;
    static constexpr std::int32_t kShortPlaces = 4;

    std::array<std::uint8_t, kPlaces> codes{};
    std::int32_t places = 0;

    // Non-zero codes from place `from` to the last.
    std::int32_t CountFrom(std::int32_t from) const;
};

// Decodes the queue from the four variables; the short queue (4 places) of
// the class-100 builder lies in variable 2 and bits 0-7 of variable 3. False,
// and an empty queue, when the variables have not arrived or a word it needs
// is not a whole number of 0..2^24 - 1.
bool DecodeBuildQueue(std::span<const float, 4> values, bool arrived, bool shortQueue, BuildQueue& queue);

// An item's name: the class name with a capital first letter (false), or for
// 252-255 the upgrade's queue name (true).
bool ConstructionItemName(const MalClassTable* classes, std::int32_t code, std::string& name);

}  // namespace client
