/*
 * Converts a material between its 152-byte file layout, the struct and the landscape's record.
 * Read and Write have to keep the same field order, and ToRecord and FromRecord mirror each other.
 */
#include "client/world/PhysicalMaterial.h"

#include <cmath>
#include <cstring>

#include "platform/base/ByteReader.h"
#include "platform/base/ByteWriter.h"

namespace client {

std::optional<PhysicalMaterial> PhysicalMaterial::Read(std::span<const std::uint8_t> bytes) {
    platform::ByteReader in(bytes);
    PhysicalMaterial m;
    m.id = in.i32();
    m.name = in.fixedText(kTextSize);
    m.tag = in.fixedText(kTextSize);
    m.value = in.f32();
    m.permeable = in.u8();
    // Three bytes pad the flag so the frictions start at 140.
    in.skip(3);
    m.frictionAlong = in.f32();
    m.frictionAcross = in.f32();
    m.restitution = in.f32();
    // The reader is checked once after all fields; a NaN or infinity rejects the whole record
    // before it can spread into calculations.
    if (!in.ok() || !std::isfinite(m.value) || !std::isfinite(m.frictionAlong) ||
        !std::isfinite(m.frictionAcross) || !std::isfinite(m.restitution)) {
        return std::nullopt;
    }
    // A field without a terminator keeps its first 63 characters.
    if (m.name.size() >= kTextSize) {
        m.name.resize(kTextSize - 1);
    }
    if (m.tag.size() >= kTextSize) {
        m.tag.resize(kTextSize - 1);
    }
    return m;
}

std::array<std::uint8_t, PhysicalMaterial::kSize> PhysicalMaterial::Write() const {
    std::array<std::uint8_t, kSize> bytes{};
    platform::ByteWriter out(bytes);
    out.i32(id);
    out.fixedText(name, kTextSize);
    out.fixedText(tag, kTextSize);
    out.f32(value);
    out.u8(permeable);
    out.zeros(3);
    out.f32(frictionAlong);
    out.f32(frictionAcross);
    out.f32(restitution);
    return bytes;
}

PhysicalMaterialRecord PhysicalMaterial::ToRecord() const {
    PhysicalMaterialRecord record;
    record.materialId = id;
    // string::copy writes no terminator, so at most one byte less than the array is copied and its
    // last byte keeps its initial value.
    name.copy(record.name.data(), record.name.size() - 1);
    tag.copy(record.tag.data(), record.tag.size() - 1);
    // The record carries this number in its field unused, and FromRecord takes it back from there.
    record.unused = value;
    record.permeable = permeable;
    record.frictionAlong = frictionAlong;
    record.frictionAcross = frictionAcross;
    record.restitution = restitution;
    return record;
}

PhysicalMaterial PhysicalMaterial::FromRecord(const PhysicalMaterialRecord& record) {
    PhysicalMaterial m;
    m.id = record.materialId;
    // Stops at the terminator, or at the array's end if there is none.
    m.name.assign(record.name.data(), strnlen(record.name.data(), record.name.size()));
    m.tag.assign(record.tag.data(), strnlen(record.tag.data(), record.tag.size()));
    m.value = record.unused;
    m.permeable = record.permeable;
    m.frictionAlong = record.frictionAlong;
    m.frictionAcross = record.frictionAcross;
    m.restitution = record.restitution;
    return m;
}

}  // namespace client
