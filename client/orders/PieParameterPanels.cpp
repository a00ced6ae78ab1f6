// The panels an active entry opens to the right of the menu for its input: the
// range map, option list, yes/no box, three-column picker, letter dial, route,
// colonisation and receiver editors and the package chooser. Each writes what
// lies under the pointer for the next click.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "client/ingame/InGameHost.h"
#include "client/orders/PieCanvas.h"
#include "client/orders/PieManager.h"
#include "client/orders/PieServerValues.h"
#include "client/world/Agent.h"
#include "client/world/ClientTheatre.h"
#include "client/world/Island.h"
#include "core/TextEdit.h"
#include "platform/base/Clock.h"

namespace client {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// One row of a table: value is what a click on the row stands for and what is compared with the
// present choice, text is the id that Text() turns into the label.
struct ValueText {
    std::int32_t value;
    std::int32_t text;
};

// Option tables, ended by -1.
constexpr ValueText kStandardOptions[] = {{0, 761}, {1, 762}, {3, 763}, {4, 764},
                                          {5, 765}, {6, 766}, {-1, 0}};
// Used for class 31. The values skip 2 and 3, so a row must be known by its value and not by its
// index: the third row yields 4, not 2.
constexpr ValueText kShortOptions[] = {{0, 1125}, {1, 1126}, {4, 1127}, {-1, 0}};
// Used for class 83; it adds 7 to the short list. A row with value -1 could not be offered in
// these tables, because -1 ends them.
constexpr ValueText kLongOptions[] = {{0, 1125}, {1, 1126}, {4, 1127}, {7, 1128}, {-1, 0}};

// Picker columns, ended by kColumnEnd.
constexpr std::int32_t kColumnEnd = 0xA5A5A5;
constexpr ValueText kListA[] = {{0, 777},  {6, 778},  {3, 779}, {4, 780}, {5, 781},  {11, 782},
                                {12, 783}, {13, 784}, {7, 785}, {9, 786}, {10, 787}, {kColumnEnd, 0}};
constexpr ValueText kListB[] = {{0, 777}, {6, 778}, {7, 785}, {9, 786}, {10, 787}, {kColumnEnd, 0}};
constexpr ValueText kListC[] = {{20, 779}, {21, 780}, {22, 781},      {23, 782},
                                {24, 783}, {30, 784}, {kColumnEnd, 0}};
// The row with value -1 is a real choice here, which is why picker columns end on kColumnEnd and
// not on -1 as the option tables do.
constexpr ValueText kClasses1[] = {{-1, 788},  {23, 1219}, {24, 1220},     {25, 1221},
                                   {45, 1222}, {41, 1223}, {125, 1224},    {31, 1225},
                                   {35, 1226}, {32, 1227}, {kColumnEnd, 0}};
constexpr ValueText kClasses2[] = {{-1, 1234}, {54, 1235}, {59, 1236},  {60, 1237},     {92, 1238},
                                   {68, 1239}, {93, 1240}, {128, 1334}, {kColumnEnd, 0}};
constexpr ValueText kClasses3[] = {{-1, 1228}, {26, 1229}, {27, 1230},     {28, 1231},
                                   {42, 1232}, {38, 1233}, {kColumnEnd, 0}};
constexpr ValueText kDistances1[] = {{100, 1241},  {250, 1242},  {500, 1243},    {1000, 1244},
                                     {1500, 1245}, {2000, 1246}, {kColumnEnd, 0}};
// Rows appear in table order, so 1500 stands first here. It also has its own label, 1247, where
// kDistances1 shows 1245 for the same value.
constexpr ValueText kDistances2[] = {{1500, 1247}, {50, 1248}, {100, 1241}, {kColumnEnd, 0}};

// Three columns from left to right, each of which must end on kColumnEnd. The position decides
// which pick a column feeds: pickedA_, pickedB_ or pickedC_.
struct PickerVariant {
    const ValueText* columns[3];
};
// Indexed by variant, in step with kPickerBits in DrawParameterPanels, so a new variant needs its
// place in both. Variants 1 and 4 show the same columns but stay separate because each has its own
// mode bit.
constexpr PickerVariant kPickerVariants[] = {
    {{kListA, kClasses1, kDistances1}}, {{kListB, kClasses1, kDistances1}},
    {{kListC, kClasses2, kDistances2}}, {{kListB, kClasses3, kDistances1}},
    {{kListB, kClasses1, kDistances1}},
};

// A colony package. The number is unique only within one race, so a lookup has to match race and
// number together.
struct ColonyKit {
    std::int32_t number;
    std::int32_t text;
    std::int32_t race;
    // The list only refers to its elements. They last as long as the table because the table is
    // initialised in place; a kit that was assigned a temporary list later would be left pointing
    // at dead elements.
    std::initializer_list<std::int32_t> classes;
};
// Both races use the numbers 0 to 5 with different classes. A class may be repeated, and the hover
// label then names it as often as it occurs: package 2 of race 0 names class 54 twice.
const ColonyKit kColonyPackages[] = {
    {0, 826, 0, {50}},
    {1, 827, 0, {50, 51, 55}},
    {2, 828, 0, {50, 54, 54, 60}},
    {3, 829, 0, {50, 51, 55, 54, 54, 60}},
    {4, 1277, 0, {50, 51, 55, 57, 54, 60}},
    {5, 1278, 0, {50, 51, 55, 54, 54, 60, 59, 92, 59}},
    {0, 826, 1, {64}},
    {1, 827, 1, {64, 65, 69}},
    {2, 828, 1, {64, 68, 68, 68}},
    {3, 829, 1, {64, 65, 69, 68, 68, 68}},
    {4, 1277, 1, {64, 65, 69, 97, 68, 68}},
    {5, 1279, 1, {64, 65, 69, 68, 68, 68, 68, 68, 68}},
};

// One page of the package chooser: the text id on its page button and the classes it lists, in
// reading order over two columns.
struct ClassPackage {
    std::int32_t text;
    std::initializer_list<std::int32_t> classes;
};
// The order here is the page order, and packagePage_ is an index into it. The longest page sets
// the height of the panel for the other pages too.
const ClassPackage kClassPackages[] = {
    {1737, {23, 24, 25, 45, 35, 31, 100, 32}}, {1738, {26, 27, 28, 46, 84}},
    {1739, {20, 21, 33, 34, 29, 30}},          {1740, {50, 56, 51, 55, 58, 57, 95, 52}},
    {1741, {54, 59, 60, 92, 93, 61}},          {1742, {38, 39, 42, 47, 41, 125, 43}},
    {1743, {64, 65, 69, 68, 66, 96, 97}},      {1744, {91, 80, 11, 12, 127, 98}},
};

// Needs no end row, because DrawRouteLeg walks it with a range-for. The value is what
// route_.amount is compared with, so the gaps between 2, 8, 12 and 15 are of no concern to the
// drawing.
constexpr ValueText kLegAmounts[] = {{0, 1250}, {1, 1251}, {2, 1252}, {8, 1253}, {12, 1254}, {15, 1255}};

constexpr std::int32_t kTextPointPick = 759;
constexpr std::int32_t kTextIslandPick = 757;
constexpr std::int32_t kTextCentredOn = 1490;
constexpr std::int32_t kTextLarger = 752;
constexpr std::int32_t kTextSmaller = 753;
constexpr std::int32_t kTextZoom = 754;
constexpr std::int32_t kTextZoomOut = 755;
constexpr std::int32_t kTextZoomIn = 756;
constexpr std::int32_t kTextYes = 323;
constexpr std::int32_t kTextNo = 324;
constexpr std::int32_t kTextPickerUse = 1267;
constexpr std::int32_t kTextPickerWaiting = 1268;
constexpr std::int32_t kTextNoLetters = 1456;
constexpr std::int32_t kTextTakeBack = 1455;
constexpr std::int32_t kTextUseCode = 1454;
constexpr std::int32_t kTextHelp = 298;
constexpr std::int32_t kTextRouteMap = 1262;
constexpr std::int32_t kTextNoRoute = 789;
constexpr std::int32_t kTextAddIsland = 790;
constexpr std::int32_t kTextRemoveLeg = 793;
constexpr std::int32_t kTextSendRoute = 794;
constexpr std::int32_t kTextLeg = 796;
constexpr std::int32_t kTextLegAmount = 801;
constexpr std::int32_t kTextColonyTitle = 821;
constexpr std::int32_t kTextNoColonyIsland = 822;
constexpr std::int32_t kTextNoPackage = 823;
constexpr std::int32_t kTextColonyIntro = 824;
constexpr std::int32_t kTextColonyGo = 830;
constexpr std::int32_t kTextPackageClasses = 1493;
constexpr std::int32_t kTextReceiverMap = 1494;
constexpr std::int32_t kTextNoReceiver = 816;
constexpr std::int32_t kTextReceiverChosen = 1450;
constexpr std::int32_t kTextReceiverIntro = 817;
constexpr std::int32_t kTextSendToReceiver = 819;
constexpr std::int32_t kTextPackageTitle = 1734;
constexpr std::int32_t kTextPackagePage = 1735;
constexpr std::int32_t kTextNoPackageClass = 1736;

constexpr const char* kColonyMapPrompt = "Click to select this island for colonisation";
// Given to the receiver map as maxRange; being above zero it makes DrawRangeMapPanel set the
// given-range flag.
constexpr float kReceiverRange = 250000.0f;

constexpr std::uint32_t kSideDark = 0xc8000034u;
constexpr std::uint32_t kSideHeading = 0xff00b0ffu;
constexpr std::uint32_t kSideText = 0xff0060ffu;
constexpr std::uint32_t kRule = 0xff0080ffu;

// Blinks from the clock without keeping state: one bit of the millisecond count is set for as long
// as it is clear. Bit(0x200) is true for 512 ms and then false for 512 ms, Bit(0x400) does the
// same with 1024 ms. Pass a single bit, or the rhythm becomes uneven.
bool Bit(std::uint32_t bit) {
    return (platform::clock().MilliTime() & bit) != 0;
}

// The buffer holds 95 characters and the end of the string. A longer result is cut by snprintf,
// and the number at the end is what gets lost first.
std::string Percent(const std::string& label, float value) {
    char text[96];
    std::snprintf(text, sizeof text, "%s %.0f%%", label.c_str(), static_cast<double>(value));
    return text;
}

// Screen position on a circle, with the angle in radians, 0 straight up and growing clockwise.
// With centre 108,108, radius 100 and a quarter turn, PointX gives 208 and PointY 108.
// DrawCodeDial measures the pointer's angle in the same way, and the two must stay in agreement.
std::int32_t PointX(float cx, float radius, float angle) {
    return static_cast<std::int32_t>(std::lround(cx + radius * std::sin(angle)));
}
std::int32_t PointY(float cy, float radius, float angle) {
    return static_cast<std::int32_t>(std::lround(cy - radius * std::cos(angle)));
}

// Counts up to the kColumnEnd row and has no other limit, so a column without that row would be
// read past its end.
std::int32_t ColumnRows(const ValueText* column) {
    std::int32_t rows = 0;
    while (column[rows].value != kColumnEnd) {
        ++rows;
    }
    return rows;
}

}  // namespace

