#pragma once

#include <cstdint>

namespace client {

// Names a texture or an effect material by slot and the slot's serial at the
// time of issue. Once the object is destroyed the slot's serial moves on, so a
// kept handle finds nothing even after the slot is reused.
struct ResourceHandle {
    std::int32_t slot = -1;
    std::int32_t serial = -1;

    bool IsNone() const { return slot == -1 && serial == -1; }
    friend bool operator==(const ResourceHandle&, const ResourceHandle&) = default;
};

inline constexpr ResourceHandle kNoResource{};

}  // namespace client
