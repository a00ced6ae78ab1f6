/*
 * Gives the device's buffers, surfaces and textures real bytes behind their Direct3D interfaces.
 * RecordingObject joins an interface to the state every object carries, and the concrete classes
 * add storage: BufferStorage for the two buffers, ImageStorage for a surface, TextureImages for
 * the two textures. The storage helpers know nothing of their owner, so a lock or unlock hands the
 * owner in with the call. A texture owns its images and only watches its surfaces, while a surface
 * owns its image and its container, so the two never keep each other alive in a circle.
 */
#pragma once

// The objects of the recording device: buffers, surfaces and textures whose
// memory is real and kept, so tests can read what was written.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gfx/D3DFormatInfo.h"
#include "platform/gfx/Direct3DCubeTexture9.h"
#include "platform/gfx/Direct3DIndexBuffer9.h"
#include "platform/gfx/Direct3DSurface9.h"
#include "platform/gfx/Direct3DTexture9.h"
#include "platform/gfx/Direct3DVertexBuffer9.h"
#include "platform/gfx/RecordingDeviceCore.h"

namespace platform {

// The part every recording object has, whatever its interface.
class RecordingObjectState {
public:
    // The id is not a parameter: the constructor has to settle it, and it is const from then on.
    RecordingObjectState(std::shared_ptr<RecordingDeviceCore> device, D3DRESOURCETYPE type, D3DPOOL pool,
                         std::uint32_t usage);
    virtual ~RecordingObjectState();
    // A copy would carry the id of its source, and the id could then no longer tell two objects
    // apart.
    RecordingObjectState(const RecordingObjectState&) = delete;
    RecordingObjectState& operator=(const RecordingObjectState&) = delete;

    // Bytes of a buffer or of one image; null for a level or face that does not exist.
    virtual const std::vector<std::uint8_t>* Bytes(std::uint32_t level, std::uint32_t face) const = 0;

    std::uint32_t id() const { return id_; }
    D3DRESOURCETYPE type() const { return type_; }
    D3DPOOL pool() const { return pool_; }
    std::uint32_t usage() const { return usage_; }
    bool lost() const { return lost_; }
    // One-way: no member clears the flag, so a lost object stays lost until it is destroyed.
    void MarkLost() { lost_ = true; }
    RecordingDeviceCore& device() const { return *device_; }
    // For code that builds another object on the same device, such as TextureImages::Surface, and
    // so needs a share in its ownership rather than a reference.
    const std::shared_ptr<RecordingDeviceCore>& deviceShared() const { return device_; }
    // Compares addresses, so an object of a second device core never matches, however alike the
    // two are.
    bool BelongsTo(const RecordingDeviceCore& device) const { return device_.get() == &device; }

protected:
    std::uint32_t SetPriorityImpl(std::uint32_t priority);
    std::uint32_t priority() const { return priority_; }

private:
    // Each object holds a share of the core, which therefore outlives it. device() dereferences
    // this pointer unchecked, so it must not be null.
    std::shared_ptr<RecordingDeviceCore> device_;
    const std::uint32_t id_;
    const D3DRESOURCETYPE type_;
    const D3DPOOL pool_;
    const std::uint32_t usage_;
    std::uint32_t priority_ = 0;
    bool lost_ = false;
};

// Interface must declare the four functions below as virtual, or the overrides do not compile, and
// it needs a default constructor, because the inherited constructors pass arguments only to
// RecordingObjectState. The two bases are unrelated types: going from an interface pointer to the
// state takes a run-time cast through the whole object.
template <class Interface>
class RecordingObject : public Interface, public RecordingObjectState {
public:
    using RecordingObjectState::RecordingObjectState;

    D3DRESOURCETYPE GetType() const override { return type(); }
    std::uint32_t SetPriority(std::uint32_t priority) override { return SetPriorityImpl(priority); }
    std::uint32_t GetPriority() const override { return priority(); }
    std::uint32_t ResourceId() const override { return id(); }
};

// The object behind an interface pointer when it is a recording object of
// `device`; null (and logged) otherwise.
RecordingObjectState* OwnObject(const RecordingDeviceCore& device, Direct3DResource9* object,
                                const char* operation);

// ---------------------------------------------------------------------------

// The lock rules of vertex and index buffers.
class BufferStorage {
public:
    // Parentheses matter here: braces would select the vector's initializer-list constructor. A
    // length of 64 gives 64 zero bytes, so a buffer that was never written reads as zeros.
    explicit BufferStorage(std::uint32_t length) : bytes_(length, 0) {}

