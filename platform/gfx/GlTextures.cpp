/*
 * Keeps the pixels of Direct3D textures in processor memory, in GL textures, or in both. A lock
 * hands out bytes of one level and face, and the unlock sends the written rectangle to GL.
 * LockGlImage and UnlockGlImage do the checks for textures and surfaces alike and call hooks that
 * lead to GlTextureStorage: PrepareLock before a pointer is chosen, Unlocked after the lock flag
 * is cleared. For formats that read back exactly, the processor copy is dropped after its upload
 * and fetched again, whole or in part, when a later lock needs it.
 */
#include "platform/gfx/GlTextures.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/gfx/D3DValidation.h"

namespace platform {

// Returns null when no layout can be computed for the format and size. Without bytes the image
// still has its full layout, and an empty byte vector then means that no processor copy exists.
std::shared_ptr<GlImage> GlImage::Make(D3DFORMAT format, std::uint32_t width, std::uint32_t height,
                                       bool withBytes) {
    auto image = std::make_shared<GlImage>();
    if (!ComputeSurfaceLayout(format, width, height, image->layout)) {
        return nullptr;
    }
    image->format = format;
    image->width = width;
    image->height = height;
    if (withBytes) {
        image->bytes.assign(image->layout.bytes, 0);
    }
    return image;
}

namespace {

// Uploads bind here, above the units draws sample from, so they never disturb a
// draw's bindings; what is left bound here is never sampled.
constexpr GLenum kUploadUnit = 16;

// Empty and negative rectangles are refused first. With left at least 0 and right above it, the
// casts to unsigned that follow cannot turn a negative edge into a large number.
bool RectFits(const GlImage& image, const RECT& rect) {
    const D3DFormatInfo* info = FindFormatInfo(image.format);
    if (info == nullptr || rect.left < 0 || rect.top < 0 || rect.left >= rect.right ||
        rect.top >= rect.bottom || static_cast<std::uint32_t>(rect.right) > image.width ||
        static_cast<std::uint32_t>(rect.bottom) > image.height) {
        return false;
    }
    // Compressed images lock whole blocks only.
    const auto alignedX = [&](std::int32_t x) {
        // An edge may also sit on the image border, where the last block is partly outside. With
        // blocks 4 wide and an image 10 wide, x = 8 and x = 10 pass and x = 6 does not.
        return x % static_cast<std::int32_t>(info->blockWidth) == 0 ||
               static_cast<std::uint32_t>(x) == image.width;
    };
    const auto alignedY = [&](std::int32_t y) {
        return y % static_cast<std::int32_t>(info->blockHeight) == 0 ||
               static_cast<std::uint32_t>(y) == image.height;
    };
    return alignedX(rect.left) && alignedX(rect.right) && alignedY(rect.top) && alignedY(rect.bottom);
}

// Formats whose GL texture holds every bit of what was uploaded, so a read-back
// returns the bytes the caller wrote. The others (fewer bits in GL, converted
// or compressed on upload) keep their processor copy.
bool ReadsBackExactly(D3DFORMAT format) {
    switch (format) {
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8:
        case D3DFMT_A8B8G8R8:
        case D3DFMT_X8B8G8R8:
        case D3DFMT_R8G8B8:
        case D3DFMT_A1R5G5B5:
        case D3DFMT_A4R4G4B4:
        case D3DFMT_A8:
        case D3DFMT_L8:
        case D3DFMT_A8L8:
        case D3DFMT_L16:
        case D3DFMT_G16R16:
        case D3DFMT_A16B16G16R16:
            return true;
        // Leaving a format out costs memory for its copy; listing one that GL stores with fewer
        // bits would lose data at the next read-back.
        default:
            return false;
    }
}

RECT WholeImage(const GlImage& image) {
    return RECT{0, 0, static_cast<std::int32_t>(image.width), static_cast<std::int32_t>(image.height)};
}

}  // namespace

// Refusals come in a fixed order, from device state through flags and rules to the rectangle, and
// the hook runs after those checks. A lock through a texture and one through its surface share the
// same GlImage, so the second is refused while the first is open.
HRESULT LockGlImage(GlObjectState& owner, GlImage& image, const GlImageLockRules& rules,
                    D3DLOCKED_RECT& locked, const RECT* rect, std::uint32_t flags, GlImageHooks* hooks,
                    std::uint32_t level, std::uint32_t face) {
    GlDeviceCore& device = owner.device();
    auto entry = device.Enter(CallClass::Any, "LockRect");
    // Cleared before the first refusal, so a caller that ignores the result finds no stale
    // pointer.
    locked = D3DLOCKED_RECT{};
    if (entry.Refused()) {
        return entry.refusal;
    }
    if (const std::uint32_t unknown = flags & ~kImageLockKnown) {
        return device.Refuse(kGfxUnknownFlags, unknown, "LockRect: unknown lock flags");
    }
    if (!rules.lockable) {
        return device.Refuse(kGfxInvalidArgument, owner.id(), "LockRect: this surface cannot be locked");
    }
    if ((flags & D3DLOCK_DISCARD) && !rules.dynamic) {
        return device.Refuse(kGfxInvalidArgument, flags, "LockRect: D3DLOCK_DISCARD needs a dynamic texture");
    }
    if (image.locked) {
        return device.Refuse(kGfxLockMisuse, owner.id(), "LockRect: already locked");
    }
    // A null rectangle means the whole image.
    const RECT area = rect != nullptr ? *rect : WholeImage(image);
    if (!RectFits(image, area)) {
        return device.Refuse(kGfxInvalidArgument, static_cast<std::uint32_t>(area.left),
                             "LockRect: rectangle outside the image or not on block bounds");
    }
    // Must run before the pointer is chosen: for a released image the hook fills either the window
    // or the bytes that the code below looks for.
    if (hooks != nullptr) {
        hooks->ImageLocking(image, level, face, area, flags);
    }
    const D3DFormatInfo* info = FindFormatInfo(image.format);
    std::uint8_t* first = nullptr;
    std::uint32_t pitch = image.layout.pitch;
    // A window holds just the locked rectangle, so its first byte is already the top left corner
    // and its own pitch applies.
    if (!image.window.empty()) {
        first = image.window.data();
        pitch = image.windowPitch;
    } else if (image.bytes.size() == image.layout.bytes) {
        // Offsets count blocks, not pixels. With 4 x 4 blocks of 8 bytes, left 8 and top 4 give
        // one pitch plus 2 * 8 = 16 bytes.
        first = image.bytes.data() +
                static_cast<std::size_t>(area.top) / info->blockHeight * image.layout.pitch +
                static_cast<std::size_t>(area.left) / info->blockWidth * info->blockBytes;
    } else {
        // Neither a window nor a full copy exists, for example when a released image is locked
        // without hooks.
        return device.Refuse(kGfxInvalidArgument, owner.id(), "LockRect: the image's pixels are not at hand");
    }
    // Set after the last refusal, so a failed lock leaves the image free to be locked again.
    image.locked = true;
    // The unlock call carries no flags or rectangle, so both are remembered here for the hook.
    image.lockWrites = !(flags & D3DLOCK_READONLY);
    image.lockedRect = area;
    locked.Pitch = static_cast<std::int32_t>(pitch);
    locked.pBits = first;
    return D3D_OK;
}

HRESULT UnlockGlImage(GlObjectState& owner, GlImage& image, GlImageHooks* hooks, std::uint32_t level,
                      std::uint32_t face) {
    GlDeviceCore& device = owner.device();
    auto entry = device.Enter(CallClass::Any, "UnlockRect");
    if (entry.Refused()) {
        return entry.refusal;
    }
    if (!image.locked) {
        return device.Refuse(kGfxLockMisuse, owner.id(), "UnlockRect: not locked");
    }
    // Cleared before the hook, because the storage does not release the copy of an image that is
    // still marked as locked.
    image.locked = false;
    if (hooks != nullptr) {
        hooks->ImageUnlocked(image, level, face, image.lockWrites, image.lockedRect);
    }
    return D3D_OK;
}

// ---------------------------------------------------------------------------

GlSurface::GlSurface(std::shared_ptr<GlDeviceCore> device, std::shared_ptr<GlImage> image,
                     std::uint32_t usage, D3DPOOL pool, GlImageLockRules rules,
                     std::shared_ptr<Direct3DResource9> container, std::weak_ptr<GlImageHooks> hooks,
                     std::uint32_t level, std::uint32_t face, D3DMULTISAMPLE_TYPE multiSample)
    : GlObject(std::move(device), D3DRTYPE_SURFACE, pool, usage),
      image_(std::move(image)),
      rules_(rules),
      container_(std::move(container)),
      hooks_(std::move(hooks)),
      level_(level),
      face_(face),
      multiSample_(multiSample) {}

HRESULT GlSurface::GetDesc(D3DSURFACE_DESC& desc) const {
    desc = D3DSURFACE_DESC{image_->format, D3DRTYPE_SURFACE, usage(), pool(), multiSample_, 0,
                           image_->width,  image_->height};
    return D3D_OK;
}

HRESULT GlSurface::LockRect(D3DLOCKED_RECT& locked, const RECT* rect, std::uint32_t flags) {
    // The weak reference is held as a shared one for the whole call, so the hooks cannot be
    // destroyed halfway. If they are already gone, the lock goes ahead with a null hook.
    // UnlockRect does the same.
    const auto hooks = hooks_.lock();
    return LockGlImage(*this, *image_, rules_, locked, rect, flags, hooks.get(), level_, face_);
}

HRESULT GlSurface::UnlockRect() {
    const auto hooks = hooks_.lock();
    return UnlockGlImage(*this, *image_, hooks.get(), level_, face_);
}

// ---------------------------------------------------------------------------

GlTextureStorage::GlTextureStorage(GlDeviceCore& device, const GlTextureFormat* glFormat, D3DFORMAT format,
                                   std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                                   std::uint32_t faces)
    : device_(device), glFormat_(glFormat), levels_(levels), faces_(faces) {
    // A level whose copy would be freed after its upload starts without one:
    // nothing needs its zeros until a lock.
    const bool copiesFreed = glFormat_ != nullptr && FreesCopies(format);
    // Images are stored face by face, with the levels of one face together. With 3 levels, face 2
    // level 1 sits at 2 * 3 + 1 = 7; surfaces_ and defined_ use the same index.
    images_.reserve(std::size_t{levels} * faces);
    for (std::uint32_t face = 0; face < faces; ++face) {
        for (std::uint32_t level = 0; level < levels; ++level) {
            auto image = GlImage::Make(format, MipSide(width, level), MipSide(height, level), !copiesFreed);
            if (image != nullptr && copiesFreed) {
                // Released and zeroed together mean that no copy exists and none has to be read
                // from GL: a lock can start from fresh zeros.
                image->released = true;
                image->zeroed = true;
            }
            // A null image is stored too, otherwise the index of the images after it would shift.
            images_.push_back(std::move(image));
        }
    }
    surfaces_.resize(images_.size());
    defined_.assign(images_.size(), false);
    // Counts the level and face pairs GL has no storage for yet; DefineAll uses it to return early
    // once nothing is left.
    undefined_ = images_.size();
    target_ = faces == 6 ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    // Without a GL format there is no texture name, and the upload functions return at once; the
    // images then live in processor memory alone.
    if (glFormat_ != nullptr) {
        MakeName();
    }
}

GlTextureStorage::~GlTextureStorage() {
    if (name_ != 0) {
        // Texture names belong to a context, so the right one has to be current before the delete.
        device_.context().MakeCurrent();
        glDeleteTextures(1, &name_);
        device_.NoteNameDeleted();
    }
}

// Null for a level or face out of range, and also where the image could not be made. The storage
// keeps ownership; Shared hands out a reference that can outlive it.
GlImage* GlTextureStorage::Image(std::uint32_t level, std::uint32_t face) const {
    if (level >= levels_ || face >= faces_) {
        return nullptr;
    }
    return images_[std::size_t{face} * levels_ + level].get();
}

std::shared_ptr<GlImage> GlTextureStorage::Shared(std::uint32_t level, std::uint32_t face) const {
    if (level >= levels_ || face >= faces_) {
        return nullptr;
    }
    return images_[std::size_t{face} * levels_ + level];
}

// Creates the name and its parameters but no pixels: levels get their storage with their first
// upload or from DefineAll.
void GlTextureStorage::MakeName() {
    device_.context().MakeCurrent();
    glGenTextures(1, &name_);
    glActiveTexture(GL_TEXTURE0 + kUploadUnit);
    glBindTexture(target_, name_);
    glTexParameteri(target_, GL_TEXTURE_BASE_LEVEL, 0);
    // GL's default maximum level is far higher than a short chain, which would make the texture
    // incomplete. A chain of 3 levels ends at 2. This needs at least one level.
    glTexParameteri(target_, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels_ - 1));
    // The swizzle acts when a shader samples, not on the stored pixels, so reading back is not
    // affected by it.
    glTexParameteriv(target_, GL_TEXTURE_SWIZZLE_RGBA, glFormat_->swizzle.data());
}

