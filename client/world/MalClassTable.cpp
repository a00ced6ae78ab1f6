/*
 * Decodes the class file into records that are looked up by class id, the record's position in the
 * file. Load reads the file and passes its bytes to LoadBytes, which checks the header and count
 * before MalClassRecord::Read decodes the records one by one. A failed check goes through Fail,
 * which logs a code and leaves the table empty unless one was already loaded. The lookups share
 * GetClassRecord as their range check, and a loaded table must be released before another load can
 * succeed.
 */
#include "client/world/MalClassTable.h"

#include "core/ClientMessageLog.h"
#include "platform/base/ByteReader.h"
#include "platform/base/PathResolver.h"
#include "platform/base/WholeFile.h"

namespace client {
namespace {

constexpr const char* kUnknownObject = "Unknown object";
// Far above any class file we author; a bigger file is cut here and then
// refused for the records it lacks.
constexpr std::size_t kFileLimit = 64u * 1024u * 1024u;

// Text that fills the whole field loses its last byte, as if a terminator stood there: a 65-byte
// field gives at most 64. The size must be at least 1, or size - 1 would wrap.
std::string FieldText(platform::ByteReader& in, std::size_t size) {
    std::string text = in.fixedText(size);
    if (text.size() >= size) {
        text.resize(size - 1);
    }
    return text;
}

// Walks the key block and the value block in step, so key i belongs to value i, and stops at the
// first zero key or after kMaxKeys. The flag picks which value member is filled; the other stays
// 0.
std::vector<MalClassRecord::Property> ReadKeys(std::span<const std::uint8_t> bytes, std::size_t keysOffset,
                                               std::size_t valuesOffset, bool floats) {
    std::vector<MalClassRecord::Property> list;
    platform::ByteReader keys(bytes.subspan(keysOffset));
    platform::ByteReader values(bytes.subspan(valuesOffset));
    for (std::size_t i = 0; i < MalClassRecord::kMaxKeys; ++i) {
        MalClassRecord::Property property;
        property.key = keys.i32();
        if (property.key == 0) {
            break;
        }
        if (floats) {
            property.floatValue = values.f32();
        } else {
            property.intValue = values.i32();
        }
        list.push_back(property);
    }
    return list;
}

}  // namespace

MalClassRecord MalClassRecord::Read(std::span<const std::uint8_t> bytes) {
    MalClassRecord record;
    if (bytes.size() < kSize) {
        return record;
    }
    platform::ByteReader in(bytes.first(kSize));
    record.inUse = in.u8() != 0;
    // One seek serves four fields, which lie end to end: 12 + 65 = 77, 77 + 65 = 142 and 142 + 130
    // = 272, the category.
    in.seek(kNameOffset);
    record.name = FieldText(in, kNameSize);
    record.description = FieldText(in, kNameSize);
    record.text3 = FieldText(in, kText3Size);
    record.category = in.i32();
    record.floatProperties = ReadKeys(bytes, kFloatKeysOffset, kFloatValuesOffset, true);
    record.intProperties = ReadKeys(bytes, kIntKeysOffset, kIntValuesOffset, false);
    in.seek(kSlotsOffset);
    for (Slot& slot : record.slots) {
        // An entry takes 8 bytes, a presence byte, three skipped and a float, so slot 2 starts at
        // 768 + 16 = 784.
        slot.present = in.u8() != 0;
        in.skip(3);
        slot.value = in.f32();
    }
    return record;
}

bool MalClassTable::Load(const std::string& path, const std::string& base) {
    std::vector<std::uint8_t> file;
    if (!platform::ReadWholeFile(platform::PathResolver::Resolve(path, base), kFileLimit, file,
                                 platform::WhenLarger::KeepPrefix)
             .ok()) {
        // A failed read does not pass through Fail: no error code is logged here and LastError
        // keeps its earlier value.
        return false;
    }
    return LoadBytes(file);
}

bool MalClassTable::Fail(Error error) {
    lastError_ = error;
    core::ClientMessageLog::Log(core::TheLog(), 0, 0, "MAL FAILED. Error code %ld", static_cast<long>(error));
    // A refused second load leaves the loaded records in use; with the other codes nothing is
    // loaded yet.
    if (error != kAlreadyLoaded) {
        records_.clear();
        inUse_ = 0;
    }
    return false;
}

bool MalClassTable::LoadBytes(std::span<const std::uint8_t> file) {
    if (loaded_) {
        return Fail(kAlreadyLoaded);
    }
    if (file.size() < kHeaderSize) {
        return Fail(kShortHeader);
    }
    platform::ByteReader in(file.first(kHeaderSize));
    const std::uint32_t magic = in.u32();
    Header header;
    header.versionMajor = in.i32();
    header.versionMinor = in.i32();
    header.gameId = in.i32();
    in.seek(kCountOffset);
    header.count = in.i32();
    in.seek(kEndOffset);
    const std::uint32_t endMagic = in.u32();
    if (magic != kMagic || endMagic != kEndMagic) {
        return Fail(kBadMagic);
    }
    // Version 3.252 is refused, while 3.253 and 4.0 pass.
    if (header.versionMajor < 3 || (header.versionMajor == 3 && header.versionMinor < 253)) {
        return Fail(kOldVersion);
    }
    // The count is checked against the records the file holds before anything is reserved.
    if (header.count < 0) {
        return Fail(kBadCount);
    }
    // A partial record at the end does not count: 88 + 2 * 948 + 500 = 2484 bytes hold 2, so a
    // count of 3 is refused and a count of 2 leaves the 500 bytes unread.
    const std::size_t available = (file.size() - kHeaderSize) / MalClassRecord::kSize;
    if (static_cast<std::size_t>(header.count) > available) {
        return Fail(kShortRecord);
    }
    records_.clear();
    records_.reserve(static_cast<std::size_t>(header.count));
    inUse_ = 0;
    for (std::int32_t i = 0; i < header.count; ++i) {
        const std::size_t offset = kHeaderSize + static_cast<std::size_t>(i) * MalClassRecord::kSize;
        records_.push_back(MalClassRecord::Read(file.subspan(offset, MalClassRecord::kSize)));
        if (records_.back().inUse) {
            ++inUse_;
        }
    }
    header_ = header;
    lastError_ = kOk;
    loaded_ = true;
    core::ClientMessageLog::Log(
        core::TheLog(), 0, 0, "MAL: game ID %ld server %ld.%ld classes %ld (%ld in use)",
        static_cast<long>(header.gameId), static_cast<long>(header.versionMajor),
        static_cast<long>(header.versionMinor), static_cast<long>(header.count), static_cast<long>(inUse_));
    return true;
}

// Ends the life of pointers into the records and allows a new load; the header and last error
// stay.
void MalClassTable::Release() {
    records_.clear();
    inUse_ = 0;
    loaded_ = false;
}

const MalClassRecord* MalClassTable::GetClassRecord(std::int32_t classId) const {
    if (!loaded_ || classId < 0 || classId >= Count()) {
        return nullptr;
    }
    return &records_[static_cast<std::size_t>(classId)];
}

const char* MalClassTable::GetClassName(std::int32_t classId) const {
    const MalClassRecord* record = GetClassRecord(classId);
    return record != nullptr && record->inUse ? record->name.c_str() : kUnknownObject;
}

const char* MalClassTable::GetClassDescription(std::int32_t classId) const {
    const MalClassRecord* record = GetClassRecord(classId);
    return record != nullptr && record->inUse ? record->description.c_str() : kUnknownObject;
}

const char* MalClassTable::GetClassText3(std::int32_t classId) const {
    const MalClassRecord* record = GetClassRecord(classId);
    return record != nullptr && record->inUse ? record->text3.c_str() : kUnknownObject;
}

// Without a table any id is unused; with one, the record's flag decides, and an id out of range
// gives false.
bool MalClassTable::IsUnused(std::int32_t classId) const {
    if (!loaded_) {
        return true;
    }
    const MalClassRecord* record = GetClassRecord(classId);
    return record != nullptr && !record->inUse;
}

std::int32_t MalClassTable::GetClassCategory(std::int32_t classId) const {
    const MalClassRecord* record = GetClassRecord(classId);
    return record != nullptr && record->inUse ? record->category : -1;
}

bool MalClassTable::GetIntProperty(std::int32_t classId, std::int32_t key, std::int32_t& value) const {
    value = 0;
    const MalClassRecord* record = GetClassRecord(classId);
    // Key 0 ends a list in the file and so is never stored. The inUse flag is not consulted here,
    // unlike in the name lookups.
    if (record == nullptr || key == 0) {
        return false;
    }
    for (const auto& property : record->intProperties) {
        if (property.key == key) {
            value = property.intValue;
            return true;
        }
    }
    return false;
}

bool MalClassTable::GetFloatProperty(std::int32_t classId, std::int32_t key, float& value) const {
    value = 0.0f;
    const MalClassRecord* record = GetClassRecord(classId);
    if (record == nullptr || key == 0) {
        return false;
    }
    for (const auto& property : record->floatProperties) {
        if (property.key == key) {
            value = property.floatValue;
            return true;
        }
    }
    return false;
}

// A slot not marked present gives false and 0, whatever float the file holds for it.
bool MalClassTable::GetSlotValue(std::int32_t classId, std::int32_t slot, float& value) const {
    value = 0.0f;
    const MalClassRecord* record = GetClassRecord(classId);
    if (record == nullptr || slot < 0 || slot >= static_cast<std::int32_t>(MalClassRecord::kSlotCount) ||
        !record->slots[static_cast<std::size_t>(slot)].present) {
        return false;
    }
    value = record->slots[static_cast<std::size_t>(slot)].value;
    return true;
}

}  // namespace client
