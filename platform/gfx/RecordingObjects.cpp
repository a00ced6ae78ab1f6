/*
 * Implements the buffers, surfaces and textures of the recording device as plain memory whose use
 * is recorded. Each object has an id, a pool and a usage, and shares ownership of its device core,
 * through which calls are guarded, refused, made to fail and recorded. Vertex and index buffers
 * pass their locks to BufferStorage, while surfaces and textures pass theirs to LockImage and
 * UnlockImage. A texture and the surfaces taken from it work on the same ImageStorage, so bytes
 * and lock state are common to both. An Unlock must follow a successful Lock.
 */
#include "platform/gfx/RecordingObjects.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/gfx/D3DValidation.h"

namespace platform {

namespace {

// What DISCARD leaves behind: old contents must not be relied upon.
constexpr std::uint8_t kDiscardedByte = 0xCD;

}  // namespace

// Each object draws a new id when it is made, and the log refers to it by that id.
RecordingObjectState::RecordingObjectState(std::shared_ptr<RecordingDeviceCore> device, D3DRESOURCETYPE type,
                                           D3DPOOL pool, std::uint32_t usage)
    : device_(std::move(device)),
      id_(RecordingCore::NextResourceId()),
      type_(type),
      pool_(pool),
      usage_(usage) {}

// Records the release when the last owner lets go, which may happen inside another call. The
// shared pointer to the device core keeps it alive until this has run, even if the device object
// is already gone.
RecordingObjectState::~RecordingObjectState() {
    device_->Record(D3D_OK, ResourceReleasedCall{id_, type_, pool_});
}

// Returns the priority that was in force before the call. A refused call returns the current one
// and leaves no record.
std::uint32_t RecordingObjectState::SetPriorityImpl(std::uint32_t priority) {
    auto entry = device_->guard().Enter(CallClass::Any, "SetPriority");
    const std::uint32_t previous = priority_;
    if (entry.Refused()) {
        return previous;
    }
    // Only managed objects have an eviction priority.
    if (pool_ == D3DPOOL_MANAGED) {
        priority_ = priority;
    }
    // The requested priority is recorded even for an object outside the managed pool, where it had
    // no effect.
    device_->Record(D3D_OK, SetPriorityCall{id_, priority});
    return previous;
}

// Gives the recording state behind an interface pointer, or null if the object comes from another
// backend or another device. Null input also ends up here as a foreign object, logged with id 0,
// so callers for whom null is valid must test for it first. The returned pointer does not own the
// object.
RecordingObjectState* OwnObject(const RecordingDeviceCore& device, Direct3DResource9* object,
                                const char* operation) {
    auto* state = dynamic_cast<RecordingObjectState*>(object);
    if (state == nullptr || !state->BelongsTo(device)) {
        device.logger().Log(kGfxForeignObject, object != nullptr ? object->ResourceId() : 0,
                            std::string(operation) + ": object of another device or backend");
        return nullptr;
    }
    return state;
}

// ---------------------------------------------------------------------------
// Buffers

HRESULT BufferStorage::Lock(RecordingObjectState& owner, std::uint32_t offset, std::uint32_t size,
                            void** data, std::uint32_t flags) {
    // Hands out a pointer into the buffer's own memory after checking flags and range. The storage
    // belongs to a vertex or index buffer, and owner supplies the id, type and usage for the
    // checks and the record.
    RecordingDeviceCore& device = owner.device();
    auto entry = device.guard().Enter(CallClass::Any, "Lock");
    // The two zeros are the level and face, which a buffer does not have. The missing rectangle at
    // the end is used by image locks only.
    LockCall call{owner.id(), owner.type(), 0, 0, offset, size, flags, std::nullopt};
    // Cleared before the first refusal, so a caller that ignores the result finds null and not an
    // old pointer.
    if (data != nullptr) {
        *data = nullptr;
    }
    if (entry.Refused()) {
        return device.Record(entry.refusal, std::move(call));
    }
    // Moves call into the record, so it must not be used afterwards. That holds because each use
    // of refuse is a return statement.
    const auto refuse = [&](std::uint32_t code, std::uint32_t context, const char* message) {
        return device.Record(device.Refuse(code, context, message), std::move(call));
    };
    if (data == nullptr) {
        return refuse(kGfxInvalidArgument, 0, "Lock: no pointer for the data");
    }
    if (const std::uint32_t unknown = flags & ~kBufferLockKnown) {
        return refuse(kGfxUnknownFlags, unknown, "Lock: unknown lock flags");
    }
    // Only buffers made with D3DUSAGE_DYNAMIC may throw away their contents on a lock.
    if ((flags & D3DLOCK_DISCARD) && !(owner.usage() & D3DUSAGE_DYNAMIC)) {
        return refuse(kGfxInvalidArgument, flags, "Lock: D3DLOCK_DISCARD needs a dynamic buffer");
    }
    // Reading makes no sense for a buffer declared write-only, nor together with a discard that
    // wipes what would be read.
    if ((flags & D3DLOCK_READONLY) && ((owner.usage() & D3DUSAGE_WRITEONLY) || (flags & D3DLOCK_DISCARD))) {
        return refuse(kGfxInvalidArgument, flags,
                      "Lock: D3DLOCK_READONLY of a write-only or discarded buffer");
    }
    const auto length = static_cast<std::uint32_t>(bytes_.size());
    // Must come before the subtraction below, which would wrap around for an offset larger than
    // the length. An offset equal to the length passes.
    if (offset > length) {
        return refuse(kGfxInvalidArgument, offset, "Lock: offset beyond the buffer");
    }
    // A size of 0 means everything from the offset to the end. In a buffer of 100 bytes with
    // offset 40 that is 60 bytes, and a size of 70 is refused. Comparing with length - offset
    // avoids adding offset and size, which could overflow: 40 + 4294967280 would wrap to 24.
    const std::uint32_t span = size == 0 ? length - offset : size;
    if (span > length - offset) {
        return refuse(kGfxInvalidArgument, size, "Lock: range beyond the buffer");
    }
    if (const HRESULT fault = device.backend().TakeFault(call); FAILED(fault)) {
        return device.Record(fault, std::move(call));
    }
    // The whole buffer is overwritten, not just the locked range, so code that still counts on the
    // old contents reads the fill byte instead.
    if (flags & D3DLOCK_DISCARD) {
        std::fill(bytes_.begin(), bytes_.end(), kDiscardedByte);
    }
    // Locks of a buffer may overlap or nest; they are counted, and each needs its own Unlock. The
    // count rises only after the fault check, so a failed Lock needs none.
    ++lockCount_;
    *data = bytes_.data() + offset;
    return device.Record(D3D_OK, std::move(call));
}

HRESULT BufferStorage::Unlock(RecordingObjectState& owner, std::uint32_t written) {
    RecordingDeviceCore& device = owner.device();
    auto entry = device.guard().Enter(CallClass::Any, "Unlock");
    // The written size goes into the record only. It is not checked against the locked range and
    // changes no bytes.
    UnlockCall call{owner.id(), owner.type(), 0, 0, written};
    if (entry.Refused()) {
        return device.Record(entry.refusal, call);
    }
    // Keeps the unsigned or signed count from ever going below zero, since an extra Unlock is
    // refused here.
    if (lockCount_ == 0) {
        return device.Record(device.Refuse(kGfxLockMisuse, owner.id(), "Unlock: the buffer is not locked"),
                             call);
    }
    if (const HRESULT fault = device.backend().TakeFault(call); FAILED(fault)) {
        return device.Record(fault, call);
    }
    // After a planned fault this line is not reached, so the buffer still counts as locked and
    // Unlock can be called again.
    --lockCount_;
    return device.Record(D3D_OK, call);
}

RecordingVertexBuffer::RecordingVertexBuffer(std::shared_ptr<RecordingDeviceCore> device,
                                             std::uint32_t length, std::uint32_t usage, std::uint32_t fvf,
                                             D3DPOOL pool)
    : RecordingObject(std::move(device), D3DRTYPE_VERTEXBUFFER, pool, usage), storage_(length), fvf_(fvf) {}

HRESULT RecordingVertexBuffer::Lock(std::uint32_t offset, std::uint32_t size, void** data,
                                    std::uint32_t flags) {
    return storage_.Lock(*this, offset, size, data, flags);
}

HRESULT RecordingVertexBuffer::Unlock() {
    return storage_.Unlock(*this);
}

// Like Unlock, but also records how many bytes the caller says it wrote.
HRESULT RecordingVertexBuffer::UnlockWritten(std::uint32_t writtenBytes) {
    return storage_.Unlock(*this, writtenBytes);
}

// Answers from the creation arguments without entering the guard or leaving a record. The size is
// that of the storage.
HRESULT RecordingVertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC& desc) const {
    desc = D3DVERTEXBUFFER_DESC{D3DFMT_VERTEXDATA,
                                D3DRTYPE_VERTEXBUFFER,
                                usage(),
                                pool(),
                                static_cast<std::uint32_t>(storage_.bytes().size()),
                                fvf_};
    return D3D_OK;
}

