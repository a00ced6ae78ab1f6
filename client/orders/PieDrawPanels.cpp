// The information panel at the top of the menu: the island, the one object
// or the objects selected. The height functions also keep the menu in step
// with the world: a vanished object closes it, a changed owner rebuilds it.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "client/ingame/InGameHost.h"
#include "client/orders/PieCanvas.h"
#include "client/orders/PieManager.h"
#include "client/orders/PieServerValues.h"
#include "client/ui/HelpPageIds.h"
#include "client/world/Agent.h"
#include "client/world/ClientTheatre.h"
#include "client/world/Island.h"
#include "client/world/MotionController.h"
#include "core/Helpers.h"
#include "core/TextEdit.h"
#include "platform/base/Clock.h"

namespace client {
namespace {

constexpr std::uint32_t kLabelColour = 0xff0080f0u;
constexpr std::uint32_t kTitleColour = 0xfff0f0f0u;
// Vertical step of a text line in these panels. The height functions add up the same 13 pixels
// that the drawing functions advance by, so a change here also needs the literal heights (13, 26,
// 39, 106, 120 and so on) worked out again.
constexpr std::int32_t kLine = 13;

// Ids handed to Text(), which yields the string to draw. The survey and range texts are templates
// whose gaps core::FillStars fills, so the number and order of the values passed there must suit
// the text.
constexpr std::int32_t kTextIsland = 1440;
constexpr std::int32_t kTextHomeIsland = 1441;
constexpr std::int32_t kTextSelection = 1443;
constexpr std::int32_t kTextRows = 1444;
constexpr std::int32_t kTextName = 378;
constexpr std::int32_t kTextClass = 374;
constexpr std::int32_t kTextCondition = 375;
constexpr std::int32_t kTextSpeed = 376;
constexpr std::int32_t kTextRange = 377;
constexpr std::int32_t kTextOwner = 1439;
constexpr std::int32_t kTextNoOwner = 1437;
constexpr std::int32_t kTextUnknownValue = 1438;
constexpr std::int32_t kTextNotSurveyed = 1603;
constexpr std::int32_t kTextSurveyed = 1852;
constexpr std::int32_t kTextSurveyAge = 1604;
constexpr std::int32_t kTextNone = 1210;
constexpr std::int32_t kTextRangeLeft = 1430;
constexpr std::int32_t kTextMoving = 380;
constexpr std::int32_t kTextStopped = 379;
constexpr std::int32_t kTextCargoOpen = 383;
constexpr std::int32_t kTextCargo = 382;

constexpr std::int32_t kTextViewOptions = 366;
constexpr std::int32_t kTextTons = 320;
constexpr std::int32_t kTextFull = 319;
constexpr std::int32_t kTextFuel = 1822;
constexpr std::int32_t kTextFuelLeft = 1442;

// Indexed by the result of ObjectRace. ClassNameWithRace checks the index against the size of this
// array, so a further entry is picked up without another change.
constexpr const char* kRaceSuffixes[] = {" (Cog)", " (Varavu)", " (Vurizu)", " (Natural)"};

// View-options variants and the rows each leaves out.
constexpr std::int32_t kViewIsland = 0;
constexpr std::int32_t kViewObject = 1;
constexpr std::int32_t kViewObjectNoModes = 2;
// Bits for ViewRow::leftOut. A menu variant turns into one of these bits, or 0 for the full object
// menu, and a row is skipped when its leftOut shares a bit with it.
constexpr std::uint32_t kNotIsland = 1;
constexpr std::uint32_t kNotNoModes = 2;

// code 0: a heading.
struct ViewRow {
    // A nonzero code is stored in drawn_.hitCode while the pointer is on the row, and value goes
    // to drawn_.cameraOption with it. Rows that share a code are told apart by value alone.
    std::int32_t code;
    std::int32_t text;
    std::int32_t value;
    std::uint32_t leftOut;
};
// Display order is table order. The island variant keeps two headings and two options, so its
// panel is 8 + 2 * 15 + 2 * 13 = 64 high; the full object variant keeps four headings and seven
// options, 8 + 60 + 91 = 159.
constexpr ViewRow kViewRows[] = {
    {0, 1298, 0, 0},
    {-6, 1299, 0, 0},
    {0, 1300, 0, kNotIsland},
    {-7, 1301, 0, kNotIsland},
    {-7, 1302, 1, kNotIsland | kNotNoModes},
    {-7, 1303, 2, kNotIsland | kNotNoModes},
    {0, 1304, 0, kNotIsland | kNotNoModes},
    {-7, 1305, 3, kNotIsland | kNotNoModes},
    {-7, 1306, 4, kNotIsland | kNotNoModes},
    {0, 1307, 0, 0},
    {-47, 1308, 0, 0},
};

// Titles by the agent's kind 1..6.
constexpr std::int32_t kKindTitles[] = {1436, 1431, 1432, 1434, 1433, 1436, 1435};

// Classes whose row in the selection list splits its bar in two: condition above, the resource
// kFuelResource below.
constexpr std::int32_t kFuelClasses[] = {40, 41, 47, 63, 64, 65, 66, 68, 85, 125};
constexpr std::int32_t kFuelResource = 4;

struct InfoHeightRow {
    std::int32_t height;
    // An initializer_list does not own its elements. It works here because the arrays behind it
    // live as long as this namespace-scope table; a row assembled at run time would be left
    // pointing at a dead array.
    std::initializer_list<std::int32_t> classes;
};

// Extra panel height by class id. Each id stands in one row only, and the search stops at the
// first match, so an id added twice would take the smaller height listed first.
const InfoHeightRow kInfoHeights[] = {
    {13, {23, 24, 25, 27, 31, 32, 38,  40,  41,  45,  51,  54,  59,  65,
          68, 77, 80, 82, 83, 91, 101, 111, 114, 120, 122, 123, 124, 127}},
    {26, {47, 57, 60, 61, 92, 109, 115, 117, 119, 121, 125, 128, 129}},
    {39, {35, 63, 93, 99}},
    {52, {97}},
    {56, {50, 52, 64, 66, 100, 118}},
};

// Survey blocks by their index: one block per 100 of the value, at most 8.
constexpr std::uint32_t kBlockColours[] = {0xffff0000u, 0xffff8000u, 0xffffff00u, 0xff00ff00u,
                                           0xff00ff00u, 0xff00ff00u, 0xff00ff00u, 0xff00ff40u};

// Flags word: 0x80 holds resources, 0x800000 accepts none.
bool CarriesCargo(const Agent& agent) {
    return (agent.Flags() & 0x80u) != 0 && (agent.Flags() & 0x800000u) == 0;
}

// Null gives an empty string. The copy is needed because CapitaliseFirst writes into the buffer it
// gets, and data() is a writable, terminated buffer even when the string is empty.
std::string Capitalised(const char* text) {
    std::string out(text != nullptr ? text : "");
    core::CapitaliseFirst(out.data());
    return out;
}

// The format must take a double first and a string second, as snprintf cannot check it here.
// Results longer than 127 characters are cut, still terminated.
std::string Format2(const char* format, double a, const std::string& b) {
    char text[128];
    std::snprintf(text, sizeof text, format, a, b.c_str());
    return text;
}

// Wall-clock time, because survey stamps are compared with it. The blinking effects use MilliTime
// instead, where only the passing of time matters.
std::int64_t NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(platform::clock().WallClock().time_since_epoch())
        .count();
}

}  // namespace

