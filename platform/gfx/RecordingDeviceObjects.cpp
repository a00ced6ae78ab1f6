// Creation of buffers, textures and surfaces on the recording device.

#include <string>

#include "platform/gfx/D3DFormatInfo.h"
#include "platform/gfx/D3DValidation.h"
#include "platform/gfx/RecordingAdapterRules.h"
#include "platform/gfx/RecordingDevice.h"

namespace platform {

namespace {

// Larger objects answer "out of memory" instead of taking the test's memory.
constexpr std::uint64_t kMaxObjectBytes = 256ull << 20;

// The error code follows the pool: D3DPOOL_DEFAULT reports a lack of video memory, the others a
// lack of system memory. Callers record it directly, without a Refuse message.
HRESULT OutOfMemory(D3DPOOL pool) {
    return pool == D3DPOOL_DEFAULT ? D3DERR_OUTOFVIDEOMEMORY : E_OUTOFMEMORY;
}

// A power of two has a single bit set, so 64 & 63 is 0, while 96 & 95 leaves 64. Zero would pass
// the bit test and is ruled out first.
bool IsPowerOfTwo(std::uint32_t side) {
    return side != 0 && (side & (side - 1)) == 0;
}

// Bytes of every level (of one face) of a texture; 0 when a level has no layout.
std::uint64_t ChainBytes(D3DFORMAT format, std::uint32_t width, std::uint32_t height, std::uint32_t levels) {
    std::uint64_t total = 0;
    for (std::uint32_t level = 0; level < levels; ++level) {
        SurfaceLayout layout;
        // One level without a layout voids the whole total, because callers read 0 as a format
        // that cannot be stored, not as a small size.
        if (!ComputeSurfaceLayout(format, MipSide(width, level), MipSide(height, level), layout)) {
            return 0;
        }
        total += layout.bytes;
    }
    return total;
}

}  // namespace

// Checks shared by textures, cube textures and plain surfaces: pool and usage rules first, then
// the format itself, then the adapter's answer. It logs a refusal but does not record the call;
// the caller passes the result to Record, so the call appears in the log once.
HRESULT RecordingDevice::CheckTextureFormat(std::uint32_t usage, D3DRESOURCETYPE type, D3DFORMAT format,
                                            D3DPOOL pool, const char* operation) {
    const std::string name(operation);
    // D3DPOOL_SCRATCH has the highest value of the Direct3D 9 pools, so anything above it is
    // unknown.
    if (pool > D3DPOOL_SCRATCH) {
        return core_->Refuse(kGfxInvalidArgument, pool, name + ": unknown pool");
    }
    if ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED) {
        return core_->Refuse(kGfxInvalidArgument, usage, name + ": a dynamic object cannot be managed");
    }
    if ((usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) && pool != D3DPOOL_DEFAULT) {
        return core_->Refuse(kGfxInvalidArgument, usage, name + ": render targets live in D3DPOOL_DEFAULT");
    }
    const D3DFormatInfo* info = FindFormatInfo(format);
    // Index and vertex-data formats are known to the table but describe buffer contents, so they
    // are refused just like a format that is not found.
    if (info == nullptr || info->kind == FormatKind::Index || info->kind == FormatKind::VertexData) {
        return core_->Refuse(kGfxInvalidArgument, format, name + ": not an image format");
    }
    // Scratch memory takes any format the layer can lay out.
    if (pool == D3DPOOL_SCRATCH) {
        // Leaving here skips the adapter's answer. Whether the format has a memory layout is found
        // out afterwards, when the caller runs ChainBytes.
        return D3D_OK;
    }
    // The adapter is asked in terms of the display format that goes with params_, so the answer
    // depends on the device's current presentation parameters.
    const D3DFORMAT adapterFormat = PresentationAdapterFormat(core_->adapter(), params_);
    // Other usage bits are masked off before the adapter is asked; they take no part in its
    // answer.
    const std::uint32_t checkUsage =
        usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL | D3DUSAGE_DYNAMIC | D3DUSAGE_AUTOGENMIPMAP);
    if (FAILED(AdapterCheckDeviceFormat(core_->adapter(), core_->deviceType(), adapterFormat, checkUsage,
                                        type, format))) {
        return core_->Refuse(kGfxInvalidArgument, format, name + ": format not offered by the adapter");
    }
    return D3D_OK;
}

