/*
 * Converts one island between its in-memory form and the fixed 400-byte layout of the database
 * file. Read and Write go through the fields one after another in the same order, so a change to
 * one needs the same change in the other and in the offsets the header asserts. Both cut the texts
 * with Bounded, so they agree on how much of a long text survives.
 */
#include "client/world/IslandDatabaseRecord.h"

#include <cmath>

#include "core/BoundedString.h"
#include "platform/base/ByteReader.h"
#include "platform/base/ByteWriter.h"

namespace client {
namespace {

// A text field cut the way the writer cuts it: at most size-2 characters.
std::string Bounded(const std::string& text, std::size_t size) {
    // A 64-byte name keeps 62 characters and 256-byte notes keep 254. `size` must be at least 2,
    // or the unsigned subtraction wraps.
    return text.size() > size - 2 ? text.substr(0, size - 2) : text;
}

}  // namespace

std::optional<IslandDatabaseRecord> IslandDatabaseRecord::Read(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kSize) {
        return std::nullopt;
    }
    platform::ByteReader in(bytes.first(kSize));
    IslandDatabaseRecord r;
    r.island.index = in.i32();
    r.island.islandType = in.i32();
    r.island.reserved = in.i32();
    r.island.sizeValue = in.i32();
    r.island.furniture[0] = in.i32();
    r.island.furniture[1] = in.i32();
    r.island.name = Bounded(in.fixedText(kNameSize), kNameSize);
    r.notes = Bounded(in.fixedText(kNotesSize), kNotesSize);
    r.island.owner = in.i32();
    r.island.x = in.f32();
    r.island.y = in.f32();
    r.island.z = in.f32();
    r.island.squareX = in.i32();
    r.island.squareY = in.i32();
    r.surveyTime = in.i32();
    bool finite = std::isfinite(r.island.x) && std::isfinite(r.island.y) && std::isfinite(r.island.z);
    // Each amount is read even after a bad one, which keeps the flag byte behind them in place.
    for (float& amount : r.amounts) {
        amount = in.f32();
        finite = finite && std::isfinite(amount);
    }
    r.flag = in.u8();
    if (!in.ok() || !finite) {
        return std::nullopt;
    }
    return r;
}

std::array<std::uint8_t, IslandDatabaseRecord::kSize> IslandDatabaseRecord::Write() const {
    std::array<std::uint8_t, kSize> bytes{};
    platform::ByteWriter out(bytes);
    out.i32(island.index);
    out.i32(island.islandType);
    // The reserved number is not carried over: whatever was read, zero is written.
    out.i32(0);
    out.i32(island.sizeValue);
    out.i32(island.furniture[0]);
    out.i32(island.furniture[1]);
    out.fixedText(Bounded(island.name, kNameSize), kNameSize);
    out.fixedText(Bounded(notes, kNotesSize), kNotesSize);
    out.i32(island.owner);
    out.f32(island.x);
    out.f32(island.y);
    out.f32(island.z);
    out.i32(island.squareX);
    out.i32(island.squareY);
    out.i32(surveyTime < 1 ? 0 : surveyTime);
    for (float amount : amounts) {
        out.f32(amount);
    }
    out.u8(flag);
    out.zeros(3);
    return bytes;
}

}  // namespace client
