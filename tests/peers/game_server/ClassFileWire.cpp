/*
 * Reads the build time of each class from the bytes of a class file. ClassBuildSeconds checks the
 * header first, then walks the fixed-size records and searches the key list of those in use, with
 * I32At doing the reads at fixed offsets.
 */
#include "tests/peers/game_server/ClassFileWire.h"

#include "tests/peers/game_server/GameServerWire.h"

namespace peers {
namespace {

constexpr std::uint32_t kMagic = 0x4c414d5f;  // "_MAL"
constexpr std::uint32_t kEnd = 0x444e455f;    // "_END"
constexpr std::size_t kCountOffset = 40;
constexpr std::size_t kEndOffset = 84;
constexpr std::size_t kIntKeysOffset = 524;
constexpr std::size_t kIntValuesOffset = 648;
constexpr std::size_t kMaxKeys = 30;  // the 31st place of a list is its terminator

// Does no range check: offset + 4 must lie within `bytes`, which the callers ensure by checking
// sizes first.
std::int32_t I32At(std::span<const std::uint8_t> bytes, std::size_t offset) {
    WireCursor in(bytes.subspan(offset, 4));
    return in.i32();
}

}  // namespace

std::optional<std::map<std::int32_t, std::int32_t>> ClassBuildSeconds(std::span<const std::uint8_t> file) {
    if (file.size() < kClassFileHeader) {
        return std::nullopt;
    }
    const std::int32_t major = I32At(file, 4);
    const std::int32_t minor = I32At(file, 8);
    const std::int32_t count = I32At(file, kCountOffset);
    // The count is compared by division, so a huge one can't overflow a product. A file of 1984
    // bytes has room for (1984 - 88) / 948 = 2 records.
    if (static_cast<std::uint32_t>(I32At(file, 0)) != kMagic ||
        static_cast<std::uint32_t>(I32At(file, kEndOffset)) != kEnd || major < 3 ||
        (major == 3 && minor < 253) || count < 0 ||
        static_cast<std::size_t>(count) > (file.size() - kClassFileHeader) / kClassRecord) {
        return std::nullopt;
    }
    std::map<std::int32_t, std::int32_t> seconds;
    for (std::int32_t id = 0; id < count; ++id) {
        const std::span<const std::uint8_t> record =
            file.subspan(kClassFileHeader + static_cast<std::size_t>(id) * kClassRecord, kClassRecord);
        // A class not in use is skipped but keeps its number, as ids are record positions.
        if (record[0] == 0) {
            continue;
        }
        // The first place of the key, as the client looks it up.
        for (std::size_t i = 0; i < kMaxKeys; ++i) {
            const std::int32_t key = I32At(record, kIntKeysOffset + 4 * i);
            if (key == 0) {
                break;
            }
            if (key == kBuildTimeKey) {
                // Keys and values are parallel lists: the key at 532 (i = 2) has its value at 656.
                seconds[id] = I32At(record, kIntValuesOffset + 4 * i);
                break;
            }
        }
    }
    return seconds;
}

}  // namespace peers