// The object is made only after the guard, the argument checks, the size limit and the injected
// fault have let the call through. On the other exits buffer stays null and the call is recorded
// with id 0.
HRESULT RecordingDevice::CreateVertexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf,
                                            D3DPOOL pool, std::shared_ptr<Direct3DVertexBuffer9>& buffer) {
    auto entry = core_->guard().Enter(CallClass::Any, "CreateVertexBuffer");
    CreateVertexBufferCall call{length, usage, fvf, pool, 0};
    buffer.reset();
    if (entry.Refused()) {
        return core_->Record(entry.refusal, call);
    }
    const auto refuse = [&](std::uint32_t code, std::uint32_t context, const char* message) {
        return core_->Record(core_->Refuse(code, context, message), call);
    };
    // Masking with the complement leaves just the bits that are not allowed, and those are logged
    // as the context value.
    if (const std::uint32_t unknown = usage & ~kBufferUsageKnown) {
        return refuse(kGfxUnknownFlags, unknown, "CreateVertexBuffer: unknown usage bits");
    }
    if (const std::uint32_t unknown = UnknownFvfBits(fvf)) {
        return refuse(kGfxUnknownFlags, unknown, "CreateVertexBuffer: unknown vertex-format bits");
    }
    // D3DPOOL_SYSTEMMEM is the last pool open to buffers, so this comparison shuts out
    // D3DPOOL_SCRATCH along with unknown values.
    if (pool > D3DPOOL_SYSTEMMEM || ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED)) {
        return refuse(kGfxInvalidArgument, pool, "CreateVertexBuffer: pool not allowed");
    }
    // A format of 0 leaves the layout open, so any length but 0 will do. With a 24-byte format,
    // length 23 fails and 24 passes; the length need not be a multiple of the vertex size.
    if (length == 0 || (fvf != 0 && (FvfVertexSize(fvf) == 0 || length < FvfVertexSize(fvf)))) {
        return refuse(kGfxInvalidArgument, length, "CreateVertexBuffer: length does not hold one vertex");
    }
    // Tested before anything is allocated. A buffer of exactly kMaxObjectBytes is still allowed.
    if (length > kMaxObjectBytes) {
        return core_->Record(OutOfMemory(pool), call);
    }
    if (const HRESULT fault = core_->backend().TakeFault(call); FAILED(fault)) {
        return core_->Record(fault, call);
    }
    auto object = std::make_shared<RecordingVertexBuffer>(core_, length, usage, fvf, pool);
    // Registering lets Lose mark the buffer as lost and LiveDefaultPoolObjects count it. The core
    // keeps only a weak pointer, so the caller alone decides how long the buffer lives.
    if (pool == D3DPOOL_DEFAULT) {
        core_->RegisterDefaultPool(object);
    }
    // The id has to be read before object is moved into the caller's pointer on the next line.
    call.id = object->id();
    buffer = std::move(object);
    return core_->Record(D3D_OK, call);
}

// Takes the same steps as CreateVertexBuffer, with the index format in place of the vertex format.
HRESULT RecordingDevice::CreateIndexBuffer(std::uint32_t length, std::uint32_t usage, D3DFORMAT format,
                                           D3DPOOL pool, std::shared_ptr<Direct3DIndexBuffer9>& buffer) {
    auto entry = core_->guard().Enter(CallClass::Any, "CreateIndexBuffer");
    CreateIndexBufferCall call{length, usage, format, pool, 0};
    buffer.reset();
    if (entry.Refused()) {
        return core_->Record(entry.refusal, call);
    }
    const auto refuse = [&](std::uint32_t code, std::uint32_t context, const char* message) {
        return core_->Record(core_->Refuse(code, context, message), call);
    };
    if (const std::uint32_t unknown = usage & ~kBufferUsageKnown) {
        return refuse(kGfxUnknownFlags, unknown, "CreateIndexBuffer: unknown usage bits");
    }
    // DrawIndexedPrimitive and ReadIndices treat every format but D3DFMT_INDEX32 as 16-bit, so no
    // third format may get past this point.
    if (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32) {
        return refuse(kGfxInvalidArgument, format, "CreateIndexBuffer: not an index format");
    }
    if (pool > D3DPOOL_SYSTEMMEM || ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED)) {
        return refuse(kGfxInvalidArgument, pool, "CreateIndexBuffer: pool not allowed");
    }
    // This also rejects length 0. A 32-bit buffer needs at least 4 bytes and a 16-bit one at least
    // 2, while an odd length such as 5 is let through.
    if (length < (format == D3DFMT_INDEX32 ? 4u : 2u)) {
        return refuse(kGfxInvalidArgument, length, "CreateIndexBuffer: length does not hold one index");
    }
    if (length > kMaxObjectBytes) {
        return core_->Record(OutOfMemory(pool), call);
    }
    if (const HRESULT fault = core_->backend().TakeFault(call); FAILED(fault)) {
        return core_->Record(fault, call);
    }
    auto object = std::make_shared<RecordingIndexBuffer>(core_, length, usage, format, pool);
    if (pool == D3DPOOL_DEFAULT) {
        core_->RegisterDefaultPool(object);
    }
    call.id = object->id();
    buffer = std::move(object);
    return core_->Record(D3D_OK, call);
}

