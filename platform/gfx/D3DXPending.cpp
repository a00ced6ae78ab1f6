// Entry points whose bodies are still to come: each fails loudly.
#include "platform/gfx/D3DXAnimation.h"
#include "platform/gfx/D3DXFrame.h"
#include "platform/gfx/D3DXMesh.h"
#include "platform/gfx/D3DXSkinInfo.h"
#include "platform/gfx/XFileReader.h"

namespace platform {

HRESULT D3DXCreateSphere(Direct3DDevice9&, float, std::uint32_t, std::uint32_t, std::shared_ptr<D3DXMesh>&,
                         std::vector<std::uint32_t>*) {
    return E_NOTIMPL;
}
HRESULT D3DXCreateCylinder(Direct3DDevice9&, float, float, float, std::uint32_t, std::uint32_t,
                           std::shared_ptr<D3DXMesh>&, std::vector<std::uint32_t>*) {
    return E_NOTIMPL;
}
HRESULT D3DXCreateTorus(Direct3DDevice9&, float, float, std::uint32_t, std::uint32_t,
                        std::shared_ptr<D3DXMesh>&, std::vector<std::uint32_t>*) {
    return E_NOTIMPL;
}
HRESULT D3DXCreateBox(Direct3DDevice9&, float, float, float, std::shared_ptr<D3DXMesh>&,
                      std::vector<std::uint32_t>*) {
    return E_NOTIMPL;
}
HRESULT D3DXCreateTeapot(Direct3DDevice9&, std::shared_ptr<D3DXMesh>&, std::vector<std::uint32_t>*) {
    return E_NOTIMPL;
}
HRESULT D3DXComputeNormals(D3DXMesh&, const std::uint32_t*) {
    return E_NOTIMPL;
}
HRESULT D3DXComputeTangent(D3DXMesh&, std::uint32_t, std::uint32_t, std::uint32_t, bool,
                           const std::uint32_t*) {
    return E_NOTIMPL;
}
HRESULT D3DXComputeBoundingSphere(const D3DXVECTOR3*, std::uint32_t, std::uint32_t, D3DXVECTOR3*, float*) {
    return E_NOTIMPL;
}
HRESULT D3DXComputeBoundingBox(const D3DXVECTOR3*, std::uint32_t, std::uint32_t, D3DXVECTOR3*, D3DXVECTOR3*) {
    return E_NOTIMPL;
}
HRESULT D3DXIntersect(D3DXMesh&, const D3DXVECTOR3*, const D3DXVECTOR3*, bool*, std::uint32_t*, float*,
                      float*, float*, std::vector<D3DXINTERSECTINFO>*, std::uint32_t*) {
    return E_NOTIMPL;
}
bool D3DXIntersectTri(const D3DXVECTOR3*, const D3DXVECTOR3*, const D3DXVECTOR3*, const D3DXVECTOR3*,
                      const D3DXVECTOR3*, float*, float*, float*) {
    return false;
}

}  // namespace platform
