/*
 * Assembles each figure from single bytes at a fixed offset, so neither the machine's byte order
 * nor the buffer's alignment matters.
 */
#include "client/windows/views/PlayerFigures.h"

namespace client {
namespace {

std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::int32_t I32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::int32_t>(U32(b, at));
}
std::uint16_t U16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

}  // namespace

PlayerFigures PlayerFigures::Read(std::span<const std::uint8_t> block) {
    PlayerFigures f;
    // The helpers index without a bounds check, so this test covers every read below; the last
    // one, rank, ends at byte 43.
    if (block.size() < kSize) {
        return f;
    }
    f.kg = I32(block, 0);
    f.kr = U16(block, 4);
    f.bg = I32(block, 6);
    f.br = U16(block, 10);
    f.ip = U16(block, 12);
    f.ir = U16(block, 14);
    f.i = U16(block, 20);
    f.o = I32(block, 28);
    f.score = I32(block, 32);
    f.rank = I32(block, 40);
    return f;
}

}  // namespace client