// A copy can go only if GL returns the same bytes: no conversion on upload, no compression, and a
// format from the list above.
bool GlTextureStorage::FreesCopies(D3DFORMAT format) const {
    return glFormat_ != nullptr && glFormat_->conversion == GlConversion::None && !glFormat_->compressed &&
           ReadsBackExactly(format);
}

bool GlTextureStorage::Defined(std::uint32_t level, std::uint32_t face) const {
    return level < levels_ && face < faces_ && defined_[std::size_t{face} * levels_ + level];
}

// Sends a whole level of zeros, whatever the processor copy holds, which gives the level its GL
// storage.
void GlTextureStorage::DefineZeros(std::uint32_t level, std::uint32_t face) {
    const GlImage* image = Image(level, face);
    if (image == nullptr) {
        return;
    }
    const std::vector<std::uint8_t> zeros(image->layout.bytes, 0);
    UploadFrom(level, face, WholeImage(*image), zeros.data(), image->layout.pitch);
}

// GL treats a texture with missing levels or faces as incomplete for mipmapped or cube sampling,
// so the gaps are filled with zeros.
void GlTextureStorage::DefineAll() {
    if (glFormat_ == nullptr || undefined_ == 0) {
        return;
    }
    for (std::uint32_t face = 0; face < faces_; ++face) {
        for (std::uint32_t level = 0; level < levels_; ++level) {
            if (!Defined(level, face)) {
                DefineZeros(level, face);
            }
        }
    }
}

