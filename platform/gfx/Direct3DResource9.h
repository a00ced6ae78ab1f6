#pragma once

#include <cstdint>

#include "platform/gfx/D3DTypes.h"

namespace platform {

// What every device object shares. Objects are held by std::shared_ptr; the
// device keeps its own reference to whatever is bound to it (streams, indices,
// textures), so a bound object lives until it is unbound, as in Direct3D 9.
class Direct3DResource9 {
public:
    virtual ~Direct3DResource9() = default;

    virtual D3DRESOURCETYPE GetType() const = 0;
    // Managed-pool eviction priority; returns the previous one. Objects of
    // other pools keep 0.
    virtual std::uint32_t SetPriority(std::uint32_t priority) = 0;
    virtual std::uint32_t GetPriority() const = 0;
    // A number unique in the process (never 0), for recorded calls and logs.
    virtual std::uint32_t ResourceId() const = 0;
};

}  // namespace platform
