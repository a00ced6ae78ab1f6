// The (target, property) pairs another program lists for a MULTIPLE request
// (the first byte picks the format and whether the read left items behind,
// the rest are the items, eight bytes each as Xlib hands them over).
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/support/FuzzSupport.h"
#include "platform/window/SelectionText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const int format = (data[0] & 3) == 0 ? 32 : (data[0] & 3) == 1 ? 8 : 16;
    const bool more = (data[0] & 4) != 0;
    std::vector<unsigned long> items((size - 1) / sizeof(unsigned long));
    if (!items.empty()) {
        std::memcpy(items.data(), data + 1, items.size() * sizeof(unsigned long));
    }
    const auto pairs = platform::ReadSelectionPairs(format, items, more);
    if (pairs) {
        fuzz::Check(format == 32 && !more, "only a whole list of 32-bit items is read");
        fuzz::Check(!pairs->empty() && pairs->size() <= platform::kMaxSelectionPairs,
                    "at most the pairs allowed");
        fuzz::Check(pairs->size() * 2 == items.size(), "every item is in a pair");
        for (std::size_t i = 0; i < pairs->size(); ++i) {
            fuzz::Check((*pairs)[i].first == items[2 * i] && (*pairs)[i].second == items[2 * i + 1],
                        "the pairs in the list's order");
        }
    }
    return 0;
}
