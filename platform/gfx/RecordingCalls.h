#pragma once

// The typed records of the recording backend: one struct per call with its
// arguments, kept in a CallLog that tests read and filter by type.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/gfx/D3DTypes.h"

namespace platform {

// ---------------------------------------------------------------------------
// Adapter object

struct CreateDirect3DCall {
    std::uint32_t sdkVersion = 0;
};
struct CheckDeviceTypeCall {
    std::uint32_t adapter = 0;
    D3DDEVTYPE deviceType = D3DDEVTYPE_HAL;
    D3DFORMAT adapterFormat = D3DFMT_UNKNOWN;
    D3DFORMAT backBufferFormat = D3DFMT_UNKNOWN;
    bool windowed = false;
};
struct CheckDeviceFormatCall {
    std::uint32_t adapter = 0;
    D3DDEVTYPE deviceType = D3DDEVTYPE_HAL;
    D3DFORMAT adapterFormat = D3DFMT_UNKNOWN;
    std::uint32_t usage = 0;
    D3DRESOURCETYPE resourceType = D3DRTYPE_SURFACE;
    D3DFORMAT checkFormat = D3DFMT_UNKNOWN;
};
struct CheckDeviceMultiSampleTypeCall {
    std::uint32_t adapter = 0;
    D3DDEVTYPE deviceType = D3DDEVTYPE_HAL;
    D3DFORMAT surfaceFormat = D3DFMT_UNKNOWN;
    bool windowed = false;
    D3DMULTISAMPLE_TYPE multiSampleType = D3DMULTISAMPLE_NONE;
};
struct CheckDepthStencilMatchCall {
    std::uint32_t adapter = 0;
    D3DDEVTYPE deviceType = D3DDEVTYPE_HAL;
    D3DFORMAT adapterFormat = D3DFMT_UNKNOWN;
    D3DFORMAT renderTargetFormat = D3DFMT_UNKNOWN;
    D3DFORMAT depthStencilFormat = D3DFMT_UNKNOWN;
};
struct CreateDeviceCall {
    std::uint32_t adapter = 0;
    D3DDEVTYPE deviceType = D3DDEVTYPE_HAL;
    std::uint32_t behaviorFlags = 0;
    D3DPRESENT_PARAMETERS params;  // as the caller passed them
};

// Reads that change nothing (GetRenderState, GetViewport, EnumAdapterModes, ...):
// `name` is the operation, a and b its leading numeric arguments.
struct QueryCall {
    std::string_view name;
    std::uint32_t a = 0;
    std::uint32_t b = 0;
};

// ---------------------------------------------------------------------------
// Device: cooperative level, frame, presentation

struct TestCooperativeLevelCall {};
struct ResetCall {
    D3DPRESENT_PARAMETERS params;  // as the caller passed them
};
struct PresentCall {
    bool sourceRect = false;
    bool destRect = false;
    bool destWindowOverride = false;
    bool dirtyRegion = false;
};
struct BeginSceneCall {};
struct EndSceneCall {};
struct ClearCall {
    std::vector<D3DRECT> rects;
    std::uint32_t flags = 0;
    D3DCOLOR color = 0;
    float z = 0.0f;
    std::uint32_t stencil = 0;
};
struct EvictManagedResourcesCall {};
struct SetSoftwareVertexProcessingCall {
    bool software = false;
};
struct DeviceReleasedCall {};

// ---------------------------------------------------------------------------
// Device: states

struct SetRenderStateCall {
    D3DRENDERSTATETYPE state = D3DRS_ZENABLE;
    std::uint32_t value = 0;
};
struct SetTextureStageStateCall {
    std::uint32_t stage = 0;
    D3DTEXTURESTAGESTATETYPE type = D3DTSS_COLOROP;
    std::uint32_t value = 0;
};
struct SetSamplerStateCall {
    std::uint32_t sampler = 0;
    D3DSAMPLERSTATETYPE type = D3DSAMP_ADDRESSU;
    std::uint32_t value = 0;
};
struct SetTextureCall {
    std::uint32_t stage = 0;
    std::uint32_t textureId = 0;  // 0: unbound
};
struct SetTransformCall {
    D3DTRANSFORMSTATETYPE state = D3DTS_WORLD;
    D3DMATRIX matrix;
};
struct SetViewportCall {
    D3DVIEWPORT9 viewport;
};
struct SetMaterialCall {
    D3DMATERIAL9 material;
};
struct SetLightCall {
    std::uint32_t index = 0;
    D3DLIGHT9 light;
};
struct LightEnableCall {
    std::uint32_t index = 0;
    bool enable = false;
};

// ---------------------------------------------------------------------------
// Device: vertex input and drawing

struct SetFVFCall {
    std::uint32_t fvf = 0;
};
struct SetVertexShaderCall {
    bool shader = false;  // false: the fixed-function pipeline
};
struct SetPixelShaderCall {
    bool shader = false;
};
struct SetStreamSourceCall {
    std::uint32_t stream = 0;
    std::uint32_t bufferId = 0;  // 0: unbound
    std::uint32_t offsetInBytes = 0;
    std::uint32_t stride = 0;
};
struct SetIndicesCall {
    std::uint32_t bufferId = 0;  // 0: unbound
};

// What a draw used, copied when it was issued (later locks cannot change it).
struct DrawSnapshot {
    bool dropped = false;  // the device was lost: nothing was drawn
    std::uint32_t fvf = 0;
    std::uint32_t vertexBufferId = 0;  // 0 for the UP draws
    std::uint32_t indexBufferId = 0;
    std::uint32_t stride = 0;
    std::uint32_t textureIds[kMaxTextureStages] = {};
    // Vertices from number `firstVertex` on, numbered as the draw addresses
    // them (from the stream offset; base vertex + index for indexed draws);
    // indices as stored, widened.
    std::uint32_t firstVertex = 0;
    std::vector<std::uint8_t> vertices;
    std::vector<std::uint32_t> indices;

