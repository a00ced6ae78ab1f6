// Body messages 0x30E0 to 0x30E4: a message is read whole or not at all; a
// read state has mode 1 to 3, finite numbers and a unit quaternion.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "client/world/BodyEventMsg.h"
#include "fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto event = client::BodyEventMsg::Read(fuzz::AsBytes(data, size));
    // A message can be read without carrying a state, and then there is nothing further to check.
    if (!event || !event->state) {
        return 0;
    }
    const client::MotionState& s = *event->state;
    fuzz::Check(s.mode >= 1 && s.mode <= 3, "a mode outside 1 to 3");
    fuzz::Check(s.position.IsFinite() && s.velocity.IsFinite() && s.pendingForce.IsFinite(),
                "a number not finite");
    // Computed in double so that squaring and adding floats brings in little error of its own. A
    // length of 0.9995 passes the check below, 1.002 does not.
    const double length =
        std::sqrt(double(s.orientation.x) * s.orientation.x + double(s.orientation.y) * s.orientation.y +
                  double(s.orientation.z) * s.orientation.z + double(s.orientation.w) * s.orientation.w);
    fuzz::Check(std::fabs(length - 1.0) < 1e-3, "a quaternion not normalised");
    // A message with controls must have had room for the full state; without them the shorter
    // state length is enough.
    fuzz::Check(size >= (event->controls ? client::BodyEventMsg::kFullStateLength
                                         : client::BodyEventMsg::kStateLength),
                "a state read from a short message");
    // An accepted state is also applied to a body and stepped once, so that values which pass the
    // checks but upset the dynamics code show up as a fault; the output is not compared with
    // anything.
    client::DynamicsBody body(1.0f);
    if (event->controls) {
        body.ApplyFullState(*event->controls, s);
    } else {
        body.ApplyMotionMessage(s);
    }
    float out[3];
    body.Step(nullptr, nullptr, nullptr, client::PhysicalMaterial{}, out);
    return 0;
}