// A buffer has a single block of bytes, addressed as level 0 and face 0; other numbers give null.
// The pointer refers to the live storage, so it shows later writes and is valid only while the
// buffer exists.
const std::vector<std::uint8_t>* RecordingVertexBuffer::Bytes(std::uint32_t level, std::uint32_t face) const {
    return level == 0 && face == 0 ? &storage_.bytes() : nullptr;
}

RecordingIndexBuffer::RecordingIndexBuffer(std::shared_ptr<RecordingDeviceCore> device, std::uint32_t length,
                                           std::uint32_t usage, D3DFORMAT format, D3DPOOL pool)
    : RecordingObject(std::move(device), D3DRTYPE_INDEXBUFFER, pool, usage),
      storage_(length),
      format_(format) {}

HRESULT RecordingIndexBuffer::Lock(std::uint32_t offset, std::uint32_t size, void** data,
                                   std::uint32_t flags) {
    return storage_.Lock(*this, offset, size, data, flags);
}

HRESULT RecordingIndexBuffer::Unlock() {
    return storage_.Unlock(*this);
}

HRESULT RecordingIndexBuffer::UnlockWritten(std::uint32_t writtenBytes) {
    return storage_.Unlock(*this, writtenBytes);
}

// Unguarded and unrecorded like its vertex counterpart, but reports the index format given at
// creation.
HRESULT RecordingIndexBuffer::GetDesc(D3DINDEXBUFFER_DESC& desc) const {
    desc = D3DINDEXBUFFER_DESC{format_, D3DRTYPE_INDEXBUFFER, usage(), pool(),
                               static_cast<std::uint32_t>(storage_.bytes().size())};
    return D3D_OK;
}

