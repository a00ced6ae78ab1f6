#include "tests/peers/game_server/WorldWire.h"

#include <cstring>

namespace peers {
namespace {

void Float(WireBytes& out, float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    out.u32(bits);
}

void Double(WireBytes& out, double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    out.u32(static_cast<std::uint32_t>(bits));
    out.u32(static_cast<std::uint32_t>(bits >> 32));
}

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
    if (fault == BodyFault::Short) {
        bytes.resize(bytes.size() - 10);
    }
    out.raw(bytes);
}

}  // namespace

Bytes BodyMessage(std::uint16_t type, std::int32_t rev, std::int32_t slot, const BodyStateFields& state,
                  BodyFault fault) {
    WireBytes payload;
    payload.i32(rev).i32(slot);
    if (type != msg::kBodyIgnored) {
        State(payload, state, fault);
    }
    return GameMessage(type, 0, payload.bytes());
}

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
