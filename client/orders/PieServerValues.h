#pragma once

#include <cstdint>

namespace client {

class Agent;

// A server variable as a whole number (truncated towards zero). False when
// there is no agent, its variables have not arrived, or the value is not
// finite or does not fit 32 bits: such a value counts as unreadable and is
// never converted.
bool ReadServerInt(const Agent* agent, std::int32_t index, std::int32_t& value);

// The stored value as a whole number whether it has arrived or not; 0 when it
// cannot be one.
std::int32_t StoredServerInt(const Agent* agent, std::int32_t index);

// Float to 32-bit integer only when finite and in range.
bool FloatToInt32(float value, std::int32_t& out);

}  // namespace client
