// Feeds a request block of the external-application link to its decoder.
// A block it takes has its code's exact length, and a chat text stays within
// its field.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "client/shell/ExternalAppRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using client::ExternalRequestBlock;
    const auto block = ExternalRequestBlock::Read(std::span<const std::uint8_t>(data, size));
    if (!block) {
        return 0;
    }
    std::size_t length = 0;
    switch (block->kind) {
        case ExternalRequestBlock::Kind::IslandValue:
            length = ExternalRequestBlock::kIslandLength;
            break;
        case ExternalRequestBlock::Kind::ObjectValue:
            length = ExternalRequestBlock::kObjectLength;
            break;
        case ExternalRequestBlock::Kind::Relation:
            length = ExternalRequestBlock::kRelationLength;
            break;
        case ExternalRequestBlock::Kind::ChatText:
            length = ExternalRequestBlock::kChatTextLength;
            break;
    }
    if (size != length || block->text.size() >= ExternalRequestBlock::kChatTextField ||
        block->text.find('\0') != std::string::npos) {
        std::abort();
    }
    return 0;
}
