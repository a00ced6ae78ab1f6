// Server variables arrive as floats holding packed integers.
#include "client/orders/PieServerValues.h"

#include <cmath>

#include "client/world/Agent.h"

namespace client {

bool FloatToInt32(float value, std::int32_t& out) {
    // 2^31 is exact in a float; every finite value below it and above -2^31 - 1 truncates into range.
    constexpr float kLimit = 2147483648.0f;
    if (!std::isfinite(value) || value >= kLimit || value < -kLimit) {
        return false;
    }
    out = static_cast<std::int32_t>(value);
    return true;
}

bool ReadServerInt(const Agent* agent, std::int32_t index, std::int32_t& value) {
    float stored = 0.0f;
    if (agent == nullptr || !agent->GetSVAR(index, stored)) {
        return false;
    }
    return FloatToInt32(stored, value);
}

std::int32_t StoredServerInt(const Agent* agent, std::int32_t index) {
    float stored = 0.0f;
    std::int32_t value = 0;
    if (agent == nullptr) {
        return 0;
    }
    (void)agent->GetSVAR(index, stored);
    return FloatToInt32(stored, value) ? value : 0;
}

}  // namespace client