SurveyAge SurveyAgeOf(std::int64_t now, std::int32_t surveyTime) {
    // A survey stamped ahead of the local clock (the server's clock runs ahead) is new, not negative.
    const std::int64_t age = std::max<std::int64_t>(0, now - surveyTime);
    // Whole days plus the hours left over, both rounded down. An age of 200000 seconds gives
    // 200000 / 86400 = 2 days, and 55 whole hours % 24 = 7 hours.
    return SurveyAge{static_cast<std::int32_t>(age / 86400), static_cast<std::int32_t>((age / 3600) % 24)};
}

std::int32_t SurveyBlocks(float value) {
    // Written as a negated comparison so that NaN also ends here with no blocks.
    if (!(value >= 100.0f)) {
        return 0;
    }
    // The value is limited to 8 while still a float, because converting a float too large for the
    // integer type is undefined. 350 gives 3 blocks, 5000 gives 8.
    return std::min(8, static_cast<std::int32_t>(std::min(value * 0.01f, 8.0f)));
}

// Returns the condition as a fraction from 0 to 1 and always sets colour. With no agent, no
// readable condition or a maximum of zero the result is 0 with bright green, so callers that must
// tell "unknown" from "destroyed" call GetCondition themselves first.
float ConditionBarColour(const Agent* agent, std::uint32_t& colour) {
    float current = 0.0f;
    float maximum = 0.0f;
    colour = 0xff00ff00u;
    if (agent == nullptr || !agent->GetCondition(current, maximum) || !(maximum != 0.0f)) {
        return 0.0f;
    }
    float fraction = current / maximum;
    // Catches negative values and NaN alike; NaN would otherwise pass through the minimum below
    // and reach the callers' conversions to pixels.
    if (!(fraction >= 0.0f)) {
        fraction = 0.0f;
    }
    fraction = std::min(fraction, 1.0f);
    // Each limit belongs to the band above it: 30 of 200 is 0.15 and blinks, exactly 0.25 is
    // already steady. Bit 0x400 of the millisecond clock flips every 1024 ms, which alternates red
    // and yellow about once a second.
    if (fraction < 0.25f) {
        colour = (platform::clock().MilliTime() & 0x400u) != 0 ? 0xffff0000u : 0xffffff00u;
    } else if (fraction < 0.5f) {
        colour = 0xfff05000u;
    } else if (fraction < 0.75f) {
        colour = 0xffe0a000u;
    } else {
        colour = 0xff00c000u;
    }
    return fraction;
}

// Leaves height untouched when the class has no entry, so the caller must look at the result
// before using it.
bool PieManager::ObjectInfoHeight(std::int32_t classId, std::int32_t& height) {
    for (const InfoHeightRow& row : kInfoHeights) {
        if (std::find(row.classes.begin(), row.classes.end(), classId) != row.classes.end()) {
            height = row.height;
            return true;
        }
    }
    return false;
}