// Sends from the processor copy. Without a full copy it does nothing, which is the case for a
// released level.
void GlTextureStorage::Upload(std::uint32_t level, std::uint32_t face, const RECT& rect) {
    const GlImage* image = Image(level, face);
    if (glFormat_ == nullptr || image == nullptr || image->bytes.size() != image->layout.bytes) {
        return;
    }
    if (!Defined(level, face)) {
        // The copy is whole and current: it defines the level in one upload.
        UploadFrom(level, face, WholeImage(*image), image->bytes.data(), image->layout.pitch);
        return;
    }
    const D3DFormatInfo* info = FindFormatInfo(image->format);
    // Where the rectangle starts in the processor copy: block rows and columns.
    const std::uint8_t* first = image->bytes.data() +
                                std::size_t{rect.top / info->blockHeight} * image->layout.pitch +
                                std::size_t{rect.left / info->blockWidth} * info->blockBytes;
    UploadFrom(level, face, rect, first, image->layout.pitch);
}

// first points at the top left of the rectangle, not of the level, and pitch is the distance
// between its rows of blocks. That lets the full copy, a lock window and a block of zeros all go
// through here.
void GlTextureStorage::UploadFrom(std::uint32_t level, std::uint32_t face, const RECT& rect,
                                  const std::uint8_t* first, std::uint32_t pitch) {
    const GlImage* image = Image(level, face);
    if (glFormat_ == nullptr || image == nullptr) {
        return;
    }
    const RECT whole = WholeImage(*image);
    const bool wholeRect = rect.left == whole.left && rect.top == whole.top && rect.right == whole.right &&
                           rect.bottom == whole.bottom;
    // A level not yet defined holds zeros: a whole upload defines it with its
    // pixels, a part needs the zeros around it first.
    bool specify = !Defined(level, face);
    // DefineZeros comes back into this function with the whole rectangle, so it does not take this
    // branch again and the recursion ends after one step.
    if (specify && !wholeRect) {
        DefineZeros(level, face);
        specify = false;
    }
    device_.context().MakeCurrent();
    const D3DFormatInfo* info = FindFormatInfo(image->format);
    const GLenum faceTarget = faces_ == 6 ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : GL_TEXTURE_2D;
    const auto x = static_cast<GLint>(rect.left);
    const auto y = static_cast<GLint>(rect.top);
    const auto width = static_cast<std::uint32_t>(rect.right - rect.left);
    const auto height = static_cast<std::uint32_t>(rect.bottom - rect.top);
    const auto w = static_cast<GLsizei>(width);
    const auto h = static_cast<GLsizei>(height);

    glActiveTexture(GL_TEXTURE0 + kUploadUnit);
    glBindTexture(target_, name_);
    // Rows are packed to the byte. With GL's default of 4, a row of 3 one-byte pixels would be
    // read as 4 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const auto level32 = static_cast<GLint>(level);
    const auto internal = static_cast<GLint>(glFormat_->internalFormat);
    // Whole-level definitions and part updates take the same rows.
    const auto send = [&](const void* pixels) {
        if (specify) {
            glTexImage2D(faceTarget, level32, internal, w, h, 0, glFormat_->uploadFormat,
                         glFormat_->uploadType, pixels);
        } else {
            glTexSubImage2D(faceTarget, level32, x, y, w, h, glFormat_->uploadFormat, glFormat_->uploadType,
                            pixels);
        }
    };
    if (glFormat_->compressed) {
        // Partial blocks at the image border count as full ones: a width of 10 with 4 wide blocks
        // of 8 bytes is 3 blocks, or 24 bytes a row.
        const std::uint32_t blockRows = (height + info->blockHeight - 1) / info->blockHeight;
        const std::uint32_t rowBytes = (width + info->blockWidth - 1) / info->blockWidth * info->blockBytes;
        scratch_.resize(std::size_t{blockRows} * rowBytes);
        for (std::uint32_t row = 0; row < blockRows; ++row) {
            // The source rows are pitch bytes apart while the compressed calls get one tight run
            // of blocks, so the gaps are taken out first.
            std::memcpy(scratch_.data() + std::size_t{row} * rowBytes, first + std::size_t{row} * pitch,
                        rowBytes);
        }
        const auto size = static_cast<GLsizei>(scratch_.size());
        if (specify) {
            glCompressedTexImage2D(faceTarget, level32, glFormat_->internalFormat, w, h, 0, size,
                                   scratch_.data());
        } else {
            glCompressedTexSubImage2D(faceTarget, level32, x, y, w, h, glFormat_->internalFormat, size,
                                      scratch_.data());
        }
    } else if (glFormat_->conversion != GlConversion::None) {
        ConvertForUpload(glFormat_->conversion, first, pitch, width, height, scratch_);
        send(scratch_.data());
    } else {
        // GL counts the row length in pixels, so the byte pitch is divided by the pixel size: 1024
        // bytes at 4 bytes a pixel is 256. It is reset afterwards because it would otherwise apply
        // to later uploads, including the tight rows of a conversion.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(pitch / info->blockBytes));
        send(first);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    }
    // After a part upload specify is already false here, since DefineZeros has marked and counted
    // the level; counting it twice would make undefined_ wrong.
    if (specify) {
        defined_[std::size_t{face} * levels_ + level] = true;
        --undefined_;
    }
    // The conversion's scratch is as large as the rectangle: not kept between uploads.
    std::vector<std::uint8_t>().swap(scratch_);
}

