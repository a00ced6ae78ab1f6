#include "client/world/AgentValueMsgs.h"

#include <algorithm>
#include <cmath>

#include "platform/base/ByteReader.h"

namespace client {
namespace {

// The type at 0 and the agent at 8; false when short or of another type.
bool ReadAgent(platform::ByteReader& in, std::uint16_t expected, std::uint32_t* parameter, AgentId& id) {
    const std::uint16_t type = in.u16();
    in.skip(2);
    const std::uint32_t value = in.u32();
    id.rev = in.i32();
    id.id = in.i32();
    if (parameter != nullptr) {
        *parameter = value;
    }
    return in.ok() && type == expected;
}

}  // namespace

std::optional<RTOOMsg> RTOOMsg::Read(std::span<const std::uint8_t> message) {
    platform::ByteReader in(message);
    RTOOMsg out;
    std::uint32_t count = 0;
    if (!ReadAgent(in, kType, &count, out.id) || count > in.remaining() / 4) {
        return std::nullopt;
    }
    out.wordBytes = in.view(4 * static_cast<std::size_t>(count));
    if (!in.ok()) {
        return std::nullopt;
    }
    return out;
}

float RTOOMsg::Word(std::size_t index) const {
    platform::ByteReader in(wordBytes.subspan(std::min(4 * index, wordBytes.size())));
    return in.f32();
}

std::optional<std::int32_t> RTOOMsg::WholeNumber(float word) {
    // 2^31 is the first float an int32 cannot hold.
    if (!std::isfinite(word) || word >= 2147483648.0f || word < -2147483648.0f) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(word);
}

std::optional<RTOOHeader> RTOOMsg::HeaderOf(float word) {
    const std::optional<std::int32_t> whole = WholeNumber(word);
    if (!whole || *whole < 0) {
        return std::nullopt;
    }
    const auto bits = static_cast<std::uint32_t>(*whole);
    return RTOOHeader{static_cast<std::int32_t>(bits & 0xFFu), (bits >> 8) & 0xFFu,
                      static_cast<std::int32_t>((bits >> 16) & 0xFFu)};
}

std::optional<AgentNameMsg> AgentNameMsg::Read(std::span<const std::uint8_t> message) {
    platform::ByteReader in(message);
    AgentNameMsg out;
    const bool head = ReadAgent(in, kType, nullptr, out.id);
    out.name = in.fixedText(kNameSize);
    if (!head || !in.ok()) {
        return std::nullopt;
    }
    return out;
}

std::optional<GSVARMsg> GSVARMsg::Read(std::span<const std::uint8_t> message) {
    platform::ByteReader in(message);
    GSVARMsg out;
    const bool head = ReadAgent(in, kType, nullptr, out.id);
    out.values[0] = in.f32();
    out.values[1] = in.f32();
    if (!head || !in.ok()) {
        return std::nullopt;
    }
    return out;
}

std::optional<AppearanceMsg> AppearanceMsg::Read(std::span<const std::uint8_t> message) {
    platform::ByteReader in(message);
    AppearanceMsg out;
    platform::ByteReader peek(message);
    out.type = peek.u16();
    if (out.type != kProfileType && out.type != kMissingType) {
        return std::nullopt;
    }
    if (!ReadAgent(in, out.type, nullptr, out.id)) {
        return std::nullopt;
    }
    if (out.type == kProfileType) {
        AppearanceProfile profile;
        if (!in.bytes(profile.bytes.data(), profile.bytes.size())) {
            return std::nullopt;
        }
        out.profile = profile;
    }
    return out;
}

}  // namespace client