// Draws the panels that the bits of activeMode_ ask for. Apart from the choice between the island
// maps, the bits are tested independently, so several panels can appear in one frame; a later one
// is drawn over an earlier one and replaces what it wrote to the same field of drawn_. The panels
// change little themselves: what lies under the pointer goes to drawn_ and frame.island.
void PieManager::DrawParameterPanels(PieCanvas& canvas, PieRowFrame& frame, const PieEntry& entry,
                                     std::int32_t top) {
    const std::uint32_t mode = activeMode_;
    // Needed for the island map, the bearing map and the option list. The other panels below are
    // drawn from their mode bit alone, whatever the selection is.
    const bool objectsChosen = menuKind_ == 1 && selection_.Count() >= 1;
    const std::int32_t px = frame.pointerX;
    const std::int32_t py = frame.pointerY;
    // A parameter of zero or less becomes 0, which DrawRangeMapPanel takes to mean that no range
    // was given.
    const float entryRange = entry.param > 0 ? static_cast<float>(entry.param) : 0.0f;
    PieArea side;
    if (objectsChosen) {
        PieMapRequest request;
        // The map writes the island under the pointer straight into the frame, or -1 when there is
        // none.
        request.island = &frame.island;
        // This bit wins over the two below and passes no range, so the entry's parameter has no
        // effect on the map here.
        if ((mode & pie_mode::kAnyIsland) != 0) {
            request.prompt = Text(1460);
            (void)DrawRangeMapPanel(canvas, px, py, 213, frame.entriesTop, request, side);
        } else if ((mode & (pie_mode::kIsland | pie_mode::kIslandPrompt)) != 0) {
            request.maxRange = entryRange;
            // With both island bits set, kIsland decides: the range applies but the prompt stays
            // empty.
            if ((mode & pie_mode::kIsland) == 0) {
                request.prompt = Text(1461);
            }
            (void)DrawRangeMapPanel(canvas, px, py, 213, frame.entriesTop, request, side);
        }
        // No island pointer is given, so this map leaves frame.island as it was; its result goes
        // to pickAngle and pickValue. It takes the same place as the island map above.
        if ((mode & pie_mode::kBearing) != 0) {
            PieMapRequest bearing;
            bearing.pointPick = true;
            bearing.maxRange = entryRange;
            (void)DrawRangeMapPanel(canvas, px, py, 213, frame.entriesTop, bearing, side);
        }
        if ((mode & pie_mode::kOption) != 0) {
            // -1 marks no row, since it is the end value of the option tables and so cannot be the
            // value of a row.
            std::int32_t current = -1;
            std::int32_t classId = -1;
            std::int32_t same = 0;
            std::int32_t other = 0;
            if (Agent* one = selection_.Count() == 1 ? OneSelectedAgent() : nullptr) {
                classId = one->ClassId();
                // For one object the marked row comes from its server value 0. A failed read, or
                // class 50 or 64, drops the value again and the list appears without a mark.
                if (!ReadServerInt(one, 0, current) || classId == 50 || classId == 64) {
                    current = -1;
                }
            } else if (selection_.CountClass(31, same, other)) {
                // Without one single object only the table is chosen and current stays -1. Class
                // 31 is asked about before 83, so it wins if both tests succeed.
                classId = 31;
            } else if (selection_.CountClass(83, same, other)) {
                classId = 83;
            }
            (void)DrawOptionList(canvas, px, py, 217, top + 18, current, classId);
        }
    }
    if ((mode & pie_mode::kLetterDial) != 0) {
        (void)DrawCodeDial(canvas, px, py, 209, top + 18);
    }
    if ((mode & pie_mode::kReceiver) != 0) {
        DrawReceiverPanel(canvas, frame, 217, frame.entriesTop);
    }
    if ((mode & pie_mode::kPackage) != 0) {
        DrawPackageChooser(canvas, px, py, 217, frame.entriesTop);
    }
    constexpr std::uint32_t kPickerBits[] = {pie_mode::kPicker0, pie_mode::kPicker1, pie_mode::kPicker2,
                                             pie_mode::kPicker3, pie_mode::kPicker4};
    // The numbers index kPickerBits and are passed on as the variant. The order of the loop
    // matters only when several picker bits are set: variant 3 is then drawn last, over the
    // others.
    for (std::int32_t variant : {0, 4, 1, 2, 3}) {
        if ((mode & kPickerBits[variant]) != 0) {
            (void)DrawThreeColumnPicker(canvas, px, py, 217, top, variant);
        }
    }
    if ((mode & pie_mode::kRoute) != 0) {
        DrawRoutePanel(canvas, frame, 217, frame.entriesTop);
    }
    if ((mode & pie_mode::kColony) != 0) {
        DrawColonisationPanel(canvas, frame, 217, frame.entriesTop);
    }
    if ((mode & pie_mode::kConfirm) != 0) {
        DrawYesNo(canvas, px, py, 217, top + 18);
    }
}

