#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "client/world/WorldTypes.h"

namespace client {

class WorldPresentation;

// Where the furniture of each of the ten island types stands, from
// "Assets\furniture_loader.m3fnl". One table is shared by all islands of a
// world: the first island makes it, the last one lets it go.
class FurnitureTable {
public:
    static constexpr const char* kFileName = "Assets\\furniture_loader.m3fnl";
    static constexpr std::int32_t kTypes = 10;
    static constexpr std::int32_t kSlots = 10;
    static constexpr std::int32_t kMaxCode = 63;
    static constexpr std::int32_t kFirstMeshId = 149;
    static constexpr std::size_t kMaxLine = 126;

    struct Entry {
        bool defined = false;
        std::array<bool, kSlots> slotDefined{};
        std::array<Vector3, kSlots> places{};
    };

    // Loads the file under `base`; logs when it cannot be opened (the table stays empty).
    explicit FurnitureTable(const std::string& base = {});
    ~FurnitureTable();
    FurnitureTable(const FurnitureTable&) = delete;
    FurnitureTable& operator=(const FurnitureTable&) = delete;

    bool Load(const std::string& base);
    // The text of a furniture file, line by line.
    void LoadText(std::string_view text);

    // The place of furniture slot `slot` of an island type and the mesh of
    // `code`; true only when the display has that mesh.
    bool GetSlot(std::int32_t islandType, std::int32_t slot, std::int32_t code, Vector3& place,
                 std::int32_t& meshId, const WorldPresentation* presentation) const;

    std::int32_t TypesDefined() const { return typesDefined_; }
    std::int32_t SlotsDefined() const { return slotsDefined_; }
    const Entry& GetEntry(std::int32_t type) const { return entries_[static_cast<std::size_t>(type - 1)]; }

    void AddUse() { ++useCount_; }
    void RemoveUse() { --useCount_; }
    std::int32_t UseCount() const { return useCount_; }

private:
    void ReadLine(std::string_view line, std::int32_t lineNumber, std::int32_t& current);
    void ReadSlotLine(std::string_view line, std::int32_t lineNumber, std::int32_t current);

    std::int32_t useCount_ = 1;
    std::int32_t typesDefined_ = 0;
    std::int32_t slotsDefined_ = 0;
    std::array<Entry, kTypes> entries_{};
};

}  // namespace client
