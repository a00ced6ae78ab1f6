// The hunting mode's inbound records. The first byte picks the record type,
// which is written over the record's type field; the rest is the record.
#include <cstdint>

#include "client/hunting/HuntingRecords.h"
#include "fuzz/support/RecordFuzz.h"

namespace {

template <typename Record>
void Probe(const client::GameMessage& record) {
    if (Record::Read(record.bytes())) {
        fuzz::Check(record.size() >= Record::kMinLength, "a hunting record read past its end");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static constexpr std::uint16_t kTypes[] = {client::AROwnAgentMsg::kType,
                                               client::ARProfileFailureMsg::kType,
                                               client::ARPackageMsg::kType, client::ARActionAckMsg::kType};
    const client::GameMessage record = fuzz::TypedRecord(data, size, kTypes);
    if (!record) {
        return 0;
    }
    Probe<client::AROwnAgentMsg>(record);
    Probe<client::ARProfileFailureMsg>(record);
    Probe<client::ARPackageMsg>(record);
    return 0;
}
