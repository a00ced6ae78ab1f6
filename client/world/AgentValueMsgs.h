#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "client/world/Agent.h"
#include "client/world/WorldTypes.h"
#include "platform/base/ByteReader.h"

namespace client {

// One block header of a value update: a float truncated to an integer whose
// low byte is the kind, second byte a mask and third byte a count.
struct RTOOHeader {
    std::int32_t kind = 0;
    std::uint32_t mask = 0;
    std::int32_t count = 0;
};

// An object's value updates (0x3051): N in the header's parameter, then N
// float words of blocks from offset 16.
struct RTOOMsg {
    static constexpr std::uint16_t kType = 0x3051;
    static constexpr std::size_t kMinLength = 16;
    static constexpr std::size_t kWordsOffset = 16;

    AgentId id;
    // The N words, a view into the record (read during the handler's call).
    std::span<const std::uint8_t> wordBytes;

    std::size_t WordCount() const { return wordBytes.size() / 4; }
    // The word at index; 0 past the last. Inline: a value update reads every
    // word through here.
    float Word(std::size_t index) const {
        return index < WordCount() ? platform::LoadLittleEndian<float>(wordBytes.data() + 4 * index) : 0.0f;
    }

    // Nothing for another type, a record shorter than its header, or a word
    // count the record does not hold.
    static std::optional<RTOOMsg> Read(std::span<const std::uint8_t> message);
    // Nothing for a word that is not finite or not 0 to 2^31 - 1.
    static std::optional<RTOOHeader> HeaderOf(float word) {
        // Truncated to 0 to 2^31 - 1: above -1 and below 2^31, which no NaN
        // or infinity is (two compares for every block of every update).
        if (!(word > -1.0f && word < 2147483648.0f)) {
            return std::nullopt;
        }
        const auto bits = static_cast<std::uint32_t>(static_cast<std::int32_t>(word));
        return RTOOHeader{static_cast<std::int32_t>(bits & 0xFFu), (bits >> 8) & 0xFFu,
                          static_cast<std::int32_t>((bits >> 16) & 0xFFu)};
    }
    // A float truncated to an int32; nothing when not finite or out of range.
    static std::optional<std::int32_t> WholeNumber(float word) {
        // 2^31 is the first float an int32 cannot hold.
        if (!std::isfinite(word) || word >= 2147483648.0f || word < -2147483648.0f) {
            return std::nullopt;
        }
        return static_cast<std::int32_t>(word);
    }
};

// An object's name (0x3075, 64 bytes): the agent at 8, 48 bytes of name at 16.
struct AgentNameMsg {
    static constexpr std::uint16_t kType = 0x3075;
    static constexpr std::size_t kLength = 64;
    static constexpr std::size_t kNameSize = 48;

    AgentId id;
    std::string name;  // up to its terminator inside the field

    static std::optional<AgentNameMsg> Read(std::span<const std::uint8_t> message);
};

// An object's name in UTF-16 (0x3079). Nothing in the client reads it yet:
// only its header is required.
struct WideAgentNameMsg {
    static constexpr std::uint16_t kType = 0x3079;
    static constexpr std::size_t kMinLength = 8;
};

// The two global server variables of an object (0x30BE, 24 bytes).
struct GSVARMsg {
    static constexpr std::uint16_t kType = 0x30BE;
    static constexpr std::size_t kLength = 24;

    AgentId id;
    float values[2] = {};

    static std::optional<GSVARMsg> Read(std::span<const std::uint8_t> message);
};

// An appearance profile (0x30B9, 60 bytes) or the word that there is none
// (0x30BA, the agent alone).
struct AppearanceMsg {
    static constexpr std::uint16_t kProfileType = 0x30B9;
    static constexpr std::uint16_t kMissingType = 0x30BA;
    static constexpr std::size_t kProfileLength = 16 + AppearanceProfile::kSize;
    static constexpr std::size_t kMissingLength = 16;
    static_assert(kProfileLength == 60);

    std::uint16_t type = 0;
    AgentId id;
    std::optional<AppearanceProfile> profile;  // 0x30B9 only

    static std::optional<AppearanceMsg> Read(std::span<const std::uint8_t> message);
};

}  // namespace client