std::int32_t PieManager::IslandPanelHeight(std::int32_t index) {
    const Island* island = world_ != nullptr ? world_->GetIsland(index) : nullptr;
    if (island == nullptr) {
        // After Close() there is no height to report, so -1 is returned in its place.
        Close();
        return -1;
    }
    IslandMenu kind = IslandMenu::kForeign;
    // ownPlayer_ counts only when hasOwnPlayer_ is set; without that test a leftover or default
    // number could match an island's owner.
    if (island->Owner() == ownPlayer_ && hasOwnPlayer_) {
        kind =
            host_ != nullptr && host_->Core().HomeIsland() == index ? IslandMenu::kOwnHome : IslandMenu::kOwn;
    } else if (island->Owner() == -1) {
        kind = IslandMenu::kUnowned;
    }
    // The kind is worked out afresh on each call and compared with the stored one, so a change of
    // home island reopens the menu just as a change of owner does. The stored kind is also what
    // DrawIslandPanel picks its title by.
    if (static_cast<std::int32_t>(kind) != islandMenuKind_) {
        (void)OpenIslandMenu(index);
    }
    const bool surveyed = island->SurveyTime() >= 1;
    // The panel is 14 pixels taller when the island is not the player's own, which makes room for
    // the line DrawOwnerLine leaves out on own islands. The test for -1 keeps an unowned island in
    // the taller case even if ownPlayer_ is -1 too. A survey adds the resource table: 39 becomes
    // 120, 25 becomes 106.
    if (menuOwner_ == -1 || menuOwner_ != ownPlayer_) {
        return surveyed ? 120 : 39;
    }
    return surveyed ? 106 : 25;
}

std::int32_t PieManager::SingleObjectPanelHeight(AgentId id) {
    Agent* agent = world_ != nullptr ? world_->FindAgent(id) : nullptr;
    if (agent == nullptr) {
        Close();
        return -1;
    }
    if (menuOwner_ != agent->Owner()) {
        // The old selection is dropped before the object is selected again under its new owner.
        // The call ends here with -1 instead of measuring a menu that has just been replaced.
        ClearSelection();
        (void)SelectObject(id, kReplace);
        return -1;
    }
    std::int32_t height = menuOwner_ == ownPlayer_ ? 13 : 26;
    // Foreign objects show only title, owner and name, so nothing more is added to the height.
    if (agent->Owner() != ownPlayer_) {
        return height - 1;
    }
    // The difference of 44 matches the drawing, where the cargo block moves the object info down
    // by 44 pixels.
    height += CarriesCargo(*agent) ? 70 : 26;
    std::int32_t info = 0;
    if (ObjectInfoHeight(agent->ClassId(), info)) {
        height += info + 1;
    }
    float speed = 0.0f;
    float range = 0.0f;
    float endurance = 0.0f;
    // The difference of 26 is the two lines of DrawTravelLines, which appear under the same
    // condition. An own cargo object of class 47 with a travel range comes to 13 + 70 + 27 + 25 =
    // 135.
    return height + (agent->GetTravelRange(speed, range, endurance) ? 25 : -1);
}

std::int32_t PieManager::MultiSelectionPanelHeight() {
    // One line per selected object plus the footer. The resource boxes take the extra 22 pixels:
    // three objects with resources need 39 + 37 = 76.
    return kLine * selection_.Count() + (resourceMask_ != 0 ? 37 : 15);
}

void PieManager::DrawLabelLine(PieCanvas& canvas, std::int32_t x, std::int32_t& y, std::string_view label,
                               std::string_view value, std::uint32_t colour) {
    // Values line up at 60 pixels unless the label is wider. A label of 70 pixels moves its value
    // to 74 and leaves 202 - 74 = 128 for it, so the right edge stays put.
    const std::int32_t width = std::max(60, canvas.TextWidth(label, 0) + 4);
    canvas.Text(label, 0, x, y, -1, kLabelColour);
    canvas.Text(value, 0, x + width, y, 202 - width, colour);
    y += kLine;
}

// Draws nothing and leaves y alone for the player's own things, so the lines below move up. The
// height functions count on this.
void PieManager::DrawOwnerLine(PieCanvas& canvas, std::int32_t x, std::int32_t& y, std::int32_t owner) {
    if (world_ == nullptr || (hasOwnPlayer_ && owner == ownPlayer_)) {
        return;
    }
    std::string name;
    if (owner == -1) {
        name = Text(kTextNoOwner);
    } else {
        char buffer[64];
        const char* shown =
            world_->GetPlayerDisplayName(owner, buffer, static_cast<std::int32_t>(sizeof buffer));
        // The name is copied while buffer is still in scope, since the returned pointer may point
        // into it.
        name = shown != nullptr ? shown : "";
    }
    DrawLabelLine(canvas, x, y, Text(kTextOwner), name, world_->OwnerColour(owner));
}

