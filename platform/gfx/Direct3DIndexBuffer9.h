/*
 * Interface to a buffer of indices, whose contents are written between a Lock and the Unlock or
 * UnlockWritten that ends it.
 */
#pragma once

#include <cstdint>

#include "platform/gfx/Direct3DResource9.h"

namespace platform {

class Direct3DIndexBuffer9 : public Direct3DResource9 {
public:
    // Same rules as Direct3DVertexBuffer9::Lock.
    virtual HRESULT Lock(std::uint32_t offset, std::uint32_t size, void** data, std::uint32_t flags) = 0;
    virtual HRESULT Unlock() = 0;
    // Same rules as Direct3DVertexBuffer9::UnlockWritten.
    virtual HRESULT UnlockWritten(std::uint32_t writtenBytes) {
        (void)writtenBytes;
        // The count is only a hint: ignoring it ends the lock in full.
        return Unlock();
    }
    virtual HRESULT GetDesc(D3DINDEXBUFFER_DESC& desc) const = 0;
};

}  // namespace platform
