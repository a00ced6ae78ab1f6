/*
 * Takes the text out of a raw chat block and puts a local-time stamp in front of a line; the two
 * functions share no state, so a caller chains them.
 */
#include "companion/ChatBlock.h"

#include <ctime>

#include "platform/base/ByteReader.h"

namespace companion {

std::optional<std::string> ChatBlock::LineOf(std::span<const std::uint8_t> block) {
    platform::ByteReader reader(block);
    const std::uint32_t flags = reader.u32();
    if (!reader.ok() || (flags & 1) == 0 || !reader.seek(kTextOffset)) {
        return std::nullopt;
    }
    // A 100-byte block has 92 bytes left after the seek and all are read; with 256 or more left,
    // 255 are.
    const std::size_t field = reader.remaining() < kTextField ? reader.remaining() : kTextField;
    // The field's last byte always ends the text.
    return reader.fixedText(field < kTextField ? field : kTextField - 1);
}

std::string StampedChatLine(const std::string& line, std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[32];
    // The stamp takes 20 characters and a terminator, within the 32 bytes.
    std::strftime(stamp, sizeof stamp, "[%m/%d/%y %H:%M:%S] ", &local);
    return stamp + line;
}

}  // namespace companion