    std::uint32_t VertexCount() const {
        return stride == 0 ? 0 : static_cast<std::uint32_t>(vertices.size() / stride);
    }
    // Vertex number `vertex` of the stream as a record of type V; nullopt when
    // it was not part of the draw or V does not fit the stride.
    template <class V>
    std::optional<V> Vertex(std::uint32_t vertex) const {
        static_assert(std::is_trivially_copyable_v<V>, "vertex records are plain data");
        if (sizeof(V) > stride || vertex < firstVertex || vertex - firstVertex >= VertexCount()) {
            return std::nullopt;
        }
        V out;
        std::memcpy(&out, vertices.data() + static_cast<std::size_t>(vertex - firstVertex) * stride,
                    sizeof(V));
        return out;
    }
};

struct DrawPrimitiveCall {
    D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
    std::uint32_t startVertex = 0;
    std::uint32_t primitiveCount = 0;
    DrawSnapshot drawn;
};
struct DrawIndexedPrimitiveCall {
    D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
    std::int32_t baseVertexIndex = 0;
    std::uint32_t minVertexIndex = 0;
    std::uint32_t numVertices = 0;
    std::uint32_t startIndex = 0;
    std::uint32_t primitiveCount = 0;
    DrawSnapshot drawn;
};
struct DrawPrimitiveUPCall {
    D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
    std::uint32_t primitiveCount = 0;
    DrawSnapshot drawn;
};
struct DrawIndexedPrimitiveUPCall {
    D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
    std::uint32_t minVertexIndex = 0;
    std::uint32_t numVertices = 0;
    std::uint32_t primitiveCount = 0;
    D3DFORMAT indexFormat = D3DFMT_INDEX16;
    DrawSnapshot drawn;
};

// ---------------------------------------------------------------------------
// Objects

struct CreateVertexBufferCall {
    std::uint32_t length = 0;
    std::uint32_t usage = 0;
    std::uint32_t fvf = 0;
    D3DPOOL pool = D3DPOOL_DEFAULT;
    std::uint32_t id = 0;  // the new object's ResourceId, 0 when creation failed
};
struct CreateIndexBufferCall {
    std::uint32_t length = 0;
    std::uint32_t usage = 0;
    D3DFORMAT format = D3DFMT_INDEX16;
    D3DPOOL pool = D3DPOOL_DEFAULT;
    std::uint32_t id = 0;
};
struct CreateTextureCall {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t levels = 0;
    std::uint32_t usage = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    D3DPOOL pool = D3DPOOL_DEFAULT;
    std::uint32_t id = 0;
};
struct CreateCubeTextureCall {
    std::uint32_t edgeLength = 0;
    std::uint32_t levels = 0;
    std::uint32_t usage = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    D3DPOOL pool = D3DPOOL_DEFAULT;
    std::uint32_t id = 0;
};
struct CreateOffscreenPlainSurfaceCall {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    D3DPOOL pool = D3DPOOL_DEFAULT;
    std::uint32_t id = 0;
};
// Lock and LockRect of every kind of object; level and face are 0 for buffers
// and plain surfaces, offset and size 0 for images.
struct LockCall {
    std::uint32_t resourceId = 0;
    D3DRESOURCETYPE type = D3DRTYPE_VERTEXBUFFER;
    std::uint32_t level = 0;
    std::uint32_t face = 0;
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    std::uint32_t flags = 0;
    std::optional<RECT> rect;
};
struct UnlockCall {
    static constexpr std::uint32_t kWholeLock = 0xFFFFFFFFu;
    std::uint32_t resourceId = 0;
    D3DRESOURCETYPE type = D3DRTYPE_VERTEXBUFFER;
    std::uint32_t level = 0;
    std::uint32_t face = 0;
    // Of a buffer: the bytes UnlockWritten says were written.
    std::uint32_t written = kWholeLock;
};
struct SetPriorityCall {
    std::uint32_t resourceId = 0;
    std::uint32_t priority = 0;
};
// The last reference to an object went away.
struct ResourceReleasedCall {
    std::uint32_t resourceId = 0;
    D3DRESOURCETYPE type = D3DRTYPE_VERTEXBUFFER;
    D3DPOOL pool = D3DPOOL_DEFAULT;
};

// ---------------------------------------------------------------------------
// Cursor

struct SetCursorPropertiesCall {
    std::uint32_t hotSpotX = 0;
    std::uint32_t hotSpotY = 0;
    std::uint32_t surfaceId = 0;
};
struct SetCursorPositionCall {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t flags = 0;
};
struct ShowCursorCall {
    bool show = false;
};

// Effect calls (D3DXCreateEffect, Begin, BeginPass, CommitChanges, ...): a and b
// are the call's leading numbers (pass count and flags, pass number, ...).
struct EffectCall {
    std::string_view name;
    std::int32_t a = 0;
    std::int32_t b = 0;
};

// ---------------------------------------------------------------------------

using CallArgs =
    std::variant<CreateDirect3DCall, CheckDeviceTypeCall, CheckDeviceFormatCall,
                 CheckDeviceMultiSampleTypeCall, CheckDepthStencilMatchCall, CreateDeviceCall, QueryCall,
                 TestCooperativeLevelCall, ResetCall, PresentCall, BeginSceneCall, EndSceneCall, ClearCall,
                 EvictManagedResourcesCall, SetSoftwareVertexProcessingCall, DeviceReleasedCall,
                 SetRenderStateCall, SetTextureStageStateCall, SetSamplerStateCall, SetTextureCall,
                 SetTransformCall, SetViewportCall, SetMaterialCall, SetLightCall, LightEnableCall,
                 SetFVFCall, SetVertexShaderCall, SetPixelShaderCall, SetStreamSourceCall, SetIndicesCall,
                 DrawPrimitiveCall, DrawIndexedPrimitiveCall, DrawPrimitiveUPCall, DrawIndexedPrimitiveUPCall,
                 CreateVertexBufferCall, CreateIndexBufferCall, CreateTextureCall, CreateCubeTextureCall,
                 CreateOffscreenPlainSurfaceCall, LockCall, UnlockCall, SetPriorityCall, ResourceReleasedCall,
                 SetCursorPropertiesCall, SetCursorPositionCall, ShowCursorCall, EffectCall>;

// The variant index of a call type: the "kind" that faults and filters use.
template <class Call, std::size_t I = 0>
constexpr std::size_t CallKindOf() {
    if constexpr (I >= std::variant_size_v<CallArgs>) {
        static_assert(I < std::variant_size_v<CallArgs>, "not a recorded call type");
        return I;
    } else if constexpr (std::is_same_v<Call, std::variant_alternative_t<I, CallArgs>>) {
        return I;
    } else {
        return CallKindOf<Call, I + 1>();
    }
}

struct CallRecord {
    std::uint64_t sequence = 0;  // counts from 1 over the backend's life
    HRESULT result = D3D_OK;
    CallArgs args;