// Draws a range map with its frame, buttons and caption, and stores what the pointer picks on it.
// The return value is false without a world, without an object to centre on, or when the world
// could not draw the map; callers then leave out whatever they would put beside it. The area in
// side is filled only once a centre has been found, and does not include the extra space to the
// left and above.
bool PieManager::DrawRangeMapPanel(PieCanvas& canvas, std::int32_t pointerX, std::int32_t pointerY,
                                   std::int32_t x, std::int32_t y, const PieMapRequest& request,
                                   PieArea& side) {
    if (world_ == nullptr) {
        return false;
    }
    AgentId centre = request.centre;
    // Remembered before GetFocusObject fills in centre, because the heading and the caption
    // further down still depend on whether the request itself named an object.
    const bool noCentre = centre.IsNone();
    if (noCentre && !GetFocusObject(centre)) {
        return false;
    }
    RangeMapOptions options;
    options.zoom = scannerScale_;
    if (request.pointPick) {
        options.flags |= RangeMapOptions::kPointPick;
    }
    if (!noCentre) {
        if (Agent* given = world_->FindAgent(centre)) {
            options.flags |= RangeMapOptions::kHeading;
            options.heading = given->GetHeading();
        }
    }
    if (request.maxRange > 0.0f) {
        options.flags |= RangeMapOptions::kGivenRange;
        options.range = request.maxRange;
    }
    if (request.route) {
        options.flags |= RangeMapOptions::kRoute | RangeMapOptions::kNumberStops;
        // Keeps the loop and the highlighted leg within the island array, whatever legCount holds.
        const std::int32_t legs = std::clamp(route_.legCount, 0, PieRoute::kMaxLegs);
        for (std::int32_t k = 0; k < legs; ++k) {
            options.route[k] = route_.island[static_cast<std::size_t>(k)];
        }
        if (legs > 0) {
            options.flags |= RangeMapOptions::kBlinkHighlighted;
            // The leg added last is the one that blinks, and it is also the one DrawRoutePanel
            // offers for editing.
            options.highlightedIsland = route_.island[static_cast<std::size_t>(legs - 1)];
            // Any repeat other than 1 draws the line back to the first stop. That includes 0, so
            // it is not a test for more than one round.
            if (route_.repeat != 1) {
                options.flags |= RangeMapOptions::kCloseRoute;
            }
        }
    } else if (request.singleTarget != -2) {
        options.flags |=
            RangeMapOptions::kRoute | RangeMapOptions::kNumberStops | RangeMapOptions::kBlinkHighlighted;
        options.route[0] = request.singleTarget;
        options.highlightedIsland = request.singleTarget;
    }
    // The map is 200 square, or up to 400 when enlarged, less if the view ends sooner. With a view
    // 600 high and y at 250 the limit is 600 - 250 - 34 = 316; the 34 leaves room for the button
    // row and the caption.
    std::int32_t size = 200;
    if (scannerEnlarged_) {
        size = std::min(400, canvas.ViewHeight() - y - 34);
    }
    // The side width and height extend the frame to the left and upwards while the map stays at x,
    // y. For a 200 map at 357,113 with a side of 140 by 13, the frame starts at 218,97 and
    // measures 344 by 247.
    const std::int32_t panelX = x - request.sideWidth + 1;
    const std::int32_t panelY = y - request.sideHeight - 3;
    const std::int32_t panelW = size + request.sideWidth + 4;
    const std::int32_t panelH = size + request.sideHeight + 34;
    canvas.BevelPanel(panelX, panelY, panelW, panelH, 0xff009000u, 0xff007040u, 0.5f);
    // Covers the whole frame, side column included, and is set even if the map then fails to draw.
    if (PointerInside(pointerX, pointerY, panelX, panelY, panelX + panelW, panelY + panelH)) {
        drawn_.pointerOverScanner = true;
    }
    // The frame of the map without the side parts. With y 113 and size 200 it runs from 110 to
    // 344; callers hang their side column on these two edges, so it grows with an enlarged map.
    side = PieArea{x + 1, y - 3, x + 1 + size + 4, y - 3 + size + 34};
    // The world may draw the map without going through this canvas. The frame therefore has to be
    // out before it, or it could end up on top of the map.
    canvas.Flush();
    RangeMapResult result;
    const bool drawn = canvas.MapCanvas() != nullptr
                           ? world_->DrawRangeMap(*canvas.MapCanvas(), pointerX, pointerY, x + 3, y + 17,
                                                  centre, size, size, result, options, request.prompt.c_str())
                           : world_->DrawRangeMap(pointerX, pointerY, x + 3, y + 17, centre, size, size,
                                                  result, options, request.prompt.c_str());
    if (!drawn) {
        return false;
    }
    // Written on each successful draw, so an island from an earlier map or frame does not linger
    // when the pointer is over none.
    if (request.island != nullptr && !request.pointPick) {
        *request.island = result.kind == 0 ? result.island : -1;
    }
    // Kind 1 is a point with bearing and distance. For other kinds both fields are left alone, so
    // they are not a sign that something was picked.
    if (request.pointPick && result.kind == 1) {
        drawn_.pickAngle = result.bearing;
        drawn_.pickValue = result.distance;
    }
    // Comes after the map was drawn with options.zoom, and may reset scannerScale_; such a reset
    // shows on the map from the next draw on.
    DrawRangeMapControls(canvas, pointerX, pointerY, x + 3, y, result.zoomable != 0);
    std::string line = Text(request.pointPick ? kTextPointPick : kTextIslandPick);
    // When the map is centred on the focus object, the caption changes about once a second between
    // the instruction and that object's name. A centre named by the request keeps the instruction.
    // An object that is no longer found gives an empty name.
    if (noCentre && Bit(0x400)) {
        Agent* focus = world_->FindAgent(centre);
        line = core::FillStars(Text(kTextCentredOn), {focus != nullptr ? focus->GetName() : ""});
    }
    canvas.Text(line, 0, x + 3, y + size + 17, size, 0xff00ff00u);
    return true;
}

