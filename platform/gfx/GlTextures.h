#pragma once

// Surfaces and textures of the GL device. An image is kept on the processor
// in its device format where GL cannot hand its bytes back; a texture copies
// a level to its GL texture when a lock that may have written it is released.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/D3DFormatInfo.h"
#include "platform/gfx/Direct3DCubeTexture9.h"
#include "platform/gfx/Direct3DSurface9.h"
#include "platform/gfx/Direct3DTexture9.h"
#include "platform/gfx/GlFormats.h"
#include "platform/gfx/GlObjects.h"

namespace platform {

// One image: a plain surface, the back buffer, or a level (and face) of a texture.
struct GlImage {
    D3DFORMAT format = D3DFMT_UNKNOWN;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    SurfaceLayout layout;
    std::vector<std::uint8_t> bytes;
    bool locked = false;
    bool lockWrites = false;  // the open lock was not read-only
    RECT lockedRect;
    // The processor copy was freed after its upload: the pixels live only in
    // the GL texture until a lock reads them back.
    bool released = false;
    // Freed before anything was written: all zeros, nothing to read back.
    bool zeroed = false;
    // Locked whole again after a release: kept from then on, so a texture that
    // is written now and then pays one read-back, not one a lock.
    bool keepCopy = false;
    // While a lock of a part of a freed image is open: that rectangle's bytes
    // alone, rows `windowPitch` apart.
    std::vector<std::uint8_t> window;
    std::uint32_t windowPitch = 0;

    // Null for a format without a memory layout or a size beyond 4 GB.
    // `withBytes` false: the processor copy is made when a lock needs it.
    static std::shared_ptr<GlImage> Make(D3DFORMAT format, std::uint32_t width, std::uint32_t height,
                                         bool withBytes = true);
};

// Told around the locks of an image whose pixels live elsewhere too.
class GlImageHooks {
public:
    virtual ~GlImageHooks() = default;
    // A lock of `rect` passed its checks and is about to hand the bytes out:
    // a freed texture level reads back what the lock covers, the back buffer
    // its pixels.
    virtual void ImageLocking(GlImage& image, std::uint32_t level, std::uint32_t face, const RECT& rect,
                              std::uint32_t flags) = 0;
    // After a lock of `rect` was released; `written` when it was not read-only.
    virtual void ImageUnlocked(GlImage& image, std::uint32_t level, std::uint32_t face, bool written,
                               const RECT& rect) = 0;
};

struct GlImageLockRules {
    bool lockable = true;
    bool dynamic = false;
};

// `hooks` (may be null) are told of the lock and the unlock of level `level`, face `face`.
HRESULT LockGlImage(GlObjectState& owner, GlImage& image, const GlImageLockRules& rules,
                    D3DLOCKED_RECT& locked, const RECT* rect, std::uint32_t flags, GlImageHooks* hooks,
                    std::uint32_t level, std::uint32_t face);
HRESULT UnlockGlImage(GlObjectState& owner, GlImage& image, GlImageHooks* hooks, std::uint32_t level,
                      std::uint32_t face);

class GlSurface final : public GlObject<Direct3DSurface9> {
public:
    // A level of a texture passes the texture as `container`, which it keeps
    // alive, and its hooks; a plain surface passes neither.
    GlSurface(std::shared_ptr<GlDeviceCore> device, std::shared_ptr<GlImage> image, std::uint32_t usage,
              D3DPOOL pool, GlImageLockRules rules, std::shared_ptr<Direct3DResource9> container = nullptr,
              std::weak_ptr<GlImageHooks> hooks = {}, std::uint32_t level = 0, std::uint32_t face = 0,
              D3DMULTISAMPLE_TYPE multiSample = D3DMULTISAMPLE_NONE);

    HRESULT GetDesc(D3DSURFACE_DESC& desc) const override;
    HRESULT LockRect(D3DLOCKED_RECT& locked, const RECT* rect, std::uint32_t flags) override;
    HRESULT UnlockRect() override;

    const GlImage& image() const { return *image_; }

private:
    std::shared_ptr<GlImage> image_;
    const GlImageLockRules rules_;
    std::shared_ptr<Direct3DResource9> container_;
    std::weak_ptr<GlImageHooks> hooks_;
    const std::uint32_t level_;
    const std::uint32_t face_;
    const D3DMULTISAMPLE_TYPE multiSample_;
};

// The GL texture of a 2D or cube texture and the processor copies of its images.
class GlTextureStorage {
public:
    // `glFormat` null: a system-memory texture without a GL texture.
    GlTextureStorage(GlDeviceCore& device, const GlTextureFormat* glFormat, D3DFORMAT format,
                     std::uint32_t width, std::uint32_t height, std::uint32_t levels, std::uint32_t faces);
    ~GlTextureStorage();
    GlTextureStorage(const GlTextureStorage&) = delete;
    GlTextureStorage& operator=(const GlTextureStorage&) = delete;