    template <class Call>
    bool Is() const {
        return std::holds_alternative<Call>(args);
    }
    template <class Call>
    const Call& As() const {
        return std::get<Call>(args);
    }
};

// "SetRenderState", "DrawIndexedPrimitive", ... (QueryCall gives its own name).
std::string_view CallName(const CallArgs& args);

// Every call of a backend in order. Tests read it between calls; appending is
// thread-safe.
class CallLog {
public:
    void Append(HRESULT result, CallArgs args);
    void Clear();
    // While disabled nothing is kept, only counted: benchmarks, and the
    // program's own run without a display, where nobody reads the records.
    void SetEnabled(bool enabled);

    std::vector<CallRecord> Records() const;
    std::size_t Size() const;
    // Every call since the backend began, kept or not.
    std::uint64_t Total() const;

    // The arguments of every call of one type, in order.
    template <class Call>
    std::vector<Call> Of() const {
        std::lock_guard lock(mutex_);
        std::vector<Call> out;
        for (const CallRecord& record : records_) {
            if (const Call* call = std::get_if<Call>(&record.args)) {
                out.push_back(*call);
            }
        }
        return out;
    }
    // The whole records (with results) of one type, in order.
    template <class Call>
    std::vector<CallRecord> Find() const {
        std::lock_guard lock(mutex_);
        std::vector<CallRecord> out;
        for (const CallRecord& record : records_) {
            if (record.Is<Call>()) {
                out.push_back(record);
            }
        }
        return out;
    }
    template <class Call>
    std::size_t Count() const {
        std::lock_guard lock(mutex_);
        std::size_t count = 0;
        for (const CallRecord& record : records_) {
            count += record.Is<Call>() ? 1 : 0;
        }
        return count;
    }
    template <class Call>
    std::optional<Call> Last() const {
        std::lock_guard lock(mutex_);
        for (auto it = records_.rbegin(); it != records_.rend(); ++it) {
            if (const Call* call = std::get_if<Call>(&it->args)) {
                return *call;
            }
        }
        return std::nullopt;
    }

private:
    mutable std::mutex mutex_;
    bool enabled_ = true;
    std::uint64_t nextSequence_ = 1;
    std::vector<CallRecord> records_;
};

}  // namespace platform
