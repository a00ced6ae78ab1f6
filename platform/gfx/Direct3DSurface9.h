#pragma once

#include <cstdint>

#include "platform/gfx/Direct3DResource9.h"

namespace platform {

// A 2D image: an off-screen plain surface, a back buffer, or one level (and
// face) of a texture, sharing the texture's memory.
class Direct3DSurface9 : public Direct3DResource9 {
public:
    virtual HRESULT GetDesc(D3DSURFACE_DESC& desc) const = 0;
    // rect null: the whole surface. A level can be locked once at a time.
    virtual HRESULT LockRect(D3DLOCKED_RECT& locked, const RECT* rect, std::uint32_t flags) = 0;
    virtual HRESULT UnlockRect() = 0;
};

}  // namespace platform