void PieManager::DrawIslandPanel(PieCanvas& canvas, std::int32_t x, std::int32_t y, std::int32_t pointerX,
                                 std::int32_t pointerY, std::int32_t index) {
    const Island* island = world_ != nullptr ? world_->GetIsland(index) : nullptr;
    if (island == nullptr) {
        return;
    }
    const bool home = islandMenuKind_ == static_cast<std::int32_t>(IslandMenu::kOwnHome);
    canvas.Text(Text(home ? kTextHomeIsland : kTextIsland), 1, x, y - 1, -1, kTitleColour);
    // The options button sits at a fixed y of 5, independent of the panel's y. An island passes
    // the empty agent id with its index; objects pass their id with -1.
    DrawViewOptions(canvas, pointerX, pointerY, x + 120, 5, x + 202, kViewIsland, AgentId{0, AgentId::kNone},
                    index);
    std::int32_t row = y + kLine;
    DrawOwnerLine(canvas, x, row, island->Owner());
    DrawLabelLine(canvas, x, row, Text(kTextName), Capitalised(island->Name()), kLabelColour);
    // A survey time below 1 means there is no survey. IslandPanelHeight uses the same limit, so
    // both must change together.
    if (island->SurveyTime() < 1) {
        canvas.Text(Text(kTextNotSurveyed), 0, x, row, 202, kLabelColour);
        return;
    }
    DrawSurveyLines(canvas, x, row, *island);
}

void PieManager::DrawSurveyLines(PieCanvas& canvas, std::int32_t x, std::int32_t y, const Island& island) {
    const SurveyAge age = SurveyAgeOf(NowSeconds(), island.SurveyTime());
    // The two texts are joined before filling, so days and hours go into the gaps in the order
    // they occur across the whole line.
    const std::string header = core::FillStars(Text(kTextSurveyed) + " " + Text(kTextSurveyAge),
                                               {std::to_string(age.days), std::to_string(age.hours)});
    canvas.Text(header, 0, x, y, 202, 0xff00ffffu);
    for (std::int32_t i = 0; i < kResourceCount; ++i) {
        const std::int32_t row = y + 15 + kLine * i;
        canvas.Text(ResourceName(i), 0, x, row, 58, kLabelColour);
        canvas.Rectangle(x + 60, row, x + 119, row + 12, ResourceColour(i), 0);
        float value = 0.0f;
        const bool known = island.GetResource(i, value);
        // Stays a question mark when the island gives no value for the resource. That row then has
        // no blocks either, which sets it apart from a known "0.00 t".
        char text[32] = "?";
        if (known) {
            std::snprintf(text, sizeof text, "%.2f t", static_cast<double>(value));
        }
        canvas.Text(text, 0, x + 62, row, 57, 0xff000000u);
        canvas.Rectangle(x + 121, row, x + 202, row + 12, 0xff000000u, 0);
        const std::int32_t blocks = known ? SurveyBlocks(value) : 0;
        for (std::int32_t k = 0; k < blocks; ++k) {
            // Blocks are 9 wide on a step of 10. The eighth ends at x + 131 + 70 = x + 201, just
            // inside the black bar that ends at x + 202.
            canvas.Rectangle(x + 122 + 10 * k, row + 1, x + 131 + 10 * k, row + 11,
                             kBlockColours[static_cast<std::size_t>(k)], 0);
        }
    }
}

void PieManager::DrawTravelLines(PieCanvas& canvas, std::int32_t x, std::int32_t& y, Agent& agent) {
    float speed = 0.0f;
    float range = 0.0f;
    float endurance = 0.0f;
    // Without a travel range no line is drawn and y does not move, in step with the smaller height
    // in SingleObjectPanelHeight.
    if (!agent.GetTravelRange(speed, range, endurance)) {
        return;
    }
    const MotionController* motion = agent.Motion();
    const bool moving = motion != nullptr && motion->GetStateFlag(0);
    DrawLabelLine(
        canvas, x, y, Text(kTextSpeed),
        Format2("%.0fkm/h %s", static_cast<double>(speed * 3.6f), Text(moving ? kTextMoving : kTextStopped)),
        kLabelColour);
    float amount = 0.0f;
    float capacity = 0.0f;
    std::string left = Text(kTextNone);
    // The order matters: a negative fuel index must not reach GetResource, and the capacity must
    // be above zero before the division. If a test fails, the line keeps the text for none.
    if (agent.FuelResource() >= 0 && agent.GetResource(agent.FuelResource(), amount, capacity) &&
        capacity > 0.0f) {
        const float share = amount / capacity;
        char first[32];
        char second[32];
        // The full-tank range and endurance are scaled by the share of fuel left. With 50 of 200
        // in the tank the share is 0.25, so a range of 120000 shows as 30 and an endurance of
        // 14400 as 1.
        std::snprintf(first, sizeof first, "%.0f", static_cast<double>(range * 0.001f * share));
        std::snprintf(second, sizeof second, "%.0f", static_cast<double>(endurance / 3600.0f * share));
        left = core::FillStars(Text(kTextRangeLeft), {first, second});
    }
    DrawLabelLine(canvas, x, y, Text(kTextRange), left, kLabelColour);
}