// A locked image's bytes are in the caller's hands, and keepCopy marks a level that was read back
// once already, so both keep their memory.
bool GlTextureStorage::Releasable(const GlImage& image) const {
    return !image.locked && !image.keepCopy && !image.released && FreesCopies(image.format);
}

// Swapping with an empty vector gives the memory back, which clear() would not have to do.
void GlTextureStorage::Release(std::uint32_t level, std::uint32_t face, GlImage& image) {
    std::vector<std::uint8_t>().swap(image.bytes);
    image.released = true;
    // Never uploaded: still all zeros, nothing to read back.
    image.zeroed = image.zeroed || !Defined(level, face);
}

// Prepares a released level for a lock; a level that still has its copy needs nothing. A lock of
// the whole level brings the full copy back, a smaller one gets a window of its own.
void GlTextureStorage::PrepareLock(std::uint32_t level, std::uint32_t face, const RECT& rect,
                                   std::uint32_t flags) {
    GlImage* image = Image(level, face);
    if (image == nullptr || !image->released) {
        return;
    }
    const RECT whole = WholeImage(*image);
    if (rect.left == whole.left && rect.top == whole.top && rect.right == whole.right &&
        rect.bottom == whole.bottom) {
        RestoreCopy(level, face);
        return;
    }
    // A part (a glyph of a font page): only its rectangle comes back, and goes
    // again at the unlock, so the level keeps no copy.
    const D3DFormatInfo* info = FindFormatInfo(image->format);
    // These formats are uncompressed, so a block is one pixel. An 8 x 8 part at 4 bytes a pixel
    // has a pitch of 32 and a window of 256 bytes.
    image->windowPitch = static_cast<std::uint32_t>(rect.right - rect.left) * info->blockBytes;
    image->window.assign(std::size_t{image->windowPitch} * static_cast<std::uint32_t>(rect.bottom - rect.top),
                         0);
    // The read-back is skipped when the level is known to be zeros, which the window already
    // holds, and on a discard, where the old pixels are not wanted.
    if (!image->zeroed && !(flags & D3DLOCK_DISCARD)) {
        ReadPart(level, face, rect, *image);
    }
}

