#include "client/world/FurnitureTable.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "client/world/WorldLogCodes.h"
#include "client/world/WorldSeams.h"
#include "core/ClientMessageLog.h"
#include "platform/base/PathResolver.h"
#include "platform/base/WholeFile.h"

namespace client {
namespace {

constexpr std::size_t kFileLimit = 1024 * 1024;

// The C library's atol/atof over a bounded piece of text.
long NumberAt(std::string_view text) {
    // The view has no zero byte of its own to stop at, so the C call works on a copy. Parsing
    // stops at the first character that cannot belong to the number, and text without a number
    // gives 0.
    const std::string copy(text);
    return std::strtol(copy.c_str(), nullptr, 10);
}

double RealAt(std::string_view text) {
    const std::string copy(text);
    return std::strtod(copy.c_str(), nullptr);
}

}  // namespace

// A file that cannot be read leaves the table empty, and the failure is only logged.
FurnitureTable::FurnitureTable(const std::string& base) {
    if (Load(base)) {
        core::ClientMessageLog::Log(core::TheLog(), 0, 0, "FURNITURE: %-ld IIDs, %-ld slots total",
                                    static_cast<long>(typesDefined_), static_cast<long>(slotsDefined_));
    } else {
        core::ClientMessageLog::Log(core::TheLog(), kLogFurnitureMissing, 0, "%s", "");
    }
}

FurnitureTable::~FurnitureTable() {
    if (useCount_ != 0) {
        core::ClientMessageLog::Log(core::TheLog(), kLogFurnitureDeath, 0, "count %-ld on death!",
                                    static_cast<long>(useCount_));
    }
}

bool FurnitureTable::Load(const std::string& base) {
    std::vector<std::uint8_t> bytes;
    if (!platform::ReadWholeFile(platform::PathResolver::Resolve(kFileName, base), kFileLimit, bytes,
                                 platform::WhenLarger::KeepPrefix)
             .ok()) {
        return false;
    }
    LoadText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return true;
}

// The last line needs no newline. Blank and comment lines are counted too, so logged line numbers
// match the file.
void FurnitureTable::LoadText(std::string_view text) {
    std::int32_t current = 0;
    std::int32_t lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        // A zero byte ends the line as it would a C string.
        line = line.substr(0, line.find('\0'));
        // Text past kMaxLine is dropped, not carried into the next line.
        ReadLine(line.substr(0, kMaxLine), lineNumber, current);
    }
}

void FurnitureTable::ReadLine(std::string_view line, std::int32_t lineNumber, std::int32_t& current) {
    if (line.empty() || line.starts_with("//")) {
        return;
    }
    if (line[0] == 'I') {
        const long number = NumberAt(line.substr(1));
        // The open type is closed before the number is checked. After a rejected header, slot
        // lines are then reported as lacking an IID instead of landing in the previous type.
        current = 0;
        if (number >= 0) {
            return;
        }
        if (number < -kTypes) {
            core::ClientMessageLog::Log(core::TheLog(), kLogFurnitureLine, 0, "line %-ld; IID %-ld invalid",
                                        static_cast<long>(lineNumber), number);
            return;
        }
        // Types are numbered from -1 down and stored from index 0: I-5 uses entries_[4] and leaves
        // current at 5.
        Entry& entry = entries_[static_cast<std::size_t>(-number - 1)];
        if (entry.defined) {
            core::ClientMessageLog::Log(core::TheLog(), kLogFurnitureLine, 0,
                                        "line %-ld; IID %-ld already loaded", static_cast<long>(lineNumber),
                                        number);
            return;
        }
        entry.defined = true;
        entry.slotDefined.fill(false);
        ++typesDefined_;
        current = static_cast<std::int32_t>(-number);
        return;
    }
    if (line[0] == 'S') {
        ReadSlotLine(line, lineNumber, current);
    }
}

// Whatever stands between the S and the colon is ignored, as is text after the third coordinate.
// S1:4,1.5,0,2 puts (1.5, 0, 2) in slot 4. Nothing is stored until all three coordinates are read,
// so a bad line leaves the slot as it was.
void FurnitureTable::ReadSlotLine(std::string_view line, std::int32_t lineNumber, std::int32_t current) {
    if (current == 0) {
        core::ClientMessageLog::Log(core::TheLog(), kLogFurnitureLine, 0, "line %-ld; slot without IID",
                                    static_cast<long>(lineNumber));
        return;
    }
    const auto errorLoading = [&] {
        core::ClientMessageLog::Log(core::TheLog(), kLogFurnitureLine, 0,
                                    "line %-ld; error loading slot, IID %-ld", static_cast<long>(lineNumber),
                                    static_cast<long>(-current));
    };
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
        errorLoading();
        return;
    }
    std::string_view rest = line.substr(colon + 1);
    const long slot = NumberAt(rest);
    if (slot < 0 || slot >= kSlots) {
        core::ClientMessageLog::Log(core::TheLog(), kLogFurnitureLine, 0,
                                    "line %-ld; slot %-ld out of 0-%-ld range", static_cast<long>(lineNumber),
                                    slot, static_cast<long>(kSlots - 1));
        errorLoading();
        return;
    }
    double values[3] = {};
    for (double& value : values) {
        const std::size_t comma = rest.find(',');
        if (comma == std::string_view::npos) {
            errorLoading();
            return;
        }
        rest = rest.substr(comma + 1);
        value = RealAt(rest);
        // Tested as a float because that is what gets stored: 1e39 is finite as a double but too
        // large for a float.
        if (!std::isfinite(static_cast<float>(value))) {
            errorLoading();
            return;
        }
    }
    Entry& entry = entries_[static_cast<std::size_t>(current - 1)];
    // A repeated slot number replaces the earlier place.
    entry.places[static_cast<std::size_t>(slot)] =
        Vector3(static_cast<float>(values[0]), static_cast<float>(values[1]), static_cast<float>(values[2]));
    entry.slotDefined[static_cast<std::size_t>(slot)] = true;
    ++slotsDefined_;
}

// Both signs name the same type: -3 and 3 read entries_[2]. place and meshId are filled before the
// mesh is checked, so a false answer can still come with both set, as it does for a defined slot
// when presentation is null.
bool FurnitureTable::GetSlot(std::int32_t islandType, std::int32_t slot, std::int32_t code, Vector3& place,
                             std::int32_t& meshId, const WorldPresentation* presentation) const {
    // Out-of-range numbers become 0 before the negation, since negating the lowest 32-bit value
    // would overflow.
    const std::int32_t type =
        islandType < -kTypes || islandType > kTypes ? 0 : (islandType < 0 ? -islandType : islandType);
    if (type < 1 || type > kTypes || slot < 0 || slot >= kSlots || code < 0 || code > kMaxCode) {
        return false;
    }
    const Entry& entry = entries_[static_cast<std::size_t>(type - 1)];
    if (!entry.defined || !entry.slotDefined[static_cast<std::size_t>(slot)]) {
        return false;
    }
    place = entry.places[static_cast<std::size_t>(slot)];
    meshId = code + kFirstMeshId;
    return presentation != nullptr && presentation->IsMeshLoaded(meshId);
}

}  // namespace client