void PieManager::DrawSingleObjectPanel(PieCanvas& canvas, std::int32_t x, std::int32_t y,
                                       std::int32_t pointerX, std::int32_t pointerY, AgentId id) {
    Agent* agent = world_ != nullptr ? world_->FindAgent(id) : nullptr;
    if (agent == nullptr) {
        return;
    }
    const std::int32_t kind = agent->Kind();
    const std::int32_t title = kKindTitles[(kind >= 1 && kind <= 6) ? kind : 0];
    canvas.Text(Text(title), 1, x, y - 1, -1, kTitleColour);
    if (kind >= 1 && kind <= 4) {
        // Kinds 1 and 3 and the two listed classes get the full options menu; the rest of kinds 1
        // to 4 lose the rows marked kNotNoModes. Other kinds have no options button.
        const bool allRows = kind == 1 || kind == 3 || agent->ClassId() == 127 || agent->ClassId() == 91;
        DrawViewOptions(canvas, pointerX, pointerY, x + 120, 5, x + 202,
                        allRows ? kViewObject : kViewObjectNoModes, id, -1);
    }
    std::int32_t row = y + kLine;
    DrawOwnerLine(canvas, x, row, agent->Owner());
    const bool own = hasOwnPlayer_ && agent->Owner() == ownPlayer_;
    if (own) {
        DrawLabelLine(canvas, x, row, Text(kTextClass), ClassNameWithRace(*agent), kLabelColour);
        float current = 0.0f;
        float maximum = 0.0f;
        // Both branches move row down by one line, so the lines that follow stand in the same
        // place whether or not the condition is known.
        if (agent->GetCondition(current, maximum)) {
            std::uint32_t colour = 0;
            const float fraction = ConditionBarColour(agent, colour);
            canvas.Text(Text(kTextCondition), 0, x, row, -1, kLabelColour);
            canvas.Rectangle(x + 60, row + 1, x + 202, row + 12, 0xff000000u, 0);
            // The fill has 138 pixels inside the 142-pixel frame, leaving a border of two on each
            // side. Half condition ends at x + 62 + 69.
            canvas.Rectangle(x + 62, row + 3, x + 62 + static_cast<std::int32_t>(138.0f * fraction), row + 10,
                             colour, 0);
            row += kLine;
        } else {
            DrawLabelLine(canvas, x, row, Text(kTextCondition), Text(kTextUnknownValue), kLabelColour);
        }
        DrawTravelLines(canvas, x, row, *agent);
    }
    DrawLabelLine(canvas, x, row, Text(kTextName), agent->GetName(), kLabelColour);
    if (!own) {
        return;
    }
    // The name line is where the player renames the object.
    const bool overName = PointerInside(pointerX, pointerY, x + 58, row - 13, x + 203, row);
    if (overName) {
        drawn_.hitCode = kHitRename;
        // Keeps the height of the name line along with the hit code, for placing the rename
        // dialog.
        renameDialogY_ = row - 13;
    }
    canvas.Box(x + 58, row - 13, x + 203, row - 1, overName ? 0xffa0a0f0u : 0xff505050u);
    if (CarriesCargo(*agent)) {
        DrawCargoPanel(canvas, x, row + 1, pointerX, pointerY, *agent);
        row += 45;
    } else {
        row += 1;
    }
    (void)DrawObjectInfo(canvas, id, x, row - 1, pointerX, pointerY);
}