// Fills the window with the rectangle's current pixels from GL. The window and its pitch must be
// set up first, since the size of the read comes from them.
void GlTextureStorage::ReadPart(std::uint32_t level, std::uint32_t face, const RECT& rect, GlImage& image) {
    ++partReadBacks_;
    device_.context().MakeCurrent();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    const auto width = static_cast<std::uint32_t>(rect.right - rect.left);
    const auto height = static_cast<std::uint32_t>(rect.bottom - rect.top);
    // A cube map is addressed here like a stack of six layers, so the face goes in as the z offset
    // with a depth of 1.
    if (device_.features().subImageRead) {
        glGetTextureSubImage(name_, static_cast<GLint>(level), rect.left, rect.top,
                             faces_ == 6 ? static_cast<GLint>(face) : 0, static_cast<GLsizei>(width),
                             static_cast<GLsizei>(height), 1, glFormat_->uploadFormat, glFormat_->uploadType,
                             static_cast<GLsizei>(image.window.size()), image.window.data());
        // Pack state is shared by later reads in this context, so it goes back to GL's default of
        // 4.
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        return;
    }
    // Without it the whole level comes back for a moment.
    std::vector<std::uint8_t> whole(image.layout.bytes);
    const GLenum faceTarget = faces_ == 6 ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : GL_TEXTURE_2D;
    glActiveTexture(GL_TEXTURE0 + kUploadUnit);
    glBindTexture(target_, name_);
    glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(image.width));
    glGetTexImage(faceTarget, static_cast<GLint>(level), glFormat_->uploadFormat, glFormat_->uploadType,
                  whole.data());
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // The window pitch was made as width times pixel size, so dividing gives the size back. The
    // width is not 0, as empty rectangles are refused before the hook runs.
    const std::size_t pixelBytes = image.windowPitch / width;
    for (std::uint32_t row = 0; row < height; ++row) {
        std::memcpy(image.window.data() + std::size_t{row} * image.windowPitch,
                    whole.data() + (static_cast<std::size_t>(rect.top) + row) * image.layout.pitch +
                        static_cast<std::size_t>(rect.left) * pixelBytes,
                    image.windowPitch);
    }
}

