// The Eighth House's inbound records (the order replies it is offered are
// run_records' to fuzz).
// The first byte picks the record type; the rest is the record.
#include <cmath>
#include <cstdint>

#include "client/eighthhouse/EighthHouseRecords.h"
#include "fuzz/support/RecordFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static constexpr std::uint16_t kTypes[] = {client::EighthHouseAmountsMsg::kType,
                                               client::NewsItemsMsg::kType};
    const client::GameMessage record = fuzz::TypedRecord(data, size, kTypes);
    if (!record) {
        return 0;
    }
    fuzz::ProbeRecord<client::EighthHouseAmountsMsg>(record);
    fuzz::ProbeRecord<client::NewsItemsMsg>(record);
    if (const auto amounts = client::EighthHouseAmountsMsg::Read(record.bytes())) {
        fuzz::Check(std::isfinite(amounts->first) && std::isfinite(amounts->second), "an amount not finite");
    }
    if (const auto news = client::NewsItemsMsg::Read(record.bytes())) {
        fuzz::Check(client::NewsItemsMsg::kItemsOffset + news->items.size() * client::NewsItemRecord::kSize <=
                        record.size(),
                    "news items past the record's end");
    }
    return 0;
}