    HRESULT Lock(RecordingObjectState& owner, std::uint32_t offset, std::uint32_t size, void** data,
                 std::uint32_t flags);
    // The default serves callers that have no count of written bytes to give.
    HRESULT Unlock(RecordingObjectState& owner, std::uint32_t written = UnlockCall::kWholeLock);
    // Refers to the live storage, not a snapshot: later writes show through it, and it is valid
    // only as long as the buffer object.
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    bool locked() const { return lockCount_ > 0; }

private:
    std::vector<std::uint8_t> bytes_;
    // A count, where an image has a mere flag, because locks on a buffer can overlap. With two
    // outstanding, locked() stays true until both are released.
    int lockCount_ = 0;
};

class RecordingVertexBuffer final : public RecordingObject<Direct3DVertexBuffer9> {
public:
    RecordingVertexBuffer(std::shared_ptr<RecordingDeviceCore> device, std::uint32_t length,
                          std::uint32_t usage, std::uint32_t fvf, D3DPOOL pool);

    HRESULT Lock(std::uint32_t offset, std::uint32_t size, void** data, std::uint32_t flags) override;
    HRESULT Unlock() override;
    HRESULT UnlockWritten(std::uint32_t writtenBytes) override;
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC& desc) const override;
    const std::vector<std::uint8_t>* Bytes(std::uint32_t level, std::uint32_t face) const override;

    // Unlike Bytes, needs no level or face and cannot be null.
    const std::vector<std::uint8_t>& bytes() const { return storage_.bytes(); }

private:
    BufferStorage storage_;
    const std::uint32_t fvf_;
};

class RecordingIndexBuffer final : public RecordingObject<Direct3DIndexBuffer9> {
public:
    RecordingIndexBuffer(std::shared_ptr<RecordingDeviceCore> device, std::uint32_t length,
                         std::uint32_t usage, D3DFORMAT format, D3DPOOL pool);

    HRESULT Lock(std::uint32_t offset, std::uint32_t size, void** data, std::uint32_t flags) override;
    HRESULT Unlock() override;
    HRESULT UnlockWritten(std::uint32_t writtenBytes) override;
    HRESULT GetDesc(D3DINDEXBUFFER_DESC& desc) const override;
    const std::vector<std::uint8_t>* Bytes(std::uint32_t level, std::uint32_t face) const override;

    const std::vector<std::uint8_t>& bytes() const { return storage_.bytes(); }
    // Tells a reader of the bytes how wide an index is: six indices take 12 bytes as
    // D3DFMT_INDEX16 and 24 as D3DFMT_INDEX32.
    D3DFORMAT format() const { return format_; }

private:
    BufferStorage storage_;
    const D3DFORMAT format_;
};

// ---------------------------------------------------------------------------

// One image: a plain surface, a back buffer, or a level (and face) of a texture.
struct ImageStorage {
    D3DFORMAT format = D3DFMT_UNKNOWN;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    SurfaceLayout layout;
    std::vector<std::uint8_t> bytes;
    // Kept per image, so levels and faces are locked independently of one another, while everyone
    // sharing this image sees the same lock state.
    bool locked = false;

    // Returns shared ownership because an image can belong to a texture and to the surface of that
    // level at once.
    static std::shared_ptr<ImageStorage> Make(D3DFORMAT format, std::uint32_t width, std::uint32_t height);
};

// What an image's owner allows: whether it can be locked at all, and with DISCARD.
struct ImageLockRules {
    // The defaults describe an image that can be locked, but not with DISCARD.
    bool lockable = true;
    bool dynamic = false;
};

// The caller has already picked the image; level and face say which of the owner's images it is. A
// null rect stands for the whole image.
HRESULT LockImage(RecordingObjectState& owner, ImageStorage& image, const ImageLockRules& rules,
                  std::uint32_t level, std::uint32_t face, D3DLOCKED_RECT& locked, const RECT* rect,
                  std::uint32_t flags);
HRESULT UnlockImage(RecordingObjectState& owner, ImageStorage& image, std::uint32_t level,
                    std::uint32_t face);
// The image knows only its format and size, so type, usage and pool come from the caller. The
// multisample type is not passed either; RecordingSurface keeps its own.
void DescribeImage(const ImageStorage& image, D3DRESOURCETYPE type, std::uint32_t usage, D3DPOOL pool,
                   D3DSURFACE_DESC& desc);

class RecordingSurface final : public RecordingObject<Direct3DSurface9> {
public:
    // A surface of its own (plain surface, back buffer); `container` is null.
    // A level of a texture passes the texture, which it keeps alive.
    RecordingSurface(std::shared_ptr<RecordingDeviceCore> device, std::shared_ptr<ImageStorage> image,
                     std::uint32_t usage, D3DPOOL pool, ImageLockRules rules,
                     std::shared_ptr<Direct3DResource9> container = nullptr,
                     D3DMULTISAMPLE_TYPE multiSample = D3DMULTISAMPLE_NONE);

    HRESULT GetDesc(D3DSURFACE_DESC& desc) const override;
    HRESULT LockRect(D3DLOCKED_RECT& locked, const RECT* rect, std::uint32_t flags) override;
    HRESULT UnlockRect() override;
    const std::vector<std::uint8_t>* Bytes(std::uint32_t level, std::uint32_t face) const override;

