/*
 * Declares a Direct3D 9 device that holds its state, bindings, depth and stencil values and cursor
 * in ordinary members. Callers reach it through the Direct3DDevice9 interface, and the private
 * part gives the operations their shared checks and storage. Bindings own the objects they name,
 * so a bound buffer or texture outlives the caller's own reference. For draws, a VertexSource
 * describes where the vertices lie and FillSnapshot puts them in the record. The log, faults and
 * settings belong to a shared core and not to the device.
 */
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/gfx/D3DStateDefaults.h"
#include "platform/gfx/Direct3DDevice9.h"
#include "platform/gfx/RecordingDeviceCore.h"
#include "platform/gfx/RecordingObjects.h"

namespace platform {

// The recording device: keeps the whole Direct3D 9 state, checks every call as
// the runtime would, records it, and keeps object memory. Its operations are
// split over RecordingDevice*.cpp by interface.
class RecordingDevice final : public Direct3DDevice9 {
public:
    // `params` must already be checked and completed (RecordingDirect3D9 does it).
    RecordingDevice(std::shared_ptr<RecordingDeviceCore> core, const D3DPRESENT_PARAMETERS& params);
    ~RecordingDevice() override;

    // Presentation (RecordingDevicePresent.cpp)
    HRESULT TestCooperativeLevel() override;
    // The parameters are a non-const reference, as in Direct3D 9, where the runtime writes
    // completed values back. Pass a copy if the requested values are still needed afterwards.
    HRESULT Reset(D3DPRESENT_PARAMETERS& params) override;
    // Each pointer may be null in Direct3D 9; null rectangles mean the whole source or target. The
    // PresentCall record has just one flag per argument, so rectangle contents cannot be checked
    // from the log.
    HRESULT Present(const RECT* sourceRect, const RECT* destRect, void* destWindowOverride,
                    const RGNDATA* dirtyRegion) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    // In Direct3D 9 a count of 0 with null rects clears the whole viewport, not necessarily the
    // whole target.
    HRESULT Clear(std::uint32_t count, const D3DRECT* rects, std::uint32_t flags, D3DCOLOR color, float z,
                  std::uint32_t stencil) override;
    HRESULT GetBackBuffer(std::uint32_t swapChain, std::uint32_t backBuffer, D3DBACKBUFFER_TYPE type,
                          std::shared_ptr<Direct3DSurface9>& surface) override;
    HRESULT GetDeviceCaps(D3DCAPS9& caps) override;
    HRESULT GetDisplayMode(std::uint32_t swapChain, D3DDISPLAYMODE& mode) override;
    std::uint32_t GetAvailableTextureMem() override;
    HRESULT EvictManagedResources() override;
    HRESULT SetSoftwareVertexProcessing(bool software) override;
    bool GetSoftwareVertexProcessing() override;
    // The bitmap is a raw pointer, so the call takes no ownership of it; cursorImage_ is storage
    // of the device's own.
    HRESULT SetCursorProperties(std::uint32_t hotSpotX, std::uint32_t hotSpotY,
                                Direct3DSurface9* cursorBitmap) override;
    void SetCursorPosition(std::int32_t x, std::int32_t y, std::uint32_t flags) override;
    // In Direct3D 9 the result is the previous visibility, not a success code.
    bool ShowCursor(bool show) override;

    // Effects (RecordingEffect.cpp / GlEffect.cpp)
    std::unique_ptr<EffectBackend> CreateEffectBackend() override;

