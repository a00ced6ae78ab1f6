#pragma once

// The objects of the GL device that share one base: their id, pool, usage
// and device, and the vertex and index buffers, whose bytes are kept on the
// processor and copied to a GL buffer when the last lock is released.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/Direct3DIndexBuffer9.h"
#include "platform/gfx/Direct3DVertexBuffer9.h"
#include "platform/gfx/GlDeviceCore.h"

namespace platform {

class GlObjectState {
public:
    GlObjectState(std::shared_ptr<GlDeviceCore> device, D3DRESOURCETYPE type, D3DPOOL pool,
                  std::uint32_t usage);
    virtual ~GlObjectState();
    GlObjectState(const GlObjectState&) = delete;
    GlObjectState& operator=(const GlObjectState&) = delete;

    std::uint32_t id() const { return id_; }
    D3DRESOURCETYPE type() const { return type_; }
    D3DPOOL pool() const { return pool_; }
    std::uint32_t usage() const { return usage_; }
    GlDeviceCore& device() const { return *device_; }
    const std::shared_ptr<GlDeviceCore>& deviceShared() const { return device_; }
    bool BelongsTo(const GlDeviceCore& device) const { return device_.get() == &device; }

protected:
    std::uint32_t SetPriorityImpl(std::uint32_t priority);
    std::uint32_t priority() const { return priority_; }

private:
    std::shared_ptr<GlDeviceCore> device_;
    const std::uint32_t id_;
    const D3DRESOURCETYPE type_;
    const D3DPOOL pool_;
    const std::uint32_t usage_;
    std::uint32_t priority_ = 0;
};

template <class Interface>
class GlObject : public Interface, public GlObjectState {
public:
    using GlObjectState::GlObjectState;

    D3DRESOURCETYPE GetType() const override { return type(); }
    std::uint32_t SetPriority(std::uint32_t priority) override { return SetPriorityImpl(priority); }
    std::uint32_t GetPriority() const override { return priority(); }
    std::uint32_t ResourceId() const override { return id(); }
};

// The object behind an interface pointer when it is a GL object of `device`;
// null (and logged) otherwise.
GlObjectState* OwnGlObject(const GlDeviceCore& device, Direct3DResource9* object, const char* operation);

// Lock rules, processor copy and GL buffer of a vertex or index buffer.
class GlBufferStorage {
public:
    static constexpr std::uint32_t kWholeLock = 0xFFFFFFFFu;

    GlBufferStorage(GlDeviceCore& device, std::uint32_t length);
    ~GlBufferStorage();
    GlBufferStorage(const GlBufferStorage&) = delete;
    GlBufferStorage& operator=(const GlBufferStorage&) = delete;

    HRESULT Lock(GlObjectState& owner, std::uint32_t offset, std::uint32_t size, void** data,
                 std::uint32_t flags);
    // `written`: bytes written from the start of the last lock (a single,
    // unnested one); the rest of its range is not sent.
    HRESULT Unlock(GlObjectState& owner, std::uint32_t written = kWholeLock);
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::uint32_t name() const { return name_; }

private:
    void Upload();

    GlDeviceCore& device_;
    std::uint32_t name_ = 0;
    std::vector<std::uint8_t> bytes_;
    int lockCount_ = 0;
    // Locks taken since the buffer was last wholly unlocked.
    int locksInNest_ = 0;
    // What the locks since the last upload may have written.
    std::uint32_t dirtyBegin_ = 0;
    std::uint32_t dirtyEnd_ = 0;
    bool discard_ = false;
};

class GlVertexBuffer final : public GlObject<Direct3DVertexBuffer9> {
public:
    GlVertexBuffer(std::shared_ptr<GlDeviceCore> device, std::uint32_t length, std::uint32_t usage,
                   std::uint32_t fvf, D3DPOOL pool);

    HRESULT Lock(std::uint32_t offset, std::uint32_t size, void** data, std::uint32_t flags) override;
    HRESULT Unlock() override;
    HRESULT UnlockWritten(std::uint32_t writtenBytes) override;
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC& desc) const override;

    const GlBufferStorage& storage() const { return storage_; }

private:
    GlBufferStorage storage_;
    const std::uint32_t fvf_;
};

// The lowest and the highest of a stretch of indices; lowest > highest when it is empty.
struct GlIndexExtent {
    std::uint32_t lowest = 0xFFFFFFFFu;
    std::uint32_t highest = 0;
};

// The extent of `count` indices of `format` at `data`.
GlIndexExtent ReadIndexExtent(const std::uint8_t* data, D3DFORMAT format, std::uint64_t count);

class GlIndexBuffer final : public GlObject<Direct3DIndexBuffer9> {
public:
    GlIndexBuffer(std::shared_ptr<GlDeviceCore> device, std::uint32_t length, std::uint32_t usage,
                  D3DFORMAT format, D3DPOOL pool);

    // The extent of `count` indices from index `start` (inside the buffer):
    // read once, then remembered until the buffer is next locked for writing.
    GlIndexExtent Extent(std::uint32_t start, std::uint32_t count);

    HRESULT Lock(std::uint32_t offset, std::uint32_t size, void** data, std::uint32_t flags) override;
    HRESULT Unlock() override;
    HRESULT UnlockWritten(std::uint32_t writtenBytes) override;
    HRESULT GetDesc(D3DINDEXBUFFER_DESC& desc) const override;

    const GlBufferStorage& storage() const { return storage_; }
    D3DFORMAT format() const { return format_; }

private:
    struct KnownExtent {
        std::uint32_t start = 0;
        std::uint32_t count = 0;
        GlIndexExtent extent;
    };
    // A mesh draws a few stretches of its buffer, one per subset.
    static constexpr std::size_t kKnownExtents = 8;

    GlBufferStorage storage_;
    const D3DFORMAT format_;
    std::array<KnownExtent, kKnownExtents> known_{};
    std::size_t knownCount_ = 0;
    std::size_t nextKnown_ = 0;
};

}  // namespace platform
