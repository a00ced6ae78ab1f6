/*
 * Decodes the four steering and docking orders from raw bytes into one record. Read takes the type
 * from an eight-byte header, checks it and the length through LengthOf, then reads the fields in
 * wire order. A record is returned only if the reader stayed within the data and the floats are
 * finite.
 */
#include "client/world/AgentMotionMsgs.h"

#include <cmath>

#include "platform/base/ByteReader.h"

namespace client {
namespace {

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

Vector3 ReadVector(platform::ByteReader& in) {
    Vector3 v;
    v.x = in.f32();
    v.y = in.f32();
    v.z = in.f32();
    return v;
}

// The revision precedes the id on the wire, so these two reads must not be swapped.
AgentId ReadId(platform::ByteReader& in) {
    AgentId id;
    id.rev = in.i32();
    id.id = in.i32();
    return id;
}

}  // namespace

std::size_t AgentMotionMsg::LengthOf(std::uint16_t type) {
    switch (type) {
        case kMoveGoal:
            return kMoveGoalLength;
        case kMoveRequest:
            return kMoveRequestLength;
        case kSteer:
            return kSteerLength;
        case kDock:
            return kDockLength;
        default:
            return 0;
    }
}

std::optional<AgentMotionMsg> AgentMotionMsg::Read(std::span<const std::uint8_t> message) {
    platform::ByteReader in(message);
    AgentMotionMsg out;
    out.type = in.u16();
    in.skip(6);
    // Only a minimum is required: a steer order of 29 bytes or more passes, and bytes beyond the
    // fields are ignored.
    if (LengthOf(out.type) == 0 || message.size() < LengthOf(out.type)) {
        return std::nullopt;
    }
    bool finite = true;
    switch (out.type) {
        case kMoveGoal:
            out.id = ReadId(in);
            out.goal.x = in.f32();
            out.goal.y = in.f32();
            out.goal.z = in.f32();
            out.goal.squareX = in.i32();
            out.goal.squareY = in.i32();
            out.arrivalRadius = in.f32();
            out.goalValue = in.i32();
            finite = Finite(Vector3(out.goal.x, out.goal.y, out.goal.z)) && std::isfinite(out.arrivalRadius);
            break;
        case kMoveRequest:
            out.id = ReadId(in);
            out.requestBits = in.u32();
            break;
        case kSteer:
            out.id = ReadId(in);
            out.direction = ReadVector(in);
            out.steerFlag = in.u8();
            finite = Finite(out.direction);
            break;
        // Only kDock can arrive here, since the length check has turned away unknown types. The
        // operation is passed on as read, without a range check.
        default:
            out.operation = in.i32();
            out.id = ReadId(in);
            out.host = ReadId(in);
            out.dockingFlags = in.u32();
            out.offset = ReadVector(in);
            finite = Finite(out.offset);
            break;
    }
    if (!in.ok() || !finite) {
        return std::nullopt;
    }
    return out;
}

}  // namespace client
