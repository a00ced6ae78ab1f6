// Player name entries (0x3071): a read entry's name was terminated inside
// the message, and a theatre takes any message without harm.
#include <cstddef>
#include <cstdint>
#include <string>

#include "client/world/PlayerNameEntryMsg.h"
#include "fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto entry = client::PlayerNameEntryMsg::Read(fuzz::AsBytes(data, size));
    if (!entry) {
        return 0;
    }
    fuzz::Check(client::PlayerNameEntryMsg::kNameOffset + entry->name.size() < size,
                "a name read past the message");
    fuzz::Check(entry->name.find('\0') == std::string::npos, "a name holding its terminator");
    return 0;
}
