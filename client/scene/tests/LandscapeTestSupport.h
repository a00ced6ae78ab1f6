/*
 * Supplies the landscape tests with a stand-alone material table, a recorder for draw batches and
 * helpers that turn a LandscapeWriter into a loaded mesh. MaterialTable answers lookups by tag and
 * by id from records added by the test, and can be made to give contradictory answers. BatchLog is
 * passed as the user pointer of a draw callback and keeps copies of what it receives.
 * AddFlatSquare adds geometry to a writer, and LoadInto serialises that writer, so geometry and
 * leaves come first.
 */
#pragma once

#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "client/scene/LandscapeMesh.h"
#include "client/scene/PhysicalMaterialSource.h"
#include "tests/support/LandscapeWriter.h"

namespace landscapetest {

using testsupport::LandscapeWriter;

// A small physical-material table; the first record with a tag or id answers.
class MaterialTable : public client::PhysicalMaterialSource {
public:
    // With listed false the record is found by its tag, but GetMaterial does not know its id.
    void Add(std::int32_t id, std::string_view tag, bool permeable = false, bool listed = true) {
        client::PhysicalMaterialRecord record;
        record.materialId = id;
        // Copies at most one byte less than the array holds, leaving room for the terminator that
        // FindMaterialByTag reads up to. A longer tag is cut, so searching for its full text then
        // fails.
        tag.copy(record.tag.data(), std::min(tag.size(), record.tag.size() - 1));
        tag.copy(record.name.data(), std::min(tag.size(), record.name.size() - 1));
        record.permeable = permeable ? 1 : 0;
        record.frictionAlong = 0.5f;
        (listed ? records_ : tagOnly_).push_back(record);
    }
    // Ignores case and searches the listed records before the tag-only ones. On failure id becomes
    // -1.
    bool FindMaterialByTag(std::string_view tag, std::int32_t& id) const override {
        for (const auto* list : {&records_, &tagOnly_}) {
            for (const client::PhysicalMaterialRecord& record : *list) {
                const std::string_view own(record.tag.data());
                if (own.size() == tag.size() &&
                    std::equal(own.begin(), own.end(), tag.begin(), [](char a, char b) {
                        // The cast matters because std::tolower is undefined for negative values
                        // other than EOF, which a plain char can hold.
                        return std::tolower(static_cast<unsigned char>(a)) ==
                               std::tolower(static_cast<unsigned char>(b));
                    })) {
                    id = record.materialId;
                    return true;
                }
            }
        }
        id = -1;
        return false;
    }
    // Leaves out untouched when the id is not found.
    bool GetMaterial(std::int32_t id, client::PhysicalMaterialRecord& out) const override {
        for (const client::PhysicalMaterialRecord& record : records_) {
            if (record.materialId == id) {
                out = record;
                return true;
            }
        }
        return false;
    }

private:
    std::vector<client::PhysicalMaterialRecord> records_;
    // Found by tag but without a record of their id (a table that disagrees with itself).
    std::vector<client::PhysicalMaterialRecord> tagOnly_;
};

// Every batch the draw callback was handed.
struct BatchLog {
    struct Batch {
        std::uint32_t materialId = 0;
        std::uint32_t triangles = 0;
        std::vector<client::LandscapeVertex> vertices;
    };
    std::vector<Batch> batches;

    // Static so that it fits a plain function pointer; user must point to a BatchLog. The vertices
    // are copied, so the log does not depend on the caller's buffer afterwards. Two triangles copy
    // six vertices, and the count is widened before multiplying so it cannot overflow 32 bits.
    static void Callback(std::uint32_t materialId, const client::LandscapeVertex* vertices,
                         std::uint32_t triangleCount, void* user) {
        auto* log = static_cast<BatchLog*>(user);
        log->batches.push_back({materialId, triangleCount,
                                std::vector<client::LandscapeVertex>(
                                    vertices, vertices + static_cast<std::size_t>(triangleCount) * 3)});
    }
    std::uint32_t Triangles() const {
        std::uint32_t total = 0;
        for (const Batch& batch : batches) {
            total += batch.triangles;
        }
        return total;
    }
};

// A square [x0, x0 + size] x [y0, y0 + size] at height z facing up (-z), as two triangles.
inline void AddFlatSquare(LandscapeWriter& writer, float x0, float y0, float size, float z,
                          std::uint16_t surface) {
    // The corner order (x0,y0), (x0,y1), (x1,y1), (x1,y0) decides the facing; reversing it would
    // turn the square away from -z. Neighbouring squares get vertices of their own.
    const std::uint32_t a = writer.AddVertex(x0, y0, z);
    const std::uint32_t b = writer.AddVertex(x0, y0 + size, z);
    const std::uint32_t c = writer.AddVertex(x0 + size, y0 + size, z);
    const std::uint32_t d = writer.AddVertex(x0 + size, y0, z);
    writer.AddQuad(a, b, c, d, surface);
}

// Takes the writer's present state, so one writer can be changed and loaded into another mesh. The
// result is false when the mesh rejects the bytes.
inline bool LoadInto(client::LandscapeMesh& mesh, const LandscapeWriter& writer) {
    const std::vector<std::uint8_t> bytes = writer.Bytes();
    return mesh.LoadBytes(bytes);
}

}  // namespace landscapetest