// Finishes a lock: written pixels go to GL, then the memory is dropped where that is allowed. A
// read-only lock sends nothing.
void GlTextureStorage::Unlocked(std::uint32_t level, std::uint32_t face, bool written, const RECT& rect) {
    GlImage* image = Image(level, face);
    if (image == nullptr) {
        return;
    }
    if (!image->window.empty()) {
        if (written) {
            UploadFrom(level, face, rect, image->window.data(), image->windowPitch);
            // GL now holds real pixels for this level, so the next lock has to read them instead
            // of assuming zeros.
            image->zeroed = false;
        }
        // The window has to go at each unlock, because LockGlImage prefers a window over the bytes
        // and would hand out the old rectangle. The level stays released.
        std::vector<std::uint8_t>().swap(image->window);
        return;
    }
    if (written) {
        Upload(level, face, rect);
    }
    // Comes after the upload, which reads the bytes that Release frees.
    if (Releasable(*image)) {
        Release(level, face, *image);
    }
}

// Makes the full processor copy exist again, from zeros if the level was not written yet,
// otherwise from GL.
void GlTextureStorage::RestoreCopy(std::uint32_t level, std::uint32_t face) {
    GlImage* image = Image(level, face);
    if (image == nullptr || !image->released) {
        return;
    }
    image->bytes.assign(image->layout.bytes, 0);
    image->released = false;
    if (image->zeroed) {
        // Never written: the zeros are the copy, and the first write frees it again.
        image->zeroed = false;
        return;
    }
    // A level read back once keeps its copy from now on, so repeated locks do not wait for GL each
    // time.
    image->keepCopy = true;
    ++readBacks_;
    device_.context().MakeCurrent();
    const GLenum faceTarget = faces_ == 6 ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : GL_TEXTURE_2D;
    glActiveTexture(GL_TEXTURE0 + kUploadUnit);
    glBindTexture(target_, name_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(image->width));
    glGetTexImage(faceTarget, static_cast<GLint>(level), glFormat_->uploadFormat, glFormat_->uploadType,
                  image->bytes.data());
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
}