const std::vector<std::uint8_t>* RecordingIndexBuffer::Bytes(std::uint32_t level, std::uint32_t face) const {
    return level == 0 && face == 0 ? &storage_.bytes() : nullptr;
}

// ---------------------------------------------------------------------------
// Images

std::shared_ptr<ImageStorage> ImageStorage::Make(D3DFORMAT format, std::uint32_t width,
                                                 std::uint32_t height) {
    // Always returns an image, even for a format whose layout cannot be computed.
    auto image = std::make_shared<ImageStorage>();
    image->format = format;
    image->width = width;
    image->height = height;
    // Without a layout the bytes stay empty, which is the sign LockImage uses to refuse the lock.
    // With one, the image starts out filled with zeros.
    if (ComputeSurfaceLayout(format, width, height, image->layout)) {
        image->bytes.assign(image->layout.bytes, 0);
    }
    return image;
}

namespace {

// Tells whether a rectangle may be locked: not empty, inside the image and on block borders. A
// format without known details fits nothing.
bool RectFits(const ImageStorage& image, const RECT& rect) {
    const D3DFormatInfo* info = FindFormatInfo(image.format);
    // The signed tests come first. Once left is not negative and right is greater than left, right
    // is positive and the conversion to unsigned keeps its value; top and bottom work the same
    // way. Right and bottom are exclusive and may equal the image size.
    if (info == nullptr || rect.left < 0 || rect.top < 0 || rect.left >= rect.right ||
        rect.top >= rect.bottom || static_cast<std::uint32_t>(rect.right) > image.width ||
        static_cast<std::uint32_t>(rect.bottom) > image.height) {
        return false;
    }
    // Compressed images lock whole blocks only.
    const auto alignedX = [&](std::int32_t x) {
        // The image edge is allowed because its last block may be cut off. With blocks 4 wide and
        // an image 10 wide, 8 and 10 pass but 6 does not. A block width of 1 lets every x through.
        return x % static_cast<std::int32_t>(info->blockWidth) == 0 ||
               static_cast<std::uint32_t>(x) == image.width;
    };
    const auto alignedY = [&](std::int32_t y) {
        return y % static_cast<std::int32_t>(info->blockHeight) == 0 ||
               static_cast<std::uint32_t>(y) == image.height;
    };
    return alignedX(rect.left) && alignedX(rect.right) && alignedY(rect.top) && alignedY(rect.bottom);
}

}  // namespace

