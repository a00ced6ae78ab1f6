/*
 * Turns the world's records into wire bytes and reads the client's requests back out of them. A
 * builder lays its fields into a WireBytes payload in wire order and wraps it with GameMessage.
 * World records then pass through WithFault, while the two body messages spoil their state before
 * wrapping. The readers check exact size and the length flag before they step over the eight
 * header bytes, and return nothing on a mismatch. No state is kept between calls.
 */
#include "tests/peers/game_server/WorldWire.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace peers {
namespace {

// Copies the bit pattern instead of converting the number: 1.0f goes out as 0x3F800000, where a
// cast to an integer would send 1.
void Float(WireBytes& out, float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    out.u32(bits);
}

// The low half goes first. 1.0 has the bits 0x3FF0000000000000, so the words sent are 0 and then
// 0x3FF00000.
void Double(WireBytes& out, double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    out.u32(static_cast<std::uint32_t>(bits));
    out.u32(static_cast<std::uint32_t>(bits >> 32));
}

// Builds the state in a buffer of its own so that a fault can cut its end without touching what
// the caller has already written. The full size is 1 + 16 + 72 + 1 + 4 = 94 bytes.
void State(WireBytes& out, const BodyStateFields& s, BodyFault fault) {
    WireBytes state;
    state.u8(fault == BodyFault::BadMode ? 4 : s.mode);
    for (float q : s.orientation) {
        Float(state, q);
    }
    for (const double* v : {s.position, s.velocity, s.pendingForce}) {
        for (int i = 0; i < 3; ++i) {
            Double(state, v[i]);
        }
    }
    state.u8(s.restCount);
    state.i32(s.contactTriangle);
    Bytes bytes = state.take();
    // The ten bytes cut are the triangle (4), the rest count (1) and the last five of the third
    // force component, which leaves 84.
    if (fault == BodyFault::Short) {
        bytes.resize(bytes.size() - 10);
    }
    out.raw(bytes);
}

}  // namespace

// With kBodyIgnored the state is left out, so `fault` has no effect and the message is 16 bytes.
// With the other types it is 8 + 8 + 94 = 110.
Bytes BodyMessage(std::uint16_t type, std::int32_t rev, std::int32_t slot, const BodyStateFields& state,
                  BodyFault fault) {
    WireBytes payload;
    payload.i32(rev).i32(slot);
    if (type != msg::kBodyIgnored) {
        State(payload, state, fault);
    }
    return GameMessage(type, 0, payload.bytes());
}

// The state stays last, after 8 header, 8 agent, 10 flag, 40 value and 16 spin bytes. It therefore
// starts at 82 and a Short fault shortens only the end of the message.
Bytes BodyFullStateMessage(std::int32_t rev, std::int32_t slot, const BodyControlFields& controls,
                           const BodyStateFields& state, BodyFault fault) {
    WireBytes payload;
    payload.i32(rev).i32(slot);
    for (std::uint8_t flag : controls.flags) {
        payload.u8(flag);
    }
    for (float value : controls.values) {
        Float(payload, value);
    }
    for (float q : controls.spin) {
        Float(payload, q);
    }
    State(payload, state, fault);
    return GameMessage(msg::kBodyFullState, 0, payload.bytes());
}

std::optional<std::int32_t> PlayerNameRequested(const MessageSeen& message) {
    if (message.type != msg::kPlayerNameRequest || message.bytes.size() != 12 || !message.lengthMatches) {
        return std::nullopt;
    }
    WireCursor in(message.bytes);
    in.take(8);
    const std::int32_t player = in.i32();
    return in.failed() ? std::nullopt : std::optional<std::int32_t>(player);
}

// Both request types give the same result, so a caller has to look at message.type to know whether
// a name or an appearance was asked for. A nonzero header parameter is refused as well.
std::optional<AgentSeen> AgentRequested(const MessageSeen& message) {
    if ((message.type != msg::kAgentNameRequest && message.type != msg::kAppearanceRequest) ||
        message.bytes.size() != 16 || !message.lengthMatches || message.parameter != 0) {
        return std::nullopt;
    }
    WireCursor in(message.bytes);
    in.take(8);
    AgentSeen seen;
    seen.rev = in.i32();
    seen.slot = in.i32();
    return in.failed() ? std::nullopt : std::optional<AgentSeen>(seen);
}

}  // namespace peers