    // Reaches the image without consulting the lock flag or the lock rules.
    ImageStorage& image() { return *image_; }
    const ImageStorage& image() const { return *image_; }

private:
    std::shared_ptr<ImageStorage> image_;
    const ImageLockRules rules_;
    // A strong reference, so a caller may drop the texture and go on using the level. This is
    // acceptable only because TextureImages refers back weakly.
    std::shared_ptr<Direct3DResource9> container_;
    const D3DMULTISAMPLE_TYPE multiSample_;
};

// Levels of a 2D texture, or faces x levels of a cube texture.
class TextureImages {
public:
    // A 2D texture has one face and a cube texture six, so a cube with 3 levels holds 18 images.
    TextureImages(D3DFORMAT format, std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                  std::uint32_t faces);

    std::uint32_t levels() const { return levels_; }
    // Null when the level or face does not exist.
    ImageStorage* Image(std::uint32_t level, std::uint32_t face) const;
    // Shares ownership, for a holder that may outlast this object; the pointer from Image is only
    // borrowed.
    std::shared_ptr<ImageStorage> Shared(std::uint32_t level, std::uint32_t face) const;
    // The surface of a level is made once and handed out while anyone holds it.
    std::shared_ptr<Direct3DSurface9> Surface(std::uint32_t level, std::uint32_t face,
                                              const std::shared_ptr<Direct3DResource9>& container,
                                              std::shared_ptr<RecordingDeviceCore> device,
                                              std::uint32_t usage, D3DPOOL pool, ImageLockRules rules);

private:
    std::uint32_t levels_;
    std::uint32_t faces_;
    std::vector<std::shared_ptr<ImageStorage>> images_;
    // Weak on purpose: a strong pointer would form a cycle with the surface's container, and
    // neither would ever be freed. Once a surface has expired, the next request needs a new one,
    // but the pixels survive in images_.
    std::vector<std::weak_ptr<Direct3DSurface9>> surfaces_;
};

// Has to be owned by a shared_ptr: a level's surface takes the texture as its container, and
// shared_from_this throws std::bad_weak_ptr on an object that no shared_ptr owns, which includes
// one still being constructed.
class RecordingTexture final : public RecordingObject<Direct3DTexture9>,
                               public std::enable_shared_from_this<RecordingTexture> {
public:
    RecordingTexture(std::shared_ptr<RecordingDeviceCore> device, std::uint32_t width, std::uint32_t height,
                     std::uint32_t levels, std::uint32_t usage, D3DFORMAT format, D3DPOOL pool);

    std::uint32_t GetLevelCount() const override;
    HRESULT GetLevelDesc(std::uint32_t level, D3DSURFACE_DESC& desc) const override;
    HRESULT GetSurfaceLevel(std::uint32_t level, std::shared_ptr<Direct3DSurface9>& surface) override;
    HRESULT LockRect(std::uint32_t level, D3DLOCKED_RECT& locked, const RECT* rect,
                     std::uint32_t flags) override;
    HRESULT UnlockRect(std::uint32_t level) override;
    const std::vector<std::uint8_t>* Bytes(std::uint32_t level, std::uint32_t face) const override;

private:
    // There is no rules field; the answer is worked out on request from what the object already
    // keeps.
    ImageLockRules Rules() const;

    TextureImages images_;
};

class RecordingCubeTexture final : public RecordingObject<Direct3DCubeTexture9>,
                                   public std::enable_shared_from_this<RecordingCubeTexture> {
public:
    // One edge length is enough, since the faces of a cube are square.
    RecordingCubeTexture(std::shared_ptr<RecordingDeviceCore> device, std::uint32_t edgeLength,
                         std::uint32_t levels, std::uint32_t usage, D3DFORMAT format, D3DPOOL pool);

    std::uint32_t GetLevelCount() const override;
    HRESULT GetLevelDesc(std::uint32_t level, D3DSURFACE_DESC& desc) const override;
    HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, std::uint32_t level,
                              std::shared_ptr<Direct3DSurface9>& surface) override;
    HRESULT LockRect(D3DCUBEMAP_FACES face, std::uint32_t level, D3DLOCKED_RECT& locked, const RECT* rect,
                     std::uint32_t flags) override;
    HRESULT UnlockRect(D3DCUBEMAP_FACES face, std::uint32_t level) override;
    // Mind the order: level comes first here, but face comes first in the interface's calls. Level
    // 1 of face 2 is locked with (2, 1) and read with (1, 2).
    const std::vector<std::uint8_t>* Bytes(std::uint32_t level, std::uint32_t face) const override;

private:
    ImageLockRules Rules() const;

    TextureImages images_;
};

}  // namespace platform