// Draws the size and zoom buttons above a map. Besides writing hit codes it changes state: a map
// that cannot be zoomed puts the scale back to 1, which shows as 0 percent and leaves both zoom
// buttons disabled.
void PieManager::DrawRangeMapControls(PieCanvas& canvas, std::int32_t pointerX, std::int32_t pointerY,
                                      std::int32_t x, std::int32_t y, bool zoomable) {
    if (!zoomable) {
        scannerScale_ = 1.0f;
    }
    if (DrawPanelButton(canvas, x, y, pointerX, pointerY,
                        "<< " + Text(scannerEnlarged_ ? kTextSmaller : kTextLarger), true, 74)) {
        drawn_.hitCode = kHitScannerSize;
    }
    // The percentage runs against the scale: 1.0 shows as 0, 0.25 as 75 and 0.0 as 100.
    canvas.Text(Percent(Text(kTextZoom), 100.0f - 100.0f * scannerScale_), 0, x + 77, y, -1, 0xff00ffffu);
    // The limits are compared exactly, here with 0.0 and below with 1.0. Whatever changes the
    // scale has to land on those very values, or the button stays enabled at the end of its range.
    if (DrawPanelButton(canvas, x + 134, y, pointerX, pointerY, Text(kTextZoomOut),
                        zoomable && scannerScale_ != 0.0f, 30)) {
        drawn_.hitCode = kHitZoomOut;
    }
    if (DrawPanelButton(canvas, x + 166, y, pointerX, pointerY, Text(kTextZoomIn),
                        zoomable && scannerScale_ != 1.0f, 30)) {
        drawn_.hitCode = kHitZoomIn;
    }
}

// Draws the option table that fits the class and writes the value of the row under the pointer to
// optionChoice. The result tells whether there was such a row; if not, optionChoice keeps its old
// content.
bool PieManager::DrawOptionList(PieCanvas& canvas, std::int32_t pointerX, std::int32_t pointerY,
                                std::int32_t x, std::int32_t y, std::int32_t current, std::int32_t classId) {
    const ValueText* table = classId == 31 ? kShortOptions : classId == 83 ? kLongOptions : kStandardOptions;
    std::int32_t rows = 0;
    std::int32_t widest = 0;
    // Counts and measures the rows first, because the frame is drawn beneath them and needs the
    // widest label. The seven standard rows give a height of 12 * 7 + 8 = 92.
    for (; table[rows].value != -1; ++rows) {
        widest = std::max(widest, canvas.TextWidth(Text(table[rows].text), 0));
    }
    canvas.BevelPanel(x, y, widest + 28, 12 * rows + 8, 0xffff0000u, 0xff808000u, 0.9f);
    bool any = false;
    for (std::int32_t i = 0; i < rows; ++i) {
        const std::int32_t value = table[i].value;
        const std::int32_t row = y + 4 + 12 * i;
        std::uint32_t text = 0xff00ff00u;
        std::uint32_t fill = 0xff009000u;
        // The colours follow the value and not the row, so an option looks the same in each table.
        // The values 0, 2 and 7 keep the colours set above.
        if (value == 1 || value == 3) {
            text = 0xffff3800u;
            fill = 0xff802000u;
        } else if (value == 4) {
            text = 0xff00ffffu;
            fill = 0xff300060u;
        } else if (value == 5 || value == 6) {
            text = 0xffff9800u;
            fill = 0xff705000u;
        }
        if (PointerInside(pointerX, pointerY, x + 4, row, x + widest + 24, row + 12)) {
            canvas.Rectangle(x + 2, row + 1, x + widest + 28, row + 13, fill, 0);
            drawn_.optionChoice = value;
            any = true;
        }
        if (value == current) {
            canvas.Triangle(x + 4, row + 1, x + 4, row + 11, x + 14, row + 6, 0xffffb000u);
        }
        canvas.Text(Text(table[i].text), 0, x + 16, row, -1, text);
    }
    return any;
}

// Writes 1 for yes and 0 for no. With the pointer on neither button confirmChoice is not touched,
// so 0 must not be read as nothing chosen.
void PieManager::DrawYesNo(PieCanvas& canvas, std::int32_t pointerX, std::int32_t pointerY, std::int32_t x,
                           std::int32_t y) {
    canvas.BevelPanel(x, y, 132, 20, 0xff0000f0u, 0xff600060u, 0.9f);
    if (DrawChoiceButton(canvas, Text(kTextYes), x + 4, y + 4, pointerX, pointerY, false)) {
        drawn_.confirmChoice = 1;
    }
    if (DrawChoiceButton(canvas, Text(kTextNo), x + 68, y + 4, pointerX, pointerY, true)) {
        drawn_.confirmChoice = 0;
    }
}

