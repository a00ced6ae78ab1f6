#pragma once

#include <cstdint>
#include <memory>

#include "platform/gfx/Direct3DResource9.h"
#include "platform/gfx/Direct3DSurface9.h"

namespace platform {

// What SetTexture takes: a 2D or a cube texture.
class Direct3DBaseTexture9 : public Direct3DResource9 {
public:
    virtual std::uint32_t GetLevelCount() const = 0;
};

class Direct3DTexture9 : public Direct3DBaseTexture9 {
public:
    virtual HRESULT GetLevelDesc(std::uint32_t level, D3DSURFACE_DESC& desc) const = 0;
    virtual HRESULT GetSurfaceLevel(std::uint32_t level, std::shared_ptr<Direct3DSurface9>& surface) = 0;
    // rect null: the whole level. Each level can be locked once at a time.
    virtual HRESULT LockRect(std::uint32_t level, D3DLOCKED_RECT& locked, const RECT* rect,
                             std::uint32_t flags) = 0;
    virtual HRESULT UnlockRect(std::uint32_t level) = 0;
};

}  // namespace platform
