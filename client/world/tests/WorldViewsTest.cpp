// The world views' rules that hold without a display: colours, map geometry,
// the map focus, the range map's rings and clipping, the class-list filter,
// the flat maps through a recording canvas, the scanner's picking, the
// compass's quad and the detail view's labels and census.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "client/world/ClientTheatre.h"
#include "client/world/EmpireCompass.h"
#include "client/world/ScannerData.h"
#include "client/world/WorldViewGeometry.h"
#include "client/world/tests/RecordingCanvas.h"
#include "client/world/tests/WorldFixtures.h"
#include "platform/base/Clock.h"

namespace {

using client::Agent;
using client::AgentId;
using client::ClassListDisplayMode;
using client::ClientTheatre;
using client::IslandListRecord;
using client::TheatrePosition;
using client::Vector3;
using worldtest::RecordingCanvas;
using worldtest::WorldFolder;

constexpr client::Quaternion kIdentity = client::kIdentityQuaternion;
constexpr float kPi = 3.14159265f;

TheatrePosition At(std::int32_t sx, std::int32_t sy, float x = 0.0f, float y = 0.0f) {
    return TheatrePosition{x, y, 0.0f, sx, sy};
}

IslandListRecord IslandAt(std::int32_t index, std::int32_t owner, std::int32_t sx, std::int32_t sy,
                          float x = 0.0f, float y = 0.0f, std::int32_t size = 6, const char* name = "isle") {
    IslandListRecord record;
    record.index = index;
    record.owner = owner;
    record.name = name;
    record.sizeValue = size;
    record.islandType = -2;
    record.x = x;
    record.y = y;
    record.squareX = sx;
    record.squareY = sy;
    return record;
}

void MakeAlly(ClientTheatre& theatre, std::int32_t player) {
    client::PlayerListMsg allies;
    allies.count = 1;
    allies.players = {player};
    ASSERT_TRUE(theatre.SetAllyList(allies));
}

// --- Colours

TEST(OwnerColours, BothTablesInTheirOrderOfTests) {
    WorldFolder world;
    auto theatre = world.Make();
    // The local player is tested before the ally list, so a player who lists
    // himself as an ally stays "own".
    client::PlayerListMsg allies;
    allies.count = 2;
    allies.players = {7, 9};
    ASSERT_TRUE(theatre->SetAllyList(allies));
    struct Case {
        std::int32_t owner;
        std::uint32_t text;
        std::uint32_t island;
        std::uint32_t object;
    };
    const Case cases[] = {
        {7, 0xff60ff50u, 0xff30c020u, 0xff00ffffu},  {9, 0xfff09000u, 0xffc07000u, 0xffffc000u},
        {-1, 0xff4096ffu, 0xff0020ffu, 0xffffff00u}, {0, 0xff00c080u, 0xff0080d0u, 0xff0080d0u},
        {12, 0xffff6030u, 0xfff02000u, 0xffffff00u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(theatre->OwnerColour(c.owner), c.text) << c.owner;
        EXPECT_EQ(theatre->OwnerMapColour(c.owner, true), c.island) << c.owner;
        EXPECT_EQ(theatre->OwnerMapColour(c.owner, false), c.object) << c.owner;
    }
}

// --- Flat map geometry

TEST(FlatMapGeometry, NonSquareGridsGiveRectangularCells) {
    const client::FlatMapArea area = client::MakeFlatMapArea(100.0f, 100.0f, 40.0f, 4, 2, 1000.0f);
    ASSERT_TRUE(area.Valid());
    EXPECT_FLOAT_EQ(area.cellWidth, 20.0f);
    EXPECT_FLOAT_EQ(area.cellHeight, 40.0f);
    std::int32_t x = 0;
    std::int32_t y = 0;
    // Square (1, 1), half a square east and north of its centre.
    client::FlatMapPoint(area, 1, 1, 500.0f, 500.0f, x, y);
    EXPECT_EQ(x, 100 + 20 - 40 + 10);
    EXPECT_EQ(y, 100 + 40 - 40 - 20);
}

TEST(FlatMapGeometry, AMapOfSizeZeroIsNotValid) {
    for (const auto& [half, width, height, square] :
         std::vector<std::tuple<float, std::int32_t, std::int32_t, float>>{
             {0.0f, 4, 4, 1000.0f},
             {-5.0f, 4, 4, 1000.0f},
             {40.0f, 0, 4, 1000.0f},
             {40.0f, 4, 4, 0.0f},
             {std::numeric_limits<float>::infinity(), 4, 4, 1000.0f}}) {
        EXPECT_FALSE(client::MakeFlatMapArea(0.0f, 0.0f, half, width, height, square).Valid())
            << half << " " << width << " " << square;
    }
}

TEST(FlatMapGeometry, BearingsRunClockwiseFromNorth) {
    struct Case {
        float toX;
        float toY;
        float degrees;
    };
    const Case cases[] = {{0, -10, 0}, {10, 0, 90}, {0, 10, 180}, {-10, 0, 270}, {10, -10, 45}};
    for (const Case& c : cases) {
        EXPECT_NEAR(client::ScreenBearing(0.0f, 0.0f, c.toX, c.toY) * 180.0f / kPi, c.degrees, 0.01f)
            << c.toX << "," << c.toY;
    }
}

// --- The status map's focus

TEST(MapFocus, TheCameraRayMeetsTheMapPlaneBothWaysAndIsClamped) {
    struct Case {
        const char* name;
        Vector3 eye;
        Vector3 direction;
        bool hit;
        Vector3 focus;
        bool clamped;
    };
    // A 4 x 4 theatre: cells of 32.5, the focus within +-65.
    const Case cases[] = {
        {"down onto the map", {10, 20, -50}, {0, 0, 1}, true, {10, 20, 0}, false},
        {"looking away from the plane", {10, 20, -50}, {0, 0, -1}, true, {10, 20, 0}, false},
        {"behind and slanted", {0, 0, -10}, {0.6f, 0, -0.8f}, true, {-7.5f, 0, 0}, false},
        {"beyond the edge", {0, 0, -10}, {0.99f, 0, 0.1f}, true, {65, 0, 0}, true},
        {"parallel to the plane", {10, 20, -50}, {1, 0, 0}, false, {1, 2, 0}, true},
    };
    for (const Case& c : cases) {
        Vector3 focus(1.0f, 2.0f, 0.0f);
        bool clamped = false;
        EXPECT_EQ(client::MapFocusFromRay(c.eye, c.direction, 4, 4, 32.5f, 32.5f, focus, clamped), c.hit)
            << c.name;
        EXPECT_NEAR(focus.x, c.focus.x, 0.01f) << c.name;
        EXPECT_NEAR(focus.y, c.focus.y, 0.01f) << c.name;
        EXPECT_EQ(clamped, c.clamped) << c.name;
    }
}

TEST(MapFocus, AnObjectWinsOverTheIslandAndMissingTargetsKeepTheFocus) {
    WorldFolder world;
    auto theatre = world.Make();
    ASSERT_TRUE(theatre->CreateIslandFS(IslandAt(2, 7, 1, 1)));
    ASSERT_NE(theatre->CreateLocalAgent(1, Agent::kFlagListed, {1, 10}, 7, At(3, 2), kIdentity, 0), nullptr);
    const float* m = theatre->MapDrawingValues().data();
    const Vector3 islandPoint = client::StatusMapPoint(m, At(1, 1));
    const Vector3 objectPoint = client::StatusMapPoint(m, At(3, 2));

    EXPECT_TRUE(theatre->UpdateMapFocus(nullptr, 2));
    EXPECT_EQ(theatre->MapFocus(), islandPoint);
    const AgentId object{1, 10};
    EXPECT_TRUE(theatre->UpdateMapFocus(&object, 2));
    EXPECT_EQ(theatre->MapFocus(), objectPoint);
    const AgentId gone{1, 11};
    EXPECT_TRUE(theatre->UpdateMapFocus(&gone, 2)) << "a missing object falls back to the island";
    EXPECT_EQ(theatre->MapFocus(), islandPoint);
    EXPECT_FALSE(theatre->UpdateMapFocus(&gone, 5));
    EXPECT_EQ(theatre->MapFocus(), islandPoint);
    EXPECT_TRUE(theatre->UpdateMapFocus(nullptr, -1));
    EXPECT_EQ(theatre->MapFocus(), Vector3(0.0f, 0.0f, 0.0f));
}

// --- The range map

TEST(RangeMapRings, RangeZoomAndTheGridDecideTheRings) {
    struct Case {
        const char* name;
        float range;
        float zoom;
        std::int32_t reach;
        std::int32_t shown;
        bool zoomable;
    };
    // Squares of 1000 in a 20 x 20 grid: a range of 10000 reaches one square.
    const Case cases[] = {
        {"under one square", 5000.0f, 1.0f, 1, 1, false},
        {"three squares", 30000.0f, 1.0f, 4, 4, true},
        {"zoomed to a half", 30000.0f, 0.5f, 4, 2, true},
        {"zoom 0 still shows a ring", 30000.0f, 0.0f, 4, 1, true},
        {"zoom beyond 1", 30000.0f, 3.0f, 4, 4, true},
        {"far beyond the grid", 1.0e30f, 1.0f, 19, 19, true},
        {"zoom not a number", 30000.0f, std::numeric_limits<float>::quiet_NaN(), 4, 1, true},
    };
    for (const Case& c : cases) {
        client::RangeMapRings rings;
        ASSERT_TRUE(client::ComputeRangeMapRings(c.range, 1000.0f, c.zoom, 20, 20, rings)) << c.name;
        EXPECT_EQ(rings.reach, c.reach) << c.name;
        EXPECT_EQ(rings.shown, c.shown) << c.name;
        EXPECT_EQ(rings.zoomable, c.zoomable) << c.name;
    }
}

TEST(RangeMapRings, RangesThatAreNotFiniteOrNegativeGiveNoMap) {
    client::RangeMapRings rings;
    for (const float range :
         {-1.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_FALSE(client::ComputeRangeMapRings(range, 1000.0f, 1.0f, 20, 20, rings)) << range;
    }
    EXPECT_FALSE(client::ComputeRangeMapRings(5000.0f, 0.0f, 1.0f, 20, 20, rings));
}

TEST(ClipSegmentEnd, EndsOutsideTheRectangleMoveBackAlongTheSegment) {
    struct Case {
        const char* name;
        std::int32_t sx, sy, ex, ey;
        std::int32_t x, y;
    };
    // The rectangle (0, 0)-(100, 100).
    const Case cases[] = {
        {"inside", 50, 50, 70, 80, 70, 80},
        {"beyond the right", 50, 50, 150, 50, 100, 50},
        {"beyond the left on a slope", 50, 50, -50, 100, 0, 75},
        {"below after the side", 50, 50, 150, 250, 75, 100},
        {"above", 50, 50, 60, -50, 55, 0},
        {"vertical, clamped", 40, 50, 40, 130, 40, 100},
        {"vertical, above", 40, 50, 40, -30, 40, 0},
    };
    for (const Case& c : cases) {
        std::int32_t x = -1;
        std::int32_t y = -1;
        EXPECT_EQ(client::ClipSegmentEnd(&x, &y, c.sx, c.sy, c.ex, c.ey, 0, 0, 100, 100), c.y) << c.name;
        EXPECT_EQ(x, c.x) << c.name;
        EXPECT_EQ(y, c.y) << c.name;
    }
    EXPECT_EQ(client::ClipSegmentEnd(nullptr, nullptr, 50, 50, 150, 50, 0, 0, 100, 100), 50);
}

TEST(TravelTime, HoursMinutesAndSeconds) {
    char text[32];
    client::FormatTravelTime(3723, text, sizeof text);
    EXPECT_STREQ(text, " (1h:02m.03s)");
    client::FormatTravelTime(59, text, sizeof text);
    EXPECT_STREQ(text, " (0h:00m.59s)");
}

TEST(ClassNames, PluralEndings) {
    struct Case {
        const char* name;
        const char* plural;
    };
    const Case cases[] = {{"Ferry", "Ferries"}, {"Bus", "Buses"}, {"Box", "Boxes"},
                          {"Tug", "Tugs"},      {"X", "X"},       {"", ""}};
    for (const Case& c : cases) {
        char text[16];
        std::snprintf(text, sizeof text, "%s", c.name);
        client::AppendPluralEnding(text, sizeof text);
        EXPECT_STREQ(text, c.plural);
    }
    char tight[6] = "Ferry";
    client::AppendPluralEnding(tight, sizeof tight);
    EXPECT_STREQ(tight, "Ferry") << "no room: the name stays whole";
}

// --- The class list's filter

class ClassListFilter : public testing::Test {
protected:
    void SetUp() override {
        theatre_ = world_.Make();
        MakeAlly(*theatre_, 9);
    }
    Agent* Make(std::int32_t classId, std::uint32_t flags, std::int32_t owner) {
        Agent* agent = theatre_->CreateLocalAgent(classId, flags | Agent::kFlagListed, {1, next_++}, owner,
                                                  At(0, 0), kIdentity, 0);
        EXPECT_NE(agent, nullptr);
        return agent;
    }
    bool Passes(const Agent& agent, std::int32_t mode, std::int32_t classFilter = -1,
                std::int32_t parameter = 0, std::int32_t threshold = 0) {
        return theatre_->PassesClassListFilter(
            agent, ClassListDisplayMode{0, classFilter, -1, mode, parameter, threshold});
    }

    WorldFolder world_{[] {
        std::vector<worldtest::ClassSpec> classes = worldtest::StandardClasses();
        classes.push_back({27, 2, "Tower", {}, {}, {}});
        classes.push_back({97, 2, "Battery", {}, {}, {}});
        classes.push_back({50, 2, "Mine", {}, {}, {}});
        classes.push_back({64, 2, "Refinery", {}, {}, {}});
        return classes;
    }()};
    std::unique_ptr<ClientTheatre> theatre_;
    std::int32_t next_ = 10;
};

TEST_F(ClassListFilter, OwnersClassesAndTheNothingMode) {
    Agent* own = Make(3, 0, 7);
    Agent* ally = Make(3, 4, 9);
    Agent* other = Make(3, 0, 12);
    Agent* nature = Make(5, 0, 0);
    EXPECT_TRUE(Passes(*own, 0, 3));
    EXPECT_FALSE(Passes(*own, 0, 1)) << "another class";
    EXPECT_TRUE(Passes(*own, 0, -1));
    EXPECT_FALSE(Passes(*own, 1)) << "mode 1 lists nothing";
    EXPECT_FALSE(Passes(*ally, 0, 3));
    for (const auto& [mode, agent, passes] :
         std::vector<std::tuple<std::int32_t, Agent*, bool>>{{6, other, true},
                                                             {6, ally, false},
                                                             {6, nature, false},
                                                             {6, own, false},
                                                             {10, other, false},
                                                             {7, ally, true},
                                                             {7, other, false},
                                                             {9, ally, true},
                                                             {9, own, false}}) {
        EXPECT_EQ(Passes(*agent, mode), passes) << "mode " << mode << " owner " << agent->Owner();
    }
}

TEST_F(ClassListFilter, StatusResourceAndVariantModes) {
    // Mode 3 lists the idle: work bits known and none set.
    const struct {
        const char* name;
        std::optional<float> variable0;
        bool passes;
    } idle[] = {{"nothing arrived", std::nullopt, false},
                {"no work bits", 0.0f, true},
                {"two work bits", static_cast<float>(5 << 18), false}};
    for (const auto& c : idle) {
        Agent* tower = Make(27, 0, 7);
        if (c.variable0) {
            tower->SetSVAR(0, *c.variable0);
        }
        EXPECT_EQ(Passes(*tower, 3), c.passes) << c.name;
    }
    Agent* hall = Make(3, 0, 7);
    EXPECT_FALSE(Passes(*hall, 3)) << "mode 3 lists only its classes";
    EXPECT_FALSE(Passes(*hall, 5)) << "an unknown condition is not listed";

    Agent* store = Make(3, 1u << 7, 7);
    store->SetResource(2, 25000.0f);
    EXPECT_TRUE(Passes(*store, 4, -1, 2, 20));
    EXPECT_FALSE(Passes(*store, 4, -1, 2, 50));
    EXPECT_FALSE(Passes(*store, 4, -1, 3, 20));
    Agent* blocked = Make(3, (1u << 7) | (1u << 23), 7);
    blocked->SetResource(2, 25000.0f);
    EXPECT_FALSE(Passes(*blocked, 4, -1, 2, 20)) << "bit 23 keeps it out";

    Agent* mast = Make(57, 0, 7);
    mast->SetSVAR(0, 2.0f);
    mast->SetSVAR(1, 1.0f);
    EXPECT_TRUE(Passes(*mast, 8, -1, 0)) << "parameter 0 reads variable 0";
    EXPECT_FALSE(Passes(*mast, 8, -1, 1)) << "parameter 1 reads variable 1";
    Agent* battery = Make(97, 0, 7);
    battery->SetSVAR(0, 8.0f);
    EXPECT_TRUE(Passes(*battery, 8, -1, 0));
    EXPECT_TRUE(Passes(*hall, 8, -1, 4)) << "any other parameter lists everything";

    Agent* mine = Make(50, 0, 7);
    mine->SetSVAR(0, 1.0f);
    mine->SetResource(0, 100.0f);
    mine->SetResource(1, 100.0f);
    mine->SetResource(3, 1000.0f);
    EXPECT_FALSE(Passes(*mine, 11));
    mine->SetResource(3, 300.0f);
    EXPECT_TRUE(Passes(*mine, 11));
    mine->SetSVAR(0, 0.0f);
    EXPECT_FALSE(Passes(*mine, 11)) << "an idle mine is not listed";
}

// --- The flat maps

class FlatMaps : public testing::Test {
protected:
    FlatMaps() : theatre_(world_.Make()) {}

    WorldFolder world_;
    std::unique_ptr<ClientTheatre> theatre_;
    RecordingCanvas canvas_;
};

TEST_F(FlatMaps, AnOverviewOfSizeZeroDrawsAndMeasuresNothing) {
    ASSERT_TRUE(theatre_->CreateIslandFS(IslandAt(0, 7, 1, 1)));
    std::int32_t event = 5;
    EXPECT_TRUE(theatre_->DrawOverviewMap(canvas_, 100, 100, 100, 100, 0, 0, 0, 0, event));
    EXPECT_EQ(event, -1);
    EXPECT_TRUE(canvas_.calls.empty());
}

TEST_F(FlatMaps, TheOverviewNamesTheFirstIslandUnderThePointer) {
    // A 4 x 3 grid in a map of half-size 60: cells of 30 by 40.
    ASSERT_TRUE(theatre_->CreateIslandFS(IslandAt(0, 7, 1, 1, 0, 0, 10, "first")));
    ASSERT_TRUE(theatre_->CreateIslandFS(IslandAt(1, 12, 1, 1, 0, 0, 10, "second")));
    std::int32_t event = 5;
    ASSERT_TRUE(theatre_->DrawOverviewMap(canvas_, 72, 81, 100, 100, 60, 0, 0, 0, event));
    EXPECT_EQ(event, -1);
    // Island square (1, 1): its centre at (100 + 30 - 60, 100 + 40 - 60), half-size 5, dimmed colours.
    EXPECT_TRUE(canvas_.Has("rect 65,75-75,85 FF304020 FF304020"));
    // The theatre's island list keeps the newest first.
    EXPECT_EQ(canvas_.Starting("hover ").size(), 1u);
    EXPECT_TRUE(canvas_.Has("hover second")) << "the first island of the theatre's list is named";
}

TEST_F(FlatMaps, AnEventPanelTooLowForOneRowDrawsNoRows) {
    const TheatrePosition place = At(1, 1);
    ASSERT_TRUE(theatre_->ReportEvent(0, &place, nullptr, -1, 0, -1, 0));
    std::int32_t event = 5;
    ASSERT_TRUE(theatre_->DrawOverviewMap(canvas_, 0, 0, 100, 100, 60, 200, 400, 10, event));
    EXPECT_EQ(event, -1);
    EXPECT_TRUE(canvas_.Has("rect 218,200-396,207 FF000040 FF000040"))
        << "the panel's bottom is top + height - 3";
    EXPECT_TRUE(canvas_.Starting("frame 220").empty());
}

TEST_F(FlatMaps, TheSquareListingCountsYoursAgainstEveryoneElsesInItsBox) {
    // Square (1, 1): yours, another player's and unclaimed islands; objects of every row, one of
    // them not listed (every object counts); one object next door that does not.
    ASSERT_TRUE(theatre_->CreateIslandFS(IslandAt(0, 7, 1, 1)));
    ASSERT_TRUE(theatre_->CreateIslandFS(IslandAt(1, 12, 1, 1)));
    ASSERT_TRUE(theatre_->CreateIslandFS(IslandAt(2, -1, 1, 1)));
    struct Object {
        std::int32_t classId;
        std::uint32_t flags;
        std::int32_t owner;
        std::int32_t squareX;
    };
    const Object objects[] = {
        {3, Agent::kFlagListed, 7, 1},  {3, Agent::kFlagListed, 7, 1},
        {3, Agent::kFlagListed, 12, 1}, {1, 0, 7, 1},
        {91, Agent::kFlagListed, 0, 1}, {4, Agent::kFlagListed, 12, 1},
        {5, Agent::kFlagListed, 0, 1},  {1, Agent::kFlagListed, 7, 2},
    };
    std::int32_t slot = 10;
    for (const Object& o : objects) {
        ASSERT_NE(theatre_->CreateLocalAgent(o.classId, o.flags, {1, slot++}, o.owner, At(o.squareX, 1),
                                             kIdentity, 0),
                  nullptr);
    }
    const std::int32_t square = theatre_->SquareIndex(1, 1);
    ASSERT_TRUE(theatre_->DrawSquareListing(canvas_, square, "Greenholm"));
    // The canvas is 800 wide: the box's right edge lies 26 pixels in.
    const std::vector<std::string> expected = {
        "rect 574,30-773,119 A0100040 A0201000",
        "open frame 574,30-774,118 FF0090E0",
        "frame 575,31-773,117 FF100040",
        "text 577,34 FF0090E0 Also in Greenholm's grid square:",
        "text 577,47 FFD0D0D0 Item",
        "text 677,47 FF00D000 Yours",
        "text 727,47 FFD00000 Others",
        "line 577,59-773,59 FF00D000 FFD00000",
        "text 577,60 FFD0D0D0 Islands",
        "text 677,60 FF00D000 1",
        "text 727,60 FFD00000 2",
        "text 577,71 FFD0D0D0 Buildings",
        "text 677,71 FF00D000 2",
        "text 727,71 FFD00000 1",
        "text 577,82 FFD0D0D0 Vehicles",
        "text 677,82 FF00D000 1",
        "text 727,82 FFD00000 0",
        "text 577,93 FFD0D0D0 Vurizu Relics",
        "text 677,93 FF00D000 0",
        "text 727,93 FFD00000 1",
        "text 577,104 FFD0D0D0 Missile activity",
        "text 677,104 FF00D000 0",
        "text 727,104 FFD00000 2",
    };
    EXPECT_EQ(canvas_.calls, expected);

    canvas_.calls.clear();
    ASSERT_TRUE(theatre_->DrawSquareListing(canvas_, square, nullptr));
    EXPECT_TRUE(canvas_.Has("text 577,34 FF0090E0 Also in Unknown's grid square:"));
    canvas_.calls.clear();
    EXPECT_FALSE(theatre_->DrawSquareListing(canvas_, 12, "Greenholm")) << "a square outside the grid";
    EXPECT_TRUE(canvas_.calls.empty());
}

TEST_F(FlatMaps, BearingMapMeasuresFromTheObjectWithTheCellWidthOnly) {
    // A 20 x 10 grid, half-size 100: cells of 10 by 20.
    client::TheatreSetup setup = worldtest::SmallWorld();
    setup.gridWidth = 20;
    setup.gridHeight = 10;
    auto theatre = world_.Make(setup);
    ASSERT_NE(theatre->CreateLocalAgent(1, Agent::kFlagListed, {1, 10}, 7, At(10, 5), kIdentity, 0), nullptr);
    const AgentId id{1, 10};
    struct Case {
        const char* name;
        std::int32_t x, y;
        bool measured;
        float degrees;
        float distance;
    };
    // The object's point: (100 + 100 - 100, 100 + 100 - 100) = (100, 100); the inner frame is +-80.
    const Case cases[] = {
        {"north", 100, 70, true, 0.0f, 30000.0f},
        {"east", 140, 100, true, 90.0f, 40000.0f},
        {"south-west", 70, 130, true, 225.0f, std::sqrt(1800.0f) * 1000.0f},
        {"in the border", 185, 100, false, 0.0f, -1.0f},
    };
    for (const Case& c : cases) {
        std::int32_t ox = 0;
        std::int32_t oy = 0;
        float bearing = 0.0f;
        float distance = -1.0f;
        ASSERT_TRUE(
            theatre->DrawBearingMap(canvas_, c.x, c.y, 100, 100, 100, &id, ox, oy, bearing, distance));
        EXPECT_EQ(ox, 100) << c.name;
        EXPECT_EQ(oy, 100) << c.name;
        EXPECT_NEAR(distance, c.distance, 1.0f) << c.name;
        if (c.measured) {
            EXPECT_NEAR(bearing * 180.0f / kPi, c.degrees, 0.01f) << c.name;
        }
    }
    std::int32_t ox = 0;
    std::int32_t oy = 0;
    float bearing = 0.0f;
    float distance = -1.0f;
    const AgentId gone{1, 11};
    ASSERT_TRUE(theatre->DrawBearingMap(canvas_, 100, 70, 100, 100, 100, &gone, ox, oy, bearing, distance));
    EXPECT_EQ(ox, -1);
    EXPECT_EQ(distance, -1.0f);
}

TEST_F(FlatMaps, MarkerCellsAreHalvedAndBlink) {
    platform::ManualClock clock;
    platform::ScopedClock scoped(clock);
    client::ClientDatabase* database = theatre_->Database();
    ASSERT_NE(database, nullptr);
    const TheatrePosition place = At(1, 1);
    ASSERT_TRUE(database->AddMarker(&place, 2, "blink", 1u | 4u));
    client::MarkerCellContext context;
    context.database = database;
    context.lastX = 3;
    context.lastY = 2;
    context.cellWidth = 10.0f;
    context.cellHeight = 20.0f;
    context.left = 50;
    context.top = 60;
    context.canvas = &canvas_;
    const client::MapMarker& marker = database->Markers().front();
    const std::uint32_t halved = (client::ClientDatabase::MarkerTypeColour(2) >> 1) & 0x7f7f7fu;
    context.milliseconds = 0;
    EXPECT_TRUE(client::DrawMarkerCell(&marker, &context));
    context.milliseconds = 0x200;
    EXPECT_TRUE(client::DrawMarkerCell(&marker, &context));
    char first[64];
    std::snprintf(first, sizeof first, "rect 61,81-70,100 %08X %08X", 0x40000000u | halved,
                  0x40000000u | halved);
    EXPECT_TRUE(canvas_.Has(first));
    EXPECT_TRUE(canvas_.Has("rect 61,81-70,100 40000000 40000000")) << "black while bit 9 is set";
    context.database = nullptr;
    EXPECT_FALSE(client::DrawMarkerCell(&marker, &context));
    EXPECT_FALSE(client::DrawMarkerCell(nullptr, &context));
}

// --- The range map, drawn through a recording canvas

class RangeMap : public testing::Test {
protected:
    RangeMap() : theatre_(world_.Make(BigWorld())) {
        agent_ = theatre_->CreateLocalAgent(1, Agent::kFlagListed | Agent::kFlagMobile, {1, 10}, 7,
                                            At(10, 10), kIdentity, 0);
    }
    static client::TheatreSetup BigWorld() {
        client::TheatreSetup setup = worldtest::SmallWorld();
        setup.gridWidth = 20;
        setup.gridHeight = 20;
        return setup;
    }
    bool Draw(std::int32_t x, std::int32_t y, client::RangeMapOptions options,
              client::RangeMapResult& result) {
        return theatre_->DrawRangeMap(canvas_, x, y, 0, 0, AgentId{1, 10}, 210, 210, result, options,
                                      nullptr);
    }

    WorldFolder world_;
    std::unique_ptr<ClientTheatre> theatre_;
    Agent* agent_ = nullptr;
    RecordingCanvas canvas_;
};

TEST_F(RangeMap, RingsZoomAndRefusedRanges) {
    ASSERT_NE(agent_, nullptr);
    client::RangeMapOptions options;
    options.flags = client::RangeMapOptions::kGivenRange;
    client::RangeMapResult result;
    options.range = 5000.0f;
    ASSERT_TRUE(Draw(-1, -1, options, result));
    EXPECT_EQ(result.zoomable, 0) << "under one square: one ring";
    // One ring: three cells of 70 pixels; the object in the middle of the centre cell.
    EXPECT_EQ(result.objectX, 105);
    EXPECT_EQ(result.objectY, 105);
    EXPECT_TRUE(canvas_.Has("line 70,0-70,211 FF000080"));
    options.range = 30000.0f;
    options.zoom = 0.0f;
    canvas_.calls.clear();
    ASSERT_TRUE(Draw(-1, -1, options, result));
    EXPECT_EQ(result.zoomable, 1);
    EXPECT_TRUE(canvas_.Has("line 70,0-70,211 FF000080")) << "zoom 0 still shows one ring";
    for (const float bad :
         {-1.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        options.range = bad;
        canvas_.calls.clear();
        EXPECT_FALSE(Draw(-1, -1, options, result)) << bad;
        EXPECT_TRUE(canvas_.calls.empty()) << bad;
    }
    options.range = 1.0e30f;
    EXPECT_TRUE(Draw(-1, -1, options, result)) << "a huge range shows the grid, no more";
    ASSERT_NE(theatre_->CreateLocalAgent(3, Agent::kFlagListed, {1, 20}, 7, At(10, 10), kIdentity, 0),
              nullptr);
    EXPECT_FALSE(theatre_->DrawRangeMap(canvas_, 0, 0, 0, 0, AgentId{1, 20}, 210, 210, result,
                                        client::RangeMapOptions{}, nullptr))
        << "an object that does not move has no range of its own";
    EXPECT_FALSE(
        theatre_->DrawRangeMap(canvas_, 0, 0, 0, 0, AgentId{1, 11}, 210, 210, result, options, nullptr));
    options.range = 5000.0f;
    canvas_.calls.clear();
    EXPECT_TRUE(theatre_->DrawRangeMap(canvas_, 0, 0, 0, 0, AgentId{1, 10}, 0, 0, result, options, nullptr));
    EXPECT_TRUE(canvas_.calls.empty()) << "a map of size 0 draws nothing";
}

TEST_F(RangeMap, AnIslandExactlyAtTheRangeIsInRange) {
    ASSERT_NE(agent_, nullptr);
    // 1000 units east of the object: a theatre distance of 1000, 10000 range units.
    ASSERT_TRUE(theatre_->CreateIslandFS(IslandAt(4, -1, 11, 10, 0.0f, 0.0f, 4, "reef")));
    client::RangeMapOptions options;
    options.flags = client::RangeMapOptions::kGivenRange;
    options.range = 10000.0f;
    client::RangeMapResult result;
    // Two rings: five cells of 42 pixels; the island at (105 + 42, 105).
    ASSERT_TRUE(Draw(147, 105, options, result));
    EXPECT_EQ(result.kind, 0);
    EXPECT_EQ(result.island, 4);
    EXPECT_EQ(canvas_.Starting("hover ").size(), 1u);
    EXPECT_EQ(canvas_.Starting("hover Island reef; 10.00km away - Click to move to this island").size(), 1u);
    // Just short of it: one ring of 70-pixel cells, the island at (175, 105).
    options.range = 9999.0f;
    canvas_.calls.clear();
    ASSERT_TRUE(Draw(175, 105, options, result));
    EXPECT_EQ(result.kind, 0);
    EXPECT_EQ(result.island, -1) << "out of a given range the island is not offered";
    EXPECT_TRUE(canvas_.Has("hover Island out of range"));
    options.flags |= client::RangeMapOptions::kPointPick;
    canvas_.calls.clear();
    ASSERT_TRUE(Draw(175, 105, options, result));
    EXPECT_NE(result.kind, 0) << "in point-pick mode islands are never hovered";
}

TEST_F(RangeMap, PointPickGivesBearingAndDistanceInsideTheCircleOnly) {
    ASSERT_NE(agent_, nullptr);
    client::RangeMapOptions options;
    options.flags = client::RangeMapOptions::kGivenRange | client::RangeMapOptions::kPointPick;
    options.range = 10000.0f;
    client::RangeMapResult result;
    // Two rings of 42-pixel cells: the range circle has a radius of 42 pixels.
    ASSERT_TRUE(Draw(105, 84, options, result));
    EXPECT_EQ(result.kind, 1);
    EXPECT_NEAR(result.bearing, 0.0f, 0.001f);
    EXPECT_NEAR(result.distance, 5000.0f, 1.0f);
    ASSERT_TRUE(Draw(126, 105, options, result));
    EXPECT_NEAR(result.bearing, kPi / 2, 0.001f);
    ASSERT_TRUE(Draw(105, 150, options, result));
    EXPECT_EQ(result.kind, -1) << "beyond the circle nothing is picked";
}

TEST_F(RangeMap, TheRouteIsClippedToTheMapAndClosed) {
    ASSERT_NE(agent_, nullptr);
    ASSERT_TRUE(theatre_->CreateIslandFS(IslandAt(4, -1, 11, 10)));
    ASSERT_TRUE(theatre_->CreateIslandFS(IslandAt(5, -1, 19, 10)));
    client::RangeMapOptions options;
    options.flags = client::RangeMapOptions::kGivenRange | client::RangeMapOptions::kRoute |
                    client::RangeMapOptions::kCloseRoute | client::RangeMapOptions::kNumberStops;
    options.range = 10000.0f;
    options.route[0] = 4;
    options.route[1] = 9;  // gone: skipped, but counted
    options.route[2] = 5;
    client::RangeMapResult result;
    ASSERT_TRUE(Draw(-1, -1, options, result));
    EXPECT_TRUE(canvas_.Has("line 105,105-147,105 FF0000B0"));
    EXPECT_TRUE(canvas_.Has("line 147,105-210,105 FF0000B0")) << "the far island's leg ends at the edge";
    EXPECT_TRUE(canvas_.Has("line 210,105-147,105 FF0000B0")) << "closed back to the first stop";
    EXPECT_TRUE(canvas_.Has("text 196,5 FFFFFF00 1"));
    EXPECT_TRUE(canvas_.Has("text 196,45 FFFFFF00 3"));
}

// --- The scanner

TEST(Scanner, IslandsWinOverObjectsAndTheLowerStripIsNotTheScanner) {
    WorldFolder world;
    auto theatre = world.Make();
    ASSERT_TRUE(theatre->CreateIslandFS(IslandAt(0, 7, 1, 1, 100.0f, 200.0f, 5, "rock")));
    Agent* boat =
        theatre->CreateLocalAgent(1, Agent::kFlagListed, {1, 10}, 7, At(1, 1, 100.0f, 200.0f), kIdentity, 0);
    Agent* far =
        theatre->CreateLocalAgent(1, Agent::kFlagListed, {1, 11}, 7, At(1, 1, -300.0f, 0.0f), kIdentity, 0);
    ASSERT_NE(boat, nullptr);
    ASSERT_NE(far, nullptr);
    client::ScannerData scanner(nullptr, 1000);
    float x = 0.0f;
    float y = 0.0f;
    scanner.MapPoint(100.0f, 200.0f, 1000.0f, x, y);
    EXPECT_FLOAT_EQ(x, 1000.0f - 114.0f + 15.0f);
    EXPECT_FLOAT_EQ(y, 105.0f - 30.0f);
    const client::Island* island = theatre->GetIsland(0);
    const Vector3 eye(0.0f, 0.0f, 0.0f);
    const Vector3 north(0.0f, 1.0f, 0.0f);
    scanner.AddIsland(*island, 0xff30c020u, 1000.0f);
    scanner.AddAgent(*boat, 0xff00ffffu, 1000.0f);
    scanner.Draw(1000.0f, 901, 75, eye, north);
    EXPECT_EQ(scanner.GetHoveredIsland(), 0);
    EXPECT_TRUE(scanner.GetHoveredAgent().IsNone()) << "the island wins";
    EXPECT_TRUE(scanner.PointerOver());
    EXPECT_EQ(scanner.IslandRecords() + scanner.AgentRecords(), 0u) << "a draw empties the records";

    scanner.AddAgent(*far, 0xff00ffffu, 1000.0f);
    scanner.Draw(1000.0f, 841, 106, eye, north);
    EXPECT_EQ(scanner.GetHoveredIsland(), -1);
    EXPECT_EQ(scanner.GetHoveredAgent(), (AgentId{1, 11}));

    for (const auto& [px, py, over] : std::vector<std::tuple<int, int, bool>>{{800, 100, true},
                                                                              {800, 200, false},
                                                                              {960, 200, true},
                                                                              {999, 221, true},
                                                                              {793, 100, false},
                                                                              {800, 222, false}}) {
        scanner.Draw(1000.0f, px, py, eye, north);
        EXPECT_EQ(scanner.PointerOver(), over) << px << "," << py;
    }
}

TEST(Scanner, ADirectionMarkerNamesItsIslandBesideAHoveredObject) {
    WorldFolder world;
    auto theatre = world.Make();
    ASSERT_TRUE(theatre->CreateIslandFS(IslandAt(3, 12, 2, 1, 0.0f, 0.0f, 5, "east")));
    client::ScannerData scanner(nullptr, 1000);
    // The marker for an island due east: its tip 93 pixels right of the centre (886, 105).
    scanner.AddDistantIsland(*theatre->GetIsland(3), 0xfff02000u, kPi / 2.0f);
    scanner.Draw(1000.0f, 975, 105, Vector3(0, 0, 0), Vector3(0, 1, 0));
    EXPECT_EQ(scanner.GetHoveredIsland(), 3);
    scanner.AddDistantIsland(*theatre->GetIsland(3), 0xfff02000u, kPi / 2.0f);
    scanner.Draw(1000.0f, 886, 12, Vector3(0, 0, 0), Vector3(0, 1, 0));
    EXPECT_EQ(scanner.GetHoveredIsland(), -1) << "north of the centre is not the east marker";
}

// --- The compass

TEST(Compass, WithoutItsPictureItStaysFailedAndRebuildsOnlyForANewSize) {
    client::EmpireCompass compass(nullptr);
    EXPECT_TRUE(compass.Failed());
    compass.Draw(Vector3(0, 0, 0), 100.0f);
    EXPECT_EQ(compass.Builds(), 0) << "a failed compass draws nothing";
    compass.SetSize(60.0f);
    compass.SetSize(60.0f);
    EXPECT_EQ(compass.Builds(), 1);
    compass.SetSize(80.0f);
    EXPECT_EQ(compass.Builds(), 2);
    EXPECT_FLOAT_EQ(compass.Vertices()[0].x, -80.0f);
    EXPECT_FLOAT_EQ(compass.Vertices()[2].y, -80.0f);
    EXPECT_FLOAT_EQ(compass.Vertices()[1].u, 1.0f);
    EXPECT_EQ(compass.Vertices()[3].colour, 0xffffffffu);
}

// --- The detail view

class DetailLabels : public testing::Test {
protected:
    DetailLabels() : theatre_(world_.Make()) { MakeAlly(*theatre_, 9); }

    // A carrier (property 14 is 1) with a condition of at most 200.
    static std::vector<worldtest::ClassSpec> Classes() {
        std::vector<worldtest::ClassSpec> classes = worldtest::StandardClasses();
        classes.push_back({60, 1, "Barge", {{10, 200.0f}}, {{14, 1}}, {}});
        return classes;
    }

    WorldFolder world_{Classes()};
    std::unique_ptr<ClientTheatre> theatre_;
};

TEST_F(DetailLabels, IslandLabelFilters) {
    ASSERT_TRUE(theatre_->CreateIslandFS(IslandAt(0, 7, 1, 1, 10.0f, 20.0f, 5, "home")));
    ASSERT_TRUE(theatre_->CreateIslandFS(IslandAt(1, 12, 1, 1, 0.0f, 0.0f, 5, "theirs")));
    ASSERT_TRUE(theatre_->CreateIslandFS(IslandAt(2, -1, 1, 1, 0.0f, 0.0f, 5, "free")));
    const client::Island& home = *theatre_->GetIsland(0);
    const client::Island& theirs = *theatre_->GetIsland(1);
    const client::Island& free = *theatre_->GetIsland(2);
    client::ObjectLabel label;
    EXPECT_FALSE(theatre_->MakeIslandLabel(0x1, label, home, 0, 0));
    EXPECT_FALSE(theatre_->MakeIslandLabel(0x8, label, home, 0, 0));
    EXPECT_TRUE(theatre_->MakeIslandLabel(0x8, label, theirs, 0, 0));
    EXPECT_FALSE(theatre_->MakeIslandLabel(0x10, label, theirs, 0, 0));
    EXPECT_TRUE(theatre_->MakeIslandLabel(0x10, label, free, 0, 0)) << "unclaimed islands are not others'";
    ASSERT_TRUE(theatre_->MakeIslandLabel(0x20, label, home, 1000.0f, -2000.0f));
    EXPECT_EQ(label.showLabel, 0);
    EXPECT_EQ(label.markerStyle, 0);
    EXPECT_EQ(label.colourKind, 0);
    EXPECT_FLOAT_EQ(label.position.x, 1010.0f);
    EXPECT_FLOAT_EQ(label.position.y, -1980.0f);
    EXPECT_STREQ(label.name, "Home");
    EXPECT_EQ(label.callerId[0], 0);
    EXPECT_FALSE(label.isAgent);
    ASSERT_TRUE(theatre_->MakeIslandLabel(0, label, free, 0, 0));
    EXPECT_EQ(label.colourKind, 3);
    EXPECT_EQ(label.showLabel, 1);
}

TEST_F(DetailLabels, ObjectLabelsByOwnerKindAndFilter) {
    Agent* own = theatre_->CreateLocalAgent(1, Agent::kFlagListed | Agent::kFlagMobile, {1, 10}, 7, At(1, 1),
                                            kIdentity, 0);
    Agent* allyHall = theatre_->CreateLocalAgent(3, Agent::kFlagListed, {1, 11}, 9, At(1, 1), kIdentity, 0);
    Agent* rock = theatre_->CreateLocalAgent(5, Agent::kFlagListed, {1, 12}, 0, At(1, 1), kIdentity, 0);
    Agent* relic = theatre_->CreateLocalAgent(91, Agent::kFlagListed, {1, 13}, 0, At(1, 1), kIdentity, 0);
    ASSERT_TRUE(own && allyHall && rock && relic);
    client::ObjectLabel label;
    EXPECT_FALSE(theatre_->MakeAgentLabel(true, 0x2, label, *own, false));
    EXPECT_FALSE(theatre_->MakeAgentLabel(true, 0x4, label, *allyHall, false));
    EXPECT_FALSE(theatre_->MakeAgentLabel(true, 0x8, label, *own, false));
    EXPECT_FALSE(theatre_->MakeAgentLabel(true, 0x10, label, *rock, false));
    ASSERT_TRUE(theatre_->MakeAgentLabel(false, 0x100, label, *own, false));
    EXPECT_EQ(label.showLabel, 0);
    EXPECT_EQ(label.markerStyle, 4);
    EXPECT_EQ(label.colourKind, 0);
    EXPECT_FALSE(label.hasOwner);
    EXPECT_TRUE(label.isAgent);
    EXPECT_EQ(label.callerId[0], 10);
    EXPECT_EQ(label.callerId[1], 1);
    ASSERT_TRUE(theatre_->MakeAgentLabel(false, 0x80, label, *allyHall, false));
    EXPECT_EQ(label.colourKind, 2);
    EXPECT_EQ(label.showLabel, 0) << "building labels without texts";
    EXPECT_EQ(label.markerStyle, 1);
    ASSERT_TRUE(theatre_->MakeAgentLabel(false, 0, label, *rock, false));
    EXPECT_STREQ(label.owner, "Nature");
    EXPECT_TRUE(label.showDistance);
    EXPECT_EQ(label.colourKind, 3);
    ASSERT_TRUE(theatre_->MakeAgentLabel(false, 0, label, *relic, false));
    EXPECT_STREQ(label.owner, "Deserted Vurizu");
}

TEST_F(DetailLabels, BarsShowOnlyOnTheHighlightedOwnObjectsInTheirColours) {
    platform::ManualClock clock;
    platform::ScopedClock scoped(clock);
    Agent* barge = theatre_->CreateLocalAgent(60, Agent::kFlagListed, {1, 10}, 7, At(1, 1), kIdentity, 0);
    Agent* theirs = theatre_->CreateLocalAgent(60, Agent::kFlagListed, {1, 11}, 12, At(1, 1), kIdentity, 0);
    Agent* runner = theatre_->CreateLocalAgent(1, Agent::kFlagListed, {1, 12}, 7, At(1, 1), kIdentity, 0);
    ASSERT_TRUE(barge && theirs && runner);
    barge->SetResourceCapacity(4, 100.0f);
    struct Case {
        float condition;
        float cargo;
        std::uint32_t ms;
        std::uint32_t conditionColour;
        std::uint32_t cargoColour;
    };
    // Bit 10 of the millisecond clock makes the low bars blink.
    const Case cases[] = {
        {200.0f, 50.0f, 0, 0xff00ff00u, 0xff0064ffu},     {150.0f, 30.0f, 0x400, 0xff00ff00u, 0xff0064ffu},
        {149.0f, 29.0f, 0x400, 0xffe0a000u, 0xff003264u}, {100.0f, 29.0f, 0, 0xffe0a000u, 0xff0064ffu},
        {50.0f, 0.0f, 0, 0xfff05000u, 0xff0064ffu},       {49.0f, 0.0f, 0x400, 0xffff0000u, 0xff003264u},
        {0.0f, 0.0f, 0, 0xffffff00u, 0xff0064ffu},
    };
    client::ObjectLabel label;
    for (const Case& c : cases) {
        clock.SetMilliTime(c.ms);
        barge->SetCondition(c.condition);
        barge->SetResource(4, c.cargo);
        ASSERT_TRUE(theatre_->MakeAgentLabel(false, 0, label, *barge, true));
        EXPECT_TRUE(label.bar1Shown) << c.condition;
        EXPECT_FLOAT_EQ(label.bar1Fraction, c.condition / 200.0f);
        EXPECT_EQ(label.bar1Colour, c.conditionColour) << c.condition;
        EXPECT_TRUE(label.bar2Shown) << c.cargo;
        EXPECT_FLOAT_EQ(label.bar2Fraction, c.cargo / 100.0f);
        EXPECT_EQ(label.bar2Colour, c.cargoColour) << c.cargo;
    }
    // Not highlighted, another player's, without a condition, no carrier or no capacity: no bar.
    ASSERT_TRUE(theatre_->MakeAgentLabel(false, 0, label, *barge, false));
    EXPECT_FALSE(label.bar1Shown || label.bar2Shown);
    theirs->SetCondition(10.0f);
    ASSERT_TRUE(theatre_->MakeAgentLabel(false, 0, label, *theirs, true));
    EXPECT_FALSE(label.bar1Shown || label.bar2Shown);
    runner->SetResource(4, 10.0f);
    runner->SetResourceCapacity(4, 100.0f);
    ASSERT_TRUE(theatre_->MakeAgentLabel(false, 0, label, *runner, true));
    EXPECT_FALSE(label.bar1Shown) << "a condition never reported";
    EXPECT_FALSE(label.bar2Shown) << "not a carrier";
    barge->SetResourceCapacity(4, 0.0f);
    ASSERT_TRUE(theatre_->MakeAgentLabel(false, 0, label, *barge, true));
    EXPECT_TRUE(label.bar1Shown);
    EXPECT_FALSE(label.bar2Shown) << "no capacity";
}

TEST_F(DetailLabels, TheDetailViewCountsTheSquareAndRefusesSquaresOutsideTheGrid) {
    const std::int32_t square = theatre_->SquareIndex(1, 1);
    ASSERT_NE(theatre_->CreateLocalAgent(1, Agent::kFlagListed | Agent::kFlagCounted | Agent::kFlagMobile,
                                         {1, 10}, 7, At(1, 1), kIdentity, 0),
              nullptr);
    ASSERT_NE(theatre_->CreateLocalAgent(3, Agent::kFlagListed, {1, 11}, 9, At(1, 1), kIdentity, 0), nullptr);
    ASSERT_NE(theatre_->CreateLocalAgent(3, Agent::kFlagListed | Agent::kFlagCounted, {1, 12}, 12, At(1, 1),
                                         kIdentity, 0),
              nullptr);
    ASSERT_NE(theatre_->CreateLocalAgent(4, Agent::kFlagListed, {1, 13}, 0, At(1, 1), kIdentity, 0), nullptr);
    ASSERT_NE(theatre_->CreateLocalAgent(5, Agent::kFlagListed, {1, 14}, 0, At(1, 1), kIdentity, 0), nullptr);
    ASSERT_NE(theatre_->CreateLocalAgent(3, Agent::kFlagListed, {1, 15}, 7, At(2, 1), kIdentity, 0), nullptr);
    ASSERT_TRUE(theatre_->CreateIslandFS(IslandAt(0, 7, 1, 1)));
    ASSERT_TRUE(theatre_->CreateIslandFS(IslandAt(1, 12, 2, 2)));
    ASSERT_TRUE(theatre_->CreateIslandFS(IslandAt(2, 12, 3, 2)));

    std::int32_t island = -1;
    AgentId object{0, AgentId::kNone};
    ASSERT_TRUE(
        theatre_->DrawDetailView(square, -1, -1, island, object, nullptr, nullptr, 0, nullptr, true, 0));
    const std::array<std::int32_t, ClientTheatre::kCensusSize> expected = {1, 0, 1, 1, 0, 0, 1,
                                                                           1, 0, 1, 0, 3, 0};
    EXPECT_EQ(theatre_->Census(), expected);
    EXPECT_EQ(island, -1);
    EXPECT_TRUE(object.IsNone());
    // The square's island, the two islands of the ring round it, and the five objects of the square.
    EXPECT_EQ(theatre_->Labels().size(), 8u);
    EXPECT_EQ(theatre_->LastDrawnSquare(), square);
    ASSERT_TRUE(theatre_->DrawDetailView(square, -1, -1, island, object, nullptr, nullptr, 0x1 | 0x4, nullptr,
                                         true, 0));
    EXPECT_EQ(theatre_->Labels().size(), 1u) << "only the mobile object keeps its label";
    ASSERT_TRUE(theatre_->DrawDetailView(square, -1, -1, island, object, nullptr, nullptr, 0, nullptr, true,
                                         ClientTheatre::kDetailNoLabels));
    EXPECT_TRUE(theatre_->Labels().empty());
    EXPECT_FALSE(theatre_->DrawDetailView(12, -1, -1, island, object, nullptr, nullptr, 0, nullptr, true, 0));
    EXPECT_EQ(theatre_->LastDrawnSquare(), square);
}

}  // namespace