namespace peers {
namespace {

void I16(WireBytes& out, std::int16_t value) {
    out.u16(static_cast<std::uint16_t>(value));
}

// OverCount passes through here without a change. Builders whose record has a count must raise it
// themselves before calling.
Bytes Finish(std::uint16_t type, std::uint32_t parameter, WireBytes& payload, WireFault fault) {
    return WithFault(GameMessage(type, parameter, payload.bytes()), fault);
}

}  // namespace

// Expects the finished message with its header: type at 0, length at 2, both low byte first.
// Anything under eight bytes has no full header and comes back as it was.
Bytes WithFault(Bytes message, WireFault fault) {
    if (message.size() < 8) {
        return message;
    }
    if (fault == WireFault::Short) {
        message.pop_back();
        // The length is rewritten after the cut so that it agrees with the bytes. A 46-byte object
        // message becomes 45 with length bytes 45 and 0: the record is short but the framing still
        // holds.
        message[2] = static_cast<std::uint8_t>(message.size());
        message[3] = static_cast<std::uint8_t>(message.size() >> 8);
    } else if (fault == WireFault::UnknownType) {
        message[0] = 0xFD;
        message[1] = 0x30;
    }
    return message;
}

// The flags travel in the header's parameter, not in the payload. The payload is 38 bytes, which
// with the header makes 46.
Bytes ObjectMessage(const ObjectFields& f, WireFault fault) {
    WireBytes p;
    p.i32(f.rev).i32(f.slot);
    I16(p, f.owner);
    p.u8(f.operation).u8(f.classId).u8(f.squareX).u8(f.squareY);
    for (float v : f.offsets) {
        Float(p, v);
    }
    for (std::int16_t a : f.axis) {
        I16(p, a);
    }
    I16(p, f.angle);
    p.u16(f.motionBits);
    I16(p, f.meshId);
    return Finish(msg::kObject, f.flags, p, fault);
}

bool Sails(std::int32_t classId) {
    static constexpr std::int32_t kSailing[] = {5,  6,  7,  8,  9,  11, 12, 15,  20,  21,  22,
                                                23, 24, 25, 26, 27, 28, 29, 34,  38,  39,  43,
                                                45, 46, 47, 74, 84, 85, 98, 100, 101, 125, 129};
    return std::find(std::begin(kSailing), std::end(kSailing), classId) != std::end(kSailing);
}

// Composes the two turns as a quaternion, then converts it to the axis and angle of the object
// record. Axis parts are scaled so that 32767 is 1, and the angle so that 32767 is a full turn.
// Heading 0 gives w = 0.7071, axis (-32767, 0, 0) and angle 8191.75, rounded to 8192.
void StandSailing(ObjectFields& fields, float heading) {
    // (x, y, z, w): a quarter turn about x, then the heading about z; the
    // second rotation multiplies from the left.
    const double s = std::sqrt(0.5);
    const double hs = std::sin(heading / 2.0);
    const double hc = std::cos(heading / 2.0);
    const double x = -hc * s;
    const double y = -hs * s;
    const double z = hs * s;
    const double w = hc * s;
    const double half = std::acos(std::clamp(w, -1.0, 1.0));
    // The squares sum to at least one half whatever the heading, because x and y together already
    // give that, so the divisions below cannot meet zero.
    const double length = std::sqrt(x * x + y * y + z * z);
    const double axis[3] = {x / length, y / length, z / length};
    for (int i = 0; i < 3; ++i) {
        fields.axis[i] = static_cast<std::int16_t>(std::lround(axis[i] * 32767.0));
    }
    fields.angle = static_cast<std::int16_t>(std::lround(2.0 * half / (2.0 * 3.14159265358979 / 32767.0)));
}

// Unlike the plain object record, this one carries the flags in the payload, wider owner and class
// numbers, and offsets as doubles. The header's parameter stays 0.
Bytes ExtendedObjectMessage(const ExtendedObjectFields& f, WireFault fault) {
    WireBytes p;
    p.i32(f.rev).i32(f.slot).i32(f.owner).u8(f.operation).i32(f.classId).u32(f.flags).zeros(8);
    I16(p, f.squareX);
    I16(p, f.squareY);
    for (double v : f.offsets) {
        Double(p, v);
    }
    for (float q : f.orientation) {
        Float(p, q);
    }
    p.zeros(8).i32(f.meshId);
    Float(p, f.scale);
    return Finish(msg::kExtendedObject, 0, p, fault);
}

// Converts the packed number to a float by value, not by bits. Kind, mask and count fill 24 bits,
// which a float holds exactly. Kind 1, mask 3, count 2 gives 1 + 768 + 131072 = 131841.
float ValueHeader(std::uint8_t blockKind, std::uint8_t mask, std::uint8_t count) {
    return static_cast<float>(blockKind | (mask << 8) | (count << 16));
}

Bytes ObjectValuesMessage(std::int32_t rev, std::int32_t slot, const std::vector<float>& words,
                          WireFault fault) {
    WireBytes p;
    p.i32(rev).i32(slot);
    for (float w : words) {
        Float(p, w);
    }
    // Only the claim grows under OverCount: three words are sent with a parameter of 4.
    const auto count = static_cast<std::uint32_t>(words.size()) + (fault == WireFault::OverCount ? 1u : 0u);
    return Finish(msg::kObjectValues, count, p, fault);
}

Bytes IslandListMessage(const std::vector<IslandFields>& islands, WireFault fault) {
    WireBytes p;
    // An empty list is still a valid message with count 0. Under OverCount two islands are
    // announced as three while two records follow.
    p.i32(static_cast<std::int32_t>(islands.size()) + (fault == WireFault::OverCount ? 1 : 0));
    for (const IslandFields& i : islands) {
        p.i32(i.index).i32(0).i32(i.owner).field(i.name, 64).i32(i.sizeValue).i32(i.islandType);
        p.i32(i.furniture[0]).i32(i.furniture[1]);
        for (float v : i.offsets) {
            Float(p, v);
        }
        p.i32(i.squareX).i32(i.squareY);
    }
    return Finish(msg::kIslandList, 0, p, fault);
}

Bytes SquareRemovalMessage(std::int32_t square, std::int32_t code, WireFault fault) {
    WireBytes p;
    p.i32(square).i32(code);
    return Finish(msg::kSquareRemoval, 0, p, fault);
}

Bytes PlayerNameMessage(std::int32_t status, std::int32_t player, bool online, const std::string& name,
                        WireFault fault) {
    WireBytes p;
    // The extra byte leaves room for the closing zero, so the message length varies with the name:
    // "Ada" makes 8 + 4 + 1 + 4 = 17 bytes.
    p.i32(player).u8(online ? 1 : 0).field(name, name.size() + 1);
    return Finish(msg::kPlayerName, static_cast<std::uint32_t>(status), p, fault);
}

Bytes AgentNameMessage(std::int32_t rev, std::int32_t slot, const std::string& name, WireFault fault) {
    WireBytes p;
    p.i32(rev).i32(slot).field(name, 48);
    return Finish(msg::kAgentName, 0, p, fault);
}

Bytes GlobalVariablesMessage(std::int32_t rev, std::int32_t slot, float first, float second,
                             WireFault fault) {
    WireBytes p;
    p.i32(rev).i32(slot);
    Float(p, first);
    Float(p, second);
    return Finish(msg::kGlobalVariables, 0, p, fault);
}

Bytes AppearanceProfileMessage(std::int32_t rev, std::int32_t slot, const std::vector<std::uint8_t>& profile,
                               WireFault fault) {
    WireBytes p;
    p.i32(rev).i32(slot);
    Bytes bytes = profile;
    // Forces the fixed record size: a shorter profile is filled up with zeros and a longer one
    // loses its tail.
    bytes.resize(44, 0);
    p.raw(bytes);
    return Finish(msg::kAppearanceProfile, 0, p, fault);
}

Bytes AppearanceMissingMessage(std::int32_t rev, std::int32_t slot, WireFault fault) {
    WireBytes p;
    p.i32(rev).i32(slot);
    return Finish(msg::kAppearanceMissing, 0, p, fault);
}

Bytes MoveGoalMessage(const MoveGoalFields& f, WireFault fault) {
    WireBytes p;
    p.i32(f.rev).i32(f.slot);
    for (float v : f.goal) {
        Float(p, v);
    }
    p.i32(f.squareX).i32(f.squareY);
    Float(p, f.radius);
    p.i32(f.value);
    return Finish(msg::kMoveGoal, f.online, p, fault);
}

Bytes MoveRequestMessage(std::int32_t rev, std::int32_t slot, std::uint32_t bits, WireFault fault) {
    WireBytes p;
    p.i32(rev).i32(slot).u32(bits);
    return Finish(msg::kMoveRequest, 0, p, fault);
}

Bytes SteerMessage(std::int32_t rev, std::int32_t slot, const float direction[3], std::uint8_t flag,
                   std::uint32_t online, WireFault fault) {
    WireBytes p;
    p.i32(rev).i32(slot);
    for (int i = 0; i < 3; ++i) {
        Float(p, direction[i]);
    }
    p.u8(flag);
    return Finish(msg::kSteer, online, p, fault);
}

// The operation comes before the agent here, where the other records of this kind start with rev
// and slot.
Bytes DockMessage(const DockFields& f, WireFault fault) {
    WireBytes p;
    p.i32(f.operation).i32(f.rev).i32(f.slot).i32(f.hostRev).i32(f.hostSlot).u32(f.flags);
    for (float v : f.offset) {
        Float(p, v);
    }
    return Finish(msg::kDock, 0, p, fault);
}

Bytes LandscapeRequestMessage(std::int32_t square, const std::string& file, WireFault fault) {
    WireBytes p;
    // These 16 zero bytes put the three floats at 28 and the file name at 40.
    p.i32(square).zeros(16);
    for (int i = 0; i < 3; ++i) {
        Float(p, 0.0f);
    }
    p.field(file, file.size() + 1);
    return Finish(msg::kLandscapeRequest, 0, p, fault);
}

// The type is not checked, so another 12-byte message, a player name request for instance, would
// also yield a number. Callers must test message.type first.
std::optional<std::int32_t> NumberRequested(const MessageSeen& message) {
    if (message.bytes.size() != 12 || !message.lengthMatches) {
        return std::nullopt;
    }
    WireCursor in(message.bytes);
    in.take(8);
    const std::int32_t number = in.i32();
    return in.failed() ? std::nullopt : std::optional<std::int32_t>(number);
}

std::optional<RenameSeen> RenameRequested(const MessageSeen& message) {
    if (message.type != msg::kRename || message.bytes.size() != 64 || !message.lengthMatches) {
        return std::nullopt;
    }
    WireCursor in(message.bytes);
    in.take(8);
    RenameSeen seen;
    seen.agent.rev = in.i32();
    seen.agent.slot = in.i32();
    seen.name = in.field(48);
    return in.failed() ? std::nullopt : std::optional<RenameSeen>(seen);
}

// Each type has its own exact size, since 20 bytes of header, agent and command are followed by
// three values (32) or five (40). A plain command of 40 bytes is refused.
std::optional<CommandSeen> CommandSent(const MessageSeen& message) {
    const bool extended = message.type == msg::kExtendedCommand;
    if ((message.type != msg::kCommand && !extended) || message.bytes.size() != (extended ? 40u : 32u) ||
        !message.lengthMatches) {
        return std::nullopt;
    }
    WireCursor in(message.bytes);
    in.take(8);
    CommandSeen seen;
    seen.agent.rev = in.i32();
    seen.agent.slot = in.i32();
    seen.command = in.u32();
    for (int i = 0; i < (extended ? 5 : 3); ++i) {
        seen.values.push_back(in.u32());
    }
    return in.failed() ? std::nullopt : std::optional<CommandSeen>(seen);
}

}  // namespace peers
