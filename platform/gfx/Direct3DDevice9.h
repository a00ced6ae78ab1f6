#pragma once

#include <cstdint>
#include <memory>

#include "platform/gfx/D3DTypes.h"
#include "platform/gfx/Direct3DCubeTexture9.h"
#include "platform/gfx/Direct3DIndexBuffer9.h"
#include "platform/gfx/Direct3DShader9.h"
#include "platform/gfx/Direct3DSurface9.h"
#include "platform/gfx/Direct3DTexture9.h"
#include "platform/gfx/Direct3DVertexBuffer9.h"

namespace platform {

class EffectBackend;

// The rendering device, shaped as Direct3D 9's: same operations, parameter
// order, values and results. Differences: objects come back as shared_ptr
// (no reference counting by hand), out parameters are references, and the
// shared-handle parameters of the creation calls are gone.
//
// Every operation passes the same guard first: the device must not have been
// destroyed and must be called from the thread that created it (unless it was
// created with D3DCREATE_MULTITHREADED). While the device is lost, Present
// answers D3DERR_DEVICELOST, draws are dropped with D3D_OK, and everything
// else works as usual. Unknown flag bits are logged and refused with
// D3DERR_INVALIDCALL.
class Direct3DDevice9 {
public:
    virtual ~Direct3DDevice9() = default;

    // --- Cooperative level, reset and presentation
    // D3D_OK, D3DERR_DEVICELOST (lost, cannot be reset yet) or D3DERR_DEVICENOTRESET.
    virtual HRESULT TestCooperativeLevel() = 0;
    // Refused with D3DERR_INVALIDCALL while any D3DPOOL_DEFAULT object is still
    // alive (bound objects count: unbind them first). Fills in the defaults of
    // `params` (back-buffer count, size and format) like CreateDevice does. A
    // successful reset restores every state to its default.
    virtual HRESULT Reset(D3DPRESENT_PARAMETERS& params) = 0;
    // The client always passes null for all four.
    virtual HRESULT Present(const RECT* sourceRect, const RECT* destRect, void* destWindowOverride,
                            const RGNDATA* dirtyRegion) = 0;
    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    // rects: `count` rectangles, or null with count 0 for the whole viewport.
    // D3DCLEAR_ZBUFFER alone clears depth only.
    virtual HRESULT Clear(std::uint32_t count, const D3DRECT* rects, std::uint32_t flags, D3DCOLOR color,
                          float z, std::uint32_t stencil) = 0;
    virtual HRESULT GetBackBuffer(std::uint32_t swapChain, std::uint32_t backBuffer, D3DBACKBUFFER_TYPE type,
                                  std::shared_ptr<Direct3DSurface9>& surface) = 0;

    // --- Queries
    virtual HRESULT GetDeviceCaps(D3DCAPS9& caps) = 0;
    virtual HRESULT GetDisplayMode(std::uint32_t swapChain, D3DDISPLAYMODE& mode) = 0;
    // Bytes, rounded to the nearest megabyte.
    virtual std::uint32_t GetAvailableTextureMem() = 0;
    virtual HRESULT EvictManagedResources() = 0;
    // Only on a device created with mixed vertex processing.
    virtual HRESULT SetSoftwareVertexProcessing(bool software) = 0;
    virtual bool GetSoftwareVertexProcessing() = 0;

    // --- States
    virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, std::uint32_t value) = 0;
    virtual HRESULT GetRenderState(D3DRENDERSTATETYPE state, std::uint32_t& value) = 0;
    virtual HRESULT SetTextureStageState(std::uint32_t stage, D3DTEXTURESTAGESTATETYPE type,
                                         std::uint32_t value) = 0;
    virtual HRESULT GetTextureStageState(std::uint32_t stage, D3DTEXTURESTAGESTATETYPE type,
                                         std::uint32_t& value) = 0;
    // sampler: 0..15, D3DDMAPSAMPLER or D3DVERTEXTEXTURESAMPLER0..3.
    virtual HRESULT SetSamplerState(std::uint32_t sampler, D3DSAMPLERSTATETYPE type, std::uint32_t value) = 0;
    virtual HRESULT GetSamplerState(std::uint32_t sampler, D3DSAMPLERSTATETYPE type,
                                    std::uint32_t& value) = 0;
    // stage: a sampler number as above; null unbinds.
    virtual HRESULT SetTexture(std::uint32_t stage, std::shared_ptr<Direct3DBaseTexture9> texture) = 0;
    virtual HRESULT GetTexture(std::uint32_t stage, std::shared_ptr<Direct3DBaseTexture9>& texture) = 0;

    virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX& matrix) = 0;
    virtual HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX& matrix) = 0;
    virtual HRESULT SetViewport(const D3DVIEWPORT9& viewport) = 0;
    virtual HRESULT GetViewport(D3DVIEWPORT9& viewport) = 0;
    virtual HRESULT SetMaterial(const D3DMATERIAL9& material) = 0;
    virtual HRESULT GetMaterial(D3DMATERIAL9& material) = 0;
    virtual HRESULT SetLight(std::uint32_t index, const D3DLIGHT9& light) = 0;
    virtual HRESULT GetLight(std::uint32_t index, D3DLIGHT9& light) = 0;
    virtual HRESULT LightEnable(std::uint32_t index, bool enable) = 0;
    virtual HRESULT GetLightEnable(std::uint32_t index, bool& enable) = 0;

    // --- Vertex input and drawing
    virtual HRESULT SetFVF(std::uint32_t fvf) = 0;
    virtual HRESULT GetFVF(std::uint32_t& fvf) = 0;
    virtual HRESULT SetVertexShader(std::shared_ptr<Direct3DVertexShader9> shader) = 0;
    virtual HRESULT SetPixelShader(std::shared_ptr<Direct3DPixelShader9> shader) = 0;
    virtual HRESULT SetStreamSource(std::uint32_t stream, std::shared_ptr<Direct3DVertexBuffer9> buffer,
                                    std::uint32_t offsetInBytes, std::uint32_t stride) = 0;
    virtual HRESULT GetStreamSource(std::uint32_t stream, std::shared_ptr<Direct3DVertexBuffer9>& buffer,
                                    std::uint32_t& offsetInBytes, std::uint32_t& stride) = 0;
    virtual HRESULT SetIndices(std::shared_ptr<Direct3DIndexBuffer9> indices) = 0;
    virtual HRESULT GetIndices(std::shared_ptr<Direct3DIndexBuffer9>& indices) = 0;

    // Draws need an open scene and a bound stream 0 (the UP forms bring their
    // own data and unbind stream 0 and the indices afterwards, as Direct3D 9 does).
    virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, std::uint32_t startVertex,
                                  std::uint32_t primitiveCount) = 0;
    virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, std::int32_t baseVertexIndex,
                                         std::uint32_t minVertexIndex, std::uint32_t numVertices,
                                         std::uint32_t startIndex, std::uint32_t primitiveCount) = 0;
    virtual HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, std::uint32_t primitiveCount,
                                    const void* vertexData, std::uint32_t vertexStride) = 0;
    virtual HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, std::uint32_t minVertexIndex,
                                           std::uint32_t numVertices, std::uint32_t primitiveCount,
                                           const void* indexData, D3DFORMAT indexFormat,
                                           const void* vertexData, std::uint32_t vertexStride) = 0;

    // --- Objects
    virtual HRESULT CreateVertexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf,
                                       D3DPOOL pool, std::shared_ptr<Direct3DVertexBuffer9>& buffer) = 0;
    virtual HRESULT CreateIndexBuffer(std::uint32_t length, std::uint32_t usage, D3DFORMAT format,
                                      D3DPOOL pool, std::shared_ptr<Direct3DIndexBuffer9>& buffer) = 0;
    // levels 0: the whole chain down to 1x1.
    virtual HRESULT CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                                  std::uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                                  std::shared_ptr<Direct3DTexture9>& texture) = 0;
    virtual HRESULT CreateCubeTexture(std::uint32_t edgeLength, std::uint32_t levels, std::uint32_t usage,
                                      D3DFORMAT format, D3DPOOL pool,
                                      std::shared_ptr<Direct3DCubeTexture9>& texture) = 0;
    virtual HRESULT CreateOffscreenPlainSurface(std::uint32_t width, std::uint32_t height, D3DFORMAT format,
                                                D3DPOOL pool, std::shared_ptr<Direct3DSurface9>& surface) = 0;

    // --- Cursor
    // The image is copied; the surface is not kept. It must be D3DFMT_A8R8G8B8
    // with power-of-two sides no larger than the display.
    virtual HRESULT SetCursorProperties(std::uint32_t hotSpotX, std::uint32_t hotSpotY,
                                        Direct3DSurface9* cursorBitmap) = 0;
    // flags: 0 or D3DCURSOR_IMMEDIATE_UPDATE.
    virtual void SetCursorPosition(std::int32_t x, std::int32_t y, std::uint32_t flags) = 0;
    // Returns whether the cursor was visible before.
    virtual bool ShowCursor(bool show) = 0;

    // --- Effects (D3DXCreateEffect asks the device for its way of running shaders)
    virtual std::unique_ptr<EffectBackend> CreateEffectBackend() = 0;
};

}  // namespace platform