// Draws three columns of choices with a line below them that holds the use button or a waiting
// text. The first pass measures, since position and frame depend on the widest labels and the
// longest column; the second draws and records the row under the pointer. True means that the
// pointer is on a row that can be picked or on the use button.
bool PieManager::DrawThreeColumnPicker(PieCanvas& canvas, std::int32_t pointerX, std::int32_t pointerY,
                                       std::int32_t x, std::int32_t y, std::int32_t variant) {
    if (variant < 0 || variant >= static_cast<std::int32_t>(std::size(kPickerVariants))) {
        return false;
    }
    const PickerVariant& picker = kPickerVariants[variant];
    std::int32_t widths[3] = {};
    std::int32_t tallest = 0;
    for (std::int32_t c = 0; c < 3; ++c) {
        const ValueText* column = picker.columns[c];
        const std::int32_t rows = ColumnRows(column);
        // 18 is the heading and its margins. Variant 0 has 11 rows in its longest column, so 12 *
        // 11 + 18 = 150, and with the bottom line the picker is 169 high.
        tallest = std::max(tallest, 12 * rows + 18);
        std::int32_t widest = 0;
        for (std::int32_t r = 0; r < rows; ++r) {
            widest = std::max(widest, canvas.TextWidth(Text(column[r].text), 0));
        }
        widths[c] = widest + 6;
    }
    const std::int32_t height = tallest + 19;
    const std::int32_t width = widths[0] + widths[1] + widths[2] + 4;
    // A picker that would run off the view is moved up to end at its bottom.
    if (y + height >= canvas.ViewHeight()) {
        y = canvas.ViewHeight() - height;
    }
    canvas.BevelPanel(x, y, width, height, 0xff0000f0u, 0xff600060u, 0.9f);
    // The third pick is a float and the first two are converted, so one comparison serves the
    // three columns. The equality is exact, as the table values are small whole numbers.
    const float chosen[3] = {static_cast<float>(pickedA_), static_cast<float>(pickedB_), pickedC_};
    // Tells the click which hover field counts: -3 for hoverA, -4 for hoverB and -2 for hoverC.
    // The use button further down reports -5.
    constexpr std::int32_t kControls[3] = {-3, -4, -2};
    constexpr std::int32_t kHeadings[3] = {774, 775, 776};
    bool any = false;
    std::int32_t columnX = x + 4;
    for (std::int32_t c = 0; c < 3; ++c) {
        const ValueText* column = picker.columns[c];
        const std::int32_t headingY = y + 4;
        canvas.Text(Text(kHeadings[c]), 0, columnX, headingY, widths[c], 0xff00ffffu);
        canvas.Line(columnX - 2, headingY + 12, columnX + widths[c] - 2, headingY + 12, 0xffffffffu);
        for (std::int32_t r = 0; column[r].value != kColumnEnd; ++r) {
            const std::int32_t row = headingY + 14 + 12 * r;
            const std::int32_t value = column[r].value;
            // The row already picked does not react to the pointer: it sets no control and no
            // hover value.
            if (static_cast<float>(value) == chosen[c]) {
                canvas.Rectangle(columnX - 1, row, columnX + widths[c] - 3, row + 12, 0xff903060u, 0);
            } else if (PointerInside(pointerX, pointerY, columnX - 1, row, columnX + widths[c] - 3,
                                     row + 12)) {
                canvas.Rectangle(columnX - 1, row, columnX + widths[c] - 3, row + 12, 0xffd060a0u,
                                 0xff306090u);
                drawn_.pickerControl = kControls[c];
                if (c == 0) {
                    drawn_.hoverA = value;
                } else if (c == 1) {
                    drawn_.hoverB = value;
                } else {
                    drawn_.hoverC = static_cast<float>(value);
                }
                any = true;
            }
            canvas.Text(Text(column[r].text), 0, columnX, row, widths[c], 0xff00ffffu);
        }
        columnX += widths[c];
    }
    const std::int32_t line = y + tallest + 1;
    canvas.Line(x + 2, line, x + 2 + widths[0] + widths[1] + widths[2], line, 0xffffffffu);
    // The second column is not asked for, because -1 is one of its real rows and cannot be told
    // from an empty pick. In the other two a negative value can only mean that nothing is picked
    // yet.
    if (pickedA_ >= 0 && pickedC_ >= 0.0f) {
        const bool hovered = PointerInside(pointerX, pointerY, x + 4, line + 3, x + 104, line + 17);
        if (hovered) {
            drawn_.pickerControl = -5;
            any = true;
        }
        canvas.BorderedRectangle(x + 4, line + 3, x + 104, line + 17, 0xff003000u,
                                 hovered ? 0xff80ff00u : 0xff009000u);
        const std::string use = Text(kTextPickerUse);
        canvas.Text(use, 0, x + 54 - canvas.TextWidth(use, 0) / 2, line + 3, -1, 0xffffffffu);
    } else {
        canvas.Text(Text(kTextPickerWaiting), 0, x + 4, line + 3, -1, 0xffffffffu);
    }
    return any;
}

// Draws the round letter dial, its two buttons in the middle and the letters entered so far.
// dialKey receives 0 to 15 for a letter, -2 to use the code, -3 to take back a letter, or -1 for
// nothing, and the result is true unless it is -1.
bool PieManager::DrawCodeDial(PieCanvas& canvas, std::int32_t pointerX, std::int32_t pointerY, std::int32_t x,
                              std::int32_t y) {
    // A side effect of drawing: as long as no letter has been entered, the dial marks the menu as
    // waiting for a code.
    if (codeLength_ == 0) {
        awaitingCode_ = true;
    }
    drawn_.dialKey = -1;
    // Without a host the count equals entryChosenStep_, so no segment opens and no letter can be
    // picked. The test in the next line keeps the unsigned difference from wrapping if the counter
    // is behind.
    const std::uint64_t steps = host_ != nullptr ? host_->Core().StepCount() : entryChosenStep_;
    const std::uint64_t since = steps >= entryChosenStep_ ? steps - entryChosenStep_ : 0;
    // The dial opens by one segment every two steps: 9 steps after the entry was chosen there are
    // 4, a to d, and from step 32 on there are 16.
    const auto shown = static_cast<std::int32_t>(std::min<std::uint64_t>(16, since / 2));
    const float cx = static_cast<float>(x + 108);
    const float cy = static_cast<float>(y + 108);
    // The box cut out of the middle belongs to the two buttons, so a letter is not picked behind
    // them. Outside it the distance from the centre does not count, just the angle within the
    // square.
    const bool inDial = PointerInside(pointerX, pointerY, x, y, x + 200, y + 200) &&
                        !PointerInside(pointerX, pointerY, x + 62, y + 93, x + 154, y + 123);
    // Swapping the usual arguments puts 0 at the top and turns clockwise, as in PointX. The left
    // half comes out negative and is moved up by a full turn. A pointer 50 right of and 10 below
    // the centre gives 1.77, which is 4.5 segments, so k is 4 and the letter e.
    float angle = std::atan2(static_cast<float>(pointerX) - cx, cy - static_cast<float>(pointerY));
    if (angle < 0.0f) {
        angle += 2.0f * kPi;
    }
    const std::int32_t centreX = x + 108;
    const std::int32_t centreY = y + 108;
    for (std::int32_t k = 0; k < shown; ++k) {
        const float edge = static_cast<float>(k) * kPi / 8.0f;
        const float next = static_cast<float>(k + 1) * kPi / 8.0f;
        const float middle = edge + kPi / 16.0f;
        // Both comparisons are strict, so a pointer exactly on the border of two segments picks
        // neither.
        const bool hovered = inDial && angle > edge && angle < next;
        if (hovered) {
            drawn_.dialKey = k;
        }
        canvas.Triangle(centreX, centreY, PointX(cx, 104.0f, edge), PointY(cy, 104.0f, edge),
                        PointX(cx, 104.0f, next), PointY(cy, 104.0f, next), 0xff000000u);
        // The segment under the pointer reaches to the centre; the others start at half the
        // radius, on their middle line.
        const std::int32_t innerX = hovered ? centreX : PointX(cx, 50.0f, middle);
        const std::int32_t innerY = hovered ? centreY : PointY(cy, 50.0f, middle);
        const std::uint32_t inner = hovered ? 0xffa00070u : 0xff400040u;
        const std::uint32_t outer = hovered ? 0xff50a000u : 0xff400040u;
        canvas.ThreeColourTriangle(innerX, innerY, PointX(cx, 100.0f, edge + 0.02f),
                                   PointY(cy, 100.0f, edge + 0.02f), PointX(cx, 100.0f, next - 0.02f),
                                   PointY(cy, 100.0f, next - 0.02f), inner, outer, outer);
        const char letter[2] = {static_cast<char>('a' + k), '\0'};
        const std::int32_t lx = PointX(cx, 80.0f, middle);
        const std::int32_t ly = PointY(cy, 80.0f, middle) - 6;
        canvas.Text(letter, 1, lx - 3, ly, -1, hovered ? 0xff00d0d0u : 0xff800080u);
        canvas.Text(letter, 1, lx - 4, ly, -1, hovered ? 0xffffffffu : 0xffff00ffu);
    }
    // The buttons come after the segments so that they lie on top and their keys are the last ones
    // written. Taking back needs one letter, using the code needs the full kCodeLetters.
    if (codeLength_ >= 1) {
        DrawDialButton(canvas, pointerX, pointerY, x + 62, y + 93, -3, 0xff400000u, 0xff700000u, 0xff800000u,
                       Text(kTextTakeBack));
    }
    if (codeLength_ >= kCodeLetters) {
        DrawDialButton(canvas, pointerX, pointerY, x + 62, y + 110, -2, 0xff004000u, 0xff004040u,
                       Bit(0x200) ? 0xff00c000u : 0xff008000u, Text(kTextUseCode));
    }
    const std::string letters = codeLength_ > 0 ? std::string(Code()) : Text(kTextNoLetters);
    const std::int32_t width = canvas.TextWidth(letters, 2);
    const std::int32_t tx = x + 108 - width / 2;
    std::uint32_t text = 0xff000080u;
    std::uint32_t squares = 0xff0040b0u;
    if (codeLength_ >= kCodeLetters) {
        text = 0xff00ff00u;
        squares = Bit(0x200) ? 0xff009000u : 0xffffd000u;
    } else if (codeLength_ > 0) {
        text = 0xff8040d0u;
        squares = 0xffa040b0u;
    }
    canvas.Rectangle(tx - 32, y + 207, tx + width + 32, y + 227, 0xff000000u, 0);
    canvas.Text(letters, 2, tx, y + 208, -1, text);
    canvas.Rectangle(tx - 12, y + 210, tx - 4, y + 224, squares, 0);
    canvas.Rectangle(tx + width + 4, y + 210, tx + width + 12, y + 224, squares, 0);
    return drawn_.dialKey != -1;
}

