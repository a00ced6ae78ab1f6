#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/Direct3DDevice9.h"
#include "platform/gfx/GlDeviceCore.h"
#include "platform/gfx/GlFixedFunction.h"
#include "platform/gfx/GlFramebuffer.h"
#include "platform/gfx/GlObjects.h"
#include "platform/gfx/GlPipelineState.h"
#include "platform/gfx/GlShader.h"
#include "platform/gfx/GlTextures.h"
#include "platform/gfx/GlVertexInput.h"

struct SDL_Cursor;

namespace platform {

// A draw as the device is about to send it, for the benchmarks that capture
// a frame. When the observer runs, the draw's program, states, textures and
// vertex input are bound; it may draw on its own (the vertex input reads
// `first` onwards) but leaves the GL state as it found it.
struct GlDrawSeen {
    std::uint32_t mode = 0;  // GL primitive
    std::int32_t first = 0;  // first vertex the draw may read, in the bound vertex input
    std::uint32_t vertexCount = 0;
    const std::uint8_t* vertices = nullptr;  // vertexCount vertices from `first`, `stride` apart
    std::uint32_t stride = 0;
    GlVertexLayout layout;
    const std::uint8_t* indices = nullptr;  // null: the vertices in order
    std::uint32_t indexSize = 0;            // 2 or 4
    std::uint32_t indexCount = 0;
    std::uint32_t indexBase = 0;  // an index minus this counts from `first`
    std::uint32_t texture = 0;    // GL name of the 2D texture on stage 0
};

// The OpenGL device. Its operations are split over GlDevice*.cpp by interface:
// presentation and queries, states, drawing, objects.
class GlDevice final : public Direct3DDevice9 {
public:
    // `params` must already be checked and completed (GlDirect3D9 does it).
    // Null with `error` set when the framebuffer or the program cannot be made.
    static std::unique_ptr<GlDevice> Create(std::shared_ptr<GlDeviceCore> core,
                                            const D3DPRESENT_PARAMETERS& params, std::string& error);
    ~GlDevice() override;

    // The GL device behind an interface, or null for another backend's.
    static GlDevice* From(Direct3DDevice9& device);

    // Presentation and queries (GlDevicePresent.cpp)
    HRESULT TestCooperativeLevel() override;
    HRESULT Reset(D3DPRESENT_PARAMETERS& params) override;
    HRESULT Present(const RECT* sourceRect, const RECT* destRect, void* destWindowOverride,
                    const RGNDATA* dirtyRegion) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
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
    HRESULT SetCursorProperties(std::uint32_t hotSpotX, std::uint32_t hotSpotY,
                                Direct3DSurface9* cursorBitmap) override;
    void SetCursorPosition(std::int32_t x, std::int32_t y, std::uint32_t flags) override;
    bool ShowCursor(bool show) override;

    // Effects (RecordingEffect.cpp / GlEffect.cpp)
    std::unique_ptr<EffectBackend> CreateEffectBackend() override;

    // States (GlDeviceStates.cpp)
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, std::uint32_t value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, std::uint32_t& value) override;
    HRESULT SetTextureStageState(std::uint32_t stage, D3DTEXTURESTAGESTATETYPE type,
                                 std::uint32_t value) override;
    HRESULT GetTextureStageState(std::uint32_t stage, D3DTEXTURESTAGESTATETYPE type,
                                 std::uint32_t& value) override;
    HRESULT SetSamplerState(std::uint32_t sampler, D3DSAMPLERSTATETYPE type, std::uint32_t value) override;
    HRESULT GetSamplerState(std::uint32_t sampler, D3DSAMPLERSTATETYPE type, std::uint32_t& value) override;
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

    // Vertex input and drawing (GlDeviceDraw.cpp)
    HRESULT SetFVF(std::uint32_t fvf) override;
    HRESULT GetFVF(std::uint32_t& fvf) override;
    HRESULT SetVertexShader(std::shared_ptr<Direct3DVertexShader9> shader) override;
    HRESULT SetPixelShader(std::shared_ptr<Direct3DPixelShader9> shader) override;
    HRESULT SetStreamSource(std::uint32_t stream, std::shared_ptr<Direct3DVertexBuffer9> buffer,
                            std::uint32_t offsetInBytes, std::uint32_t stride) override;
    HRESULT GetStreamSource(std::uint32_t stream, std::shared_ptr<Direct3DVertexBuffer9>& buffer,
                            std::uint32_t& offsetInBytes, std::uint32_t& stride) override;
    HRESULT SetIndices(std::shared_ptr<Direct3DIndexBuffer9> indices) override;
    HRESULT GetIndices(std::shared_ptr<Direct3DIndexBuffer9>& indices) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, std::uint32_t startVertex,
                          std::uint32_t primitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, std::int32_t baseVertexIndex,
                                 std::uint32_t minVertexIndex, std::uint32_t numVertices,
                                 std::uint32_t startIndex, std::uint32_t primitiveCount) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, std::uint32_t primitiveCount, const void* vertexData,
                            std::uint32_t vertexStride) override;
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, std::uint32_t minVertexIndex,
                                   std::uint32_t numVertices, std::uint32_t primitiveCount,
                                   const void* indexData, D3DFORMAT indexFormat, const void* vertexData,
                                   std::uint32_t vertexStride) override;

    // Objects (GlDeviceObjects.cpp)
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

    // --- Beyond the interface (GL only)
    // The back buffer's pixels as 0xAARRGGBB, top row first, as drawn so far
    // (before Present); empty when the rectangle is not inside the back buffer.
    std::vector<std::uint32_t> ReadBackBuffer(const RECT& rect);
    // Loses the device at its next Present, as the configuration's loss does.
    void SimulateDeviceLoss(std::int32_t lostPolls);
    const D3DPRESENT_PARAMETERS& presentParameters() const { return params_; }
    const GlFeatures& features() const { return core_->features(); }
    const GlDeviceCounters& counters() const { return core_->counters(); }

    // Effect programs (GlEffect.cpp). Linked once per source pair and kept
    // for the device's life; 0 with `error` when they do not compile or link.
    std::uint32_t LinkEffectProgram(const std::string& vertex, const std::string& fragment,
                                    std::string& error);
    // Whether the pair compiles and links, without keeping the program: a
    // technique is validated when its material loads, long before (if ever)
    // it draws, and a linked program holds the driver's memory.
    bool CheckEffectProgram(const std::string& vertex, const std::string& fragment, std::string& error);
    // The program draws in place of the fixed-function one until EndEffectProgram.
    void UseEffectProgram(std::uint32_t program);
    // The fixed-function program is bound again at its next draw, not here:
    // effect draws in a row switch only between their own programs.
    void EndEffectProgram();
    // glUseProgram unless `program` is the one bound.
    void BindProgram(std::uint32_t program);
    // Sees every draw from now on (empty: none).
    void SetDrawObserver(std::function<void(const GlDrawSeen&)> observer) {
        drawObserver_ = std::move(observer);
    }