// Shared by surfaces and both kinds of texture. The caller picks the image and the rules; level
// and face serve only to describe the call in the record.
HRESULT LockImage(RecordingObjectState& owner, ImageStorage& image, const ImageLockRules& rules,
                  std::uint32_t level, std::uint32_t face, D3DLOCKED_RECT& locked, const RECT* rect,
                  std::uint32_t flags) {
    RecordingDeviceCore& device = owner.device();
    auto entry = device.guard().Enter(CallClass::Any, "LockRect");
    LockCall call{owner.id(), owner.type(), level, face, 0, 0, flags, std::nullopt};
    // A call without a rectangle is recorded as having none, which keeps a lock of the whole image
    // distinct from a rectangle that happens to cover it.
    if (rect != nullptr) {
        call.rect = *rect;
    }
    // Cleared before the first check, so that no failure leaves an old pointer or pitch with the
    // caller.
    locked = D3DLOCKED_RECT{};
    if (entry.Refused()) {
        return device.Record(entry.refusal, std::move(call));
    }
    const auto refuse = [&](std::uint32_t code, std::uint32_t context, const char* message) {
        return device.Record(device.Refuse(code, context, message), std::move(call));
    };
    if (const std::uint32_t unknown = flags & ~kImageLockKnown) {
        return refuse(kGfxUnknownFlags, unknown, "LockRect: unknown lock flags");
    }
    if (!rules.lockable) {
        return refuse(kGfxInvalidArgument, owner.id(), "LockRect: this image cannot be locked");
    }
    if ((flags & D3DLOCK_DISCARD) && !rules.dynamic) {
        return refuse(kGfxInvalidArgument, flags, "LockRect: D3DLOCK_DISCARD needs a dynamic texture");
    }
    // An image allows one lock at a time, unlike buffers, which count theirs. Rectangles that do
    // not overlap are no exception.
    if (image.locked) {
        return refuse(kGfxLockMisuse, owner.id(), "LockRect: the level is already locked");
    }
    if (rect != nullptr && !RectFits(image, *rect)) {
        return refuse(kGfxInvalidArgument, owner.id(), "LockRect: rectangle outside the image");
    }
    // Reached without a rectangle, or with one whose format has known details but no layout here.
    // Past this point the layout can be relied on for the pitch and offset.
    if (image.bytes.empty()) {
        return refuse(kGfxNotImplemented, image.format, "LockRect: no memory layout for this format");
    }
    if (const HRESULT fault = device.backend().TakeFault(call); FAILED(fault)) {
        return device.Record(fault, std::move(call));
    }
    // Fills the complete image even if only a rectangle is being locked.
    if (flags & D3DLOCK_DISCARD) {
        std::fill(image.bytes.begin(), image.bytes.end(), kDiscardedByte);
    }
    std::size_t offset = 0;
    if (rect != nullptr) {
        const D3DFormatInfo* info = FindFormatInfo(image.format);
        // Counts in blocks, not pixels. With blocks of 4 by 4 pixels and 8 bytes and a pitch of
        // 128, a rectangle at left 12, top 8 starts at 2 * 128 + 3 * 8 = 280. RectFits has already
        // made sure that info is not null and that the start lies on a block border.
        offset = static_cast<std::size_t>(rect->top / info->blockHeight) * image.layout.pitch +
                 static_cast<std::size_t>(rect->left / info->blockWidth) * info->blockBytes;
    }
    image.locked = true;
    // The pitch is that of the full image, even for a rectangle, so the caller must step by it
    // from row to row and not by the width it locked.
    locked.Pitch = static_cast<std::int32_t>(image.layout.pitch);
    locked.pBits = image.bytes.data() + offset;
    return device.Record(D3D_OK, std::move(call));
}

