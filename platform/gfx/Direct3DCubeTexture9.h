/*
 * Interface to a cube texture's images, where a face and a level together pick the one image to
 * lock or to view as a surface.
 */
#pragma once

#include <cstdint>
#include <memory>

#include "platform/gfx/Direct3DSurface9.h"
#include "platform/gfx/Direct3DTexture9.h"

namespace platform {

// Six square faces, each with the same chain of levels.
class Direct3DCubeTexture9 : public Direct3DBaseTexture9 {
public:
    // Takes no face, because a level has the same description on all six.
    virtual HRESULT GetLevelDesc(std::uint32_t level, D3DSURFACE_DESC& desc) const = 0;
    virtual HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, std::uint32_t level,
                                      std::shared_ptr<Direct3DSurface9>& surface) = 0;
    virtual HRESULT LockRect(D3DCUBEMAP_FACES face, std::uint32_t level, D3DLOCKED_RECT& locked,
                             const RECT* rect, std::uint32_t flags) = 0;
    virtual HRESULT UnlockRect(D3DCUBEMAP_FACES face, std::uint32_t level) = 0;
};

}  // namespace platform
