/*
 * Turns image files into Direct3D textures and shares them among users through counted slots. A
 * load first looks for a filled slot with the same path and options, then reads the source, tries
 * the .dds copy beside it and decodes the source when that copy cannot serve. A texture decoded
 * this way is written back as a new copy. The slot table, the stack of free slots and the per-slot
 * serials are the shared state; serials let handles to a destroyed texture be told from handles to
 * its successor. Create must come before TheTextureManager gives anything but null.
 */
#include "client/display/TextureManager.h"

#include <filesystem>
#include <optional>

#include "client/display/DisplayLogCodes.h"
#include "client/display/TextureFileLoader.h"
#include "core/ClientMessageLog.h"
#include "platform/base/PathResolver.h"
#include "platform/base/WholeFile.h"

namespace client {

using namespace platform;

// Stands outside the unnamed namespace below because the header declares the same type for
// LoadDdsCopy; inside it, this would be a different type.
struct TextureSourceFile {
    std::vector<std::uint8_t> bytes;
    std::filesystem::file_time_type writeTime;
};

namespace {

// Owns the manager. The manager holds the device by reference, so the device has to outlive it.
std::unique_ptr<TextureManager> gTextureManager;

// Texture files are small; anything larger is refused before it is read.
constexpr std::size_t kMaxFileBytes = 64u << 20;

// Passes on the log call's result, which the load path returns as its own answer on failure.
bool Log(std::uint32_t code, std::uint32_t context, const char* format, const char* path) {
    return core::ClientMessageLog::Log(core::TheLog(), code, context, format, path);
}

// The whole file with its last-write time. A path that names no file fails
// without a log line; open, allocation and read failures are logged when `log`.
std::optional<TextureSourceFile> ReadSourceFile(const std::string& realPath, const char* name, bool log) {
    TextureSourceFile data;
    const ReadFileResult read = ReadWholeFile(realPath, kMaxFileBytes, data.bytes);
    // Having no .dds copy yet is normal, so it stays silent here; for a source, LoadTexture writes
    // its own line.
    if (read.status == ReadFileStatus::NotFound || read.status == ReadFileStatus::NotAFile) {
        return std::nullopt;
    }
    if (!read.ok()) {
        if (log) {
            const char* format = read.status == ReadFileStatus::TooLarge     ? "[%s]; @File Alloc"
                                 : read.status == ReadFileStatus::ReadFailed ? "[%s]; @File Read"
                                                                             : "[%s]; @File Open";
            Log(kLogTextureFile, 0, format, name);
        }
        return std::nullopt;
    }
    // With an error code the time query reports failure instead of throwing. A file that vanishes
    // after it was read therefore counts as unreadable, without a log line.
    std::error_code error;
    data.writeTime = std::filesystem::last_write_time(realPath, error);
    if (error) {
        return std::nullopt;
    }
    return data;
}

// Returns the extension with its dot, as a view into the argument. A dot before the last separator
// belongs to a folder: in "ui.v2/icon" the dot is at 2 and the separator at 5, so the result is
// empty.
std::string_view Extension(std::string_view path) {
    const std::size_t separator = path.find_last_of("\\/");
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || (separator != std::string_view::npos && dot < separator)) {
        return {};
    }
    return path.substr(dot);
}

bool HasExtension(std::string_view path, std::string_view extension) {
    return PathResolver::EqualsIgnoreCase(Extension(path), extension);
}

// A power of two shares no bit with the number below it: 64 & 63 is 0, while 96 & 95 is 64. Zero
// would pass that test and is excluded first.
bool IsPowerOfTwo(std::uint32_t value) {
    return value != 0 && (value & (value - 1)) == 0;
}

// Asks whether DXT1 textures work with the given adapter format. The null test comes first, so a
// setup without an adapter object answers false before any call on it.
bool FormatSupported(const TextureManagerSetup& setup, D3DFORMAT adapterFormat) {
    return setup.direct3D != nullptr &&
           SUCCEEDED(setup.direct3D->CheckDeviceFormat(D3DADAPTER_DEFAULT, setup.deviceType, adapterFormat, 0,
                                                       D3DRTYPE_TEXTURE, D3DFMT_DXT1));
}

}  // namespace

TextureManager* TheTextureManager() {
    return gTextureManager.get();
}

// A second call leaves the running manager and its device untouched. The constructor is private,
// so std::make_unique could not reach it; hence the plain new.
bool TextureManager::Create(Direct3DDevice9& device, const TextureManagerSetup& setup) {
    if (gTextureManager) {
        return core::ClientMessageLog::Log(core::TheLog(), kLogTextureManagerExists, 0, "exists");
    }
    gTextureManager.reset(new TextureManager(device, setup));
    return true;
}