void PieManager::DrawCargoPanel(PieCanvas& canvas, std::int32_t x, std::int32_t y, std::int32_t pointerX,
                                std::int32_t pointerY, Agent& agent) {
    // All resources are read before anything is drawn. If one of them is unknown, a single text
    // replaces the bars, the details button and the side panel, and no half-filled block is left
    // on screen.
    float amounts[kResourceCount] = {};
    float capacities[kResourceCount] = {};
    for (std::int32_t i = 0; i < kResourceCount; ++i) {
        if (!agent.GetResource(i, amounts[i], capacities[i])) {
            canvas.Text(Text(kTextUnknownValue), 1, x, y, -1, kTitleColour);
            return;
        }
        // Caps the amount at the capacity, so no share below exceeds 1. Negative amounts stay and
        // are raised to zero where the shares are computed.
        amounts[i] = std::min(amounts[i], capacities[i]);
    }
    if (PointerInside(pointerX, pointerY, x, y + 2, x + 210, y + 26)) {
        drawn_.helpIdUnderPointer = helppage::kCargo;
    }
    const bool transferOpen = (activeMode_ & pie_mode::kTransfer) != 0 && transferPanel_->IsShown();
    for (std::int32_t i = 0; i < kResourceCount; ++i) {
        // Skips what the object cannot hold and also guards the division below. The position comes
        // from the index, so a skipped resource leaves a gap and the others keep their places.
        if (!(capacities[i] > 0.0f)) {
            continue;
        }
        // Even indices go left, odd ones right, with 8 pixels between pairs: resource 3 is at x +
        // 105 and y + 10.
        const std::int32_t column = (i % 2) == 0 ? x : x + 105;
        const std::int32_t top = y + 2 + 8 * (i / 2);
        canvas.Rectangle(column, top, column + 97, top + 6, 0xff000000u, 0);
        const auto filled = static_cast<std::int32_t>(97.0f * std::max(0.0f, amounts[i]) / capacities[i]);
        // A fill of 0 or 1 pixels is left out. 25 of 100 gives 97 * 0.25, cut to 24.
        if (filled > 1) {
            canvas.Rectangle(column, top, column + filled, top + 6, ResourceColour(i), 0);
        }
        // Red and yellow edges along the top and bottom mark a resource chosen in the transfer
        // panel; bit i of ChosenResources stands for resource i.
        if (transferOpen && (transferPanel_->ChosenResources() & (1u << i)) != 0) {
            canvas.Rectangle(column, top, column + 97, top + 1, 0xffff0000u, 0xffffff00u);
            canvas.Rectangle(column, top + 5, column + 97, top + 6, 0xffff0000u, 0xffffff00u);
        }
        if (PointerInside(pointerX, pointerY, column, top, column + 97, top + 6)) {
            char text[128];
            std::snprintf(text, sizeof text, "%s: %.2ftons of %.2ftons", ResourceName(i).c_str(),
                          static_cast<double>(amounts[i] / 1000.0f),
                          static_cast<double>(capacities[i] / 1000.0f));
            canvas.HoverText(x + 105, y - 13, text);
        }
    }
    // The button is drawn even when the details are closed, and its result sets the hit code.
    // Being open only changes its label and look here.
    if (DrawButton(canvas, Text(cargoDetailsOpen_ ? kTextCargoOpen : kTextCargo), x, y + 26, pointerX,
                   pointerY, true, cargoDetailsOpen_)) {
        drawn_.hitCode = kHitCargoDetails;
    }
    if (!cargoDetailsOpen_) {
        return;
    }
    canvas.Flush();
    canvas.BevelPanel(x + 210, y + 2, 242, 116, 0xfff0f000u, 0xff806000u, 0.9f);
    for (std::int32_t j = 0; j < kResourceCount; ++j) {
        const std::int32_t row = y + 6 + 18 * j;
        char text[160];
        // Unlike the small bars, a resource without capacity keeps a row here, in brackets, so the
        // list has the same order and length for every object.
        if (!(capacities[j] > 0.0f)) {
            std::snprintf(text, sizeof text, "(%s: %s)", ResourceName(j).c_str(), Text(kTextNone).c_str());
            canvas.Text(text, 0, x + 214, row, 234, 0xffd02880u);
            continue;
        }
        const float share = std::max(0.0f, amounts[j]) / capacities[j];
        // The percentage is cut, not rounded: a share of 0.759 shows 75%. Amounts are divided by
        // 1000 to show tons.
        std::snprintf(text, sizeof text, "%s: %.2f/%.2f %s, %ld%% %s:", ResourceName(j).c_str(),
                      static_cast<double>(amounts[j] / 1000.0f), static_cast<double>(capacities[j] / 1000.0f),
                      Text(kTextTons).c_str(), static_cast<long>(share * 100.0f), Text(kTextFull).c_str());
        std::string line = text;
        if (j == agent.FuelResource()) {
            line += " (" + Text(kTextFuel) + ")";
        }
        canvas.Text(line, 0, x + 214, row, 234, ResourceColour(j));
        canvas.Rectangle(x + 214, row + 12, x + 448, row + 16, 0xff000000u, 0);
        canvas.Rectangle(x + 214, row + 12, x + 214 + static_cast<std::int32_t>(234.0f * share), row + 16,
                         ResourceColour(j), 0);
    }
}

// Gives -1 unless the agent has an appearance and its state is 2, so callers must treat a negative
// race as unknown.
std::int32_t PieManager::ObjectRace(const Agent& agent) {
    const AppearanceProfile* appearance = agent.Appearance();
    return appearance != nullptr && agent.AppearanceState() == 2 ? appearance->Race() : -1;
}

std::string PieManager::ClassNameWithRace(const Agent& agent) const {
    std::string name =
        Capitalised(world_ != nullptr ? world_->ClassTable().GetClassName(agent.ClassId()) : "");
    const std::int32_t race = ObjectRace(agent);
    if (race >= 0 && race < static_cast<std::int32_t>(std::size(kRaceSuffixes))) {
        name += kRaceSuffixes[race];
    }
    return name;
}

