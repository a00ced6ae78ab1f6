/*
 * Keeps the effect materials that drawing code shares, in one process-wide manager, together with
 * a holder for a single cube texture. LoadMaterial turns a record into a handle made of a slot
 * index and a serial, reusing a slot whose material already matches; AddRef and Release then move
 * its use count, and the last Release frees the slot. Built-ins sit apart, addressed by number and
 * uncounted. Create must run before TheEffectMaterialManager returns anything but null. Around a
 * device reset, OnLostDevice and OnResetDevice reach the effects of both groups.
 */
#include "client/display/EffectMaterialManager.h"

#include <cstdio>

#include "client/display/DisplaySystem.h"
#include "client/display/TextureManager.h"
#include "core/ClientMessageLog.h"

namespace client {

using namespace platform;

namespace {

// Null before Create and again from the moment Destroy starts, because reset clears the pointer
// before the manager's destructor runs.
std::unique_ptr<EffectMaterialManager> gManager;

// Drops the texture uses that came with a record when no material is going to hold them. Empty
// handles are skipped, and without a texture manager nothing happens.
void GiveBackTextures(const NamedFileRecord& record) {
    if (TextureManager* textures = TheTextureManager()) {
        for (const ResourceHandle& handle : record.textures) {
            if (!handle.IsNone()) {
                textures->ReleaseIfLoaded(handle);
            }
        }
    }
}

}  // namespace

// Fails when a texture is already held, so Release must come before a second Load. The members
// change only after a successful load, which leaves a failed holder empty and ready for another
// try.
bool TextureHolder::Load(const char* path) {
    if (state == 0) {
        return false;
    }
    TextureManager* textures = TheTextureManager();
    if (textures == nullptr) {
        return false;
    }
    ResourceHandle handle;
    // The second call repeats the request with two flags turned off, so a file refused with the
    // first settings still gets another chance.
    if (!textures->LoadTexture(handle, path, true, true, true, TextureManager::kTypeCubeMap, 0) &&
        !textures->LoadTexture(handle, path, false, false, true, TextureManager::kTypeCubeMap, 0)) {
        return false;
    }
    texture = handle;
    state = 0;
    return true;
}

// Can be called repeatedly: the handle is cleared after the first call, so the texture is given
// back once. The destructor relies on this.
void TextureHolder::Release() {
    if (TextureManager* textures = TheTextureManager(); textures != nullptr && !texture.IsNone()) {
        textures->ReleaseIfLoaded(texture);
    }
    texture = ResourceHandle{};
    state = -1;
}

EffectMaterialManager* TheEffectMaterialManager() {
    return gManager.get();
}

// The folder is set after the check for an existing manager, so a refused second Create leaves the
// running manager's folder alone, and before construction, so it is in place for the first load.
bool EffectMaterialManager::Create(Direct3DDevice9& device, const std::string& baseFolder) {
    if (gManager) {
        return core::ClientMessageLog::Log(core::TheLog(), kLogEffectManagerExists, 0, "%s", "exists");
    }
    EffectFileCache::SetBaseFolder(baseFolder);
    gManager.reset(new EffectMaterialManager(device));
    return true;
}

void EffectMaterialManager::Destroy() {
    gManager.reset();
}

// Fills the free list as a stack with 0 to 63. Slots are taken from its end, so the first material
// goes into slot 63 and a slot just released is the next one used.
EffectMaterialManager::EffectMaterialManager(Direct3DDevice9& device) : device_(&device) {
    for (std::int32_t i = 0; i < kSlotCount; ++i) {
        freeSlots_[static_cast<std::size_t>(freeCount_++)] = i;
    }
}

// Destroys the materials whatever their use counts, so handles and material pointers still held
// elsewhere are dead afterwards.
EffectMaterialManager::~EffectMaterialManager() {
    for (Slot& slot : slots_) {
        slot.material.reset();
    }
    for (auto& builtIn : builtIns_) {
        builtIn.reset();
    }
}

// The name is handed to materials when they are constructed, so the override affects later loads
// and does not alter those already in a slot.
void EffectMaterialManager::SetTechniqueOverride(std::int32_t tier) {
    techniqueTier_ = tier;
    techniqueName_ = TechniqueNameForMode(tier);
}

// Resolves a handle to its occupied slot, or null if it is out of range or stale. Example: after
// the last Release of handle 63:0 the slot's serial is 1, so 63:0 no longer matches even when a
// new material occupies slot 63.
EffectMaterialManager::Slot* EffectMaterialManager::SlotOf(ResourceHandle handle) {
    if (handle.slot < 0 || handle.slot >= kSlotCount) {
        return nullptr;
    }
    Slot& slot = slots_[static_cast<std::size_t>(handle.slot)];
    return slot.material && slot.serial == handle.serial ? &slot : nullptr;
}

const EffectMaterialManager::Slot* EffectMaterialManager::SlotOf(ResourceHandle handle) const {
    return const_cast<EffectMaterialManager*>(this)->SlotOf(handle);
}

// Counts the uses beyond the first: 0 means one holder, and -1 means the handle is not valid.
std::int32_t EffectMaterialManager::UseCount(ResourceHandle handle) const {
    const Slot* slot = SlotOf(handle);
    return slot != nullptr ? slot->useCount : -1;
}

// Searches for a match before looking at the free list, so a shared load still succeeds with the
// slots full. Matches receives the record but not the current technique name. On failure `out`
// keeps its former value.
bool EffectMaterialManager::LoadMaterial(ResourceHandle& out, NamedFileRecord& record) {
    for (std::int32_t i = 0; i < kSlotCount; ++i) {
        Slot& slot = slots_[static_cast<std::size_t>(i)];
        if (slot.material && slot.material->Matches(record)) {
            out = ResourceHandle{i, slot.serial};
            ++slot.useCount;
            // The material holds its own uses of these textures already.
            GiveBackTextures(record);
            return true;
        }
    }
    // No material has been built yet, so the record's textures must be given back here.
    if (freeCount_ == 0) {
        GiveBackTextures(record);
        return core::ClientMessageLog::Log(core::TheLog(), kLogEffectNoFreeSlot, 0, "%-ld exceeded",
                                           static_cast<long>(kSlotCount));
    }
    // From here the material owns the texture uses; destroying it gives them back.
    auto material = std::make_unique<EffectMaterial>(device_, record, techniqueName_);
    // The slot index is taken from the free list after this check, so a failed load costs no slot.
    if (!material->Valid()) {
        material.reset();
        return core::ClientMessageLog::Log(core::TheLog(), kLogEffectMaterialLoad, 0, "[%s] bad load",
                                           record.name.c_str());
    }
    const std::int32_t index = freeSlots_[static_cast<std::size_t>(--freeCount_)];
    Slot& slot = slots_[static_cast<std::size_t>(index)];
    slot.material = std::move(material);
    // The loader itself is the use not counted. Two loads of the same record give a count of 1;
    // the first Release lowers it to 0 and the second destroys the material.
    slot.useCount = 0;
    out = ResourceHandle{index, slot.serial};
    return true;
}

// Adds a use that needs its own Release. A stale handle gives false without a log entry, whereas
// Release logs it.
bool EffectMaterialManager::AddRef(ResourceHandle handle) {
    Slot* slot = SlotOf(handle);
    if (slot == nullptr) {
        return false;
    }
    ++slot->useCount;
    return true;
}

bool EffectMaterialManager::Release(ResourceHandle handle) {
    Slot* slot = SlotOf(handle);
    if (slot == nullptr) {
        return core::ClientMessageLog::Log(core::TheLog(), kLogEffectBadRelease, 0, "%-ld:%-ld bad",
                                           static_cast<long>(handle.slot), static_cast<long>(handle.serial));
    }
    if (slot->useCount > 0) {
        --slot->useCount;
        return true;
    }
    // At count 0 the last holder is leaving. Raising the serial makes the remaining copies of the
    // handle stale before the slot can be filled again. A slot is either occupied or on the free
    // list, so the push cannot exceed the array.
    slot->material.reset();
    ++slot->serial;
    freeSlots_[static_cast<std::size_t>(freeCount_++)] = handle.slot;
    return true;
}

// The returned pointer is borrowed and lasts until the material's final Release. Lookups count
// valid handles, not fallbacks, and the fallback itself is null while built-in 0 is not loaded.
EffectMaterial* EffectMaterialManager::GetMaterial(ResourceHandle handle, bool fallback) {
    if (Slot* slot = SlotOf(handle)) {
        ++lookups_;
        return slot->material.get();
    }
    return fallback ? builtIns_[0].get() : nullptr;
}

// Loads or reloads a numbered built-in. The new material is built beside the old one and replaces
// it only if valid, so a failed reload leaves the old one in use.
bool EffectMaterialManager::LoadBuiltIn(std::int32_t number, const char* path) {
    if (number < 0 || number >= kBuiltInCount || path == nullptr) {
        return core::ClientMessageLog::Log(core::TheLog(), kLogEffectBuiltInRange, 0, "%-ld out of range",
                                           static_cast<long>(number));
    }
    NamedFileRecord record;
    char name[32];
    // Number 3 becomes "_BUILT_IN__003". The range check above keeps the name at 14 characters,
    // well within the buffer.
    std::snprintf(name, sizeof name, "_BUILT_IN__%03ld", static_cast<long>(number));
    record.name = name;
    record.fileName = path;
    auto material = std::make_unique<EffectMaterial>(device_, record, techniqueName_);
    auto& slot = builtIns_[static_cast<std::size_t>(number)];
    if (material->Valid()) {
        slot = std::move(material);
        return true;
    }
    material.reset();
    return core::ClientMessageLog::Log(core::TheLog(), kLogEffectBuiltInReload, 0, "%-ld failed; %s",
                                       static_cast<long>(number), slot ? "old restored" : "- now empty -");
}

// A number out of range is treated like an empty built-in: null, or built-in 0 with `fallback`.
EffectMaterial* EffectMaterialManager::GetBuiltIn(std::int32_t number, bool fallback) {
    EffectMaterial* material =
        number >= 0 && number < kBuiltInCount ? builtIns_[static_cast<std::size_t>(number)].get() : nullptr;
    if (material == nullptr && fallback) {
        return builtIns_[0].get();
    }
    return material;
}

bool EffectMaterialManager::RenderBuiltIn(std::int32_t number, const D3DXMATRIX& world, float /*distance*/,
                                          ResourceHandle texture, ResourceHandle bumpMap,
                                          const D3DMATERIAL9& colours, std::int32_t lightMode,
                                          const std::uint32_t* colour, EffectDrawCallback callback,
                                          void* data) {
    // Asks without fallback, so a missing built-in is logged and not drawn with number 0 in its
    // place.
    EffectMaterial* material = GetBuiltIn(number, false);
    if (material == nullptr) {
        return core::ClientMessageLog::Log(core::TheLog(), kLogEffectBuiltInRange, 0,
                                           "(Render) %-ld not loaded", static_cast<long>(number));
    }
    return material->Render(world, texture, bumpMap, colours, lightMode, colour, callback, data);
}

// Looks the material up once for the whole series, again without fallback.
bool EffectMaterialManager::RenderBuiltInSeries(std::int32_t number, std::span<const EffectSeriesItem> items,
                                                ResourceHandle texture, ResourceHandle bumpMap,
                                                const D3DMATERIAL9& colours, std::int32_t lightMode,
                                                const std::uint32_t* colour, EffectDrawCallback callback) {
    EffectMaterial* material = GetBuiltIn(number, false);
    if (material == nullptr) {
        return core::ClientMessageLog::Log(core::TheLog(), kLogEffectBuiltInRange, 0,
                                           "(Render) %-ld not loaded", static_cast<long>(number));
    }
    return material->RenderSeries(items, texture, bumpMap, colours, lightMode, colour, callback);
}

// Visits shared and built-in materials, skipping those without an effect. The parameter is a plain
// function pointer, so a lambda passed here cannot capture anything.
void EffectMaterialManager::ForEachEffect(void (*call)(D3DXEffect&)) {
    for (Slot& slot : slots_) {
        if (slot.material && slot.material->Effect()) {
            call(*slot.material->Effect());
        }
    }
    for (auto& builtIn : builtIns_) {
        if (builtIn && builtIn->Effect()) {
            call(*builtIn->Effect());
        }
    }
}

// Must run before the device is reset: Direct3D 9 refuses a reset while resources in the default
// pool are still held.
void EffectMaterialManager::OnLostDevice() {
    ForEachEffect([](D3DXEffect& effect) { effect.OnLostDevice(); });
}

// Belongs after a successful reset, as the counterpart of OnLostDevice.
void EffectMaterialManager::OnResetDevice() {
    ForEachEffect([](D3DXEffect& effect) { effect.OnResetDevice(); });
}

}  // namespace client
