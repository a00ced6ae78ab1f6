#pragma once

#include <cstdint>

#include "platform/gfx/Direct3DResource9.h"

namespace platform {

class Direct3DVertexBuffer9 : public Direct3DResource9 {
public:
    // Locks `size` bytes from `offset` (size 0: to the end). D3DLOCK_DISCARD
    // (dynamic buffers only) gives memory whose old contents are gone;
    // D3DLOCK_NOOVERWRITE promises not to touch data a pending draw uses.
    // Locks nest; each needs its Unlock.
    virtual HRESULT Lock(std::uint32_t offset, std::uint32_t size, void** data, std::uint32_t flags) = 0;
    virtual HRESULT Unlock() = 0;
    // Unlock of a lock whose first `writtenBytes` bytes alone were written:
    // a device that copies locked bytes somewhere copies only those.
    virtual HRESULT UnlockWritten(std::uint32_t writtenBytes) {
        (void)writtenBytes;
        return Unlock();
    }
    virtual HRESULT GetDesc(D3DVERTEXBUFFER_DESC& desc) const = 0;
};

}  // namespace platform