// Ends the one lock that LockImage allows. If a planned fault is returned, the image stays locked
// and the call can be repeated.
HRESULT UnlockImage(RecordingObjectState& owner, ImageStorage& image, std::uint32_t level,
                    std::uint32_t face) {
    RecordingDeviceCore& device = owner.device();
    auto entry = device.guard().Enter(CallClass::Any, "UnlockRect");
    UnlockCall call{owner.id(), owner.type(), level, face};
    if (entry.Refused()) {
        return device.Record(entry.refusal, call);
    }
    if (!image.locked) {
        return device.Record(device.Refuse(kGfxLockMisuse, owner.id(), "UnlockRect: the level is not locked"),
                             call);
    }
    if (const HRESULT fault = device.backend().TakeFault(call); FAILED(fault)) {
        return device.Record(fault, call);
    }
    image.locked = false;
    return device.Record(D3D_OK, call);
}

void DescribeImage(const ImageStorage& image, D3DRESOURCETYPE type, std::uint32_t usage, D3DPOOL pool,
                   D3DSURFACE_DESC& desc) {
    // Reports no multisampling, because ImageStorage does not know about it.
    // RecordingSurface::GetDesc puts in its own value afterwards.
    desc =
        D3DSURFACE_DESC{image.format, type, usage, pool, D3DMULTISAMPLE_NONE, 0, image.width, image.height};
}

// The image is shared with the texture it came from, if there is one. The container pointer keeps
// that texture alive for as long as the surface is held.
RecordingSurface::RecordingSurface(std::shared_ptr<RecordingDeviceCore> device,
                                   std::shared_ptr<ImageStorage> image, std::uint32_t usage, D3DPOOL pool,
                                   ImageLockRules rules, std::shared_ptr<Direct3DResource9> container,
                                   D3DMULTISAMPLE_TYPE multiSample)
    : RecordingObject(std::move(device), D3DRTYPE_SURFACE, pool, usage),
      image_(std::move(image)),
      rules_(rules),
      container_(std::move(container)),
      multiSample_(multiSample) {}

HRESULT RecordingSurface::GetDesc(D3DSURFACE_DESC& desc) const {
    DescribeImage(*image_, D3DRTYPE_SURFACE, usage(), pool(), desc);
    desc.MultiSampleType = multiSample_;
    return D3D_OK;
}

HRESULT RecordingSurface::LockRect(D3DLOCKED_RECT& locked, const RECT* rect, std::uint32_t flags) {
    // A surface is a single image, so it records level 0 and face 0 under its own id, even when it
    // shows a smaller level of a texture. The lock mark sits in the shared image, so locking the
    // surface also blocks LockRect of that level through the texture.
    return LockImage(*this, *image_, rules_, 0, 0, locked, rect, flags);
}

HRESULT RecordingSurface::UnlockRect() {
    return UnlockImage(*this, *image_, 0, 0);
}

const std::vector<std::uint8_t>* RecordingSurface::Bytes(std::uint32_t level, std::uint32_t face) const {
    return level == 0 && face == 0 ? &image_->bytes : nullptr;
}

// ---------------------------------------------------------------------------
// Textures

TextureImages::TextureImages(D3DFORMAT format, std::uint32_t width, std::uint32_t height,
                             std::uint32_t levels, std::uint32_t faces)
    : levels_(levels), faces_(faces) {
    // Stores all levels of the first face, then all levels of the next. The index calculations in
    // Shared and Surface depend on this order.
    for (std::uint32_t face = 0; face < faces; ++face) {
        for (std::uint32_t level = 0; level < levels; ++level) {
            images_.push_back(ImageStorage::Make(format, MipSide(width, level), MipSide(height, level)));
        }
    }
    // One empty place per image, at the same index, for the surfaces that Surface makes when they
    // are asked for.
    surfaces_.resize(images_.size());
}

// The pointer does not own the image and is null for a level or face out of range.
ImageStorage* TextureImages::Image(std::uint32_t level, std::uint32_t face) const {
    return Shared(level, face).get();
}

std::shared_ptr<ImageStorage> TextureImages::Shared(std::uint32_t level, std::uint32_t face) const {
    if (level >= levels_ || face >= faces_) {
        return nullptr;
    }
    // With 3 levels per face, face 2 at level 1 is image 2 * 3 + 1 = 7. The check above is needed
    // for level as well as face, since a level that is too large would otherwise land in the next
    // face.
    return images_[static_cast<std::size_t>(face) * levels_ + level];
}

