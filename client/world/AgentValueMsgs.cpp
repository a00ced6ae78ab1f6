/*
 * Turns raw records of agent values into typed messages, or into nothing when the type or length
 * does not fit. The value update is read at fixed offsets, the others field by field through a
 * ByteReader. That reader is asked after the reads whether it ran short, so fields are filled
 * before they are known to be good and a half-read message is dropped.
 */
#include "client/world/AgentValueMsgs.h"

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
    // Every value update goes through here: the header is checked once and
    // read at its fixed offsets.
    const std::optional<platform::FixedRecord<kWordsOffset>> head =
        platform::FixedRecord<kWordsOffset>::Of(message);
    if (!head || head->get<std::uint16_t, 0>() != kType) {
        return std::nullopt;
    }
    const std::uint32_t count = head->get<std::uint32_t, 4>();
    // Dividing the room left, not multiplying the count, keeps a huge count from wrapping: 28
    // bytes hold (28 - 16) / 4 = 3 words, so a count of 4 is refused.
    if (count > (message.size() - kWordsOffset) / 4) {
        return std::nullopt;
    }
    RTOOMsg out;
    out.id.rev = head->get<std::int32_t, 8>();
    out.id.id = head->get<std::int32_t, 12>();
    out.wordBytes = message.subspan(kWordsOffset, 4 * static_cast<std::size_t>(count));
    return out;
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
    // ReadAgent consumes the type itself, so a second reader looks at it first to learn which of
    // the two types to expect.
    platform::ByteReader peek(message);
    out.type = peek.u16();
    if (out.type != kProfileType && out.type != kMissingType) {
        return std::nullopt;
    }
    if (!ReadAgent(in, out.type, nullptr, out.id)) {
        return std::nullopt;
    }
    // For the other type profile stays empty, which is a valid result.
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
