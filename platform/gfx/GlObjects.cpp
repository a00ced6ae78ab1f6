/*
 * Keeps the bytes of vertex and index buffers in processor memory and copies what was written to a
 * GL buffer when the last lock is released. Both buffer classes hand their locks to a
 * GlBufferStorage, passing themselves as the owner whose usage and id it needs. Its Lock widens
 * one dirty range, and its Unlock sends that range through Upload once the lock count is back at
 * zero. The index buffer also remembers the lowest and highest index of recently asked stretches,
 * and a writing lock empties that memory. Resources carry their device, so OwnGlObject can turn
 * away those of another one.
 */
#include "platform/gfx/GlObjects.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/gfx/D3DValidation.h"

namespace platform {

GlObjectState::GlObjectState(std::shared_ptr<GlDeviceCore> device, D3DRESOURCETYPE type, D3DPOOL pool,
                             std::uint32_t usage)
    : device_(std::move(device)),
      id_(GlDeviceCore::NextResourceId()),
      type_(type),
      pool_(pool),
      usage_(usage) {}

GlObjectState::~GlObjectState() = default;

// Returns the priority held before the call in every case, also when the call is refused or the
// pool makes the new value meaningless.
std::uint32_t GlObjectState::SetPriorityImpl(std::uint32_t priority) {
    auto entry = device_->Enter(CallClass::Any, "SetPriority");
    const std::uint32_t previous = priority_;
    // Only managed objects have an eviction priority.
    if (!entry.Refused() && pool_ == D3DPOOL_MANAGED) {
        priority_ = priority;
    }
    return previous;
}

GlObjectState* OwnGlObject(const GlDeviceCore& device, Direct3DResource9* object, const char* operation) {
    // A cross-cast from the interface to the sibling base GlObjectState. It gives null for a null
    // pointer as well as for an object of another class, so both end in the logged branch; a null
    // object is logged with id 0.
    auto* state = dynamic_cast<GlObjectState*>(object);
    if (state == nullptr || !state->BelongsTo(device)) {
        device.logger().Log(kGfxForeignObject, object != nullptr ? object->ResourceId() : 0,
                            std::string(operation) + ": object of another device or backend");
        return nullptr;
    }
    return state;
}

// ---------------------------------------------------------------------------

GlBufferStorage::GlBufferStorage(GlDeviceCore& device, std::uint32_t length)
    : device_(device), bytes_(length, 0) {
    // GL calls act on the thread's current context, so it is made current before the buffer is
    // created, and again before it is deleted.
    device_.context().MakeCurrent();
    glGenBuffers(1, &name_);
    // The copy target leaves the vertex array's element binding alone.
    glBindBuffer(GL_COPY_WRITE_BUFFER, name_);
    glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(bytes_.size()), bytes_.data(),
                 GL_DYNAMIC_DRAW);
}

GlBufferStorage::~GlBufferStorage() {
    device_.context().MakeCurrent();
    glDeleteBuffers(1, &name_);
    // GL may give a deleted name to a later object, so the device core is told about the deletion.
    device_.NoteNameDeleted();
}