    // States (RecordingDeviceStates.cpp)
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, std::uint32_t value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, std::uint32_t& value) override;
    HRESULT SetTextureStageState(std::uint32_t stage, D3DTEXTURESTAGESTATETYPE type,
                                 std::uint32_t value) override;
    HRESULT GetTextureStageState(std::uint32_t stage, D3DTEXTURESTAGESTATETYPE type,
                                 std::uint32_t& value) override;
    HRESULT SetSamplerState(std::uint32_t sampler, D3DSAMPLERSTATETYPE type, std::uint32_t value) override;
    HRESULT GetSamplerState(std::uint32_t sampler, D3DSAMPLERSTATETYPE type, std::uint32_t& value) override;
    // Taken by value, so a caller that is done with its reference can move it in. A null texture
    // unbinds the stage, which the records show as id 0.
    HRESULT SetTexture(std::uint32_t stage, std::shared_ptr<Direct3DBaseTexture9> texture) override;
    HRESULT GetTexture(std::uint32_t stage, std::shared_ptr<Direct3DBaseTexture9>& texture) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX& matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX& matrix) override;
    HRESULT SetViewport(const D3DVIEWPORT9& viewport) override;
    HRESULT GetViewport(D3DVIEWPORT9& viewport) override;
    HRESULT SetMaterial(const D3DMATERIAL9& material) override;
    HRESULT GetMaterial(D3DMATERIAL9& material) override;
    HRESULT SetLight(std::uint32_t index, const D3DLIGHT9& light) override;
    HRESULT GetLight(std::uint32_t index, D3DLIGHT9& light) override;
    HRESULT LightEnable(std::uint32_t index, bool enable) override;
    HRESULT GetLightEnable(std::uint32_t index, bool& enable) override;

    // Vertex input and drawing (RecordingDeviceDraw.cpp)
    HRESULT SetFVF(std::uint32_t fvf) override;
    HRESULT GetFVF(std::uint32_t& fvf) override;
    HRESULT SetVertexShader(std::shared_ptr<Direct3DVertexShader9> shader) override;
    // A null shader selects the fixed-function pipeline, as it does for the vertex shader; the
    // records keep only whether one was given.
    HRESULT SetPixelShader(std::shared_ptr<Direct3DPixelShader9> shader) override;
    HRESULT SetStreamSource(std::uint32_t stream, std::shared_ptr<Direct3DVertexBuffer9> buffer,
                            std::uint32_t offsetInBytes, std::uint32_t stride) override;
    HRESULT GetStreamSource(std::uint32_t stream, std::shared_ptr<Direct3DVertexBuffer9>& buffer,
                            std::uint32_t& offsetInBytes, std::uint32_t& stride) override;
    HRESULT SetIndices(std::shared_ptr<Direct3DIndexBuffer9> indices) override;
    HRESULT GetIndices(std::shared_ptr<Direct3DIndexBuffer9>& indices) override;
    // The count is in primitives, not vertices: a triangle list of 2 starting at vertex 6 reads
    // vertices 6 to 11.
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, std::uint32_t startVertex,
                          std::uint32_t primitiveCount) override;
    // The base is signed and is added to each index after it is read: base 100 and index 3 address
    // vertex 103. startIndex counts indices, not bytes, and 12 triangles of a list read 36 of
    // them.
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, std::int32_t baseVertexIndex,
                                 std::uint32_t minVertexIndex, std::uint32_t numVertices,
                                 std::uint32_t startIndex, std::uint32_t primitiveCount) override;
    // The vertices come straight from caller memory with no buffer object behind them, so the
    // record's vertexBufferId is 0.
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, std::uint32_t primitiveCount, const void* vertexData,
                            std::uint32_t vertexStride) override;
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, std::uint32_t minVertexIndex,
                                   std::uint32_t numVertices, std::uint32_t primitiveCount,
                                   const void* indexData, D3DFORMAT indexFormat, const void* vertexData,
                                   std::uint32_t vertexStride) override;

    // Objects (RecordingDeviceObjects.cpp)
    HRESULT CreateVertexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf, D3DPOOL pool,
                               std::shared_ptr<Direct3DVertexBuffer9>& buffer) override;
    HRESULT CreateIndexBuffer(std::uint32_t length, std::uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                              std::shared_ptr<Direct3DIndexBuffer9>& buffer) override;
    HRESULT CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                          std::uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                          std::shared_ptr<Direct3DTexture9>& texture) override;
    HRESULT CreateCubeTexture(std::uint32_t edgeLength, std::uint32_t levels, std::uint32_t usage,
                              D3DFORMAT format, D3DPOOL pool,
                              std::shared_ptr<Direct3DCubeTexture9>& texture) override;
    HRESULT CreateOffscreenPlainSurface(std::uint32_t width, std::uint32_t height, D3DFORMAT format,
                                        D3DPOOL pool, std::shared_ptr<Direct3DSurface9>& surface) override;

    // The reference does not extend the core's life; do not keep it beyond the device.
    RecordingDeviceCore& core() { return *core_; }
    // A view of the live values, not a copy, so copy them to compare the state before and after a
    // call.
    const std::vector<float>& depthValues() const { return depth_; }

