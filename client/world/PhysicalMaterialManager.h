#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/world/PhysicalMaterial.h"

namespace client {

// The table of physical materials, loaded once per world from
// "Assets\Binaries\mattrans.m4bin". A later record with the same id or tag
// wins over an earlier one.
class PhysicalMaterialManager final : public PhysicalMaterialSource {
public:
    static constexpr const char* kFileName = "Assets\\Binaries\\mattrans.m4bin";
    static constexpr std::size_t kHeaderSize = 84;
    static constexpr std::size_t kCountOffset = 16;
    static constexpr std::int32_t kVersion = 1;
    static constexpr std::int32_t kMaxCount = 1000;

    // Loads the file at once; `base` is the folder the asset path is taken against.
    explicit PhysicalMaterialManager(const std::string& base = {});
    ~PhysicalMaterialManager() override;
    PhysicalMaterialManager(const PhysicalMaterialManager&) = delete;
    PhysicalMaterialManager& operator=(const PhysicalMaterialManager&) = delete;

    // True when the whole table was read.
    bool Load(const std::string& base = {});
    // The same over the bytes of a file (records read so far stay on failure).
    bool LoadBytes(std::span<const std::uint8_t> file);

    [[nodiscard]] bool GetMaterial(std::int32_t id, PhysicalMaterial& out) const;
    // The landscape's look-ups.
    bool GetMaterial(std::int32_t id, PhysicalMaterialRecord& out) const override;
    // Case-blind; -1 and false when no record has the tag.
    bool FindMaterialByTag(std::string_view tag, std::int32_t& id) const override;
    // Newest first; false when the callback stopped the walk.
    bool ForEach(const std::function<bool(const PhysicalMaterial&)>& callback) const;
    void Clear();

    bool NotLoaded() const { return notLoaded_; }
    std::int32_t Count() const { return static_cast<std::int32_t>(records_.size()); }
    std::int32_t Errors() const { return errors_; }
    void AddReference() { ++references_; }
    void RemoveReference() { --references_; }

private:
    std::int32_t references_ = 0;
    bool notLoaded_ = true;
    std::int32_t errors_ = 0;
    std::vector<PhysicalMaterial> records_;  // file order; look-ups search from the end
};

// The table the landscape collision reads while a world exists; null otherwise.
PhysicalMaterialManager* ThePhysicalMaterials();
void SetThePhysicalMaterials(PhysicalMaterialManager* table);

}  // namespace client
