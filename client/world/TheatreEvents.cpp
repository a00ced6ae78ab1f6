// The recent-event list: reporting, stepping through and drawing it.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "client/world/ClientTheatre.h"
#include "client/world/EventCanvas.h"
#include "core/BoundedString.h"
#include "core/LanguageDatabase.h"
#include "core/StepRate.h"

namespace client {
namespace {

constexpr std::uint32_t kAgeColour = 0xFFA0C0D0u;
constexpr std::uint32_t kCrossColour = 0xFFFF0000u;
constexpr std::uint32_t kHoverRequested = 0xFF0070E0u;
constexpr std::uint32_t kHoverNotRequested = 0xFFFF6010u;
constexpr std::uint32_t kEmptyListColour = 0xFFFFFF00u;
constexpr std::uint32_t kLineHovered = 0xFFFFFFFFu;
constexpr std::uint32_t kLineHoveredNotRequested = 0xFFFF0000u;
constexpr std::uint32_t kLineOther = 0xFF000080u;
constexpr std::uint32_t kBorderTick = 0xFF00FF00u;
// The pointer test in DrawEventEntry uses this width, while the box and its frame are drawn
// kEventBoxWidth wide.
constexpr std::int32_t kHoverWidth = 180;

// What each reported type says and plays, types 0 to 11.
struct EventVoice {
    bool speak;
    // Has an effect only together with speak, and only when ReportEvent can name an owner other
    // than the own player.
    bool withOwner;
    std::int32_t sound;  // -1: none
};
constexpr EventVoice kVoices[12] = {
    {false, false, 4},  // 0
    {true, true, 3},    // 1
    {true, true, 3},    // 2
    {false, false, 5},  // 3
    {true, true, 3},    // 4
    {false, false, 5},  // 5
    {true, false, 4},   // 6
    {true, false, 5},   // 7
    {true, false, 5},   // 8
    {false, false, 6},  // 9
    {false, false, 6},  // 10
    {false, false, 5},  // 11
};

// Language text ids indexed by type, in step with kVoices. EventTypeText checks against a literal
// 12, so a new type needs a row in both tables and a change to the bounds.
constexpr std::int32_t kTypeTexts[12] = {262, 263, 266, 261, 264, 265, 267, 268, 269, 270, 1295, 1294};

}  // namespace

// Reserving right after the clear gives the list room for its full length. ReportEvent drops an
// entry before it adds one to a full list, so its additions stay within this reservation.
void ClientTheatre::ClearEvents() {
    events_.clear();
    events_.reserve(kMaxEvents);
}

// Types 0, 5 and 11 have no case of their own and share the default colours with every number
// outside the table.
EventColours ClientTheatre::TypeColours(std::int32_t type) {
    constexpr std::uint32_t kLeft = 0xff100040u;
    switch (type) {
        case 1:
            return {kLeft, 0xffac0000u, 0xfff0c0c0u};
        case 2:
        case 9:
            return {kLeft, 0xff800000u, 0xfff0c0c0u};
        case 3:
            return {kLeft, 0xff0080ffu, 0xffc0ffc0u};
        case 4:
            return {kLeft, 0xffac4040u, 0xfff0c0c0u};
        case 6:
            return {kLeft, 0xffac4000u, 0xffc0c0f0u};
        case 7:
            return {kLeft, 0xff008000u, 0xffc0c0f0u};
        case 8:
            return {kLeft, 0xffacac00u, 0xffc0ffc0u};
        case 10:
            return {kLeft, 0xff804000u, 0xffc0c0f0u};
        default:
            return {kLeft, 0xff008090u, 0xffc0c0f0u};
    }
}

// The range check guards the index into kTypeTexts. ReportEvent also stores types above 12, and
// those get the fallback text here.
const char* ClientTheatre::EventTypeText(std::int32_t type) const {
    if (type < 0 || type >= 12) {
        return "Unknown event";
    }
    return core::getANSIString(services_.languageSlot, kTypeTexts[type]);
}

// Returns false only for a null position or a negative type. A repeated event updates its old
// entry and stops there, without broadcast, speech or sound; a new one is stored first and then
// announced.
bool ClientTheatre::ReportEvent(std::int32_t type, const TheatrePosition* position, const Agent* agent,
                                std::int32_t subject, std::int32_t value, std::int32_t player,
                                std::int32_t classId) {
    if (position == nullptr || type < 0) {
        return false;
    }
    // Comes before the type 12 exit and the search for a repeat, so both of those still flash the
    // button.
    if (services_.notices != nullptr) {
        services_.notices->FlashMessagesButton(type);
    }
    // Type 12 only flashes the button: it is neither listed nor broadcast, spoken or given a
    // sound.
    if (type == 12) {
        return true;
    }
    const std::uint64_t now = services_.fixedSteps ? services_.fixedSteps() : 0;
    const AgentId agentId = agent != nullptr ? agent->Id() : AgentId{};
    // Two reports count as the same event when type and square match; the offset inside the
    // square, the agent and the player are not compared. A second type 3 report in square (4, 7)
    // leaves one entry with repeats at 1 and the latest details. The entry keeps its place in the
    // list.
    for (RecentEvent& entry : events_) {
        if (entry.type == type && entry.position.squareX == position->squareX &&
            entry.position.squareY == position->squareY) {
            entry.repeats += 1;
            entry.time = now;
            entry.subject = subject;
            entry.value = value;
            entry.agent = agentId;
            entry.player = player;
            entry.classId = classId;
            entry.position = *position;
            return true;
        }
    }
    // The front entry is the one added longest ago. Removing it shifts all the others down by one,
    // so an index taken before this call may name a different event afterwards.
    if (events_.size() >= static_cast<std::size_t>(kMaxEvents)) {
        events_.erase(events_.begin());
    }
    RecentEvent entry;
    entry.type = type;
    entry.agent = agentId;
    entry.subject = subject;
    entry.position = *position;
    entry.value = value;
    entry.time = now;
    entry.classId = classId;
    entry.player = player;
    events_.push_back(entry);

    // The flags tell the receiver which optional fields were filled. A subject or player of -1 and
    // a null agent count as absent and leave their flag unset.
    if (services_.externalApps != nullptr) {
        ExternalEventInfo info;
        info.text = EventTypeText(type);
        info.position = *position;
        if (subject != -1) {
            info.subject = subject;
            info.flags |= ExternalEventInfo::kFlagSubject;
        }
        if (agent != nullptr) {
            info.agent = agentId;
            info.flags |= ExternalEventInfo::kFlagAgent;
        }
        if (player != -1) {
            info.player = player;
            info.flags |= ExternalEventInfo::kFlagPlayer;
        }
        services_.externalApps->BroadcastToExternalApps(info);
    }
    // kVoices ends at type 11. Higher types have been stored and broadcast by now, but have no row
    // to read.
    if (type > 11) {
        return true;
    }
    const EventVoice& voice = kVoices[type];
    if (voice.speak && services_.notices != nullptr) {
        char name[64];
        // The order matters: GetPlayerName runs only once the owner is worth naming, and name is
        // read only if it succeeds. Players 0 and 1, the own player and a failed lookup all fall
        // back to the plain event text.
        if (voice.withOwner && player > 1 && player != ownPlayer_ &&
            GetPlayerName(player, name, sizeof name)) {
            char line[512];
            core::snprintf(line, sizeof line, "%s, belonging to %s.", EventTypeText(type), name);
            services_.notices->SpeakLine(line);
        } else {
            services_.notices->SpeakLine(EventTypeText(type));
        }
    }
    // Independent of speech and of the notices service, so a silent type such as 0 still plays its
    // sound.
    if (voice.sound >= 0 && services_.playSound) {
        services_.playSound(voice.sound);
    }
    return true;
}

// The pointer leads into the list itself. ReportEvent, DeleteEvent and ClearEvents can move or
// remove entries, so don't keep it across those calls.
const RecentEvent* ClientTheatre::EventAt(std::int32_t index) const {
    if (index < 0 || index >= EventCount()) {
        return nullptr;
    }
    return &events_[static_cast<std::size_t>(index)];
}

// False has two meanings. A bad index sets both squares to -1, while a valid entry whose square
// flag is zero still delivers its real position.
bool ClientTheatre::GetEvent(std::int32_t index, TheatrePosition& position) const {
    const RecentEvent* entry = EventAt(index);
    if (entry == nullptr) {
        position = TheatrePosition{0.0f, 0.0f, 0.0f, -1, -1};
        return false;
    }
    position = entry->position;
    return SquareFlag(position.squareX, position.squareY) != 0;
}

// Entries after the deleted one move down by one: after deleting index 2, the old index 3 is the
// new 2.
bool ClientTheatre::DeleteEvent(std::int32_t index) {
    if (EventAt(index) == nullptr) {
        return false;
    }
    events_.erase(events_.begin() + index);
    return true;
}

// Returns whether the pointer is over the box. colour is written only in that case, so the caller
// has to give it a value first.
bool ClientTheatre::DrawEventEntry(EventCanvas& canvas, const RecentEvent& entry, std::int32_t x,
                                   std::int32_t y, std::int32_t pointerX, std::int32_t pointerY,
                                   std::uint32_t& colour) {
    const EventColours colours = TypeColours(entry.type);
    canvas.FillRectangle(x, y, x + kEventBoxWidth, y + kEventBoxHeight, colours.left, colours.right);
    const std::int32_t slot = services_.languageSlot;

    std::string title = EventTypeText(entry.type);
    // For type 3 with a known class, the title comes from a language text in which the first '*'
    // stands for the class name. An empty name simply removes the star, and a text without a star
    // is shown as it is.
    if (entry.type == 3 && entry.classId > 0) {
        std::string name = classes_.GetClassName(entry.classId);
        if (!name.empty()) {
            // toupper is undefined for negative values, which a plain char can hold for non-ASCII
            // letters, hence the cast to unsigned char.
            name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        }
        title = core::getANSIString(slot, 1857);
        const std::size_t star = title.find('*');
        if (star != std::string::npos) {
            title.replace(star, 1, name);
        }
    }
    canvas.Text(title, x + 2, y, kEventBoxWidth - 2, colours.text);

    const std::uint64_t now = services_.fixedSteps ? services_.fixedSteps() : 0;
    // The step counts are unsigned, so an entry time later than now would wrap to a huge age; it
    // is shown as zero instead.
    const std::uint64_t age = now >= entry.time ? (now - entry.time) / core::kStepsPerSecond : 0;
    const char* seen = core::getANSIString(slot, 272);
    char line[256];
    // repeats counts the reports after the first, so an event reported three times shows 2 here.
    if (entry.repeats == 0) {
        core::zcpy(line, core::getANSIString(slot, 271), sizeof line);
        // Language files keep no trailing blank; the age needs one before it.
        if (line[0] != '\0' && line[std::strlen(line) - 1] != ' ') {
            core::zcat(line, " ", sizeof line);
        }
    } else {
        core::snprintf(line, sizeof line, "%s %-ld. ", seen, static_cast<long>(entry.repeats));
    }
    char ago[128];
    // Hours are not folded into days. An age of 3725 seconds gives 3725 / 3600 = 1 and 125 / 60 =
    // 2, printed as 1h:02m.
    core::snprintf(ago, sizeof ago, "%s %-ldh:%02ldm ago.", seen, static_cast<long>(age / 3600),
                   static_cast<long>((age % 3600) / 60));
    core::zcat(line, ago, sizeof line);
    canvas.Text(line, x + 2, y + 11, kEventBoxWidth - 2, kAgeColour);

    // A square whose flag is zero gets a red cross in the box; the same test picks the frame
    // colour below.
    const bool requested = SquareFlag(entry.position.squareX, entry.position.squareY) != 0;
    if (!requested) {
        canvas.Line(x + 164, y + 2, x + 174, y + 12, kCrossColour, kCrossColour);
        canvas.Line(x + 174, y + 2, x + 164, y + 12, kCrossColour, kCrossColour);
    }
    const bool over =
        pointerX >= x && pointerX < x + kHoverWidth && pointerY >= y && pointerY < y + kEventBoxHeight;
    if (!over) {
        return false;
    }
    colour = requested ? kHoverRequested : kHoverNotRequested;
    canvas.Frame(x, y, x + kEventBoxWidth, y + kEventBoxHeight, colour);
    if (entry.player >= 1) {
        char name[64];
        char hover[96];
        core::snprintf(hover, sizeof hover, "Empire %s",
                       GetPlayerDisplayName(entry.player, name, sizeof name));
        canvas.HoverText(pointerX, pointerY, hover);
    }
    return true;
}

// Shared by both event lists. Each passes a join that draws the line from a row to its own target,
// so rows, hover and colours stay alike in both.
bool ClientTheatre::DrawEventRows(EventCanvas& canvas, std::int32_t pointerX, std::int32_t pointerY,
                                  std::int32_t x, std::int32_t y, std::int32_t maxRows, std::int32_t& hovered,
                                  const EventJoin& join) {
    hovered = -1;
    if (events_.empty()) {
        canvas.Text(core::getANSIString(services_.languageSlot, 1296), x, y + 4, -1, kEmptyListColour);
        return true;
    }
    const std::int32_t count = EventCount();
    // A zero or negative maxRows draws no rows and leaves hovered at -1.
    const std::int32_t rows = std::min({count, maxRows, kMaxEvents});
    for (std::int32_t r = 0; r < rows; ++r) {
        // With five entries, row 0 shows index 4 and row 4 shows index 0.
        const std::int32_t index = count - 1 - r;  // newest first
        const std::int32_t rowY = y + r * kEventRowStep;
        const RecentEvent& entry = events_[static_cast<std::size_t>(index)];
        std::uint32_t frame = 0;
        const bool over = DrawEventEntry(canvas, entry, x, rowY, pointerX, pointerY, frame);
        if (over) {
            // Reports the list index, not the row, so the value fits EventAt, GetEvent and
            // DeleteEvent directly.
            hovered = index;
        }
        const bool requested = SquareFlag(entry.position.squareX, entry.position.squareY) != 0;
        // The frame colour from DrawEventEntry is not used for the line, which has its own set:
        // dark blue normally, white under the pointer, red if the square's flag is zero.
        const std::uint32_t colour = !over ? kLineOther : requested ? kLineHovered : kLineHoveredNotRequested;
        join(entry, x, rowY + kEventBoxHeight / 2, colour);
    }
    return true;
}

bool ClientTheatre::DrawEventList(EventCanvas& canvas, std::int32_t pointerX, std::int32_t pointerY,
                                  std::int32_t x, std::int32_t y, std::int32_t maxRows,
                                  const MapPlacement& map, std::int32_t& hovered) {
    return DrawEventRows(
        canvas, pointerX, pointerY, x, y, maxRows, hovered,
        [&](const RecentEvent& entry, std::int32_t fromX, std::int32_t fromY, std::uint32_t colour) {
            const TheatrePosition& at = entry.position;
            // Whole squares count in cells and the offset inside the square in scaled units. With
            // originX 100, cellWidth 20, scaleX 0.02, square 3 and x 500 this is 100 + 60 + 10 =
            // 170.
            const auto mapX = static_cast<std::int32_t>(
                map.originX + static_cast<float>(at.squareX) * map.cellWidth + at.x * map.scaleX);
            // Rows grow downwards with squareY, but y inside a square grows upwards, so its part
            // is subtracted.
            const auto mapY = static_cast<std::int32_t>(
                map.originY + static_cast<float>(at.squareY) * map.cellHeight - at.y * map.scaleY);
            canvas.Line(fromX, fromY, mapX, mapY, colour, colour);
        });
}

// Joins rows to places in the 3D view: the position becomes a world point relative to
// referenceSquare, and ProjectToScreen draws the line or stops it at the border.
bool ClientTheatre::DrawEventList2(EventCanvas& canvas, std::int32_t pointerX, std::int32_t pointerY,
                                   std::int32_t x, std::int32_t y, std::int32_t maxRows,
                                   std::int32_t referenceSquare, std::int32_t& hovered) {
    return DrawEventRows(
        canvas, pointerX, pointerY, x, y, maxRows, hovered,
        [&](const RecentEvent& entry, std::int32_t fromX, std::int32_t fromY, std::uint32_t colour) {
            ProjectToScreen(canvas, fromX, fromY, SquareToWorld(entry.position, referenceSquare), colour,
                            colour, false);
        });
}

void ClientTheatre::ProjectToScreen(EventCanvas& canvas, std::int32_t x, std::int32_t y, const Vector3& point,
                                    std::uint32_t colour0, std::uint32_t colour1, bool doubleLine) const {
    float px = 0.0f;
    float py = 0.0f;
    // Infinite or NaN coordinates must be dropped here, because converting them to integers
    // further down is undefined.
    if (!canvas.Project(point, px, py) || !std::isfinite(px) || !std::isfinite(py)) {
        return;
    }
    const auto right = static_cast<float>(canvas.ViewWidth() - 1);
    const auto bottom = static_cast<float>(canvas.ViewHeight() - 1);
    const bool onScreen = px >= 0.0f && px <= right && py >= 0.0f && py <= bottom;
    if (!onScreen) {
        // The last point of the way from the start that is still on the screen.
        const float dx = px - static_cast<float>(x);
        const float dy = py - static_cast<float>(y);
        // t is the share of the way that stays in view; the smaller limit of the two axes wins. In
        // a view 800 wide, from (99, 100) to (1499, 450), t = (799 - 99) / 1400 = 0.5, so the line
        // ends at (799, 275).
        float t = 1.0f;
        if (px < 0.0f && dx != 0.0f) {
            t = std::min(t, -static_cast<float>(x) / dx);
        } else if (px > right && dx != 0.0f) {
            t = std::min(t, (right - static_cast<float>(x)) / dx);
        }
        if (py < 0.0f && dy != 0.0f) {
            t = std::min(t, -static_cast<float>(y) / dy);
        } else if (py > bottom && dy != 0.0f) {
            t = std::min(t, (bottom - static_cast<float>(y)) / dy);
        }
        // A start that is itself outside can give a t below zero, for example -0.25 from x -10 to
        // -50. The clamp keeps the end between start and target.
        t = std::clamp(t, 0.0f, 1.0f);
        px = static_cast<float>(x) + dx * t;
        py = static_cast<float>(y) + dy * t;
        const auto bx = static_cast<std::int32_t>(px);
        const auto by = static_cast<std::int32_t>(py);
        // Half a pixel of tolerance absorbs float rounding. The tick runs along the border it
        // touches, and a corner counts as a side.
        const bool onSide = px <= 0.5f || px >= right - 0.5f;
        if (onSide) {
            canvas.Line(bx, by - 5, bx, by + 5, kBorderTick, kBorderTick);
        } else {
            canvas.Line(bx - 5, by, bx + 5, by, kBorderTick, kBorderTick);
        }
    }
    const auto ex = static_cast<std::int32_t>(px);
    const auto ey = static_cast<std::int32_t>(py);
    canvas.Line(x, y, ex, ey, colour0, colour1);
    // The extra lines are shifted vertically. On a nearly upright line they would fall on the same
    // pixels, so they are left out there.
    if (doubleLine && std::abs(ex - x) > 6) {
        canvas.Line(x, y - 1, ex, ey - 1, colour0, colour1);
        canvas.Line(x, y + 1, ex, ey + 1, colour0, colour1);
    }
}

}  // namespace client
