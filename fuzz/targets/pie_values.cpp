// Server variables as the pie menu reads them: 16 bytes of four floats, then
// a byte of flags (bit 0: arrived, bit 1: the short queue). Words become
// integers only when finite and in range; a decoded queue holds only the
// codes of its words, and a refused one is empty.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "client/orders/PieBuildQueue.h"
#include "client/orders/PieServerValues.h"
#include "fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 17) {
        return 0;
    }
    std::array<float, 4> values{};
    std::memcpy(values.data(), data, 16);
    const bool arrived = (data[16] & 1) != 0;
    const bool shortQueue = (data[16] & 2) != 0;
    for (const float value : values) {
        std::int32_t out = 7;
        if (client::FloatToInt32(value, out)) {
            fuzz::Check(
                std::isfinite(value) && static_cast<double>(out) == std::trunc(static_cast<double>(value)),
                "a value that is no whole 32-bit number became one");
        } else {
            fuzz::Check(out == 7, "a refused value changed the output");
        }
    }
    client::BuildQueue queue;
    const bool ok = client::DecodeBuildQueue(values, arrived, shortQueue, queue);
    if (!ok) {
        fuzz::Check(queue.places == 0 && queue.CountFrom(0) == 0, "a refused queue is not empty");
        return 0;
    }
    fuzz::Check(arrived, "a queue decoded from values that never arrived");
    fuzz::Check(queue.places == (shortQueue ? client::BuildQueue::kShortPlaces : client::BuildQueue::kPlaces),
                "a queue of the wrong length");
    const std::int32_t first = shortQueue ? 2 : 0;
    for (std::int32_t place = 0; place < queue.places; ++place) {
        const float word = values[static_cast<std::size_t>(first + place / 3)];
        fuzz::Check(word >= 0.0f && word < 16777216.0f, "a queue word beyond 24 bits");
        const auto code = static_cast<std::uint8_t>(static_cast<std::uint32_t>(word) >> (8 * (place % 3)));
        fuzz::Check(queue.codes[static_cast<std::size_t>(place)] == code, "a code not from its word");
    }
    return 0;
}