// Gives the same surface object again as long as somebody holds it, and makes a new one otherwise.
// Returns null for a level or face out of range.
std::shared_ptr<Direct3DSurface9> TextureImages::Surface(std::uint32_t level, std::uint32_t face,
                                                         const std::shared_ptr<Direct3DResource9>& container,
                                                         std::shared_ptr<RecordingDeviceCore> device,
                                                         std::uint32_t usage, D3DPOOL pool,
                                                         ImageLockRules rules) {
    if (level >= levels_ || face >= faces_) {
        return nullptr;
    }
    // Only a weak pointer is kept. The surface owns its container, so a strong pointer here would
    // make a cycle and neither would ever be released.
    auto& weak = surfaces_[static_cast<std::size_t>(face) * levels_ + level];
    if (auto surface = weak.lock()) {
        return surface;
    }
    // A surface made again after the earlier one was released gets a new id, but shows the same
    // image with its bytes and lock mark.
    auto surface = std::make_shared<RecordingSurface>(std::move(device), Shared(level, face), usage, pool,
                                                      rules, container);
    weak = surface;
    return surface;
}

RecordingTexture::RecordingTexture(std::shared_ptr<RecordingDeviceCore> device, std::uint32_t width,
                                   std::uint32_t height, std::uint32_t levels, std::uint32_t usage,
                                   D3DFORMAT format, D3DPOOL pool)
    : RecordingObject(std::move(device), D3DRTYPE_TEXTURE, pool, usage),
      images_(format, width, height, levels, 1) {}

// Textures in the default pool can be locked only if they are dynamic; in other pools they can
// always be locked. Discarding needs a dynamic texture in each pool, so a managed one without that
// usage gives lockable but not dynamic.
ImageLockRules RecordingTexture::Rules() const {
    const bool dynamic = (usage() & D3DUSAGE_DYNAMIC) != 0;
    return ImageLockRules{pool() != D3DPOOL_DEFAULT || dynamic, dynamic};
}

std::uint32_t RecordingTexture::GetLevelCount() const {
    return images_.levels();
}

HRESULT RecordingTexture::GetLevelDesc(std::uint32_t level, D3DSURFACE_DESC& desc) const {
    const ImageStorage* image = images_.Image(level, 0);
    if (image == nullptr) {
        // Returned without a record: this query enters no guard and records neither success nor
        // failure.
        return device().Refuse(kGfxInvalidArgument, level, "GetLevelDesc: no such level");
    }
    DescribeImage(*image, D3DRTYPE_SURFACE, usage(), pool(), desc);
    return D3D_OK;
}

HRESULT RecordingTexture::GetSurfaceLevel(std::uint32_t level, std::shared_ptr<Direct3DSurface9>& surface) {
    auto entry = device().guard().Enter(CallClass::Any, "GetSurfaceLevel");
    // Cleared before the guard's answer is looked at, so the pointer is null after a refusal.
    surface.reset();
    QueryCall call{"GetSurfaceLevel", id(), level};
    if (entry.Refused()) {
        return device().Record(entry.refusal, call);
    }
    // The surface receives the texture as its container, so the texture must itself be owned by a
    // shared pointer for shared_from_this to work.
    surface = images_.Surface(level, 0, shared_from_this(), deviceShared(), usage(), pool(), Rules());
    if (!surface) {
        return device().Record(device().Refuse(kGfxInvalidArgument, level, "GetSurfaceLevel: no such level"),
                               call);
    }
    return device().Record(D3D_OK, call);
}

HRESULT RecordingTexture::LockRect(std::uint32_t level, D3DLOCKED_RECT& locked, const RECT* rect,
                                   std::uint32_t flags) {
    // The level is checked before the guard is entered, since LockImage needs an image to work on.
    // A missing level is therefore refused and recorded here, and LockImage does the rest.
    ImageStorage* image = images_.Image(level, 0);
    if (image == nullptr) {
        locked = D3DLOCKED_RECT{};
        return device().Record(device().Refuse(kGfxInvalidArgument, level, "LockRect: no such level"),
                               LockCall{id(), D3DRTYPE_TEXTURE, level, 0, 0, 0, flags, std::nullopt});
    }
    return LockImage(*this, *image, Rules(), level, 0, locked, rect, flags);
}

HRESULT RecordingTexture::UnlockRect(std::uint32_t level) {
    ImageStorage* image = images_.Image(level, 0);
    if (image == nullptr) {
        return device().Record(device().Refuse(kGfxInvalidArgument, level, "UnlockRect: no such level"),
                               UnlockCall{id(), D3DRTYPE_TEXTURE, level, 0});
    }
    return UnlockImage(*this, *image, level, 0);
}