HRESULT RecordingDevice::CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                                       std::uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                                       std::shared_ptr<Direct3DTexture9>& texture) {
    auto entry = core_->guard().Enter(CallClass::Any, "CreateTexture");
    CreateTextureCall call{width, height, levels, usage, format, pool, 0};
    texture.reset();
    if (entry.Refused()) {
        return core_->Record(entry.refusal, call);
    }
    const auto refuse = [&](std::uint32_t code, std::uint32_t context, const char* message) {
        return core_->Record(core_->Refuse(code, context, message), call);
    };
    if (const std::uint32_t unknown = usage & ~kTextureUsageKnown) {
        return refuse(kGfxUnknownFlags, unknown, "CreateTexture: unknown usage bits");
    }
    // Scratch textures are exempt from the device's size limits, here and in the power-of-two rule
    // below; only an empty side is refused for them.
    if (width == 0 || height == 0 ||
        (pool != D3DPOOL_SCRATCH && (width > caps_.MaxTextureWidth || height > caps_.MaxTextureHeight))) {
        return refuse(kGfxInvalidArgument, width, "CreateTexture: size outside what the device takes");
    }
    // Power-of-two sides are demanded only if the caps set D3DPTEXTURECAPS_POW2 without
    // D3DPTEXTURECAPS_NONPOW2CONDITIONAL. Under that rule 256 x 64 passes and 256 x 96 does not.
    if (pool != D3DPOOL_SCRATCH && (caps_.TextureCaps & D3DPTEXTURECAPS_POW2) &&
        !(caps_.TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL) &&
        (!IsPowerOfTwo(width) || !IsPowerOfTwo(height))) {
        return refuse(kGfxInvalidArgument, width, "CreateTexture: the device needs power-of-two sides");
    }
    const std::uint32_t fullChain = FullMipChainLength(width, height);
    // A full Direct3D mip chain for 256 x 64 has 9 levels, so 10 is refused, while 0 passes and
    // asks for the whole chain. With automatic mipmaps only 0 and 1 are accepted.
    if (levels > fullChain || ((usage & D3DUSAGE_AUTOGENMIPMAP) && levels > 1)) {
        return refuse(kGfxInvalidArgument, levels, "CreateTexture: more levels than the chain has");
    }
    // Automatic mipmaps show one level; the rest belong to the driver.
    const std::uint32_t made = (usage & D3DUSAGE_AUTOGENMIPMAP) ? 1 : (levels == 0 ? fullChain : levels);
    if (const HRESULT result = CheckTextureFormat(usage, D3DRTYPE_TEXTURE, format, pool, "CreateTexture");
        FAILED(result)) {
        return core_->Record(result, call);
    }
    const std::uint64_t bytes = ChainBytes(format, width, height, made);
    // A scratch texture can get this far with a format the adapter was never asked about, so a
    // missing layout has to be caught here, before the object is built.
    if (bytes == 0) {
        return refuse(kGfxNotImplemented, format, "CreateTexture: no memory layout for this format");
    }
    if (bytes > kMaxObjectBytes) {
        return core_->Record(OutOfMemory(pool), call);
    }
    if (const HRESULT fault = core_->backend().TakeFault(call); FAILED(fault)) {
        return core_->Record(fault, call);
    }
    // The object is built with the resolved level count, while the call record keeps levels as the
    // caller passed it, so a request for 0 stays visible in the log.
    auto object = std::make_shared<RecordingTexture>(core_, width, height, made, usage, format, pool);
    if (pool == D3DPOOL_DEFAULT) {
        core_->RegisterDefaultPool(object);
    }
    call.id = object->id();
    texture = std::move(object);
    return core_->Record(D3D_OK, call);
}

