// The status record, server values, web visibility, attempt reply and effect
// event. The first byte picks the record type, which is written over the
// record's type field; the rest is the record.
#include <cmath>
#include <cstdint>

#include "client/shell/RunRecords.h"
#include "client/shell/ScoreBlock.h"
#include "fuzz/support/RecordFuzz.h"

namespace {

// The upper bound is strict because 2147483647 has no exact float: it rounds to 2147483648, which
// is one too many for a 32-bit integer. The lower bound, -2147483648, is exact and fits.
// Converting a float outside this range is undefined behaviour.
bool FitsInteger(float value) {
    return std::isfinite(value) && value >= -2147483648.0f && value < 2147483648.0f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The order matters to saved inputs, because the first byte picks by position. With five types
    // a first byte of 7 gives 7 % 5 = 2, the web visibility record.
    static constexpr std::uint16_t kTypes[] = {client::StatusRecordMsg::kType, client::ServerValuesMsg::kType,
                                               client::WebVisibilityMsg::kType,
                                               client::AttemptReplyMsg::kType, client::EffectEventMsg::kType};
    const client::GameMessage record = fuzz::TypedRecord(data, size, kTypes);
    if (!record) {
        return 0;
    }
    // The one record is offered to every reader, whatever type it carries.
    fuzz::ProbeRecord<client::ServerValuesMsg>(record);
    fuzz::ProbeRecord<client::WebVisibilityMsg>(record);
    fuzz::ProbeRecord<client::AttemptReplyMsg>(record);
    if (fuzz::ProbeRecord<client::StatusRecordMsg>(record)) {
        const auto status = client::StatusRecordMsg::Read(record);
        for (const auto& count : status->counts) {
            fuzz::Check(count.online >= 0 && count.online <= 255 && count.total >= 0 && count.total <= 255,
                        "an online count out of its byte");
        }
        client::ScoreBlock block;
        block.Assign(status->scoreBlock);
        // Element 52 of the score block is the block flag. Any value but zero must make Blocked()
        // true after Assign, and zero must leave it false.
        fuzz::Check(block.Blocked() == (status->scoreBlock[52] != 0), "the block flag moved");
    }
    if (const auto event = client::EffectEventMsg::Read(record)) {
        // a and b must survive a conversion to a 32-bit integer, while x, y and z need only be
        // finite.
        fuzz::Check(FitsInteger(event->a) && FitsInteger(event->b), "a value that cannot become an integer");
        fuzz::Check(std::isfinite(event->x) && std::isfinite(event->y) && std::isfinite(event->z),
                    "a position that is not a number");
    }
    return 0;
}