// Repeated requests for a level return the same surface while it lives. The surface holds its
// texture strongly, so the storage keeps a weak reference back; two strong ones would keep both
// alive for good. Level and face are not checked here, so callers look the image up first.
std::shared_ptr<Direct3DSurface9> GlTextureStorage::Surface(
    std::uint32_t level, std::uint32_t face, const std::shared_ptr<Direct3DResource9>& container,
    std::weak_ptr<GlImageHooks> hooks, std::shared_ptr<GlDeviceCore> device, std::uint32_t usage,
    D3DPOOL pool, GlImageLockRules rules) {
    const std::size_t at = std::size_t{face} * levels_ + level;
    if (auto existing = surfaces_[at].lock()) {
        return existing;
    }
    auto surface = std::make_shared<GlSurface>(std::move(device), images_[at], usage, pool, rules, container,
                                               std::move(hooks), level, face);
    surfaces_[at] = surface;
    return surface;
}

// Locks through the texture and through one of its surfaces both arrive here, with level and face
// telling the storage which image is meant.
void GlTextureBase::ImageLocking(GlImage& /*image*/, std::uint32_t level, std::uint32_t face,
                                 const RECT& rect, std::uint32_t flags) {
    storage().PrepareLock(level, face, rect, flags);
}

void GlTextureBase::ImageUnlocked(GlImage& /*image*/, std::uint32_t level, std::uint32_t face, bool written,
                                  const RECT& rect) {
    storage().Unlocked(level, face, written, rect);
}

// ---------------------------------------------------------------------------

namespace {

HRESULT NoLevel(GlDeviceCore& device, std::uint32_t level, const char* operation) {
    return device.Refuse(kGfxInvalidArgument, level, std::string(operation) + ": no such level or face");
}

}  // namespace

// The device pointer is copied to the base class, not moved, because the storage is built from it
// afterwards.
GlTexture::GlTexture(std::shared_ptr<GlDeviceCore> device, const GlTextureFormat* glFormat,
                     std::uint32_t width, std::uint32_t height, std::uint32_t levels, std::uint32_t usage,
                     D3DFORMAT format, D3DPOOL pool)
    : GlObject(device, D3DRTYPE_TEXTURE, pool, usage),
      storage_(*device, glFormat, format, width, height, levels, 1) {}

// Textures can be locked in any pool; discarding locks depend on the dynamic usage flag.
GlImageLockRules GlTexture::Rules() const {
    return GlImageLockRules{true, (usage() & D3DUSAGE_DYNAMIC) != 0};
}

std::uint32_t GlTexture::GetLevelCount() const {
    return storage_.levels();
}

HRESULT GlTexture::GetLevelDesc(std::uint32_t level, D3DSURFACE_DESC& desc) const {
    const GlImage* image = storage_.Image(level, 0);
    if (image == nullptr) {
        return NoLevel(device(), level, "GetLevelDesc");
    }
    desc = D3DSURFACE_DESC{image->format, D3DRTYPE_SURFACE, usage(), pool(), D3DMULTISAMPLE_NONE, 0,
                           image->width,  image->height};
    return D3D_OK;
}

HRESULT GlTexture::GetSurfaceLevel(std::uint32_t level, std::shared_ptr<Direct3DSurface9>& surface) {
    auto entry = device().Enter(CallClass::Any, "GetSurfaceLevel");
    // Reset before the refusal check, so a failed call does not leave an earlier surface in the
    // caller's hands.
    surface.reset();
    if (entry.Refused()) {
        return entry.refusal;
    }
    if (storage_.Image(level, 0) == nullptr) {
        return NoLevel(device(), level, "GetSurfaceLevel");
    }
    // The texture is passed twice: strongly as the container that the surface keeps alive, and
    // weakly as the hooks it calls on locks.
    auto self = shared_from_this();
    surface = storage_.Surface(level, 0, self, std::weak_ptr<GlImageHooks>(self), self->deviceShared(),
                               usage(), pool(), Rules());
    return D3D_OK;
}