void TextureManager::Destroy() {
    gTextureManager.reset();
}

TextureManager::TextureManager(Direct3DDevice9& device, const TextureManagerSetup& setup)
    : device_(device), baseFolder_(setup.baseFolder) {
    // DXT1 has to work with both presentation formats; if either refuses it, JPG files are loaded
    // in their own format.
    dxt1Supported_ =
        FormatSupported(setup, setup.windowedFormat) && FormatSupported(setup, setup.fullScreenFormat);
    // Pushed 0..255, so the first texture lands in slot 255 and a freed slot is reused first.
    for (std::int32_t i = 0; i < kSlotCount; ++i) {
        freeSlots_[freeCount_++] = i;
    }
}

TextureManager::~TextureManager() = default;

// Cuts the extension off by length, so "ui/x.png" loses four characters and becomes "ui/x.dds". A
// path already ending in ".dds" maps to itself.
std::string TextureManager::DdsCopyPath(const std::string& path) {
    const std::string_view extension = Extension(path);
    return path.substr(0, path.size() - extension.size()) + ".dds";
}

std::string TextureManager::Resolve(const std::string& path) const {
    return PathResolver::Resolve(path, baseFolder_);
}

// Negative values also become 2. Loaded textures keep their size, and since FindShared does not
// compare quality, a later request for one of them gets the old size until its last user releases
// it.
void TextureManager::SetQuality(std::int32_t level) {
    quality_ = level == 0 ? 0 : (level == 1 ? 1 : 2);
}

// Reduces the sides independently, and a side of 64 or less stays as it is. At quality 0, 512 x 64
// becomes 128 x 64, so the proportions can change.
void TextureManager::TargetSize(std::uint32_t& width, std::uint32_t& height, bool allowResize) const {
    if (!allowResize || quality_ >= 2) {
        return;
    }
    const std::uint32_t shift = quality_ == 0 ? 2 : 1;
    if (width > 64) {
        width >>= shift;
    }
    if (height > 64) {
        height >>= shift;
    }
}

// The check behind the handle methods. The range test must precede the indexing. The serial
// rejects handles from before the slot was last emptied, and the texture test rejects a slot that
// was never filled, whose serial is still 0.
const TextureManager::TextureSlot* TextureManager::SlotOf(ResourceHandle handle) const {
    if (handle.slot < 0 || handle.slot >= kSlotCount) {
        return nullptr;
    }
    const TextureSlot& slot = slots_[static_cast<std::size_t>(handle.slot)];
    if (slot.serial != handle.serial || !slot.texture) {
        return nullptr;
    }
    return &slot;
}

bool TextureManager::IsValid(ResourceHandle handle) const {
    return SlotOf(handle) != nullptr;
}

std::int32_t TextureManager::UseCount(ResourceHandle handle) const {
    const TextureSlot* slot = SlotOf(handle);
    return slot != nullptr ? slot->useCount : -1;
}

// The reference is to the slot's own pointer, so it turns null when the last user releases the
// texture and may later show another one. A caller that needs the texture longer should copy the
// pointer.
const std::shared_ptr<Direct3DBaseTexture9>& TextureManager::GetTexture(ResourceHandle handle) const {
    static const std::shared_ptr<Direct3DBaseTexture9> none;
    const TextureSlot* slot = SlotOf(handle);
    return slot != nullptr ? slot->texture : none;
}

std::uint32_t TextureManager::GetWidth(ResourceHandle handle) const {
    const TextureSlot* slot = SlotOf(handle);
    return slot != nullptr ? slot->width : 0;
}

std::uint32_t TextureManager::GetHeight(ResourceHandle handle) const {
    const TextureSlot* slot = SlotOf(handle);
    return slot != nullptr ? slot->height : 0;
}

bool TextureManager::AddRef(ResourceHandle handle) {
    if (SlotOf(handle) == nullptr) {
        return false;
    }
    ++slots_[static_cast<std::size_t>(handle.slot)].useCount;
    return true;
}

// The count holds users beyond the first. After two loads of one texture it is 1: the first
// release lowers it to 0, the second finds 0 and destroys the texture.
bool TextureManager::Release(ResourceHandle handle) {
    if (SlotOf(handle) == nullptr) {
        return core::ClientMessageLog::Log(core::TheLog(), kLogTextureBadRelease, 0, "%d:%d bad", handle.slot,
                                           handle.serial);
    }
    TextureSlot& slot = slots_[static_cast<std::size_t>(handle.slot)];
    if (slot.useCount > 0) {
        --slot.useCount;
        return true;
    }
    slot.texture.reset();
    slot.useCount = 0;
    // Advancing the serial invalidates all handles still naming this texture, even once the slot
    // is filled again.
    ++slot.serial;
    freeSlots_[freeCount_++] = handle.slot;
    return true;
}

