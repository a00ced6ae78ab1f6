// Motion and docking orders (0x3055 to 0x3058): a read order was long enough
// for its type and holds only finite goals, directions and offsets.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "client/world/AgentMotionMsgs.h"
#include "fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto order = client::AgentMotionMsg::Read(fuzz::AsBytes(data, size));
    if (!order) {
        return 0;
    }
    const std::size_t length = client::AgentMotionMsg::LengthOf(order->type);
    fuzz::Check(length != 0 && size >= length, "an order read from a short message or of another type");
    const auto finite = [](const client::Vector3& v) {
        return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    };
    fuzz::Check(finite(order->direction) && finite(order->offset) && std::isfinite(order->goal.x) &&
                    std::isfinite(order->goal.y) && std::isfinite(order->goal.z) &&
                    std::isfinite(order->arrivalRadius),
                "a number not finite");
    return 0;
}
