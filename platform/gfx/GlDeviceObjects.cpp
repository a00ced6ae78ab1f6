// Creation of buffers, textures and surfaces on the GL device.

#include <epoxy/gl.h>

#include <string>

#include "platform/gfx/D3DFormatInfo.h"
#include "platform/gfx/D3DValidation.h"
#include "platform/gfx/GlDevice.h"

namespace platform {

namespace {

// Bigger objects are refused before any memory is taken; the client's largest
// are a few megabytes.
constexpr std::uint64_t kMaxBufferBytes = 256u << 20;
// Compared with the sum over all levels and faces, not with the top level alone. The sum is 64
// bits wide, so a huge request shows up as too large instead of wrapping to a small number.
constexpr std::uint64_t kMaxTextureBytes = 512u << 20;

// Accepts null, so the result of FindFormatInfo can be passed straight in, and a format without an
// entry counts as no image. Kinds not listed here are turned away by the texture and surface
// creators.
bool IsImageKind(const D3DFormatInfo* info) {
    return info != nullptr && (info->kind == FormatKind::Colour || info->kind == FormatKind::Luminance ||
                               info->kind == FormatKind::Bump || info->kind == FormatKind::Compressed);
}

// Bytes of every level of every face; 0 when a level has no layout.
std::uint64_t TextureBytes(D3DFORMAT format, std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                           std::uint32_t faces) {
    std::uint64_t total = 0;
    // A level count of 0 would also give 0, so callers replace it with the full chain first. For a
    // 4x4 image of four bytes a pixel with three levels the sum is 64 + 16 + 4 = 84 bytes, and 504
    // for six faces.
    for (std::uint32_t level = 0; level < levels; ++level) {
        SurfaceLayout layout;
        if (!ComputeSurfaceLayout(format, MipSide(width, level), MipSide(height, level), layout)) {
            return 0;
        }
        total += layout.bytes;
    }
    return total * faces;
}

// Drains GL's error flags; true when one of them said the memory ran out.
bool OutOfMemory() {
    bool outOfMemory = false;
    // glGetError hands back one recorded flag per call, so the loop runs until none is left.
    // Stopping at the first would leave the others to be blamed on a later operation.
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        // Once set, the answer stays set, even when other errors follow the memory one. Those
        // other errors are dropped without a log entry.
        outOfMemory = outOfMemory || error == GL_OUT_OF_MEMORY;
    }
    return outOfMemory;
}

// Hands the object out unless GL could not store it.
template <class Object, class Interface>
HRESULT Deliver(GlDeviceCore& core, std::shared_ptr<Object> object, std::shared_ptr<Interface>& out,
                const char* operation) {
    // The object is already built when it arrives here, so errors raised by its constructor are
    // waiting in GL. On failure nothing else has been given a reference by this function, and out
    // is left as the caller set it.
    if (OutOfMemory()) {
        core.logger().Log(kGfxInvalidArgument, object->id(),
                          std::string(operation) + ": out of video memory");
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    // Reset refuses while default pool objects are alive, so the core has to know of each one.
    // This must come before the move below, which empties object.
    if (object->pool() == D3DPOOL_DEFAULT) {
        core.RegisterDefaultPool(object);
    }
    out = std::move(object);
    return D3D_OK;
}

}  // namespace

HRESULT GlDevice::CreateVertexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf,
                                     D3DPOOL pool, std::shared_ptr<Direct3DVertexBuffer9>& buffer) {
    auto entry = core_->Enter(CallClass::Any, "CreateVertexBuffer");
    // Cleared before the first check, so every refusal leaves the caller with a null pointer. It
    // also lets go of whatever the pointer held before, even when the call then fails.
    buffer.reset();
    if (entry.Refused()) {
        return entry.refusal;
    }
    // Masking out the known bits leaves just the unknown ones, and these are what gets reported
    // rather than the whole usage value.
    if (const std::uint32_t unknown = usage & ~kBufferUsageKnown) {
        return core_->Refuse(kGfxUnknownFlags, unknown, "CreateVertexBuffer: unknown usage bits");
    }
    // An fvf of 0 means the buffer has no fixed vertex format, and is accepted. Otherwise unknown
    // bits are ruled out first, and only then is the format's layout examined.
    if (fvf != 0 && (UnknownFvfBits(fvf) != 0 || !DescribeFvf(fvf).valid)) {
        return core_->Refuse(kGfxInvalidArgument, fvf, "CreateVertexBuffer: malformed vertex format");
    }
    // With a format given, the buffer must hold at least one whole vertex. A position with a
    // diffuse colour takes 16 bytes, so a length of 12 is refused and 16 passes. The format was
    // validated above, so its size can be asked for here.
    if (length == 0 || length > kMaxBufferBytes || (fvf != 0 && length < FvfVertexSize(fvf))) {
        return core_->Refuse(kGfxInvalidArgument, length, "CreateVertexBuffer: bad length");
    }
    // The greater-than test catches values outside the enumeration. Direct3D does not allow
    // dynamic usage together with the managed pool, so that pair is refused as well.
    if (pool == D3DPOOL_SCRATCH || pool > D3DPOOL_SCRATCH ||
        (pool == D3DPOOL_MANAGED && (usage & D3DUSAGE_DYNAMIC))) {
        return core_->Refuse(kGfxInvalidArgument, pool, "CreateVertexBuffer: pool not allowed");
    }
    // The result is ignored on purpose: the call empties GL's error flags, so that an old memory
    // error is not taken by Deliver for a failure of this buffer.
    OutOfMemory();
    return Deliver(*core_, std::make_shared<GlVertexBuffer>(core_, length, usage, fvf, pool), buffer,
                   "CreateVertexBuffer");
}