// Validity is tested first so that a stale handle never reaches the logging branch of Release.
bool TextureManager::ReleaseIfLoaded(ResourceHandle handle) {
    return IsValid(handle) && Release(handle);
}

// Compares the path as the caller gave it, before Resolve, so a relative and an absolute path to
// one file take separate slots. Returns the slot index, or -1.
std::int32_t TextureManager::FindShared(const char* path, bool mipmaps, bool compress, bool allowResize,
                                        std::int32_t type) const {
    // The whole path takes part, compared without regard to case.
    for (std::int32_t i = 0; i < kSlotCount; ++i) {
        const TextureSlot& slot = slots_[static_cast<std::size_t>(i)];
        if (slot.texture && slot.mipmaps == mipmaps && slot.compress == compress &&
            slot.allowResize == allowResize && slot.type == type &&
            PathResolver::EqualsIgnoreCase(slot.path, path)) {
            return i;
        }
    }
    return -1;
}

// A slot is taken from the free stack after the texture exists, so a failure at any earlier step
// leaves the table and the caller's handle unchanged.
bool TextureManager::LoadTexture(ResourceHandle& handle, const char* path, bool mipmaps, bool compress,
                                 bool allowResize, std::int32_t type, std::uint32_t priority) {
    if (path == nullptr) {
        return core::ClientMessageLog::Log(core::TheLog(), kLogTextureNullPath, 0, "filename==NULL");
    }
    const std::int32_t shared = FindShared(path, mipmaps, compress, allowResize, type);
    // A shared hit does not touch the disk, and the priority given by the first load stays in
    // force.
    if (shared >= 0) {
        TextureSlot& slot = slots_[static_cast<std::size_t>(shared)];
        ++slot.useCount;
        handle = ResourceHandle{shared, slot.serial};
        return true;
    }
    // Tested after the search, so sharing still works with all slots in use, and before the file
    // is read. It also guarantees that the pop further down finds an entry.
    if (freeCount_ == 0) {
        return core::ClientMessageLog::Log(core::TheLog(), kLogTextureSlotsFull, 0, "%d exceeded",
                                           kSlotCount);
    }

    const std::string sourcePath(path);
    const std::optional<TextureSourceFile> source = ReadSourceFile(Resolve(sourcePath), path, true);
    if (!source) {
        return Log(kLogTextureLoad, 0, "[%s]; bin-load: couldn't read original file into mem", path);
    }
    ImageFileInfo info;
    const HRESULT infoResult = TextureFileLoader::GetImageInfo(source->bytes, info);
    if (FAILED(infoResult)) {
        return Log(kLogTextureLoad, static_cast<std::uint32_t>(infoResult), "[%s]; couldn't read image info",
                   path);
    }
    // Such a size is logged but does not stop the load.
    if (!IsPowerOfTwo(info.width) || !IsPowerOfTwo(info.height)) {
        core::ClientMessageLog::Log(core::TheLog(), kLogTextureNotPowerOfTwo, 0, "[%s] - is %u x %u", path,
                                    info.width, info.height);
    }
    std::uint32_t width = info.width;
    std::uint32_t height = info.height;
    TargetSize(width, height, allowResize);
    const std::uint32_t levels = mipmaps ? 0 : 1;

    std::shared_ptr<Direct3DBaseTexture9> texture;
    HRESULT result = D3D_OK;
    switch (type) {
        case kTypeTexture:
        case kTypeBumpMap: {
            std::shared_ptr<Direct3DTexture9> texture2D;
            // The source is already in memory at this point because the copy is judged against its
            // write time and target size.
            if (!LoadDdsCopy(sourcePath, *source, width, height, texture2D)) {
                D3DFORMAT format = D3DFMT_UNKNOWN;
                // The bump map test comes first, so a .jpg bump map gets the bump format and not
                // DXT1.
                if (type == kTypeBumpMap) {
                    format = D3DFMT_L6V5U5;
                } else if (HasExtension(sourcePath, ".jpg") && dxt1Supported_) {
                    format = D3DFMT_DXT1;
                }
                result = TextureFileLoader::CreateTexture(device_, source->bytes, width, height, levels,
                                                          format, D3DPOOL_MANAGED, texture2D);
                if (SUCCEEDED(result) && texture2D) {
                    // The result of writing the copy does not affect this load; the texture is
                    // already usable.
                    WriteDdsCopy(sourcePath, *texture2D);
                }
            }
            texture = texture2D;
            break;
        }
        case kTypeCubeMap: {
            if (!HasExtension(sourcePath, ".dds")) {
                core::ClientMessageLog::Log(core::TheLog(), kLogTextureCubeMap, 0,
                                            "[%s] - cubic texture MUST be a DDS file", path);
                // Leaves the result at D3D_OK with no texture; the null test after the switch
                // turns that into a failed load.
                break;
            }
            if (info.width != info.height) {
                core::ClientMessageLog::Log(core::TheLog(), kLogTextureCubeMap, 0,
                                            "[%s] - cubic texture width and height differ (%u x %u)", path,
                                            info.width, info.height);
                break;
            }
            std::shared_ptr<Direct3DCubeTexture9> cube;
            result = TextureFileLoader::CreateCubeTexture(device_, source->bytes, info.width, levels,
                                                          D3DPOOL_MANAGED, cube);
            texture = cube;
            // Cube maps are created at the file's size whatever the quality, so the reduced size
            // from TargetSize is replaced before it is stored in the slot.
            width = info.width;
            height = info.height;
            break;
        }
        default:
            return core::ClientMessageLog::Log(core::TheLog(), kLogTextureType, 0,
                                               "[%s] type %d not recognised", path, type);
    }
    if (FAILED(result) || !texture) {
        return core::ClientMessageLog::Log(core::TheLog(), kLogTextureLoad,
                                           static_cast<std::uint32_t>(FAILED(result) ? result : 0),
                                           "[%s] bad load; type %d", path, type);
    }

    const std::int32_t index = freeSlots_[--freeCount_];
    TextureSlot& slot = slots_[static_cast<std::size_t>(index)];
    // Must precede the move, which leaves the local pointer empty.
    texture->SetPriority(priority);
    slot.texture = std::move(texture);
    slot.mipmaps = mipmaps;
    slot.compress = compress;
    slot.allowResize = allowResize;
    slot.type = type;
    slot.width = width;
    slot.height = height;
    // Zero stands for one user, the caller of this load.
    slot.useCount = 0;
    slot.path = sourcePath;
    handle = ResourceHandle{index, slot.serial};
    return true;
}