private:
    // The shared pointer owns the buffer, while `object` is a non-owning pointer to the concrete
    // type. Set and clear both together, or `object` can dangle once the buffer is released.
    struct StreamBinding {
        std::shared_ptr<Direct3DVertexBuffer9> buffer;
        RecordingVertexBuffer* object = nullptr;
        std::uint32_t offset = 0;
        std::uint32_t stride = 0;
    };
    // The id is kept beside the texture, with 0 for an empty slot, the same meaning as in
    // SetTextureCall and DrawSnapshot::textureIds.
    struct TextureBinding {
        std::shared_ptr<Direct3DBaseTexture9> texture;
        std::uint32_t id = 0;
    };
    // The switch is separate from the light's values, matching the two calls SetLight and
    // LightEnable.
    struct LightSlot {
        D3DLIGHT9 light;
        bool enabled = false;
    };
    // A draw's vertex source: bytes, their stride, and which object they came from.
    struct VertexSource {
        const std::uint8_t* bytes = nullptr;
        std::size_t size = 0;
        std::uint32_t stride = 0;
        std::uint32_t bufferId = 0;
    };

    // Every state to its default and every binding cleared (creation and Reset).
    void ResetState();
    void MakeTargets();
    HRESULT CheckTextureFormat(std::uint32_t usage, D3DRESOURCETYPE type, D3DFORMAT format, D3DPOOL pool,
                               const char* operation);
    HRESULT CheckDrawCommon(D3DPRIMITIVETYPE type, std::uint32_t primitiveCount, const char* operation);
    // The count is 64 bits wide because one derived from a 32-bit primitive count can exceed 32
    // bits: 0x60000000 triangles of a list need 0x120000000 vertices.
    void FillSnapshot(DrawSnapshot& snapshot, const VertexSource& source, std::uint32_t firstVertex,
                      std::uint64_t vertexCount, bool dropped) const;
    HRESULT ClearTarget(const std::vector<D3DRECT>& rects, D3DCOLOR color);
    void ClearDepth(const std::vector<D3DRECT>& rects, std::uint32_t flags, float z, std::uint32_t stencil);
    // Its result has the form that ClearTarget and ClearDepth take, so one list of regions can
    // serve colour, depth and stencil.
    std::vector<D3DRECT> ClearRegions(std::uint32_t count, const D3DRECT* rects) const;

    // The device shares ownership of the core, while the backend's device list holds only a weak
    // pointer to it.
    std::shared_ptr<RecordingDeviceCore> core_;
    D3DPRESENT_PARAMETERS params_;
    D3DCAPS9 caps_;

    // The braces only zero the tables. Zero is not the Direct3D default of every state (culling
    // starts as D3DCULL_CCW), so ResetState must run before the values mean anything.
    std::array<std::uint32_t, kRenderStateLimit> renderStates_{};
    std::array<std::array<std::uint32_t, kTextureStageStateLimit>, kMaxTextureStages> stageStates_{};
    std::array<std::array<std::uint32_t, kSamplerStateLimit>, kSamplerSlots> samplerStates_{};
    std::array<TextureBinding, kSamplerSlots> textures_{};
    // A map, because transform numbers are sparse: view is 2, projection 3 and the first world
    // matrix 256.
    std::map<std::uint32_t, D3DMATRIX> transforms_;
    D3DVIEWPORT9 viewport_;
    D3DMATERIAL9 material_;
    // Keyed by light index, which Direct3D 9 does not tie to MaxActiveLights; that limit concerns
    // lights enabled at once.
    std::map<std::uint32_t, LightSlot> lights_;
    std::uint32_t fvf_ = 0;
    std::vector<StreamBinding> streams_;
    std::shared_ptr<Direct3DIndexBuffer9> indices_;
    // Non-owning pointer to the concrete object that indices_ keeps alive; change the two
    // together.
    RecordingIndexBuffer* indexObject_ = nullptr;
    bool softwareVertexProcessing_ = false;

    std::shared_ptr<RecordingSurface> backBuffer_;
    std::vector<float> depth_;
    std::vector<std::uint8_t> stencil_;

    bool cursorVisible_ = false;
    std::int32_t cursorX_ = 0;
    std::int32_t cursorY_ = 0;
    std::vector<std::uint8_t> cursorImage_;
};

}  // namespace platform