// Runs like CreateTexture, but with one edge length for both sides, a cube-map capability check
// and six faces to account for.
HRESULT RecordingDevice::CreateCubeTexture(std::uint32_t edgeLength, std::uint32_t levels,
                                           std::uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                                           std::shared_ptr<Direct3DCubeTexture9>& texture) {
    auto entry = core_->guard().Enter(CallClass::Any, "CreateCubeTexture");
    CreateCubeTextureCall call{edgeLength, levels, usage, format, pool, 0};
    texture.reset();
    if (entry.Refused()) {
        return core_->Record(entry.refusal, call);
    }
    const auto refuse = [&](std::uint32_t code, std::uint32_t context, const char* message) {
        return core_->Record(core_->Refuse(code, context, message), call);
    };
    if (const std::uint32_t unknown = usage & ~kTextureUsageKnown) {
        return refuse(kGfxUnknownFlags, unknown, "CreateCubeTexture: unknown usage bits");
    }
    // The edge is measured against MaxTextureWidth alone, as the faces are square. Scratch cubes
    // skip this limit and the capability check that follows.
    if (edgeLength == 0 || (pool != D3DPOOL_SCRATCH && edgeLength > caps_.MaxTextureWidth)) {
        return refuse(kGfxInvalidArgument, edgeLength,
                      "CreateCubeTexture: size outside what the device takes");
    }
    if (pool != D3DPOOL_SCRATCH && !(caps_.TextureCaps & D3DPTEXTURECAPS_CUBEMAP)) {
        return refuse(kGfxInvalidArgument, 0, "CreateCubeTexture: the device has no cube maps");
    }
    const std::uint32_t fullChain = FullMipChainLength(edgeLength, edgeLength);
    if (levels > fullChain || ((usage & D3DUSAGE_AUTOGENMIPMAP) && levels > 1)) {
        return refuse(kGfxInvalidArgument, levels, "CreateCubeTexture: more levels than the chain has");
    }
    // For an edge of 64, levels 0 becomes the full chain of 7, and automatic mipmaps always give
    // 1.
    const std::uint32_t made = (usage & D3DUSAGE_AUTOGENMIPMAP) ? 1 : (levels == 0 ? fullChain : levels);
    if (const HRESULT result =
            CheckTextureFormat(usage, D3DRTYPE_CUBETEXTURE, format, pool, "CreateCubeTexture");
        FAILED(result)) {
        return core_->Record(result, call);
    }
    // ChainBytes covers a single face, so the size limit below applies to all six together. A
    // result of 0 stays 0 after the multiplication, which keeps the test for a missing layout
    // valid.
    const std::uint64_t bytes = ChainBytes(format, edgeLength, edgeLength, made) * 6;
    if (bytes == 0) {
        return refuse(kGfxNotImplemented, format, "CreateCubeTexture: no memory layout for this format");
    }
    if (bytes > kMaxObjectBytes) {
        return core_->Record(OutOfMemory(pool), call);
    }
    if (const HRESULT fault = core_->backend().TakeFault(call); FAILED(fault)) {
        return core_->Record(fault, call);
    }
    auto object = std::make_shared<RecordingCubeTexture>(core_, edgeLength, made, usage, format, pool);
    if (pool == D3DPOOL_DEFAULT) {
        core_->RegisterDefaultPool(object);
    }
    call.id = object->id();
    texture = std::move(object);
    return core_->Record(D3D_OK, call);
}

HRESULT RecordingDevice::CreateOffscreenPlainSurface(std::uint32_t width, std::uint32_t height,
                                                     D3DFORMAT format, D3DPOOL pool,
                                                     std::shared_ptr<Direct3DSurface9>& surface) {
    auto entry = core_->guard().Enter(CallClass::Any, "CreateOffscreenPlainSurface");
    CreateOffscreenPlainSurfaceCall call{width, height, format, pool, 0};
    surface.reset();
    if (entry.Refused()) {
        return core_->Record(entry.refusal, call);
    }
    // Direct3D 9 has no managed plain surfaces, and CheckTextureFormat would accept that pool, so
    // it has to be refused here.
    if (pool == D3DPOOL_MANAGED || width == 0 || height == 0) {
        return core_->Record(core_->Refuse(kGfxInvalidArgument, pool,
                                           "CreateOffscreenPlainSurface: managed pool or empty size"),
                             call);
    }
    // With usage 0 the dynamic and render-target rules cannot apply; what remains are the
    // image-format test and, outside the scratch pool, the adapter's answer.
    if (const HRESULT result =
            CheckTextureFormat(0, D3DRTYPE_SURFACE, format, pool, "CreateOffscreenPlainSurface");
        FAILED(result)) {
        return core_->Record(result, call);
    }
    // A plain surface has no mip chain, so a single level gives its whole size.
    const std::uint64_t bytes = ChainBytes(format, width, height, 1);
    if (bytes == 0) {
        return core_->Record(core_->Refuse(kGfxNotImplemented, format,
                                           "CreateOffscreenPlainSurface: no memory layout for this format"),
                             call);
    }
    if (bytes > kMaxObjectBytes) {
        return core_->Record(OutOfMemory(pool), call);
    }
    if (const HRESULT fault = core_->backend().TakeFault(call); FAILED(fault)) {
        return core_->Record(fault, call);
    }
    // The pixel storage is made only now, after the size limit and the injected fault, so a call
    // that fails earlier allocates no image memory.
    auto object = std::make_shared<RecordingSurface>(core_, ImageStorage::Make(format, width, height), 0,
                                                     pool, ImageLockRules{true, false});
    if (pool == D3DPOOL_DEFAULT) {
        core_->RegisterDefaultPool(object);
    }
    call.id = object->id();
    surface = std::move(object);
    return core_->Record(D3D_OK, call);
}

}  // namespace platform