// False means the caller has to decode the source; no failure here ends the load.
bool TextureManager::LoadDdsCopy(const std::string& sourcePath, const TextureSourceFile& source,
                                 std::uint32_t width, std::uint32_t height,
                                 std::shared_ptr<Direct3DTexture9>& texture) {
    if (ignoreDdsCopies_) {
        return false;
    }
    const std::string copyPath = DdsCopyPath(sourcePath);
    const std::optional<TextureSourceFile> copy = ReadSourceFile(Resolve(copyPath), copyPath.c_str(), false);
    // Equal times count as up to date.
    if (!copy || source.writeTime > copy->writeTime) {
        return false;
    }
    ImageFileInfo info;
    // Rejects a copy made at another quality. A 512 x 512 source loaded at half size leaves a 256
    // x 256 copy; back at full size 256 differs from 512, so the source is decoded and the copy
    // replaced.
    if (FAILED(TextureFileLoader::GetImageInfo(copy->bytes, info)) || info.width != width ||
        info.height != height) {
        return false;
    }
    // Uses the copy's own size and format, so the image is neither resized nor converted and keeps
    // the format chosen when the copy was made.
    const HRESULT result = TextureFileLoader::CreateTexture(device_, copy->bytes, info.width, info.height, 0,
                                                            info.format, D3DPOOL_MANAGED, texture);
    if (FAILED(result) || !texture) {
        // Clears whatever the failed call left, so the caller starts the decode with an empty
        // pointer.
        texture.reset();
        Log(kLogTextureCopyNotLoadable, static_cast<std::uint32_t>(result), "[%s]", copyPath.c_str());
        return false;
    }
    return true;
}

void TextureManager::WriteDdsCopy(const std::string& sourcePath, Direct3DTexture9& texture) {
    // A DDS source is its own copy and is never replaced by a reduced version of itself.
    if (HasExtension(sourcePath, ".dds")) {
        return;
    }
    // Copies are read back with the whole chain; storing it spares every later
    // start from rebuilding the lower levels.
    const std::string copyPath = DdsCopyPath(sourcePath);
    const HRESULT result = TextureFileLoader::SaveTextureWithChainToDds(Resolve(copyPath), texture);
    // A failed write is logged and otherwise ignored; a later load without a usable copy decodes
    // the source again.
    if (FAILED(result)) {
        Log(kLogTextureCopyNotWritten, static_cast<std::uint32_t>(result), "[%s] - BADSAVE",
            copyPath.c_str());
    }
}

}  // namespace client