HRESULT GlDevice::CreateIndexBuffer(std::uint32_t length, std::uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                                    std::shared_ptr<Direct3DIndexBuffer9>& buffer) {
    auto entry = core_->Enter(CallClass::Any, "CreateIndexBuffer");
    buffer.reset();
    if (entry.Refused()) {
        return entry.refusal;
    }
    if (const std::uint32_t unknown = usage & ~kBufferUsageKnown) {
        return core_->Refuse(kGfxUnknownFlags, unknown, "CreateIndexBuffer: unknown usage bits");
    }
    // Index buffers take exactly these two formats; the image formats used by textures are
    // refused.
    if (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32) {
        return core_->Refuse(kGfxInvalidArgument, format, "CreateIndexBuffer: not an index format");
    }
    if (length == 0 || length > kMaxBufferBytes) {
        return core_->Refuse(kGfxInvalidArgument, length, "CreateIndexBuffer: bad length");
    }
    if (pool == D3DPOOL_SCRATCH || pool > D3DPOOL_SCRATCH ||
        (pool == D3DPOOL_MANAGED && (usage & D3DUSAGE_DYNAMIC))) {
        return core_->Refuse(kGfxInvalidArgument, pool, "CreateIndexBuffer: pool not allowed");
    }
    // Clears errors left by earlier GL calls, so the check in Deliver speaks for this buffer
    // alone.
    OutOfMemory();
    return Deliver(*core_, std::make_shared<GlIndexBuffer>(core_, length, usage, format, pool), buffer,
                   "CreateIndexBuffer");
}

