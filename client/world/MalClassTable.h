/*
 * Gives the byte layout of the class file, a header of 88 bytes followed by records of 948, along
 * with the decoded table that answers lookups by class id. MalClassRecord holds the offsets and
 * turns one record's bytes into owned strings and lists, so the file's bytes need not outlive a
 * load. MalClassTable keeps those records until Release, and a name lookup for an id without a
 * record gives a fallback text instead of null.
 */
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace client {

// One class of world object as the class file describes it.
struct MalClassRecord {
    static constexpr std::size_t kSize = 948;
    static constexpr std::size_t kNameOffset = 12;
    static constexpr std::size_t kNameSize = 65;
    static constexpr std::size_t kDescriptionOffset = 77;
    static constexpr std::size_t kText3Offset = 142;
    static constexpr std::size_t kText3Size = 130;
    static constexpr std::size_t kCategoryOffset = 272;
    static constexpr std::size_t kFloatKeysOffset = 280;
    static constexpr std::size_t kFloatValuesOffset = 404;
    static constexpr std::size_t kIntKeysOffset = 524;
    static constexpr std::size_t kIntValuesOffset = 648;
    static constexpr std::size_t kSlotsOffset = 768;
    // Keys take 4 bytes, so 31 positions span 124: 280 + 124 = 404, where the float values start.
    static constexpr std::size_t kListPositions = 31;
    // Each value block ends where the next block begins: 30 keys and the terminating 0.
    static constexpr std::size_t kMaxKeys = 30;
    static constexpr std::size_t kSlotCount = 20;
    // Read seeks once and runs through the text fields to the category, so these must stay
    // adjacent.
    static_assert(kDescriptionOffset == kNameOffset + kNameSize &&
                  kText3Offset == kDescriptionOffset + kNameSize);
    static_assert(kCategoryOffset == kText3Offset + kText3Size);
    static_assert(kFloatValuesOffset == kFloatKeysOffset + 4 * kListPositions);
    static_assert(kSlotsOffset == kIntValuesOffset + 4 * kListPositions - 4,
                  "the integer list's 31st value would overlap the slot table");
    // The slots end at 768 + 160 = 928; the last 20 bytes of a record are not read.
    static_assert(kSlotsOffset + 8 * kSlotCount + 20 == kSize);

    // One key of a list with its value; the list it sits in tells which value member is set.
    struct Property {
        std::int32_t key = 0;
        std::int32_t intValue = 0;
        float floatValue = 0.0f;
    };
    struct Slot {
        bool present = false;
        float value = 0.0f;
    };

    bool inUse = false;
    std::string name;
    std::string description;
    std::string text3;
    std::int32_t category = 0;
    std::vector<Property> floatProperties;  // up to the first zero key
    std::vector<Property> intProperties;
    std::array<Slot, kSlotCount> slots{};

    // Fewer than kSize bytes give a default record, which is not in use.
    static MalClassRecord Read(std::span<const std::uint8_t> bytes);
};

// The class file "Assets\client.MAL".
class MalClassTable {
public:
    static constexpr const char* kFileName = "Assets\\client.MAL";
    static constexpr std::size_t kHeaderSize = 88;
    static constexpr std::uint32_t kMagic = 0x4c414d5f;     // "_MAL"
    static constexpr std::uint32_t kEndMagic = 0x444e455f;  // "_END"
    static constexpr std::size_t kCountOffset = 40;
    static constexpr std::size_t kEndOffset = 84;

    // The number appears in the log line of a failed load, so changing a value changes what the
    // log says.
    enum Error : std::int32_t {
        kOk = 0,
        kShortHeader = 1,
        kBadMagic = 2,
        kAlreadyLoaded = 4,
        kShortRecord = 5,
        kBadCount = 6,
        kOldVersion = 7,
    };

    struct Header {
        std::int32_t versionMajor = 0;
        std::int32_t versionMinor = 0;
        std::int32_t gameId = 0;
        std::int32_t count = 0;
    };

    // `path` is Windows-style, taken against `base` (empty: the current folder).
    bool Load(const std::string& path, const std::string& base = {});
    bool LoadBytes(std::span<const std::uint8_t> file);
    void Release();

    bool IsLoaded() const { return loaded_; }
    Error LastError() const { return lastError_; }
    const Header& GetHeader() const { return header_; }
    // Unused records count too; ids run from 0 to Count() - 1.
    std::int32_t Count() const { return static_cast<std::int32_t>(records_.size()); }
    std::int32_t InUse() const { return inUse_; }

    const char* GetClassName(std::int32_t classId) const;
    const char* GetClassDescription(std::int32_t classId) const;
    const char* GetClassText3(std::int32_t classId) const;
    // Null when nothing is loaded or the id is out of range; an unused record is still returned.
    const MalClassRecord* GetClassRecord(std::int32_t classId) const;
    bool IsUnused(std::int32_t classId) const;
    std::int32_t GetClassCategory(std::int32_t classId) const;
    bool GetIntProperty(std::int32_t classId, std::int32_t key, std::int32_t& value) const;
    bool GetFloatProperty(std::int32_t classId, std::int32_t key, float& value) const;
    bool GetSlotValue(std::int32_t classId, std::int32_t slot, float& value) const;

private:
    bool Fail(Error error);

    bool loaded_ = false;
    Error lastError_ = kOk;
    Header header_;
    std::int32_t inUse_ = 0;
    std::vector<MalClassRecord> records_;
};

}  // namespace client
