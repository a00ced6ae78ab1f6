#pragma once

#include <cstdint>
#include <span>

namespace client {

// One entry of the menu's fixed tables: nine numbers, in the order they are
// compared when several objects' entries are merged.
struct PieEntry {
    std::int32_t text = 0;  // language text of the label
    std::int32_t kind = -1;
    std::int32_t order = -1;  // kind 1: object order code; kind 9: help page
    std::int32_t param = 0;
    std::int32_t mode = 0;     // what the entry waits for once chosen; 0 acts at once
    std::int32_t display = 0;  // underline, cards, header bits
    std::int32_t helpOrClass = 0;
    std::int32_t stateVariable = 0;
    std::int32_t stateField = 0;

    constexpr bool operator==(const PieEntry&) const = default;
};

// Action kinds.
namespace pie_kind {
inline constexpr std::int32_t kContactOwner = 0;
inline constexpr std::int32_t kObjectOrder = 1;
inline constexpr std::int32_t kIslandFlagOff = 2;
inline constexpr std::int32_t kHomeIsland = 6;
inline constexpr std::int32_t kDropMarker = 7;
inline constexpr std::int32_t kIslandFlagOn = 8;
inline constexpr std::int32_t kHelpPage = 9;
inline constexpr std::int32_t kIslandDetails = 10;
}  // namespace pie_kind

// Mode flags: what a chosen entry waits for.
namespace pie_mode {
inline constexpr std::uint32_t kIsland = 0x1;
inline constexpr std::uint32_t kOwnTarget = 0x2;
inline constexpr std::uint32_t kForeignTarget = 0x4;
inline constexpr std::uint32_t kBearing = 0x8;
inline constexpr std::uint32_t kTransfer = 0x10;
inline constexpr std::uint32_t kLetterDial = 0x20;
inline constexpr std::uint32_t kPicker0 = 0x40;
inline constexpr std::uint32_t kOption = 0x80;
inline constexpr std::uint32_t kRoute = 0x200;
inline constexpr std::uint32_t kConfirm = 0x400;
inline constexpr std::uint32_t kPicker1 = 0x800;
inline constexpr std::uint32_t kClassTarget = 0x1000;
inline constexpr std::uint32_t kGateNumber = 0x2000;
inline constexpr std::uint32_t kGateCode = 0x4000;
inline constexpr std::uint32_t kPicker2 = 0x8000;
inline constexpr std::uint32_t kPicker3 = 0x10000;
inline constexpr std::uint32_t kPicker4 = 0x20000;
inline constexpr std::uint32_t kColony = 0x40000;
inline constexpr std::uint32_t kReceiver = 0x100000;
inline constexpr std::uint32_t kPackage = 0x200000;
inline constexpr std::uint32_t kIslandPrompt = 0x400000;
inline constexpr std::uint32_t kAnyIsland = 0x800000;
inline constexpr std::uint32_t kPickers = kPicker0 | kPicker1 | kPicker2 | kPicker3 | kPicker4;
}  // namespace pie_mode

// Display flags.
namespace pie_display {
inline constexpr std::int32_t kUnderline = 0x1;
inline constexpr std::int32_t kClassCard = 0x2;
inline constexpr std::int32_t kProgress = 0x4;
inline constexpr std::int32_t kHelpMark = 0x20;
inline constexpr std::int32_t kLinksCard = 0x40;
inline constexpr std::int32_t kStateTag = 0x80;
inline constexpr std::int32_t kHeaders = 0xff00;
}  // namespace pie_display

// Which island list an island menu shows.
enum class IslandMenu : std::int32_t { kForeign = 1, kOwn = 2, kOwnHome = 3, kUnowned = 4 };

// One resource's label and colour components (0..1).
struct ResourceRow {
    std::int32_t text = 0;
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
};

inline constexpr std::int32_t kResourceCount = 6;

// The entries of an object class, in menu order; empty for a class the
// tables do not name.
std::span<const PieEntry> ClassEntryList(std::int32_t classId);
std::span<const PieEntry> IslandEntryList(IslandMenu menu);
// What an object of another player offers.
std::span<const PieEntry> ForeignObjectEntryList();
std::span<const ResourceRow, kResourceCount> ResourceTable();
// A category header: its bit, its text and the row of its picture on the menu's sheet.
struct CategoryHeaderRow {
    std::int32_t bit;
    const char* text;
    std::int32_t sourceY;
};

// The category header drawn above an entry with these display flags; null for none.
const CategoryHeaderRow* CategoryHeaderOf(std::int32_t display);
const char* CategoryHeader(std::int32_t display);

}  // namespace client