HRESULT GlBufferStorage::Lock(GlObjectState& owner, std::uint32_t offset, std::uint32_t size, void** data,
                              std::uint32_t flags) {
    auto entry = device_.Enter(CallClass::Any, "Lock");
    if (data != nullptr) {
        *data = nullptr;
    }
    if (entry.Refused()) {
        return entry.refusal;
    }
    if (data == nullptr) {
        return device_.Refuse(kGfxInvalidArgument, 0, "Lock: no pointer for the data");
    }
    if (const std::uint32_t unknown = flags & ~kBufferLockKnown) {
        return device_.Refuse(kGfxUnknownFlags, unknown, "Lock: unknown lock flags");
    }
    if ((flags & D3DLOCK_DISCARD) && !(owner.usage() & D3DUSAGE_DYNAMIC)) {
        return device_.Refuse(kGfxInvalidArgument, flags, "Lock: D3DLOCK_DISCARD needs a dynamic buffer");
    }
    if ((flags & D3DLOCK_READONLY) && ((owner.usage() & D3DUSAGE_WRITEONLY) || (flags & D3DLOCK_DISCARD))) {
        return device_.Refuse(kGfxInvalidArgument, flags,
                              "Lock: D3DLOCK_READONLY of a write-only or discarded buffer");
    }
    const auto length = static_cast<std::uint32_t>(bytes_.size());
    if (offset > length) {
        return device_.Refuse(kGfxInvalidArgument, offset, "Lock: offset beyond the buffer");
    }
    // Size 0 means everything from the offset on: in a 100-byte buffer, offset 40 with size 0
    // gives a span of 60. An offset equal to the length passes and gives an empty span.
    const std::uint32_t span = size == 0 ? length - offset : size;
    // Compared by subtraction, which cannot wrap because offset <= length was checked above;
    // offset + size could overflow 32 bits and slip through.
    if (span > length - offset) {
        return device_.Refuse(kGfxInvalidArgument, size, "Lock: range beyond the buffer");
    }
    if (!(flags & D3DLOCK_READONLY)) {
        // Equal ends mean nothing is dirty yet, so the range starts afresh; taking the minimum
        // with the idle value 0 would always stretch it to the buffer's start.
        if (dirtyBegin_ == dirtyEnd_) {
            dirtyBegin_ = offset;
            dirtyEnd_ = offset + span;
        } else {
            // Locks of bytes 0 to 16 and 64 to 80 leave one range, 0 to 80. The bytes between are
            // sent too, and correctly, since they come from the processor copy.
            dirtyBegin_ = std::min(dirtyBegin_, offset);
            dirtyEnd_ = std::max(dirtyEnd_, offset + span);
        }
        discard_ = discard_ || (flags & D3DLOCK_DISCARD) != 0;
    }
    ++lockCount_;
    // Unlike lockCount_, this does not go down at each unlock. After two nested locks it is still
    // 2 at the last unlock, which therefore isn't mistaken for the end of a lone lock. The pointer
    // handed out stays valid because bytes_ is not resized after construction.
    ++locksInNest_;
    *data = bytes_.data() + offset;
    return D3D_OK;
}

HRESULT GlBufferStorage::Unlock(GlObjectState& owner, std::uint32_t written) {
    auto entry = device_.Enter(CallClass::Any, "Unlock");
    if (entry.Refused()) {
        return entry.refusal;
    }
    if (lockCount_ == 0) {
        return device_.Refuse(kGfxLockMisuse, owner.id(), "Unlock: the buffer is not locked");
    }
    // A lone lock's range is the dirty range; nested ones send their union.
    if (locksInNest_ == 1 && written < dirtyEnd_ - dirtyBegin_) {
        // A lock of 100 bytes at offset 40 with 24 written shrinks from 40..140 to 40..64. The
        // default kWholeLock is never below the range's length, so a plain Unlock trims nothing.
        dirtyEnd_ = dirtyBegin_ + written;
    }
    if (--lockCount_ == 0) {
        locksInNest_ = 0;
        Upload();
    }
    return D3D_OK;
}

void GlBufferStorage::Upload() {
    if (dirtyBegin_ == dirtyEnd_) {
        return;
    }
    glBindBuffer(GL_COPY_WRITE_BUFFER, name_);
    if (discard_) {
        // A fresh store: draws still reading the old one need not be waited for.
        glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(bytes_.size()), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_COPY_WRITE_BUFFER, dirtyBegin_, dirtyEnd_ - dirtyBegin_, bytes_.data() + dirtyBegin_);
    GlDeviceCounters& counters = device_.counters();
    ++counters.bufferUploads;
    counters.bufferBytesUploaded += dirtyEnd_ - dirtyBegin_;
    dirtyBegin_ = dirtyEnd_ = 0;
    discard_ = false;
}

// ---------------------------------------------------------------------------

namespace {

// The copy through memcpy allows data at any alignment. Indices 5, 2, 9 give lowest 2 and highest
// 9; with a count of 0 the starting values remain, lowest above highest.
template <class Index>
GlIndexExtent ReadExtent(const std::uint8_t* data, std::uint64_t count) {
    GlIndexExtent extent;
    // One typed read an index: a copy of a size known only at run time went
    // byte by byte and stalled on reading the word back.
    for (std::uint64_t i = 0; i < count; ++i) {
        Index index = 0;
        std::memcpy(&index, data + i * sizeof(Index), sizeof(Index));
        extent.lowest = std::min<std::uint32_t>(extent.lowest, index);
        extent.highest = std::max<std::uint32_t>(extent.highest, index);
    }
    return extent;
}

}  // namespace

