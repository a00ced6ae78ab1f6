// The combat manager's stored bookmark positions and selection groups: the
// input is a stored text. Whatever it holds, a bookmark read from it keeps
// finite numbers and writes a text that reads back the same; a group holds at
// most ten references with slots of 0 or more and reads back from its own text.
#include <cmath>
#include <cstdint>
#include <string>

#include "client/windows/views/CombatRecords.h"
#include "fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(fuzz::AsText(data, size));

    client::CameraBookmark bookmark;
    bookmark.enabled = true;
    client::ParseBookmarkPosition(text, bookmark);
    const client::TheatrePosition& p = bookmark.position;
    for (const float v : {p.x, p.y, p.z, bookmark.lookX, bookmark.lookY, bookmark.lookZ}) {
        fuzz::Check(std::isfinite(v), "bookmark numbers stay finite");
    }
    const std::string position = client::FormatBookmarkPosition(bookmark);
    if (bookmark.enabled && position.size() <= 255) {
        client::CameraBookmark again;
        again.enabled = true;
        client::ParseBookmarkPosition(position, again);
        fuzz::Check(again.enabled, "a read bookmark's own text reads back");
        fuzz::Check(again.position.squareX == p.squareX && again.position.squareY == p.squareY,
                    "the squares come back");
    }

    client::PieSelectionList group;
    if (client::ParseSelectionGroup(text, group)) {
        fuzz::Check(group.count >= 1 && group.count <= client::PieSelectionList::kPlaces,
                    "at most ten places");
        for (std::int32_t i = 0; i < group.count; ++i) {
            fuzz::Check(group.refs[static_cast<std::size_t>(i)].id >= 0, "only slots of 0 or more");
        }
        const std::string own = client::FormatSelectionGroup(group);
        fuzz::Check(own.size() <= 255, "the written text fits its value");
        client::PieSelectionList again;
        fuzz::Check(
            client::ParseSelectionGroup(own, again) && again.count == group.count && again.refs == group.refs,
            "a group reads back from its own text");
    }
    return 0;
}