// The keys passed in are negative, apart from -1, so they cannot be mistaken for a letter or for
// an empty dial.
void PieManager::DrawDialButton(PieCanvas& canvas, std::int32_t pointerX, std::int32_t pointerY,
                                std::int32_t x, std::int32_t y, std::int32_t key, std::uint32_t fill,
                                std::uint32_t hoveredFill, std::uint32_t border, std::string_view text) {
    const bool hovered = PointerInside(pointerX, pointerY, x, y, x + 93, y + 13);
    if (hovered) {
        drawn_.dialKey = key;
    }
    canvas.BorderedRectangle(x, y, x + 93, y + 13, hovered ? hoveredFill : fill, border);
    canvas.Text(text, 0, x + (93 - canvas.TextWidth(text, 0)) / 2, y, 93, 0xffd0d0d0u);
}

// Here x and y are the corner of the whole panel; the map itself moves 140 right and 13 down to
// leave a column for the controls and a strip for the summary. The island and side fields of the
// request are overwritten, the rest is the caller's.
bool PieManager::DrawSideAreaMap(PieCanvas& canvas, PieRowFrame& frame, std::int32_t x, std::int32_t y,
                                 PieMapRequest& request, PieArea& area) {
    request.island = &frame.island;
    request.sideWidth = 140;
    request.sideHeight = 13;
    return DrawRangeMapPanel(canvas, frame.pointerX, frame.pointerY, x + 140, y + 13, request, area);
}

// Takes its height from the area, so it must follow a successful DrawSideAreaMap.
void PieManager::DarkenSideArea(PieCanvas& canvas, std::int32_t x, const PieArea& area) {
    canvas.Rectangle(x + 4, area.top + 2, x + 140, area.bottom - 2, kSideDark, 0);
}

// The heading id also selects the explaining lines: 1263 to 1266 for routes, 1273 to 1276 for
// colonies and 1269 to 1272 for any other heading. The help button starts at 80 below the top, so
// callers continue at 96.
void PieManager::DrawSideTexts(PieCanvas& canvas, std::int32_t pointerX, std::int32_t pointerY,
                               std::int32_t x, const PieArea& area, std::int32_t first, std::int32_t help) {
    canvas.Text(Text(first), 0, x + 5, area.top + 4, 133, kSideHeading);
    // The side's four explaining lines follow each panel's heading text.
    const std::int32_t explain = first == kTextAddIsland ? 1263 : first == kTextColonyIntro ? 1273 : 1269;
    canvas.Text(Text(explain), 0, x + 5, area.top + 24, 133, kSideText);
    for (std::int32_t i = 1; i <= 3; ++i) {
        canvas.Text(Text(explain + i), 0, x + 6, area.top + 24 + 12 * i, 132, kSideText);
    }
    if (DrawPanelButton(canvas, x + 5, area.top + 80, pointerX, pointerY, Text(kTextHelp), true, 133)) {
        drawn_.hitCode = help;
    }
}

// Draws the resources in two columns, filled row by row: resource 3 stands on the right in the
// second row. Nothing is toggled here; the bit under the pointer goes to hoverBit with the hit
// code, and both stay as they were when the pointer is on no offered resource.
std::int32_t PieManager::DrawResourceToggles(PieCanvas& canvas, std::int32_t pointerX, std::int32_t pointerY,
                                             std::int32_t x, std::int32_t y, std::int32_t step,
                                             std::uint32_t offered, std::uint32_t chosen, std::int32_t hit,
                                             std::uint32_t& hoverBit) {
    for (std::int32_t i = 0; i < kResourceCount; ++i) {
        const std::int32_t column = x + step * (i % 2);
        const std::int32_t row = y + 12 * (i / 2);
        const std::uint32_t bit = 1u << i;
        // A resource that is not offered is drawn dull and skipped, so it can be neither hit nor
        // shown as chosen, even if its bit is set in chosen.
        if ((offered & bit) == 0) {
            canvas.Text(ResourceName(i), 0, column + 13, row, 53, 0xff902850u);
            continue;
        }
        if (PointerInside(pointerX, pointerY, column, row, column + 66, row + 12)) {
            canvas.Rectangle(column, row, column + 66, row + 12, 0xff0000ffu, 0);
            drawn_.hitCode = hit;
            hoverBit = bit;
        } else if ((chosen & bit) != 0) {
            canvas.Rectangle(column, row, column + 66, row + 12, 0xff002080u, 0);
        }
        if ((chosen & bit) != 0) {
            canvas.Triangle(column + 1, row + 1, column + 1, row + 11, column + 11, row + 6, 0xff0070ffu);
        }
        canvas.Text(ResourceName(i), 0, column + 13, row, 53, ResourceColour(i));
    }
    // The first free line under the rows. An odd count is rounded up: five resources would take (5
    // + 1) / 2 = 3 rows, that is 36.
    return y + 12 * ((kResourceCount + 1) / 2);
}

