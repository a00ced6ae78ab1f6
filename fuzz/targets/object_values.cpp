// An object's values, name, variables and appearance (0x3051, 0x3075, 0x30BE,
// 0x30B9, 0x30BA): every word read lies inside the message, block headers
// come out in range or not at all, and names stay inside their field.
#include <cstddef>
#include <cstdint>
#include <string>

#include "client/world/AgentValueMsgs.h"
#include "fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto bytes = fuzz::AsBytes(data, size);
    if (const auto rtoo = client::RTOOMsg::Read(bytes)) {
        fuzz::Check(client::RTOOMsg::kWordsOffset + 4 * rtoo->WordCount() <= size, "a word past the message");
        for (std::size_t i = 0; i < rtoo->WordCount(); ++i) {
            if (const auto header = client::RTOOMsg::HeaderOf(rtoo->Word(i))) {
                fuzz::Check(header->kind >= 0 && header->kind < 256 && header->count >= 0 &&
                                header->count < 256 && header->mask < 256,
                            "a header field beyond its byte");
            }
        }
    }
    if (const auto named = client::AgentNameMsg::Read(bytes)) {
        fuzz::Check(size >= client::AgentNameMsg::kLength, "a name read from a short message");
        fuzz::Check(named->name.size() <= client::AgentNameMsg::kNameSize, "a name longer than its field");
        fuzz::Check(named->name.find('\0') == std::string::npos, "a name holding its terminator");
    }
    if (client::GSVARMsg::Read(bytes)) {
        fuzz::Check(size >= client::GSVARMsg::kLength, "variables read from a short message");
    }
    if (const auto appearance = client::AppearanceMsg::Read(bytes)) {
        fuzz::Check(size >= (appearance->profile ? client::AppearanceMsg::kProfileLength
                                                 : client::AppearanceMsg::kMissingLength),
                    "an appearance read from a short message");
    }
    return 0;
}
