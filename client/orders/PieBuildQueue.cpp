// Builders' queues as the server sends them.
#include "client/orders/PieBuildQueue.h"

#include <algorithm>
#include <cmath>

#include "client/world/MalClassTable.h"
#include "core/LanguageDatabase.h"
#include "core/TextEdit.h"

namespace client {
namespace {

// A float holds every whole number below this exactly, so three packed bytes survive being sent as
// one.
constexpr float kWordLimit = 16777216.0f;  // 24 bits

struct Upgrade {
    std::int32_t code;
    std::int32_t queueName;
};

constexpr Upgrade kUpgrades[] = {{255, 1151}, {254, 1150}, {252, 1152}, {253, 1153}};

// The range is checked before the cast, because converting a negative, too large or non-finite
// float to an unsigned integer is undefined. A fraction is cut off.
bool QueueWord(float value, std::uint32_t& word) {
    if (!std::isfinite(value) || value < 0.0f || value >= kWordLimit) {
        return false;
    }
    word = static_cast<std::uint32_t>(value);
    return true;
}

}  // namespace

// A negative start counts from place 0, and one past the end gives 0. Empty places between items
// are skipped.
std::int32_t BuildQueue::CountFrom(std::int32_t from) const {
    std::int32_t count = 0;
    for (std::int32_t i = std::max(0, from); i < places; ++i) {
        count += codes[static_cast<std::size_t>(i)] != 0 ? 1 : 0;
    }
    return count;
}

bool DecodeBuildQueue(std::span<const float, 4> values, bool arrived, bool shortQueue, BuildQueue& queue) {
    queue = BuildQueue{};
    if (!arrived) {
        return false;
    }
    const std::int32_t first = shortQueue ? 2 : 0;
    const std::int32_t places = shortQueue ? BuildQueue::kShortPlaces : BuildQueue::kPlaces;
    // Filled apart from `queue`, so a bad word halfway leaves the caller an empty queue and not
    // half of one.
    BuildQueue decoded;
    decoded.places = places;
    for (std::int32_t place = 0; place < places; ++place) {
        std::uint32_t word = 0;
        if (!QueueWord(values[static_cast<std::size_t>(first + place / 3)], word)) {
            return false;
        }
        // Place 7 of the full queue lies in variable 7 / 3 = 2, shifted by 8 * (7 % 3) = 8 bits.
        // Place 3 of the short one lies in variable 2 + 1 = 3, unshifted. The cast drops the
        // higher codes.
        decoded.codes[static_cast<std::size_t>(place)] = static_cast<std::uint8_t>(word >> (8 * (place % 3)));
    }
    queue = decoded;
    return true;
}

bool ConstructionItemName(const MalClassTable* classes, std::int32_t code, std::string& name) {
    if (code >= 252 && code <= 255) {
        for (const Upgrade& upgrade : kUpgrades) {
            if (upgrade.code == code) {
                name = core::getANSIString(1, upgrade.queueName);
                return true;
            }
        }
        name = "! Unknown upgrade";
        return true;
    }
    const char* className = classes != nullptr ? classes->GetClassName(code) : nullptr;
    // A string must not be built from a null pointer, so a missing table or class gives an empty
    // name.
    name = className != nullptr ? className : "";
    if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') {
        name[0] = static_cast<char>(name[0] - 'a' + 'A');
    }
    return false;
}

}  // namespace client
