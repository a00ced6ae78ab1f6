#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "client/scene/PhysicalMaterialSource.h"

namespace client {

// One physical material: how a surface or an object rubs and bounces. 152
// bytes on file; the texts are kept terminated inside their 64-byte fields.
struct PhysicalMaterial {
    static constexpr std::size_t kSize = 152;
    static constexpr std::size_t kTextSize = 64;
    static constexpr std::size_t kNameOffset = 4;
    static constexpr std::size_t kTagOffset = 68;
    static constexpr std::size_t kValueOffset = 132;
    static constexpr std::size_t kPermeableOffset = 136;
    static constexpr std::size_t kFrictionAlongOffset = 140;
    static_assert(kTagOffset == kNameOffset + kTextSize && kValueOffset == kTagOffset + kTextSize);
    static_assert(kFrictionAlongOffset + 3 * 4 == kSize,
                  "two frictions and the restitution close the record");

    std::int32_t id = -1;
    std::string name;
    std::string tag;
    float value = -1.0f;
    std::uint8_t permeable = 0;
    float frictionAlong = 0.8f;
    float frictionAcross = 0.8f;
    float restitution = 0.9f;

    // The record a missed landscape query reports: id -1, no friction, no bounce.
    static PhysicalMaterial Missing() {
        PhysicalMaterial m;
        m.frictionAlong = m.frictionAcross = m.restitution = 0.0f;
        return m;
    }

    // Nothing when the bytes are short or a number is not finite.
    static std::optional<PhysicalMaterial> Read(std::span<const std::uint8_t> bytes);
    std::array<std::uint8_t, kSize> Write() const;

    // The same material in the landscape's record form, and back.
    PhysicalMaterialRecord ToRecord() const;
    static PhysicalMaterial FromRecord(const PhysicalMaterialRecord& record);
};

}  // namespace client
