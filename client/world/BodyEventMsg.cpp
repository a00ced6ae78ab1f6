/*
 * Decodes a body message into its agent and the controls and motion state that go with its type,
 * giving nothing unless the parts needed are read whole.
 */
#include "client/world/BodyEventMsg.h"

#include "platform/base/ByteReader.h"

namespace client {

std::optional<BodyEventMsg> BodyEventMsg::Read(std::span<const std::uint8_t> message) {
    platform::ByteReader in(message);
    BodyEventMsg event;
    event.type = in.u16();
    in.skip(6);
    event.agent.rev = in.i32();
    event.agent.id = in.i32();
    // The five types are consecutive, so two compares cover them. Passing here also proves the 16
    // bytes that the payload is cut after.
    if (!in.ok() || event.type < kMotion || event.type > kIgnored) {
        return std::nullopt;
    }
    const std::span<const std::uint8_t> payload = message.subspan(kPayloadOffset);
    switch (event.type) {
        case kIgnored:
            return event;
        case kFullState:
            event.controls = BodyControls::Read(payload);
            if (!event.controls) {
                return std::nullopt;
            }
            event.state = MotionState::Read(payload.subspan(BodyControls::kSize));
            break;
        default:
            event.state = MotionState::Read(payload);
            break;
    }
    if (!event.state) {
        return std::nullopt;
    }
    return event;
}

}  // namespace client
