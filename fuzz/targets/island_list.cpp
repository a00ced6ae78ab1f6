// Island lists (0x3061) and square removals (0x3066): a read list holds as
// many records as it claims, all inside the message.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "client/world/SquareMsgs.h"
#include "fuzz/support/FuzzSupport.h"

// Both readers get the same bytes in turn, with no type picked first; a refused read only skips
// its own checks.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto bytes = fuzz::AsBytes(data, size);
    if (const auto list = client::IslandListMsg::Read(bytes)) {
        // The count is signed, so its sign is tested before the cast, which would turn -1 into a
        // huge size.
        fuzz::Check(list->count >= 0 && static_cast<std::size_t>(list->count) == list->records.size(),
                    "a count other than the records read");
        // With no records the sum is kRecordsOffset alone, so even an empty list must come from a
        // message that long.
        fuzz::Check(
            client::IslandListMsg::kRecordsOffset + client::IslandListRecord::kSize * list->records.size() <=
                size,
            "a record past the message");
        for (const auto& record : list->records) {
            fuzz::Check(std::isfinite(record.x) && std::isfinite(record.y) && std::isfinite(record.z),
                        "a position not finite");
            // At most 63 characters.
            fuzz::Check(record.name.size() < 64, "a name beyond its field");
        }
    }
    if (client::SquareEmptiedMsg::Read(bytes)) {
        fuzz::Check(size >= client::SquareEmptiedMsg::kMinLength, "a square read from a short message");
    }
    return 0;
}
