#include "client/world/AAOMsg.h"

#include <cmath>
#include <limits>

#include "platform/base/ByteReader.h"
#include "platform/gfx/Math.h"

namespace client {
namespace {

bool Finite(float a, float b, float c) {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c);
}

// A double offset the agent can hold as a float.
bool FitsFloat(double value) {
    return std::isfinite(value) && std::fabs(value) <= std::numeric_limits<float>::max();
}

}  // namespace

std::optional<AAOMsg> AAOMsg::Read(std::span<const std::uint8_t> message) {
    // Every object update goes through here: the length is checked once and
    // the fields read at their fixed offsets.
    const std::optional<platform::FixedRecord<kLength>> record = platform::FixedRecord<kLength>::Of(message);
    if (!record || record->get<std::uint16_t, 0>() != kType) {
        return std::nullopt;
    }
    const platform::FixedRecord<kLength>& in = *record;
    AAOMsg out;
    out.flags = in.get<std::uint32_t, 4>();
    out.id.rev = in.get<std::int32_t, 8>();
    out.id.id = in.get<std::int32_t, 12>();
    out.owner = in.get<std::int16_t, 16>();
    out.operation = in.get<std::uint8_t, 18>();
    out.classId = in.get<std::uint8_t, 19>();
    out.position.squareX = in.get<std::uint8_t, 20>();
    out.position.squareY = in.get<std::uint8_t, 21>();
    out.position.x = in.get<float, 22>();
    out.position.y = in.get<float, 26>();
    out.position.z = in.get<float, 30>();
    out.axis.x = static_cast<float>(in.get<std::int16_t, 34>()) * kAxisScale;
    out.axis.y = static_cast<float>(in.get<std::int16_t, 36>()) * kAxisScale;
    out.axis.z = static_cast<float>(in.get<std::int16_t, 38>()) * kAxisScale;
    out.angle = static_cast<float>(in.get<std::int16_t, 40>()) * kAngleScale;
    out.motionBits = in.get<std::uint16_t, 42>();
    out.meshId = in.get<std::int16_t, 44>();
    if (!Finite(out.position.x, out.position.y, out.position.z)) {
        return std::nullopt;
    }
    return out;
}

std::optional<ExtendedAAOMsg> ExtendedAAOMsg::Read(std::span<const std::uint8_t> message) {
    platform::ByteReader in(message);
    const std::uint16_t type = in.u16();
    in.skip(6);
    ExtendedAAOMsg out;
    out.id.rev = in.i32();
    out.id.id = in.i32();
    out.owner = in.i32();
    out.operation = in.u8();
    out.classId = in.i32();
    out.flags = in.u32();
    in.skip(8);
    out.squareX = in.i16();
    out.squareY = in.i16();
    for (double& offset : out.offsets) {
        offset = in.f64();
    }
    out.orientation.x = in.f32();
    out.orientation.y = in.f32();
    out.orientation.z = in.f32();
    out.orientation.w = in.f32();
    in.skip(8);
    out.meshId = in.i32();
    out.scale = in.f32();
    if (!in.ok() || type != kType) {
        return std::nullopt;
    }
    const Quaternion& q = out.orientation;
    if (!FitsFloat(out.offsets[0]) || !FitsFloat(out.offsets[1]) || !FitsFloat(out.offsets[2]) ||
        !Finite(q.x, q.y, q.z) || !std::isfinite(q.w) || !std::isfinite(out.scale)) {
        return std::nullopt;
    }
    return out;
}

}  // namespace client
