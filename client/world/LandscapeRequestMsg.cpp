/*
 * Decodes the landscape message by walking its fixed fields in order with a byte reader, then
 * cutting the file name at its first zero byte.
 */
#include "client/world/LandscapeRequestMsg.h"

#include <algorithm>
#include <cmath>

#include "platform/base/ByteReader.h"

namespace client {

std::optional<LandscapeRequestMsg> LandscapeRequestMsg::Read(std::span<const std::uint8_t> message) {
    platform::ByteReader in(message);
    const std::uint16_t type = in.u16();
    // Skipping 6 after the 2-byte type lands on offset 8, and 16 after the 4-byte square lands on
    // 28.
    in.skip(6);
    LandscapeRequestMsg out;
    out.square = in.i32();
    in.skip(16);
    out.x = in.f32();
    out.y = in.f32();
    out.z = in.f32();
    if (!in.ok() || type != kType || message.size() <= kNameOffset) {
        return std::nullopt;
    }
    if (!std::isfinite(out.x) || !std::isfinite(out.y) || !std::isfinite(out.z)) {
        return std::nullopt;
    }
    const auto name = message.subspan(kNameOffset);
    const auto end = std::find(name.begin(), name.end(), std::uint8_t{0});
    if (end == name.end()) {
        return std::nullopt;
    }
    out.fileName.assign(name.begin(), end);
    return out;
}

}  // namespace client
