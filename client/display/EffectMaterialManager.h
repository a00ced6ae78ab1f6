#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "client/display/EffectMaterial.h"
#include "client/display/ResourceHandle.h"
#include "platform/gfx/Direct3DDevice9.h"

namespace client {

// An environment map: a cube texture loaded by the asset configuration.
class TextureHolder {
public:
    TextureHolder() = default;
    ~TextureHolder() { Release(); }
    TextureHolder(const TextureHolder&) = delete;
    TextureHolder& operator=(const TextureHolder&) = delete;

    bool Load(const char* path);
    void Release();

    std::int32_t state = -1;  // -1 empty, 0 loaded
    ResourceHandle texture;
};

// The process-wide owner of the effect materials: 64 shared slots addressed
// by handles and 11 numbered built-ins.
class EffectMaterialManager {
public:
    static constexpr std::int32_t kSlotCount = 64;
    static constexpr std::int32_t kBuiltInCount = 11;

    // `baseFolder` holds Assets\Effects. False (logged) when a manager exists.
    [[nodiscard]] static bool Create(platform::Direct3DDevice9& device, const std::string& baseFolder = {});
    static void Destroy();
    ~EffectMaterialManager();
    EffectMaterialManager(const EffectMaterialManager&) = delete;
    EffectMaterialManager& operator=(const EffectMaterialManager&) = delete;

    void SetTechniqueOverride(std::int32_t tier);
    // Takes over the record's texture uses whatever the outcome: a shared
    // material gives them back, a failed one releases them; the caller never
    // releases them afterwards.
    bool LoadMaterial(ResourceHandle& out, NamedFileRecord& record);
    bool AddRef(ResourceHandle handle);
    bool Release(ResourceHandle handle);
    // The material of a valid handle; otherwise built-in 0 with `fallback`, else null.
    EffectMaterial* GetMaterial(ResourceHandle handle, bool fallback = false);
    bool LoadBuiltIn(std::int32_t number, const char* path);
    EffectMaterial* GetBuiltIn(std::int32_t number, bool fallback = false);
    bool RenderBuiltIn(std::int32_t number, const platform::D3DXMATRIX& world, float distance,
                       ResourceHandle texture, ResourceHandle bumpMap, const platform::D3DMATERIAL9& colours,
                       std::int32_t lightMode, const std::uint32_t* colour, EffectDrawCallback callback,
                       void* data);
    // RenderBuiltIn for items that share all but their world matrix.
    bool RenderBuiltInSeries(std::int32_t number, std::span<const EffectSeriesItem> items,
                             ResourceHandle texture, ResourceHandle bumpMap,
                             const platform::D3DMATERIAL9& colours, std::int32_t lightMode,
                             const std::uint32_t* colour, EffectDrawCallback callback);
    void OnLostDevice();
    void OnResetDevice();
    void LogContents() {}

    std::int32_t TechniqueTier() const { return techniqueTier_; }
    const std::string& TechniqueName() const { return techniqueName_; }
    std::int32_t UseCount(ResourceHandle handle) const;
    std::int32_t FreeSlots() const { return freeCount_; }
    std::int32_t Lookups() const { return lookups_; }

private:
    explicit EffectMaterialManager(platform::Direct3DDevice9& device);
    struct Slot {
        std::int32_t serial = 0;
        std::int32_t useCount = 0;
        std::unique_ptr<EffectMaterial> material;
    };
    Slot* SlotOf(ResourceHandle handle);
    void ForEachEffect(void (*call)(platform::D3DXEffect&));
    const Slot* SlotOf(ResourceHandle handle) const;

    platform::Direct3DDevice9* device_;
    std::int32_t techniqueTier_ = 0;
    std::string techniqueName_;
    std::array<Slot, kSlotCount> slots_;
    std::int32_t freeCount_ = 0;
    std::array<std::int32_t, kSlotCount> freeSlots_{};
    std::array<std::unique_ptr<EffectMaterial>, kBuiltInCount> builtIns_;
    std::int32_t lookups_ = 0;
};

EffectMaterialManager* TheEffectMaterialManager();

}  // namespace client