    std::uint32_t levels() const { return levels_; }
    std::uint32_t faces() const { return faces_; }
    // Null when the level or face does not exist.
    GlImage* Image(std::uint32_t level, std::uint32_t face) const;
    std::shared_ptr<GlImage> Shared(std::uint32_t level, std::uint32_t face) const;
    std::uint32_t name() const { return name_; }
    std::uint32_t target() const { return target_; }
    // Before the texture is sampled: every level not yet uploaded gets its zeros.
    void DefineAll();
    // Whether a level's GL storage is defined (tests).
    bool Defined(std::uint32_t level, std::uint32_t face) const;
    // Copies a rectangle of an image to the GL texture.
    // NOTE: a level's GL storage is defined by its first upload; one never
    // written is defined with zeros when the texture is first drawn with.
    void Upload(std::uint32_t level, std::uint32_t face, const RECT& rect);
    // Before a lock of `rect` hands out a freed level's bytes: a lock of the
    // whole level reads its copy back, a lock of a part only that part.
    void PrepareLock(std::uint32_t level, std::uint32_t face, const RECT& rect, std::uint32_t flags);
    // After a lock: uploads what it may have written, then frees the
    // processor copy where the GL texture gives the same bytes back.
    void Unlocked(std::uint32_t level, std::uint32_t face, bool written, const RECT& rect);
    // How many freed levels were read back whole, and how many parts of
    // freed levels (tests and benches).
    std::uint64_t readBacks() const { return readBacks_; }
    std::uint64_t partReadBacks() const { return partReadBacks_; }
    // The surface of a level is made once and handed out while anyone holds it.
    std::shared_ptr<Direct3DSurface9> Surface(std::uint32_t level, std::uint32_t face,
                                              const std::shared_ptr<Direct3DResource9>& container,
                                              std::weak_ptr<GlImageHooks> hooks,
                                              std::shared_ptr<GlDeviceCore> device, std::uint32_t usage,
                                              D3DPOOL pool, GlImageLockRules rules);

private:
    void MakeName();
    // Whether the format's copies are freed once the GL texture holds them.
    bool FreesCopies(D3DFORMAT format) const;
    void DefineZeros(std::uint32_t level, std::uint32_t face);
    // Copies a rectangle whose first row starts at `first`, rows `pitch` apart.
    void UploadFrom(std::uint32_t level, std::uint32_t face, const RECT& rect, const std::uint8_t* first,
                    std::uint32_t pitch);
    // Whether a level's copy may be freed once the GL texture holds it.
    bool Releasable(const GlImage& image) const;
    void Release(std::uint32_t level, std::uint32_t face, GlImage& image);
    void RestoreCopy(std::uint32_t level, std::uint32_t face);
    void ReadPart(std::uint32_t level, std::uint32_t face, const RECT& rect, GlImage& image);

    GlDeviceCore& device_;
    const GlTextureFormat* glFormat_;
    std::uint32_t levels_;
    std::uint32_t faces_;
    std::uint32_t target_ = 0;
    std::uint32_t name_ = 0;
    std::vector<std::shared_ptr<GlImage>> images_;
    std::vector<std::weak_ptr<Direct3DSurface9>> surfaces_;
    std::vector<bool> defined_;  // per image, as `images_`
    std::size_t undefined_ = 0;
    std::vector<std::uint8_t> scratch_;
    std::uint64_t readBacks_ = 0;
    std::uint64_t partReadBacks_ = 0;
};

// What the device needs of either kind of texture to bind it.
class GlTextureBase : public GlImageHooks {
public:
    virtual GlTextureStorage& storage() = 0;
    virtual const GlObjectState& object() const = 0;

    void ImageLocking(GlImage& image, std::uint32_t level, std::uint32_t face, const RECT& rect,
                      std::uint32_t flags) override;
    void ImageUnlocked(GlImage& image, std::uint32_t level, std::uint32_t face, bool written,
                       const RECT& rect) override;
};

class GlTexture final : public GlObject<Direct3DTexture9>,
                        public GlTextureBase,
                        public std::enable_shared_from_this<GlTexture> {
public:
    GlTexture(std::shared_ptr<GlDeviceCore> device, const GlTextureFormat* glFormat, std::uint32_t width,
              std::uint32_t height, std::uint32_t levels, std::uint32_t usage, D3DFORMAT format,
              D3DPOOL pool);

    std::uint32_t GetLevelCount() const override;
    HRESULT GetLevelDesc(std::uint32_t level, D3DSURFACE_DESC& desc) const override;
    HRESULT GetSurfaceLevel(std::uint32_t level, std::shared_ptr<Direct3DSurface9>& surface) override;
    HRESULT LockRect(std::uint32_t level, D3DLOCKED_RECT& locked, const RECT* rect,
                     std::uint32_t flags) override;
    HRESULT UnlockRect(std::uint32_t level) override;

    GlTextureStorage& storage() override { return storage_; }
    const GlObjectState& object() const override { return *this; }

private:
    GlImageLockRules Rules() const;

    GlTextureStorage storage_;
};

class GlCubeTexture final : public GlObject<Direct3DCubeTexture9>,
                            public GlTextureBase,
                            public std::enable_shared_from_this<GlCubeTexture> {
public:
    GlCubeTexture(std::shared_ptr<GlDeviceCore> device, const GlTextureFormat* glFormat,
                  std::uint32_t edgeLength, std::uint32_t levels, std::uint32_t usage, D3DFORMAT format,
                  D3DPOOL pool);

    std::uint32_t GetLevelCount() const override;
    HRESULT GetLevelDesc(std::uint32_t level, D3DSURFACE_DESC& desc) const override;
    HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, std::uint32_t level,
                              std::shared_ptr<Direct3DSurface9>& surface) override;
    HRESULT LockRect(D3DCUBEMAP_FACES face, std::uint32_t level, D3DLOCKED_RECT& locked, const RECT* rect,
                     std::uint32_t flags) override;
    HRESULT UnlockRect(D3DCUBEMAP_FACES face, std::uint32_t level) override;

    GlTextureStorage& storage() override { return storage_; }
    const GlObjectState& object() const override { return *this; }

private:
    GlImageLockRules Rules() const;

    GlTextureStorage storage_;
};

}  // namespace platform