void PieManager::DrawViewOptions(PieCanvas& canvas, std::int32_t pointerX, std::int32_t pointerY,
                                 std::int32_t buttonX, std::int32_t y, std::int32_t rightX,
                                 std::int32_t variant, AgentId agent, std::int32_t island) {
    // Reset on each call, so a camera option from an earlier pointer position cannot linger once
    // the pointer leaves the rows.
    drawn_.cameraOption = -1;
    if (DrawButton(canvas, Text(kTextViewOptions), buttonX, y + 2, pointerX, pointerY, true, optionsOpen_,
                   rightX - buttonX)) {
        drawn_.hitCode = kHitOptions;
    }
    if (!optionsOpen_) {
        return;
    }
    const std::uint32_t leftOut = variant == kViewIsland          ? kNotIsland
                                  : variant == kViewObjectNoModes ? kNotNoModes
                                                                  : 0;
    std::int32_t width = 16;
    std::int32_t height = 8;
    // First pass: measures the panel, which must be drawn before its rows. It has to use the same
    // filter and the same steps, 15 for a heading and kLine for an option, as the drawing pass
    // below.
    for (const ViewRow& row : kViewRows) {
        if ((row.leftOut & leftOut) != 0) {
            continue;
        }
        if (row.code == 0) {
            height += 15;
        } else {
            height += kLine;
            width = std::max(width, canvas.TextWidth(Text(row.text), 0) + 20);
        }
    }
    canvas.BevelPanel(rightX + 8, y, width, height, 0xff0000ffu, 0xff000080u, 0.75f);
    // Stays -1 when nothing is followed, a value no row in the table has.
    std::int32_t follows = -1;
    const bool following = host_ != nullptr && !agent.IsNone() && host_->CameraFollows(agent, follows);
    const bool orbits = host_ != nullptr && host_->CameraOrbits(agent, island);
    const bool blink = (platform::clock().MilliTime() & 0x200u) != 0;
    std::int32_t row = y + 4;
    for (const ViewRow& entry : kViewRows) {
        if ((entry.leftOut & leftOut) != 0) {
            continue;
        }
        if (entry.code == 0) {
            canvas.Rectangle(rightX + 11, row, rightX + width + 5, row + 14, 0xff0020a0u, 0);
            canvas.Text(Text(entry.text), 0, rightX + 13, row, width - 8, 0xffffffffu);
            row += 15;
            continue;
        }
        // The row reacts from rightX on, although the panel begins 8 pixels further right, so the
        // gap between button and panel counts as part of the row.
        if (PointerInside(pointerX, pointerY, rightX, row, rightX + width, row + 12)) {
            canvas.Rectangle(rightX + 11, row, rightX + width + 5, row + 12, 0xff006030u, 0xff008060u);
            drawn_.hitCode = entry.code;
            drawn_.cameraOption = entry.value;
        }
        bool marked = false;
        std::uint32_t mark = 0xfff0f000u;
        // The tracking rows share one code, so the mode reported by CameraFollows decides which
        // one is marked. Its arrow alternates colour every 512 ms, while the orbit mark stays
        // steady.
        if (entry.code == kHitCameraTrack && following && follows == entry.value) {
            marked = true;
            mark = blink ? 0xfff0f000u : 0xfff02000u;
        } else if (entry.code == kHitOrbit && orbits) {
            marked = true;
        }
        if (marked) {
            canvas.Triangle(rightX + 13, row + 1, rightX + 13, row + 10, rightX + 21, row + 5, mark);
        }
        canvas.Text(Text(entry.text), 0, rightX + 24, row, width - 16, marked ? 0xff00a0f0u : 0xff007fd0u);
        row += kLine;
    }
    canvas.Flush();
}

// A negative fuel means there is no fuel share to show; the card then has neither the line nor the
// 13 pixels for it.
void PieManager::DrawObjectCard(PieCanvas& canvas, std::int32_t x, std::int32_t y, Agent& agent, float fuel) {
    canvas.Flush();
    // The 30 pixels are two lines (class and condition) plus a margin of 4. Kind 1 gets two more
    // lines for speed and range: 4 * 13 + 4 = 56.
    const std::int32_t height = (agent.Kind() == 1 ? 56 : 30) + (fuel >= 0.0f ? 13 : 0);
    canvas.BevelPanel(x, y, 202, height, 0xff0000f0u, 0xff4000f0u, 0.65f);
    const std::int32_t left = x + 3;
    std::int32_t row = y + 2;
    DrawLabelLine(canvas, left, row, Text(kTextClass), ClassNameWithRace(agent), kLabelColour);
    DrawOwnerLine(canvas, left, row, agent.Owner());
    DrawTravelLines(canvas, left, row, agent);
    float current = 0.0f;
    float maximum = 0.0f;
    std::string condition = Text(kTextUnknownValue);
    if (agent.GetCondition(current, maximum)) {
        std::uint32_t colour = 0;
        // The colour is needed only by the call and is dropped here; the card shows the condition
        // as a whole percentage, cut down.
        condition = std::to_string(static_cast<long>(ConditionBarColour(&agent, colour) * 100.0f)) + "%";
    }
    DrawLabelLine(canvas, left, row, Text(kTextCondition), condition, kLabelColour);
    if (fuel >= 0.0f) {
        char text[16];
        std::snprintf(text, sizeof text, "%.0f%%", static_cast<double>(fuel * 100.0f));
        DrawLabelLine(canvas, left, row, Text(kTextFuelLeft), text, kLabelColour);
    }
}