HRESULT GlDevice::CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                                std::uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                                std::shared_ptr<Direct3DTexture9>& texture) {
    auto entry = core_->Enter(CallClass::Any, "CreateTexture");
    texture.reset();
    if (entry.Refused()) {
        return entry.refusal;
    }
    if (const std::uint32_t unknown = usage & ~kTextureUsageKnown) {
        return core_->Refuse(kGfxUnknownFlags, unknown, "CreateTexture: unknown usage bits");
    }
    // These bits are known and so pass the test above, but the features behind them are missing.
    // The caller gets D3DERR_NOTAVAILABLE, which tells it to try something else, instead of the
    // refusal used for bad arguments.
    if (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL | D3DUSAGE_AUTOGENMIPMAP | D3DUSAGE_DMAP)) {
        core_->logger().Log(kGfxNotImplemented, usage,
                            "CreateTexture: render targets, depth textures, "
                            "generated mip levels and displacement maps are not offered");
        return D3DERR_NOTAVAILABLE;
    }
    const auto maxSide = static_cast<std::uint32_t>(core_->features().maxTextureSize);
    if (width == 0 || height == 0 || width > maxSide || height > maxSide) {
        return core_->Refuse(kGfxInvalidArgument, width, "CreateTexture: bad size");
    }
    // The chain halves the larger side down to 1, so 256x64 has nine levels. A levels value of 0
    // passes the next check and is turned into the full chain further down.
    const std::uint32_t chain = FullMipChainLength(width, height);
    if (levels > chain) {
        return core_->Refuse(kGfxInvalidArgument, levels, "CreateTexture: more levels than the chain has");
    }
    // Unlike buffers, textures may live in the scratch pool, though not as dynamic ones. Dynamic
    // usage goes only with the default and system memory pools.
    if (pool > D3DPOOL_SCRATCH ||
        ((usage & D3DUSAGE_DYNAMIC) && pool != D3DPOOL_DEFAULT && pool != D3DPOOL_SYSTEMMEM)) {
        return core_->Refuse(kGfxInvalidArgument, pool, "CreateTexture: pool not allowed");
    }
    // Only these two pools need a GL format. For system memory and scratch textures glFormat stays
    // null, which is no error, so they can use image formats GL does not offer.
    const bool inDevice = pool == D3DPOOL_DEFAULT || pool == D3DPOOL_MANAGED;
    const GlTextureFormat* glFormat =
        inDevice ? FindGlTextureFormat(format, core_->features().s3tc, core_->config().decodeDxt1OnCpu)
                 : nullptr;
    if ((inDevice && glFormat == nullptr) || !IsImageKind(FindFormatInfo(format))) {
        return core_->Refuse(kGfxInvalidArgument, format, "CreateTexture: format not offered");
    }
    const std::uint32_t count = levels == 0 ? chain : levels;
    const std::uint64_t bytes = TextureBytes(format, width, height, count, 1);
    // A total of 0 means some level had no layout, and is answered like a texture over the limit.
    // At four bytes a pixel, a single 16384x16384 level takes 1 GiB and is refused even if GL's
    // side limit allows it.
    if (bytes == 0 || bytes > kMaxTextureBytes) {
        core_->logger().Log(kGfxInvalidArgument, width, "CreateTexture: too large");
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    OutOfMemory();
    return Deliver(*core_,
                   std::make_shared<GlTexture>(core_, glFormat, width, height, count, usage, format, pool),
                   texture, "CreateTexture");
}

