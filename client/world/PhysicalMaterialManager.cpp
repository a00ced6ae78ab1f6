/*
 * Reads the material table from its binary file into memory and answers look-ups by id or tag.
 * Load fetches the bytes, LoadBytes checks the header and collects the records, and the look-ups
 * walk them from the end so that later ones win. A separate global pointer gives other code access
 * to one table; setting it transfers no ownership.
 */
#include "client/world/PhysicalMaterialManager.h"

#include "client/world/WorldLogCodes.h"
#include "core/ClientMessageLog.h"
#include "platform/base/ByteReader.h"
#include "platform/base/PathResolver.h"
#include "platform/base/WholeFile.h"

namespace client {
namespace {

PhysicalMaterialManager* g_materials = nullptr;

bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
    return platform::PathResolver::EqualsIgnoreCase(a, b);
}

}  // namespace

PhysicalMaterialManager* ThePhysicalMaterials() {
    return g_materials;
}

void SetThePhysicalMaterials(PhysicalMaterialManager* table) {
    g_materials = table;
}

PhysicalMaterialManager::PhysicalMaterialManager(const std::string& base) {
    // The result is not passed on; NotLoaded stays true when this fails.
    Load(base);
}

PhysicalMaterialManager::~PhysicalMaterialManager() {
    if (references_ != 0) {
        // Outstanding references are only reported; the table goes away regardless.
        core::ClientMessageLog::Log(core::TheLog(), kLogMaterialReferences, 0,
                                    "deleted with %ld references outstanding!",
                                    static_cast<long>(references_));
    }
    Clear();
}

bool PhysicalMaterialManager::Load(const std::string& base) {
    std::vector<std::uint8_t> file;
    // 84 + 1000 * 152 = 152084 bytes is the largest table; a longer file is cut there, not
    // refused.
    const std::size_t limit = kHeaderSize + static_cast<std::size_t>(kMaxCount) * PhysicalMaterial::kSize;
    if (!platform::ReadWholeFile(platform::PathResolver::Resolve(kFileName, base), limit, file,
                                 platform::WhenLarger::KeepPrefix)
             .ok()) {
        return false;
    }
    return LoadBytes(file);
}

bool PhysicalMaterialManager::LoadBytes(std::span<const std::uint8_t> file) {
    platform::ByteReader header(file);
    const std::int32_t version = header.i32();
    header.seek(kCountOffset);
    const std::int32_t count = header.i32();
    const bool headerOk =
        file.size() >= kHeaderSize && header.ok() && version == kVersion && count >= 0 && count <= kMaxCount;
    std::int32_t errors = 0;
    bool ok = headerOk;
    if (headerOk) {
        // Only a valid header empties the table, so a file with a bad one leaves the earlier
        // records in place.
        Clear();
        for (std::int32_t i = 0; i < count; ++i) {
            const std::size_t offset = kHeaderSize + static_cast<std::size_t>(i) * PhysicalMaterial::kSize;
            std::optional<PhysicalMaterial> record;
            // Record 2 starts at 84 + 2 * 152 = 388 and needs 540 bytes of file; a cut-off record
            // counts as an error.
            if (offset + PhysicalMaterial::kSize <= file.size()) {
                record = PhysicalMaterial::Read(file.subspan(offset, PhysicalMaterial::kSize));
            }
            if (!record) {
                ++errors;
                ok = false;
                // One bad record fails the load, but the others are still kept.
                continue;
            }
            records_.push_back(std::move(*record));
        }
    }
    errors_ = errors;
    core::ClientMessageLog::Log(
        core::TheLog(), ok ? 0 : kLogMaterialLoad, 0, "BIN: %ld materials, %ld error(s), %ld warning(s) %s",
        static_cast<long>(headerOk ? records_.size() : 0), static_cast<long>(errors), 0L, ok ? "OK" : "FAIL");
    if (ok) {
        // Cleared by a full load; a later failed load does not set it again.
        notLoaded_ = false;
    }
    return ok;
}

bool PhysicalMaterialManager::GetMaterial(std::int32_t id, PhysicalMaterial& out) const {
    for (auto it = records_.rbegin(); it != records_.rend(); ++it) {
        if (it->id == id) {
            out = *it;
            return true;
        }
    }
    return false;
}

bool PhysicalMaterialManager::GetMaterial(std::int32_t id, PhysicalMaterialRecord& out) const {
    PhysicalMaterial material;
    // The overload above does the search; out stays untouched on a miss.
    if (!GetMaterial(id, material)) {
        return false;
    }
    out = material.ToRecord();
    return true;
}

bool PhysicalMaterialManager::FindMaterialByTag(std::string_view tag, std::int32_t& id) const {
    for (auto it = records_.rbegin(); it != records_.rend(); ++it) {
        if (SameTextIgnoringCase(it->tag, tag)) {
            id = it->id;
            return true;
        }
    }
    id = -1;
    return false;
}

bool PhysicalMaterialManager::ForEach(const std::function<bool(const PhysicalMaterial&)>& callback) const {
    for (auto it = records_.rbegin(); it != records_.rend(); ++it) {
        if (!callback(*it)) {
            return false;
        }
    }
    return true;
}

void PhysicalMaterialManager::Clear() {
    records_.clear();
}

}  // namespace client
