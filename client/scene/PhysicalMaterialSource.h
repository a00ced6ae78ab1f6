#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace client {

// One physical material as the material table keeps it (152 bytes on disk).
struct PhysicalMaterialRecord {
    static constexpr std::size_t kTextSize = 64;

    std::int32_t materialId = -1;
    std::array<char, kTextSize> name{};
    std::array<char, kTextSize> tag{};
    float unused = -1.0f;
    std::uint8_t permeable = 0;
    float frictionAlong = 0.8f;
    float frictionAcross = 0.8f;
    float restitution = 0.9f;

    // What a query that hit no known material reports.
    static PhysicalMaterialRecord Miss() {
        PhysicalMaterialRecord record;
        record.frictionAlong = 0.0f;
        record.frictionAcross = 0.0f;
        record.restitution = 0.0f;
        return record;
    }
};

// The landscape's view of the physical-material table: the world's table
// implements it; tests fill a small one.
class PhysicalMaterialSource {
public:
    virtual ~PhysicalMaterialSource() = default;
    // The id of the first material whose tag equals `tag` without regard to case.
    virtual bool FindMaterialByTag(std::string_view tag, std::int32_t& id) const = 0;
    // A copy of the first record with that id; `out` untouched when there is none.
    virtual bool GetMaterial(std::int32_t id, PhysicalMaterialRecord& out) const = 0;
};

}  // namespace client