// The route editor: map, summary line and a side column for the last leg, the repeat count and the
// buttons to remove a leg or send the route. Only the last leg can be edited, so an earlier one is
// reached by removing those after it.
void PieManager::DrawRoutePanel(PieCanvas& canvas, PieRowFrame& frame, std::int32_t x, std::int32_t y) {
    const std::int32_t px = frame.pointerX;
    const std::int32_t py = frame.pointerY;
    PieMapRequest request;
    request.route = true;
    request.prompt = Text(kTextRouteMap);
    PieArea area;
    // A successful map also proves that world_ is set, which is why the island lookups below do
    // without a test.
    if (!DrawSideAreaMap(canvas, frame, x, y, request, area)) {
        return;
    }
    const std::int32_t legs = std::clamp(route_.legCount, 0, PieRoute::kMaxLegs);
    if (legs >= PieRoute::kMaxLegs) {
        frame.island = -1;  // a full route takes no fifth island
    }
    DarkenSideArea(canvas, x, area);
    std::string summary;
    if (legs == 0) {
        summary = Text(kTextNoRoute);
    } else {
        for (std::int32_t k = 0; k < legs; ++k) {
            const Island* island = world_->GetIsland(route_.island[static_cast<std::size_t>(k)]);
            if (k > 0) {
                summary += " > ";
            }
            summary += island != nullptr ? island->Name() : "";
            summary += route_.flag[static_cast<std::size_t>(k)] ? " (L)" : " (U)";
        }
        // 0 and 1 have texts of their own; from 2 on one text serves, with the number filled in.
        const std::int32_t repeatText = route_.repeat == 0 ? 795 : route_.repeat == 1 ? 808 : 812;
        summary += " " + core::FillStars(Text(repeatText), {std::to_string(route_.repeat)});
    }
    canvas.Text(summary, 0, x + 4, y - 2, area.right - area.left + 144, 0xff00ff00u);
    std::int32_t bottom = 0;
    if (legs > 0) {
        DrawRouteLeg(canvas, px, py, legs - 1, x + 5, area.top + 4);
        // Measured from the bottom edge, so the repeat controls stay in place when the map is
        // enlarged. The two last buttons start at r + 33, which is bottom - 33, the same place as
        // in the branch without legs.
        const std::int32_t r = area.bottom - 66;
        canvas.Line(x + 5, r, x + 138, r, kRule);
        const std::int32_t labelText = route_.repeat == 0   ? 806
                                       : route_.repeat == 1 ? 807
                                       : route_.repeat == 2 ? 809
                                                            : 811;
        const std::string label = core::FillStars(Text(labelText), {std::to_string(route_.repeat)});
        canvas.Text(label, 0, x + 71 - canvas.TextWidth(label, 0) / 2, r + 1, -1, 0xff00ffffu);
        // Switching the buttons off at 0 and 255 is what keeps the count in that range as far as
        // this panel goes.
        if (DrawPanelButton(canvas, x + 5, r + 14, px, py, "-", route_.repeat > 0, 65)) {
            drawn_.hitCode = kHitRepeatMinus;
        }
        if (DrawPanelButton(canvas, x + 73, r + 14, px, py, "+", route_.repeat < 255, 65)) {
            drawn_.hitCode = kHitRepeatPlus;
        }
        canvas.Line(x + 5, r + 30, x + 138, r + 30, kRule);
        bottom = r + 33;
    } else {
        DrawSideTexts(canvas, px, py, x, area, kTextAddIsland, kHitHelpRoute);
        bottom = area.bottom - 33;
    }
    if (DrawPanelButton(canvas, x + 5, bottom, px, py, Text(kTextRemoveLeg), legs >= 1, 133)) {
        drawn_.hitCode = kHitRemoveLeg;
    }
    // Two legs will do with any repeat, but a single leg can be sent only with a repeat of exactly
    // 1.
    const bool sendable = legs >= 2 || (legs == 1 && route_.repeat == 1);
    if (DrawPanelButton(canvas, x + 5, bottom + 15, px, py, Text(kTextSendRoute), sendable, 133)) {
        drawn_.hitCode = kHitSendRoute;
    }
}

// The editor for one leg: its mode, resources and amount. The caller must pass a k within the
// route arrays. If the island is not found the leg is left blank and nothing in it can be hit.
void PieManager::DrawRouteLeg(PieCanvas& canvas, std::int32_t pointerX, std::int32_t pointerY, std::int32_t k,
                              std::int32_t x, std::int32_t y) {
    const auto leg = static_cast<std::size_t>(k);
    const Island* island = world_ != nullptr ? world_->GetIsland(route_.island[leg]) : nullptr;
    if (island == nullptr) {
        return;
    }
    canvas.Rectangle(x, y + 1, x + 133, y + 13, 0xff0080b0u, 0);
    const std::string title = core::FillStars(Text(kTextLeg), {std::to_string(k)});
    canvas.Text(title, 0, x + (133 - canvas.TextWidth(title, 0)) / 2, y, 133, 0xff80ffffu);
    char at[96];
    std::snprintf(at, sizeof at, "At %s...", island->Name());
    canvas.Text(at, 0, x, y + 12, 133, 0xff0060d0u);
    const bool first = route_.mode[leg] == 0;
    // One button steps through four states made of the flag and the mode. With the flag set, mode
    // 0 shows 798 and others 799; without it, mode 0 shows 797 and others 800.
    const std::int32_t modeText = route_.flag[leg] ? (first ? 798 : 799) : (first ? 797 : 800);
    if (DrawPanelButton(canvas, x, y + 25, pointerX, pointerY, Text(modeText), true, 133)) {
        drawn_.hitCode = kHitLegMode;
    }
    const std::int32_t below =
        DrawResourceToggles(canvas, pointerX, pointerY, x, y + 40, 67, route_.resourceMask,
                            route_.resources[leg], kHitLegResource, drawn_.hoverResourceBit);
    canvas.Line(x, below + 2, x + 133, below + 2, kRule);
    canvas.Text(Text(kTextLegAmount), 0, x, below + 3, 133, 0xff0060d0u);
    std::int32_t row = below + 15;
    for (const ValueText& amount : kLegAmounts) {
        if (PointerInside(pointerX, pointerY, x, row, x + 133, row + 12)) {
            canvas.Rectangle(x, row, x + 133, row + 12, 0xff0000ffu, 0);
            // The hit code says that an amount was meant and hoverLegAmount says which one, as the
            // six rows share one code.
            drawn_.hitCode = kHitLegAmount;
            drawn_.hoverLegAmount = amount.value;
        }
        if (route_.amount[leg] == amount.value) {
            canvas.Triangle(x + 1, row + 1, x + 1, row + 11, x + 11, row + 6, 0xff0070ffu);
        }
        canvas.Text(Text(amount.text), 0, x + 13, row, 120, 0xff00ffffu);
        row += 12;
    }
}

