// The run state's own inbound records. The first byte picks the record type,
// which is written over the record's type field; the rest is the record.
#include <cstdint>

#include "client/shell/RunRecords.h"
#include "client/shell/StoredMessageMsg.h"
#include "fuzz/support/RecordFuzz.h"

// Builds one typed record from the input and offers it to every reader in turn, whatever its type,
// so each reader also meets records meant for others. Most readers are only probed; those whose
// results carry a flag, a name or a text have their fields checked against the record or their
// limits.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // DeliveryResultMsg is listed under two types because its reader accepts a normal and a wide
    // layout, each with its own minimum length.
    static constexpr std::uint16_t kTypes[] = {
        client::NotificationRefusedMsg::kType, client::NoMessageMsg::kType,
        client::PrivacyRefusedMsg::kType,      client::NameRefusedMsg::kType,
        client::ViewChangedMsg::kType,         client::ViewRefusedMsg::kType,
        client::HomeIslandMsg::kType,          client::DeliveryResultMsg::kType,
        client::DeliveryResultMsg::kWideType,  client::FriendResultMsg::kType,
        client::OrderAcceptedMsg::kType,       client::OrderRefusedMsg::kType,
        client::IslandOrderRefusedMsg::kType,  client::IslandFlagRefusedMsg::kType,
        client::IslandFlagAcceptedMsg::kType};
    const client::GameMessage record = fuzz::TypedRecord(data, size, kTypes);
    // Input that yields no record ends the run here, before any reader or accessor uses it.
    if (!record) {
        return 0;
    }
    fuzz::ProbeRecord<client::NotificationRefusedMsg>(record);
    fuzz::ProbeRecord<client::NoMessageMsg>(record);
    fuzz::ProbeRecord<client::PrivacyRefusedMsg>(record);
    fuzz::ProbeRecord<client::NameRefusedMsg>(record);
    fuzz::ProbeRecord<client::ViewChangedMsg>(record);
    fuzz::ProbeRecord<client::ViewRefusedMsg>(record);
    fuzz::ProbeRecord<client::HomeIslandMsg>(record);
    fuzz::ProbeRecord<client::FriendResultMsg>(record);
    fuzz::ProbeRecord<client::OrderAcceptedMsg>(record);
    fuzz::ProbeRecord<client::OrderRefusedMsg>(record);
    fuzz::ProbeRecord<client::IslandOrderRefusedMsg>(record);
    fuzz::ProbeRecord<client::IslandFlagRefusedMsg>(record);
    if (const auto flag = client::IslandFlagAcceptedMsg::Read(record)) {
        // Parameters 1 and 2 must both give a set flag; only 0 gives a clear one.
        fuzz::Check(flag->flag == (record.parameter() != 0), "the flag is the parameter");
    }
    if (const auto result = client::DeliveryResultMsg::Read(record)) {
        // Taken from the record's own type rather than from the result, so the length check below
        // does not rely on what the reader decided.
        const bool wide = record.type() == client::DeliveryResultMsg::kWideType;
        fuzz::Check(record.size() >= (wide ? client::DeliveryResultMsg::kWideMinLength
                                           : client::DeliveryResultMsg::kMinLength),
                    "a delivery result read past its end");
        // Strictly less, because one of the kNameChars places belongs to the terminator: a name
        // that fills them all was never ended.
        fuzz::Check(result->name.size() < client::DeliveryResultMsg::kNameChars,
                    "a name without its terminator");
    }
    if (const auto stored = client::StoredMessageMsg::Read(record)) {
        fuzz::Check(stored->name.size() < client::StoredMessageMsg::kNameChars &&
                        stored->text.size() < client::StoredMessageMsg::kTextChars,
                    "a stored message text without its terminator");
        // The sent time comes from the record, so the date formatter has to produce some text for
        // whatever value the reader lets through.
        fuzz::Check(!client::StandardDateText(stored->sent).empty(), "no date text");
    }
    return 0;
}