private:
    struct StreamBinding {
        std::shared_ptr<Direct3DVertexBuffer9> buffer;
        GlVertexBuffer* object = nullptr;
        std::uint32_t offset = 0;
        std::uint32_t stride = 0;
    };
    // The GL view of a texture stage's binding.
    struct TextureBinding {
        std::shared_ptr<Direct3DBaseTexture9> texture;
        GlTextureBase* object = nullptr;
    };
    struct CursorDeleter {
        void operator()(SDL_Cursor* cursor) const;
    };

    explicit GlDevice(std::shared_ptr<GlDeviceCore> core, const D3DPRESENT_PARAMETERS& params);
    // The framebuffer and the window for the current presentation parameters.
    bool MakeTargets(std::string& error);
    // Every state to its default and every binding cleared (creation and Reset).
    void ResetState();
    void MarkDirty(std::uint32_t groups) { dirty_ |= groups; }

    // Drawing (GlDeviceDraw.cpp)
    HRESULT CheckDrawCommon(D3DPRIMITIVETYPE type, std::uint32_t primitiveCount, const char* operation);
    // Sends whatever changed since the last draw and binds the textures; false
    // when no program links for the fixed-function states (the draw is refused).
    [[nodiscard]] bool PrepareDraw();
    HRESULT NoProgram(const char* operation) const;
    void BindTextures();
    void ReportUnsupportedStates();
    // The GL name of a texture stage's texture, and whether it is a cube map.
    void TextureFor(std::uint32_t stage, std::uint32_t& name, bool& cube) const;

    std::shared_ptr<GlDeviceCore> core_;
    // The states draws ignore that the log has named (ReportUnsupportedStates).
    std::uint32_t unsupportedReported_ = 0;
    D3DPRESENT_PARAMETERS params_;
    D3DCAPS9 caps_;
    std::shared_ptr<GlFramebuffer> framebuffer_;
    std::shared_ptr<GlSurface> backBuffer_;
    // The generic fixed-function program, linked only when a variant fails:
    // a linked program holds megabytes of the driver's memory.
    std::unique_ptr<GlShader> shader_;
    bool genericFailed_ = false;
    GlShader* GenericShader();
    // Variants of the fixed-function program per state combination, made on
    // first use; `current_` draws (the generic `shader_` when a variant fails).
    std::map<GlVariantKey, std::unique_ptr<GlShader>> variants_;
    GlShader* current_ = nullptr;
    // The GL program in use (GlShader::Create leaves the new one in use).
    std::uint32_t boundProgram_ = 0;
    std::optional<GlVariantKey> currentKey_;
    void ChooseVariant();
    std::uint32_t MakeEffectProgram(const std::string& vertex, const std::string& fragment, bool keep,
                                    std::string& error);
    struct EffectProgram {
        std::uint32_t program = 0;
        bool checked = false;  // compiled and linked once: `error` holds the verdict
        std::string error;
        std::int32_t pixelOffset = -1;
        std::int32_t zeroToOneDepth = -1;
    };
    std::map<std::string, EffectProgram> effectPrograms_;
    const EffectProgram* activeEffect_ = nullptr;
    GlFixedFunction fixedFunction_;
    GlRasterState raster_;
    GlSamplers samplers_;
    GlVertexInput input_;
    std::uint32_t whiteTexture_ = 0;
    std::uint32_t whiteCube_ = 0;

    GlDeviceState state_;
    GlVertexLayout layout_;
    std::array<TextureBinding, kSamplerSlots> textures_{};
    std::vector<StreamBinding> streams_;
    std::shared_ptr<Direct3DIndexBuffer9> indices_;
    GlIndexBuffer* indexObject_ = nullptr;
    bool softwareVertexProcessing_ = false;

    std::uint32_t dirty_ = kGlDirtyAll;
    std::uint32_t samplersDirty_ = 0xFFu;  // one bit per stage
    std::array<std::uint32_t, kGlStageUnits * 2> boundNames_{};
    std::uint32_t cubeStages_ = 0;
    std::uint64_t namesDeletedSeen_ = 0;

    std::function<void(const GlDrawSeen&)> drawObserver_;
    void Show(GlDrawSeen seen) const;

    std::unique_ptr<SDL_Cursor, CursorDeleter> cursor_;
    bool cursorVisible_ = false;
    std::int32_t cursorX_ = 0;
    std::int32_t cursorY_ = 0;
};

}  // namespace platform