void PieManager::DrawMultiSelectionPanel(PieCanvas& canvas, std::int32_t x, std::int32_t y,
                                         std::int32_t pointerX, std::int32_t pointerY) {
    canvas.Text(Text(kTextSelection), 1, x, y - 1, -1, kTitleColour);
    if (selection_.Count() == 0 || world_ == nullptr) {
        return;
    }
    std::int32_t row = y + 14;
    std::int32_t rows = 0;
    // The loop only remembers the row under the pointer, and its card is drawn after the list and
    // the resource boxes are finished.
    Agent* card = nullptr;
    std::int32_t cardRow = 0;
    float cardFuel = -1.0f;
    for (const AgentId& ref : selection_.Current().refs) {
        // Empty slots and objects no longer in the world are skipped without using up a line, so
        // the rows close up.
        Agent* agent = ref.IsNone() ? nullptr : world_->FindAgent(ref);
        if (agent == nullptr) {
            continue;
        }
        const bool hovered = PointerInside(pointerX, pointerY, x, row, x + 124, row + 13);
        const bool focus = ref == focusObject_;
        if (hovered) {
            card = agent;
            cardRow = row;
            // The focus object has its own hit code. For the others linkObject says which one was
            // hit, so it has meaning only together with kHitLinkObject.
            drawn_.hitCode = focus ? kHitFocusRow : kHitLinkObject;
            if (!focus) {
                drawn_.linkObject = ref;
            }
        }
        canvas.Text(agent->GetName(), 0, x, row, 120,
                    hovered ? 0xffffffffu
                    : focus ? 0xff00ffffu
                            : kLabelColour);
        canvas.Rectangle(x + 124, row + 1, x + 202, row + 12, 0xff000000u, 0);
        std::uint32_t colour = 0;
        const float fraction = ConditionBarColour(agent, colour);
        const bool fuelClass = std::find(std::begin(kFuelClasses), std::end(kFuelClasses),
                                         agent->ClassId()) != std::end(kFuelClasses);
        // With a fuel strip the condition bar shrinks from 7 to 3 pixels, making room for the
        // strip from row + 7 to row + 10.
        canvas.Rectangle(x + 126, row + 3, x + 126 + static_cast<std::int32_t>(74.0f * fraction),
                         fuelClass ? row + 6 : row + 10, colour, 0);
        if (fuelClass) {
            float amount = 0.0f;
            float capacity = 0.0f;
            if (agent->GetResource(kFuelResource, amount, capacity) && capacity > 0.0f) {
                // Clamped because the share sets a width: above 1 the strip would run past its 74
                // pixels.
                const float share = std::clamp(amount / capacity, 0.0f, 1.0f);
                if (hovered) {
                    cardFuel = share;
                }
                canvas.Rectangle(x + 126, row + 7, x + 126 + static_cast<std::int32_t>(74.0f * share),
                                 row + 10, ResourceColour(kFuelResource), 0);
            } else {
                // A tank that cannot be read or has no capacity blinks dark blue over its full
                // width, so it does not look like an empty one.
                const bool lit = (platform::clock().MilliTime() & 0x200u) != 0;
                canvas.Rectangle(x + 126, row + 7, x + 200, row + 10, lit ? 0xff000080u : 0xff000000u, 0);
            }
        }
        row += kLine;
        ++rows;
    }
    canvas.Line(x, row, x + 202, row, 0xff00ffffu);
    // Counts the rows drawn, which is lower than the selection count when objects were skipped.
    canvas.Text(Text(kTextRows) + " " + std::to_string(rows), 0, x, row + 1, -1, 0xffffffffu);
    if (resourceMask_ != 0) {
        DrawResourceBoxes(canvas, x, row + 14, pointerX, pointerY);
    }
    if (card != nullptr) {
        DrawObjectCard(canvas, x + 207, cardRow, *card, cardFuel);
    }
}

void PieManager::DrawResourceBoxes(PieCanvas& canvas, std::int32_t x, std::int32_t y, std::int32_t pointerX,
                                   std::int32_t pointerY) {
    canvas.Rectangle(x, y, x + 202, y + 22, 0xff000040u, 0);
    if (PointerInside(pointerX, pointerY, x, y, x + 210, y + 22)) {
        drawn_.helpIdUnderPointer = helppage::kCargo;
    }
    const bool transferOpen = (activeMode_ & pie_mode::kTransfer) != 0 && transferPanel_->IsShown();
    // One box per resource, 34 pixels apart. Bit i of resourceMask_ says whether resource i is
    // offered; the others stay visible but get no frame and no hover text.
    for (std::int32_t i = 0; i < kResourceCount; ++i) {
        const std::int32_t column = x + 34 * i;
        const bool offered = (resourceMask_ & (1u << i)) != 0;
        const std::uint32_t colour = ResourceColour(i);
        // The mask keeps full alpha and only the low six bits of each channel, so no channel
        // exceeds 0x3f. For example 0xffff8000 becomes 0xff3f0000.
        canvas.Rectangle(column + 2, y + 2, column + 29, y + 20, offered ? colour : (colour & 0xff3f3f3fu),
                         0);
        if (offered && transferOpen && (transferPanel_->ChosenResources() & (1u << i)) != 0) {
            canvas.Box(column + 1, y + 1, column + 30, y + 20, 0xff00ffffu);
        }
        if (offered && PointerInside(pointerX, pointerY, column, y, column + 34, y + 22)) {
            canvas.HoverText(pointerX + 4, pointerY + 4, ResourceName(i));
        }
    }
}

}  // namespace client