// Any format other than D3DFMT_INDEX32 is read as 16-bit indices.
GlIndexExtent ReadIndexExtent(const std::uint8_t* data, D3DFORMAT format, std::uint64_t count) {
    return format == D3DFMT_INDEX32 ? ReadExtent<std::uint32_t>(data, count)
                                    : ReadExtent<std::uint16_t>(data, count);
}

// The device pointer is copied into the base, not moved, because storage_ still dereferences it.
// The base is destroyed after storage_, so the device outlives the storage's reference to it.
GlVertexBuffer::GlVertexBuffer(std::shared_ptr<GlDeviceCore> device, std::uint32_t length,
                               std::uint32_t usage, std::uint32_t fvf, D3DPOOL pool)
    : GlObject(device, D3DRTYPE_VERTEXBUFFER, pool, usage), storage_(*device, length), fvf_(fvf) {}

HRESULT GlVertexBuffer::Lock(std::uint32_t offset, std::uint32_t size, void** data, std::uint32_t flags) {
    return storage_.Lock(*this, offset, size, data, flags);
}

HRESULT GlVertexBuffer::Unlock() {
    return storage_.Unlock(*this);
}

HRESULT GlVertexBuffer::UnlockWritten(std::uint32_t writtenBytes) {
    return storage_.Unlock(*this, writtenBytes);
}

HRESULT GlVertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC& desc) const {
    desc = D3DVERTEXBUFFER_DESC{D3DFMT_VERTEXDATA,
                                D3DRTYPE_VERTEXBUFFER,
                                usage(),
                                pool(),
                                static_cast<std::uint32_t>(storage_.bytes().size()),
                                fvf_};
    return D3D_OK;
}

GlIndexBuffer::GlIndexBuffer(std::shared_ptr<GlDeviceCore> device, std::uint32_t length, std::uint32_t usage,
                             D3DFORMAT format, D3DPOOL pool)
    : GlObject(device, D3DRTYPE_INDEXBUFFER, pool, usage), storage_(*device, length), format_(format) {}

HRESULT GlIndexBuffer::Lock(std::uint32_t offset, std::uint32_t size, void** data, std::uint32_t flags) {
    const HRESULT result = storage_.Lock(*this, offset, size, data, flags);
    // Read-only and failed locks change no bytes, so the remembered extents survive them.
    if (SUCCEEDED(result) && (flags & D3DLOCK_READONLY) == 0) {
        knownCount_ = 0;
        nextKnown_ = 0;
    }
    return result;
}

GlIndexExtent GlIndexBuffer::Extent(std::uint32_t start, std::uint32_t count) {
    // Only an exact match of start and count is a hit; a stretch lying inside a remembered one is
    // read anew.
    for (std::size_t i = 0; i < knownCount_; ++i) {
        if (known_[i].start == start && known_[i].count == count) {
            return known_[i].extent;
        }
    }
    // `start` counts indices, not bytes: index 6 lies at byte 24 with 32-bit indices and at byte
    // 12 with 16-bit ones.
    const std::size_t size = format_ == D3DFMT_INDEX32 ? 4 : 2;
    const GlIndexExtent extent =
        ReadIndexExtent(storage_.bytes().data() + std::size_t{start} * size, format_, count);
    known_[nextKnown_] = KnownExtent{start, count, extent};
    // The slots form a ring: with 8 of them, the ninth distinct stretch replaces the first, while
    // knownCount_ stays at 8.
    nextKnown_ = (nextKnown_ + 1) % kKnownExtents;
    knownCount_ = std::min(knownCount_ + 1, kKnownExtents);
    return extent;
}

HRESULT GlIndexBuffer::Unlock() {
    return storage_.Unlock(*this);
}

HRESULT GlIndexBuffer::UnlockWritten(std::uint32_t writtenBytes) {
    return storage_.Unlock(*this, writtenBytes);
}

HRESULT GlIndexBuffer::GetDesc(D3DINDEXBUFFER_DESC& desc) const {
    desc = D3DINDEXBUFFER_DESC{format_, D3DRTYPE_INDEXBUFFER, usage(), pool(),
                               static_cast<std::uint32_t>(storage_.bytes().size())};
    return D3D_OK;
}

}  // namespace platform
