#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/display/ResourceHandle.h"
#include "platform/gfx/Direct3D9.h"

namespace client {

struct TextureSourceFile;

// What the manager needs to know about the display besides the device.
struct TextureManagerSetup {
    // The adapter object and device type, for the DXT1 check; without one
    // DXT1 counts as unsupported.
    platform::Direct3D9* direct3D = nullptr;
    platform::D3DDEVTYPE deviceType = platform::D3DDEVTYPE_HAL;
    // Back-buffer formats of the windowed and the full-screen presentation.
    platform::D3DFORMAT windowedFormat = platform::D3DFMT_UNKNOWN;
    platform::D3DFORMAT fullScreenFormat = platform::D3DFMT_UNKNOWN;
    // Relative texture paths are found from here (empty: the working folder).
    std::string baseFolder;
};

// Every texture of the client, in 256 shared slots handed out as
// ResourceHandles. Users asking for the same file with the same options
// share a slot and count as users; a `.dds` copy of each decoded texture
// is kept beside its source and preferred on later runs.
class TextureManager {
public:
    static constexpr std::int32_t kSlotCount = 256;
    static constexpr std::int32_t kTypeTexture = 0;
    static constexpr std::int32_t kTypeBumpMap = 1;
    static constexpr std::int32_t kTypeCubeMap = 2;
    // Paths are kept this long (with the terminator) as the slot's name.
    static constexpr std::size_t kPathSize = 260;

    // Makes the process-wide manager; false (logged) when one exists.
    [[nodiscard]] static bool Create(platform::Direct3DDevice9& device, const TextureManagerSetup& setup);
    // Releases every texture and the manager.
    static void Destroy();

    ~TextureManager();
    TextureManager(const TextureManager&) = delete;
    TextureManager& operator=(const TextureManager&) = delete;

    // Finds or loads the texture; `handle` is filled only on success.
    [[nodiscard]] bool LoadTexture(ResourceHandle& handle, const char* path, bool mipmaps, bool compress,
                                   bool allowResize, std::int32_t type, std::uint32_t priority);
    // One more user of a valid handle; false (silently) for an invalid one.
    bool AddRef(ResourceHandle handle);
    // One user less; the last one destroys the texture. An invalid handle is logged.
    bool Release(ResourceHandle handle);
    // Release for a valid handle; false, silently, for any other.
    bool ReleaseIfLoaded(ResourceHandle handle);

    // Null for an invalid handle.
    const std::shared_ptr<platform::Direct3DBaseTexture9>& GetTexture(ResourceHandle handle) const;
    // The size the texture was created with; 0 for an invalid handle.
    std::uint32_t GetWidth(ResourceHandle handle) const;
    std::uint32_t GetHeight(ResourceHandle handle) const;

    // 0 quarter size, 1 half size, anything else full size; for later loads.
    void SetQuality(std::int32_t level);
    std::int32_t Quality() const { return quality_; }
    // Every copy is rebuilt from its source (first run after a version change).
    void SetIgnoreDdsCopies() { ignoreDdsCopies_ = true; }
    // A hook of the console and the teardown; writes nothing.
    void LogContents() const {}

    bool IsValid(ResourceHandle handle) const;
    // Users beyond the first; -1 for an invalid handle.
    std::int32_t UseCount(ResourceHandle handle) const;
    std::int32_t FreeSlotCount() const { return freeCount_; }
    bool Dxt1Supported() const { return dxt1Supported_; }
    // The always-empty handle for widgets that draw without a texture.
    const ResourceHandle& NoTexture() const { return noTexture_; }

    // "x.png" → "x.dds"; a path without an extension gets ".dds" appended.
    static std::string DdsCopyPath(const std::string& path);

private:
    struct TextureSlot {
        std::string path;
        bool mipmaps = false;
        bool compress = false;
        bool allowResize = false;
        std::int32_t type = 0;
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        std::int32_t serial = 0;
        std::int32_t useCount = 0;
        std::shared_ptr<platform::Direct3DBaseTexture9> texture;
    };

    TextureManager(platform::Direct3DDevice9& device, const TextureManagerSetup& setup);

    const TextureSlot* SlotOf(ResourceHandle handle) const;
    std::int32_t FindShared(const char* path, bool mipmaps, bool compress, bool allowResize,
                            std::int32_t type) const;
    std::string Resolve(const std::string& path) const;
    void TargetSize(std::uint32_t& width, std::uint32_t& height, bool allowResize) const;
    // The texture from the up-to-date `.dds` copy of the source, when there is one of the target size.
    bool LoadDdsCopy(const std::string& sourcePath, const TextureSourceFile& source, std::uint32_t width,
                     std::uint32_t height, std::shared_ptr<platform::Direct3DTexture9>& texture);
    void WriteDdsCopy(const std::string& sourcePath, platform::Direct3DTexture9& texture);

    platform::Direct3DDevice9& device_;
    std::string baseFolder_;
    std::int32_t quality_ = 2;
    bool dxt1Supported_ = false;
    bool ignoreDdsCopies_ = false;
    ResourceHandle noTexture_;
    std::array<TextureSlot, kSlotCount> slots_;
    std::array<std::int32_t, kSlotCount> freeSlots_{};
    std::int32_t freeCount_ = 0;
};

// The process-wide manager; null outside the display's life.
TextureManager* TheTextureManager();

}  // namespace client
