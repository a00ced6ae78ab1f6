// Feeds a block the client delivers to one of Lunetra's chat monitors. A line
// comes only from a block with the chat bit and never from outside the block
// or its 256-byte field.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "companion/ChatBlock.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using companion::ChatBlock;
    const auto line = ChatBlock::LineOf(std::span<const std::uint8_t>(data, size));
    if (!line) {
        return 0;
    }
    if (size < ChatBlock::kTextOffset || (data[0] & 1) == 0 || line->size() >= ChatBlock::kTextField ||
        line->size() > size - ChatBlock::kTextOffset ||
        std::memcmp(line->data(), data + ChatBlock::kTextOffset, line->size()) != 0) {
        std::abort();
    }
    return 0;
}