// Shows a map for the target island and, beside it, the packages open to the race of the one
// selected object. Without such an object nothing is drawn. The race is tested after the map, so
// other races still get the map but no side column.
void PieManager::DrawColonisationPanel(PieCanvas& canvas, PieRowFrame& frame, std::int32_t x,
                                       std::int32_t y) {
    Agent* agent = OneSelectedAgent();
    if (agent == nullptr) {
        return;
    }
    const std::int32_t px = frame.pointerX;
    const std::int32_t py = frame.pointerY;
    PieMapRequest request;
    request.singleTarget = colonyIsland_;
    request.prompt = kColonyMapPrompt;
    PieArea area;
    if (!DrawSideAreaMap(canvas, frame, x, y, request, area)) {
        return;
    }
    const std::int32_t race = ObjectRace(*agent);
    if (race != 0 && race != 1) {
        return;  // only the two settling races have packages
    }
    DarkenSideArea(canvas, x, area);
    // Stays null when colonyPackage_ matches no package of this race; the summary then says so and
    // the go button is off.
    const ColonyKit* chosen = nullptr;
    for (const ColonyKit& package : kColonyPackages) {
        if (package.race == race && package.number == colonyPackage_) {
            chosen = &package;
        }
    }
    const Island* island = world_->GetIsland(colonyIsland_);
    std::string summary = Text(race == 0 ? 1492 : 1491) + ": " + Text(kTextColonyTitle) + " ";
    summary += island != nullptr ? std::string(island->Name()) : Text(kTextNoColonyIsland);
    summary += ": ";
    summary += chosen != nullptr ? Text(chosen->text) : " " + Text(kTextNoPackage);
    canvas.Text(summary, 0, x + 4, y - 2, area.right - area.left + 144, 0xff00ff00u);
    DrawSideTexts(canvas, px, py, x, area, kTextColonyIntro, kHitHelpColony);
    std::int32_t row = area.top + 96;
    for (const ColonyKit& package : kColonyPackages) {
        if (package.race != race) {
            continue;
        }
        if (PointerInside(px, py, x + 5, row, x + 138, row + 13)) {
            canvas.Rectangle(x + 5, row, x + 138, row + 13, 0xff400080u, 0xff800040u);
            canvas.Text(Text(package.text), 0, x + 17, row, 121, 0xff20ffffu);
            drawn_.hitCode = kHitColonyPackage;
            drawn_.hoverColonyPackage = package.number;
            std::string classes = Text(kTextPackageClasses) + " ";
            std::int32_t named = 0;
            for (std::int32_t classId : package.classes) {
                // The longest packages have nine classes and just fit; the names of a longer one
                // would end here.
                if (named == 9) {
                    break;
                }
                const char* name = world_->ClassTable().GetClassName(classId);
                classes += (named++ > 0 ? ", " : "") + std::string(name != nullptr ? name : "");
            }
            canvas.HoverText(px + 4, row, classes);
        } else {
            canvas.Text(Text(package.text), 0, x + 17, row, 121, 0xff00a0f0u);
        }
        if (package.number == colonyPackage_) {
            canvas.Triangle(x + 6, row + 1, x + 6, row + 11, x + 16, row + 6,
                            Bit(0x200) ? 0xff0070ffu : 0xff40ff00u);
        }
        row += 13;
    }
    if (DrawPanelButton(canvas, x + 5, row + 4, px, py, Text(kTextColonyGo),
                        island != nullptr && chosen != nullptr, 133)) {
        drawn_.hitCode = kHitGo;
    }
}

// Chooses an island and the resources to send to it. The chosen island blinks on the map through
// singleTarget, and the one under the pointer goes to the frame.
void PieManager::DrawReceiverPanel(PieCanvas& canvas, PieRowFrame& frame, std::int32_t x, std::int32_t y) {
    const std::int32_t px = frame.pointerX;
    const std::int32_t py = frame.pointerY;
    PieMapRequest request;
    request.singleTarget = receiverIsland_;
    request.maxRange = kReceiverRange;
    request.prompt = Text(kTextReceiverMap);
    PieArea area;
    if (!DrawSideAreaMap(canvas, frame, x, y, request, area)) {
        return;
    }
    DarkenSideArea(canvas, x, area);
    canvas.Text(Text(receiverIsland_ == -1 ? kTextNoReceiver : kTextReceiverChosen), 0, x + 4, y - 2, -1,
                0xff00ff00u);
    DrawSideTexts(canvas, px, py, x, area, kTextReceiverIntro, kHitHelpReceiver);
    canvas.Line(x + 5, area.top + 96, x + 138, area.top + 96, kRule);
    const std::int32_t below =
        DrawResourceToggles(canvas, px, py, x + 5, area.top + 98, 67, resourceMask_, receiverResources_,
                            kHitReceiverResource, drawn_.hoverReceiverBit);
    // Needs both parts of the order, an island and at least one resource bit.
    if (DrawPanelButton(canvas, x + 5, below + 2, px, py, Text(kTextSendToReceiver),
                        receiverIsland_ != -1 && receiverResources_ != 0, 133)) {
        drawn_.hitCode = kHitSendToReceiver;
    }
}

void PieManager::DrawPackageChooser(PieCanvas& canvas, std::int32_t pointerX, std::int32_t pointerY,
                                    std::int32_t x, std::int32_t y) {
    const auto count = static_cast<std::int32_t>(std::size(kClassPackages));
    // Wraps the page here, before it is used as an index, so a click may simply step it by one:
    // with 8 pages, 8 becomes 0 and -1 becomes 7.
    if (packagePage_ >= count) {
        packagePage_ = 0;
    } else if (packagePage_ < 0) {
        packagePage_ = count - 1;
    }
    std::size_t largest = 0;
    for (const ClassPackage& package : kClassPackages) {
        largest = std::max(largest, package.classes.size());
    }
    // Sized for the longest page, so the frame and the use button do not move when the page
    // changes. Eight classes in two columns are four rows of 15, which gives 60 and a panel 112
    // high.
    const auto half = static_cast<std::int32_t>(largest) * 15 / 2;
    canvas.BevelPanel(x, y, 308, half + 52, 0xff0000ffu, 0xff00ffffu, 0.85f);
    const ClassPackage& package = kClassPackages[packagePage_];
    canvas.Text(Text(kTextPackageTitle), 0, x + 4, y + 4, 300, 0xff00ffffu);
    canvas.Text(
        core::FillStars(Text(kTextPackagePage), {std::to_string(packagePage_ + 1), std::to_string(count)}), 0,
        x + 4, y + 18, 130, 0xff0040ffu);
    if (DrawPanelButton(canvas, x + 137, y + 18, pointerX, pointerY, Text(package.text), true, 133)) {
        drawn_.hitCode = kHitNextPackagePage;
    }
    canvas.Line(x + 4, y + 33, x + 304, y + 33, 0xff00ffffu);
    std::int32_t index = 0;
    for (std::int32_t classId : package.classes) {
        // Even places go left and odd ones right: the sixth class, index 5, is in the right column
        // at y + 65.
        const std::int32_t column = index % 2 == 0 ? x + 4 : x + 149;
        const std::int32_t row = y + 35 + 15 * (index / 2);
        ++index;
        if (PointerInside(pointerX, pointerY, column, row, column + 143, row + 13)) {
            canvas.Rectangle(column, row, column + 143, row + 13, 0xff004090u, 0xff008090u);
            drawn_.hitCode = kHitPackage;
            drawn_.hoverPackageClass = classId;
        }
        const bool chosen = classId == packageClass_;
        if (chosen) {
            canvas.Triangle(column + 1, row + 1, column + 1, row + 11, column + 11, row + 6,
                            Bit(0x200) ? 0xff0070ffu : 0xff40ff00u);
        }
        canvas.Text(PluralClassName(classId), 0, column + 14, row, 129, chosen ? 0xff00b0ffu : 0xff0040f0u);
    }
    const std::int32_t line = y + 35 + half;
    canvas.Line(x + 4, line, x + 304, line, 0xff00ffffu);
    // The button names the chosen class even when another page is open, because packageClass_ does
    // not depend on the page. -1 means none is chosen and turns the button off.
    const std::string use = packageClass_ != -1 ? PluralClassName(packageClass_) : Text(kTextNoPackageClass);
    if (DrawPanelButton(canvas, x + 4, line + 3, pointerX, pointerY, use, packageClass_ != -1, 300)) {
        drawn_.hitCode = kHitGo2;
    }
}

}  // namespace client
