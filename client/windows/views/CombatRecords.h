#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "client/orders/SelectionSet.h"
#include "client/world/WorldTypes.h"

namespace client {

// A stored camera place of the combat manager: where the camera stood and what it looked at.
struct CameraBookmark {
    bool enabled = false;
    TheatrePosition position;
    float lookX = 0.0f;
    float lookY = 0.0f;
    float lookZ = 0.0f;
};

// "<server>_<customer>_<player>": what keeps one player's stored values apart from another's.
std::string CombatPlayerPrefix(std::int32_t customer, std::int32_t player, std::int32_t server);
// "<prefix>_<kind><index>", e.g. "0007_1000001_0000042_BM_PO2".
std::string CombatValueName(std::string_view prefix, std::string_view kind, std::int32_t index);

// "sx|sy|x|y|z|lx|ly|lz", the floats with three decimals whatever the locale. Far-off numbers
// can make it longer than a stored text may be (255 characters): such a text is not stored.
std::string FormatBookmarkPosition(const CameraBookmark& bookmark);
// Reads a stored position into the bookmark, squares -1 and floats 0 first. A missing field, a
// square beyond the 32-bit range or a number that is not finite disables the bookmark (what was
// read before stays); otherwise it is left as it was.
void ParseBookmarkPosition(std::string_view text, CameraBookmark& bookmark);

// The ten places as "slot:check|" each, free places as "-1:0|".
std::string FormatSelectionGroup(const PieSelectionList& list);
// The stored references in order, at most ten; places with a negative slot are skipped. True when
// at least one was read (the list then holds them, set); false leaves the list untouched.
bool ParseSelectionGroup(std::string_view text, PieSelectionList& list);

}  // namespace client
