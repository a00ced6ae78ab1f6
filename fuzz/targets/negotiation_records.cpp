// The negotiation's inbound records: file list, file chunk, session set-up and
// both chat records. The first byte picks the record type; the rest is the record.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "client/shell/NegotiationRecords.h"

namespace {

// Aborts on a broken property so that the fuzzer records the input as a crash.
void Check(bool property) {
    if (!property) {
        std::abort();
    }
}

}  // namespace

// The first byte selects only which reader runs. The record's own bytes are passed on unchanged,
// so whether a reader accepts them depends on their content.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    static constexpr std::uint16_t kTypes[] = {
        client::GameFileListMsg::kType, client::GameFileChunkMsg::kType, client::SessionSetupMsg::kType,
        client::ChatMsg::kType, client::WideChatMsg::kType};
    // A first byte of 7 gives 7 % 5 = 2, the session set-up. The 5 is the length of kTypes and has
    // to change with it.
    const std::uint16_t type = kTypes[data[0] % 5];
    // An input of one byte gives an empty span here, which is still valid to form.
    const auto record = client::GameMessage::CopyOf(std::span<const uint8_t>(data + 1, size - 1));
    if (!record) {
        return 0;
    }
    switch (type) {
        case client::GameFileListMsg::kType:
            if (const auto list = client::GameFileListMsg::Read(record)) {
                // The claimed entries, at their full fixed size, must end inside the record, so
                // the list cannot hold more than the bytes provide.
                Check(client::GameFileListMsg::kEntriesOffset +
                          list->entries.size() * client::GameFileEntry::kSize <=
                      record.size());
                for (const auto& entry : list->entries) {
                    Check(entry.name.size() <= client::GameFileEntry::kNameSize);
                }
            }
            break;
        case client::GameFileChunkMsg::kType:
            if (const auto chunk = client::GameFileChunkMsg::Read(record)) {
                const auto bytes = record.bytes();
                // The chunk's data is compared by address because it must be a view into the
                // record itself, not merely equal bytes. An empty view passes first, since its
                // pointer need not lie in the record.
                Check(chunk->data.empty() ||
                      (chunk->data.data() >= bytes.data() &&
                       chunk->data.data() + chunk->data.size() <= bytes.data() + bytes.size()));
            }
            break;
        case client::SessionSetupMsg::kType:
            if (const auto setup = client::SessionSetupMsg::Read(record)) {
                Check(record.size() >= client::SessionSetupMsg::kLength);
                // The limit is inclusive here and for the names and chat texts: a text may fill
                // its whole field.
                Check(setup->statusText.size() <= client::SessionSetupMsg::kStatusTextSize);
            }
            break;
        case client::ChatMsg::kType:
            if (const auto chat = client::ChatMsg::Read(record)) {
                Check(chat->senderName.size() <= client::ChatMsg::kNameSize);
                Check(chat->text.size() <= client::ChatMsg::kTextSize);
            }
            break;
        // Takes WideChatMsg, the one type in kTypes without a case; a type added there without its
        // own case would also land here.
        default:
            if (const auto chat = client::WideChatMsg::Read(record)) {
                Check(chat->senderName.size() <= client::WideChatMsg::kNameChars);
                Check(chat->text.size() <= client::WideChatMsg::kTextChars);
            }
            break;
    }
    return 0;
}
