// The status record, server values, web visibility, attempt reply and effect
// event. The first byte picks the record type, which is written over the
// record's type field; the rest is the record.
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "client/shell/RunRecords.h"
#include "fuzz/support/FuzzSupport.h"

namespace {

template <typename Record>
bool Probe(const client::GameMessage& record) {
    const bool read = Record::Read(record).has_value();
    if (read) {
        fuzz::Check(record.size() >= Record::kMinLength, "a record read past its end");
    }
    return read;
}

bool FitsInteger(float value) {
    return std::isfinite(value) && value >= -2147483648.0f && value < 2147483648.0f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) {
        return 0;
    }
    static constexpr std::uint16_t kTypes[] = {client::StatusRecordMsg::kType, client::ServerValuesMsg::kType,
                                               client::WebVisibilityMsg::kType,
                                               client::AttemptReplyMsg::kType, client::EffectEventMsg::kType};
    const std::uint16_t type = kTypes[data[0] % std::size(kTypes)];
    std::vector<std::uint8_t> bytes(data + 1, data + size);
    bytes[0] = static_cast<std::uint8_t>(type);
    bytes[1] = static_cast<std::uint8_t>(type >> 8);
    const auto record = client::GameMessage::CopyOf(bytes);
    if (!record) {
        return 0;
    }
    Probe<client::ServerValuesMsg>(record);
    Probe<client::WebVisibilityMsg>(record);
    Probe<client::AttemptReplyMsg>(record);
    if (Probe<client::StatusRecordMsg>(record)) {
        const auto status = client::StatusRecordMsg::Read(record);
        for (const auto& count : status->counts) {
            fuzz::Check(count.online >= 0 && count.online <= 255 && count.total >= 0 && count.total <= 255,
                        "an online count out of its byte");
        }
        const client::ScoreBlockView block{status->scoreBlock};
        fuzz::Check(block.Blocked() == (status->scoreBlock[52] != 0), "the block flag moved");
    }
    if (const auto event = client::EffectEventMsg::Read(record)) {
        fuzz::Check(FitsInteger(event->a) && FitsInteger(event->b), "a value that cannot become an integer");
        fuzz::Check(std::isfinite(event->x) && std::isfinite(event->y) && std::isfinite(event->z),
                    "a position that is not a number");
    }
    return 0;
}
