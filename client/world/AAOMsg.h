#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "client/world/WorldTypes.h"
#include "platform/gfx/Math.h"

namespace client {

// What an object message asks for: 0, 3, 4 and 5 update (and create an unknown
// object), 1 creates, 2 deletes. Higher operations are refused.
enum class AAOOperation : std::uint8_t { kUpdate = 0, kCreate = 1, kDelete = 2, kLast = 5 };

// Add, alter or delete one object (0x3050, 46 bytes): flags in the header's
// parameter, packed placement with a 16-bit axis and angle.
struct AAOMsg {
    static constexpr std::uint16_t kType = 0x3050;
    static constexpr std::size_t kLength = 46;
    static constexpr float kAxisScale = 1.0f / 32767.0f;
    static constexpr float kAngleScale = 6.28318530718f / 32767.0f;

    std::uint32_t flags = 0;
    AgentId id;
    std::int32_t owner = -1;
    std::uint8_t operation = 0;
    std::int32_t classId = 0;
    TheatrePosition position;
    Vector3 axis{0.0f, 0.0f, 0.0f};
    float angle = 0.0f;
    std::uint32_t motionBits = 0;
    std::int32_t meshId = -1;

    // The axis-angle rotation as a quaternion; inline, as every object
    // update turns its object.
    Quaternion Orientation() const {
        Quaternion q;
        platform::D3DXQuaternionRotationAxis(&q, &axis, angle);
        return q;
    }

    // Nothing for another type, a short record or offsets that are not finite.
    static std::optional<AAOMsg> Read(std::span<const std::uint8_t> message);
};

// The extended object message (0x30BF, 97 bytes packed): 32-bit class, owner
// and square, double offsets, a whole quaternion and a draw scale.
struct ExtendedAAOMsg {
    static constexpr std::uint16_t kType = 0x30BF;
    static constexpr std::size_t kLength = 97;

    AgentId id;
    std::int32_t owner = -1;
    std::uint8_t operation = 0;
    std::int32_t classId = 0;
    std::uint32_t flags = 0;
    std::int32_t squareX = 0;
    std::int32_t squareY = 0;
    double offsets[3] = {};
    Quaternion orientation = kIdentityQuaternion;
    std::int32_t meshId = -1;
    float scale = -1.0f;

    // Nothing for another type, a short record, or offsets, quaternion or scale
    // that are not finite (offsets also beyond what a float holds).
    static std::optional<ExtendedAAOMsg> Read(std::span<const std::uint8_t> message);
};

}  // namespace client