// Null means no such level or face. A format without a memory layout gives a pointer to an empty
// vector instead.
const std::vector<std::uint8_t>* RecordingTexture::Bytes(std::uint32_t level, std::uint32_t face) const {
    const ImageStorage* image = images_.Image(level, face);
    return image != nullptr ? &image->bytes : nullptr;
}

// Six square faces, each with its own chain of levels.
RecordingCubeTexture::RecordingCubeTexture(std::shared_ptr<RecordingDeviceCore> device,
                                           std::uint32_t edgeLength, std::uint32_t levels,
                                           std::uint32_t usage, D3DFORMAT format, D3DPOOL pool)
    : RecordingObject(std::move(device), D3DRTYPE_CUBETEXTURE, pool, usage),
      images_(format, edgeLength, edgeLength, levels, 6) {}

// The same rule as for flat textures, applied to all faces alike.
ImageLockRules RecordingCubeTexture::Rules() const {
    const bool dynamic = (usage() & D3DUSAGE_DYNAMIC) != 0;
    return ImageLockRules{pool() != D3DPOOL_DEFAULT || dynamic, dynamic};
}

std::uint32_t RecordingCubeTexture::GetLevelCount() const {
    return images_.levels();
}

HRESULT RecordingCubeTexture::GetLevelDesc(std::uint32_t level, D3DSURFACE_DESC& desc) const {
    // Face 0 speaks for all six, because they are made with the same format and sizes.
    const ImageStorage* image = images_.Image(level, 0);
    if (image == nullptr) {
        return device().Refuse(kGfxInvalidArgument, level, "GetLevelDesc: no such level");
    }
    DescribeImage(*image, D3DRTYPE_SURFACE, usage(), pool(), desc);
    return D3D_OK;
}

HRESULT RecordingCubeTexture::GetCubeMapSurface(D3DCUBEMAP_FACES face, std::uint32_t level,
                                                std::shared_ptr<Direct3DSurface9>& surface) {
    auto entry = device().guard().Enter(CallClass::Any, "GetCubeMapSurface");
    surface.reset();
    QueryCall call{"GetCubeMapSurface", face, level};
    if (entry.Refused()) {
        return device().Record(entry.refusal, call);
    }
    // The face number goes straight in as an index, so a value outside the six faces yields null
    // and is refused together with a bad level.
    surface = images_.Surface(level, face, shared_from_this(), deviceShared(), usage(), pool(), Rules());
    if (!surface) {
        return device().Record(
            device().Refuse(kGfxInvalidArgument, level, "GetCubeMapSurface: no such face or level"), call);
    }
    return device().Record(D3D_OK, call);
}

HRESULT RecordingCubeTexture::LockRect(D3DCUBEMAP_FACES face, std::uint32_t level, D3DLOCKED_RECT& locked,
                                       const RECT* rect, std::uint32_t flags) {
    // Each face and level is an image of its own with its own lock mark, so several can be locked
    // at the same time.
    ImageStorage* image = images_.Image(level, face);
    if (image == nullptr) {
        locked = D3DLOCKED_RECT{};
        return device().Record(device().Refuse(kGfxInvalidArgument, level, "LockRect: no such face or level"),
                               LockCall{id(), D3DRTYPE_CUBETEXTURE, level, face, 0, 0, flags, std::nullopt});
    }
    return LockImage(*this, *image, Rules(), level, face, locked, rect, flags);
}

HRESULT RecordingCubeTexture::UnlockRect(D3DCUBEMAP_FACES face, std::uint32_t level) {
    ImageStorage* image = images_.Image(level, face);
    if (image == nullptr) {
        // Recorded directly under the cube texture's id, because there is no image to pass to
        // UnlockImage.
        return device().Record(
            device().Refuse(kGfxInvalidArgument, level, "UnlockRect: no such face or level"),
            UnlockCall{id(), D3DRTYPE_CUBETEXTURE, level, face});
    }
    return UnlockImage(*this, *image, level, face);
}

const std::vector<std::uint8_t>* RecordingCubeTexture::Bytes(std::uint32_t level, std::uint32_t face) const {
    const ImageStorage* image = images_.Image(level, face);
    return image != nullptr ? &image->bytes : nullptr;
}

}  // namespace platform
