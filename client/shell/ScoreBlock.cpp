/*
 * Copies in the 53 bytes of the score block and reads signed fields at a byte offset; a failed
 * read gives 0, also for the unsigned getters, which cast these results.
 */
#include "client/shell/ScoreBlock.h"

#include <algorithm>

#include "platform/base/ByteReader.h"

namespace client {

void ScoreBlock::Assign(std::span<const std::uint8_t, kSize> bytes) {
    std::copy(bytes.begin(), bytes.end(), bytes_.begin());
}

std::int32_t ScoreBlock::I32(std::size_t at) const {
    platform::ByteReader reader(bytes_);
    reader.seek(at);
    const std::int32_t value = reader.i32();
    return reader.ok() ? value : 0;
}

std::int16_t ScoreBlock::I16(std::size_t at) const {
    platform::ByteReader reader(bytes_);
    reader.seek(at);
    const std::int16_t value = reader.i16();
    return reader.ok() ? value : 0;
}

}  // namespace client