HRESULT GlDevice::CreateCubeTexture(std::uint32_t edgeLength, std::uint32_t levels, std::uint32_t usage,
                                    D3DFORMAT format, D3DPOOL pool,
                                    std::shared_ptr<Direct3DCubeTexture9>& texture) {
    auto entry = core_->Enter(CallClass::Any, "CreateCubeTexture");
    texture.reset();
    if (entry.Refused()) {
        return entry.refusal;
    }
    if (const std::uint32_t unknown = usage & ~kTextureUsageKnown) {
        return core_->Refuse(kGfxUnknownFlags, unknown, "CreateCubeTexture: unknown usage bits");
    }
    if (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL | D3DUSAGE_AUTOGENMIPMAP | D3DUSAGE_DMAP)) {
        core_->logger().Log(kGfxNotImplemented, usage,
                            "CreateCubeTexture: render targets and generated mip levels are not offered");
        return D3DERR_NOTAVAILABLE;
    }
    // GL has a separate limit for cube maps, so the one for flat textures is not used here.
    const auto maxSide = static_cast<std::uint32_t>(core_->features().maxCubeMapSize);
    if (edgeLength == 0 || edgeLength > maxSide) {
        return core_->Refuse(kGfxInvalidArgument, edgeLength, "CreateCubeTexture: bad size");
    }
    const std::uint32_t chain = FullMipChainLength(edgeLength, edgeLength);
    if (levels > chain) {
        return core_->Refuse(kGfxInvalidArgument, levels,
                             "CreateCubeTexture: more levels than the chain has");
    }
    if (pool > D3DPOOL_SCRATCH ||
        ((usage & D3DUSAGE_DYNAMIC) && pool != D3DPOOL_DEFAULT && pool != D3DPOOL_SYSTEMMEM)) {
        return core_->Refuse(kGfxInvalidArgument, pool, "CreateCubeTexture: pool not allowed");
    }
    const bool inDevice = pool == D3DPOOL_DEFAULT || pool == D3DPOOL_MANAGED;
    const GlTextureFormat* glFormat =
        inDevice ? FindGlTextureFormat(format, core_->features().s3tc, core_->config().decodeDxt1OnCpu)
                 : nullptr;
    if ((inDevice && glFormat == nullptr) || !IsImageKind(FindFormatInfo(format))) {
        return core_->Refuse(kGfxInvalidArgument, format, "CreateCubeTexture: format not offered");
    }
    const std::uint32_t count = levels == 0 ? chain : levels;
    // All six faces count towards the limit. A 4096 edge at four bytes a pixel with its 13 levels
    // comes to 536,870,904 bytes, eight below the limit, so it still passes.
    const std::uint64_t bytes = TextureBytes(format, edgeLength, edgeLength, count, 6);
    if (bytes == 0 || bytes > kMaxTextureBytes) {
        core_->logger().Log(kGfxInvalidArgument, edgeLength, "CreateCubeTexture: too large");
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    OutOfMemory();
    return Deliver(*core_,
                   std::make_shared<GlCubeTexture>(core_, glFormat, edgeLength, count, usage, format, pool),
                   texture, "CreateCubeTexture");
}

HRESULT GlDevice::CreateOffscreenPlainSurface(std::uint32_t width, std::uint32_t height, D3DFORMAT format,
                                              D3DPOOL pool, std::shared_ptr<Direct3DSurface9>& surface) {
    auto entry = core_->Enter(CallClass::Any, "CreateOffscreenPlainSurface");
    surface.reset();
    if (entry.Refused()) {
        return entry.refusal;
    }
    // Managed is refused here although textures allow it; default, system memory and scratch
    // remain.
    if (pool == D3DPOOL_MANAGED || pool > D3DPOOL_SCRATCH) {
        return core_->Refuse(kGfxInvalidArgument, pool, "CreateOffscreenPlainSurface: pool not allowed");
    }
    // The format only has to be an image kind. No GL format is looked up, because the surface is
    // built on a GlImage.
    if (!IsImageKind(FindFormatInfo(format))) {
        return core_->Refuse(kGfxInvalidArgument, format, "CreateOffscreenPlainSurface: format not offered");
    }
    const std::uint64_t bytes = TextureBytes(format, width, height, 1, 1);
    // The size is bounded by bytes only, not by GL's texture side limit. Zero sides are tested on
    // their own, so their refusal does not depend on how an empty level is laid out.
    if (width == 0 || height == 0 || bytes == 0 || bytes > kMaxTextureBytes) {
        return core_->Refuse(kGfxInvalidArgument, width, "CreateOffscreenPlainSurface: bad size");
    }
    return Deliver(*core_,
                   std::make_shared<GlSurface>(core_, GlImage::Make(format, width, height), 0, pool,
                                               GlImageLockRules{true, false}),
                   surface, "CreateOffscreenPlainSurface");
}

}  // namespace platform
