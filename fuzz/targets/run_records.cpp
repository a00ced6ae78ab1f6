// The run state's own inbound records. The first byte picks the record type,
// which is written over the record's type field; the rest is the record.
#include <cstdint>
#include <span>
#include <vector>

#include "client/shell/RunRecords.h"
#include "client/shell/StoredMessageMsg.h"
#include "fuzz/support/FuzzSupport.h"

namespace {

template <typename Record>
void Probe(const client::GameMessage& record) {
    if (Record::Read(record)) {
        fuzz::Check(record.size() >= Record::kMinLength, "a record read past its end");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) {
        return 0;
    }
    static constexpr std::uint16_t kTypes[] = {
        client::NotificationRefusedMsg::kType, client::NoMessageMsg::kType,
        client::PrivacyRefusedMsg::kType,      client::NameRefusedMsg::kType,
        client::ViewChangedMsg::kType,         client::ViewRefusedMsg::kType,
        client::HomeIslandMsg::kType,          client::SquareKickoutMsg::kType,
        client::DeliveryResultMsg::kType,      client::DeliveryResultMsg::kWideType,
        client::FriendResultMsg::kType};
    const std::uint16_t type = kTypes[data[0] % std::size(kTypes)];
    std::vector<std::uint8_t> bytes(data + 1, data + size);
    bytes[0] = static_cast<std::uint8_t>(type);
    bytes[1] = static_cast<std::uint8_t>(type >> 8);
    const auto record = client::GameMessage::CopyOf(bytes);
    if (!record) {
        return 0;
    }
    Probe<client::NotificationRefusedMsg>(record);
    Probe<client::NoMessageMsg>(record);
    Probe<client::PrivacyRefusedMsg>(record);
    Probe<client::NameRefusedMsg>(record);
    Probe<client::ViewChangedMsg>(record);
    Probe<client::ViewRefusedMsg>(record);
    Probe<client::HomeIslandMsg>(record);
    Probe<client::SquareKickoutMsg>(record);
    Probe<client::FriendResultMsg>(record);
    if (const auto result = client::DeliveryResultMsg::Read(record)) {
        const bool wide = type == client::DeliveryResultMsg::kWideType;
        fuzz::Check(record.size() >= (wide ? client::DeliveryResultMsg::kWideMinLength
                                           : client::DeliveryResultMsg::kMinLength),
                    "a delivery result read past its end");
        fuzz::Check(result->name.size() < client::DeliveryResultMsg::kNameChars,
                    "a name without its terminator");
    }
    if (const auto stored = client::StoredMessageMsg::Read(record)) {
        fuzz::Check(stored->name.size() < client::StoredMessageMsg::kNameChars &&
                        stored->text.size() < client::StoredMessageMsg::kTextChars,
                    "a stored message text without its terminator");
        fuzz::Check(!client::StandardDateText(stored->sent).empty(), "no date text");
    }
    return 0;
}