HRESULT GlTexture::LockRect(std::uint32_t level, D3DLOCKED_RECT& locked, const RECT* rect,
                            std::uint32_t flags) {
    GlImage* image = storage_.Image(level, 0);
    if (image == nullptr) {
        // LockGlImage is not reached on this path, so the result is cleared here.
        locked = D3DLOCKED_RECT{};
        return NoLevel(device(), level, "LockRect");
    }
    return LockGlImage(*this, *image, Rules(), locked, rect, flags, this, level, 0);
}

HRESULT GlTexture::UnlockRect(std::uint32_t level) {
    GlImage* image = storage_.Image(level, 0);
    if (image == nullptr) {
        return NoLevel(device(), level, "UnlockRect");
    }
    return UnlockGlImage(*this, *image, this, level, 0);
}

// Both sides of each image get the edge length, and the six faces make the storage use a cube map
// target.
GlCubeTexture::GlCubeTexture(std::shared_ptr<GlDeviceCore> device, const GlTextureFormat* glFormat,
                             std::uint32_t edgeLength, std::uint32_t levels, std::uint32_t usage,
                             D3DFORMAT format, D3DPOOL pool)
    : GlObject(device, D3DRTYPE_CUBETEXTURE, pool, usage),
      storage_(*device, glFormat, format, edgeLength, edgeLength, levels, 6) {}

GlImageLockRules GlCubeTexture::Rules() const {
    return GlImageLockRules{true, (usage() & D3DUSAGE_DYNAMIC) != 0};
}

std::uint32_t GlCubeTexture::GetLevelCount() const {
    return storage_.levels();
}

HRESULT GlCubeTexture::GetLevelDesc(std::uint32_t level, D3DSURFACE_DESC& desc) const {
    // Face 0 speaks for the others, since the storage makes all faces of a level with the same
    // size and format.
    const GlImage* image = storage_.Image(level, 0);
    if (image == nullptr) {
        return NoLevel(device(), level, "GetLevelDesc");
    }
    desc = D3DSURFACE_DESC{image->format, D3DRTYPE_SURFACE, usage(), pool(), D3DMULTISAMPLE_NONE, 0,
                           image->width,  image->height};
    return D3D_OK;
}

HRESULT GlCubeTexture::GetCubeMapSurface(D3DCUBEMAP_FACES face, std::uint32_t level,
                                         std::shared_ptr<Direct3DSurface9>& surface) {
    auto entry = device().Enter(CallClass::Any, "GetCubeMapSurface");
    surface.reset();
    if (entry.Refused()) {
        return entry.refusal;
    }
    // A face number past the last one gives a null image here, so it is refused before Surface
    // uses it as an index.
    if (storage_.Image(level, face) == nullptr) {
        return NoLevel(device(), level, "GetCubeMapSurface");
    }
    auto self = shared_from_this();
    surface = storage_.Surface(level, face, self, std::weak_ptr<GlImageHooks>(self), self->deviceShared(),
                               usage(), pool(), Rules());
    return D3D_OK;
}

HRESULT GlCubeTexture::LockRect(D3DCUBEMAP_FACES face, std::uint32_t level, D3DLOCKED_RECT& locked,
                                const RECT* rect, std::uint32_t flags) {
    GlImage* image = storage_.Image(level, face);
    if (image == nullptr) {
        locked = D3DLOCKED_RECT{};
        return NoLevel(device(), level, "LockRect");
    }
    // Passing this as the hooks sends the lock through the same storage path as a lock on the
    // face's surface.
    return LockGlImage(*this, *image, Rules(), locked, rect, flags, this, level, face);
}

HRESULT GlCubeTexture::UnlockRect(D3DCUBEMAP_FACES face, std::uint32_t level) {
    GlImage* image = storage_.Image(level, face);
    if (image == nullptr) {
        return NoLevel(device(), level, "UnlockRect");
    }
    return UnlockGlImage(*this, *image, this, level, face);
}

}  // namespace platform
