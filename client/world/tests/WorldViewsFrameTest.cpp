// The status map and the detail view drawn whole on the recording device:
// where the map, its ring and grid land on a 2 x 2 theatre, what the pointer
// picks and says, the object list's counts, the square listing and the
// detail view's drag box.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/display/DisplaySystem.h"
#include "client/display/Vertices.h"
#include "client/display/tests/DisplayTestSupport.h"
#include "client/display/tests/DrawTestSupport.h"
#include "client/scene/SceneSeams.h"
#include "client/world/ClientTheatre.h"
#include "client/world/WorldSeams.h"
#include "client/world/tests/SquareTestSupport.h"
#include "core/Stopwatch.h"

namespace {

using client::Agent;
using client::AgentId;
using client::ClientTheatre;
using client::TheatrePosition;
using client::WorldVertex;
using platform::D3DXVECTOR3;

// Draws the status map and the detail view on a device that records its draw calls, then reads
// geometry back from the log and picks from the values the views return. Start builds the display,
// presentation and theatre, with the presentation and map objects replaceable by a test's own.
// LookAt has to come before Screen or a draw, since both work through the camera it sets. DrawMap
// clears the log at the start of its frame, so Lines and Wedges describe the latest map alone. The
// derived fixtures add a controlled clock, chosen ray distances, or a pretended mouse button.
constexpr std::int32_t kWidth = 640;
constexpr std::int32_t kHeight = 480;
// The value for no object: it fills the picks before a draw and is what a pick is compared with
// when nothing was hit.
constexpr AgentId kNoObject{0, AgentId::kNone};

// One line of a line list: two vertices that follow each other in the draw call.
struct Segment {
    WorldVertex a;
    WorldVertex b;
};

class WorldViewsFrame : public testing::Test, public displaytest::DisplayFixture {
protected:
    WorldViewsFrame() : installation_(folder().path()) {}
    // The theatre points at the presentation and the display, so they are dropped in the reverse
    // of the order in which Start made them.
    ~WorldViewsFrame() override {
        theatre_.reset();
        presentation_.reset();
        display_.reset();
    }

    // Null presentation: the display's meshes; null map objects: the least ones.
    void Start(
        client::TheatreSetup setup, client::WorldPresentation* presentation = nullptr,
        std::function<std::unique_ptr<client::MapObjectsSeam>(client::ClientTheatre&)> mapObjects = {}) {
        display_ = Make(true, kWidth, kHeight);
        ASSERT_FALSE(display_->NotInitialised());
        std::int32_t errors = 0;
        ASSERT_TRUE(display_->LoadAssetConfig("Assets\\client_dm.mlf", errors, false, nullptr, nullptr));
        // The map hovers nothing while the cursor is hidden, so the picking tests need it shown
        // from the start.
        display_->ShowCursor(true);
        presentation_ = std::make_unique<client::DisplayAudioPresentation>(display_.get(), nullptr, nullptr);
        client::WorldServices services;
        services.presentation = presentation != nullptr ? presentation : presentation_.get();
        services.display = display_.get();
        services.makeMapObjects = std::move(mapObjects);
        services.base = folder().str();
        theatre_ = std::make_unique<ClientTheatre>(setup, services);
        ASSERT_TRUE(theatre_->IsReady());
        // Owner 12 gets a name because the hover text of a foreign object contains it.
        theatre_->SetPlayerName(12, "Cinder League", false, false);
    }
    static client::TheatreSetup TwoByTwo() {
        client::TheatreSetup setup = worldtest::SmallWorld();
        setup.gridWidth = 2;
        setup.gridHeight = 2;
        return setup;
    }

    // The tick and the frustum update come after both camera calls, so that the projection and the
    // picks of the next draw belong to this view.
    void LookAt(const D3DXVECTOR3& eye, const D3DXVECTOR3& target) {
        display_->SetCameraPosition(eye);
        display_->FaceCameraTowards(target, false);
        display_->Tick();
        display_->UpdateViewFrustum();
    }
    // Where a theatre position lands on the screen, in whole pixels.
    bool Screen(const TheatrePosition& at, std::int32_t& x, std::int32_t& y) {
        D3DXVECTOR3 point = client::StatusMapPoint(theatre_->MapDrawingValues().data(), at);
        if (!display_->ProjectToScreen(point)) {
            return false;
        }
        x = static_cast<std::int32_t>(std::lround(point.x));
        y = static_cast<std::int32_t>(std::lround(point.y));
        return true;
    }

    struct MapPick {
        std::int32_t island = -1;
        AgentId object = kNoObject;
        AgentId listed = kNoObject;
        std::int32_t marker = -1;
        std::int32_t event = -1;
        std::string hover;
    };
    // Draws one map frame and returns what it picked. The picks start at nothing, so a value left
    // alone by the draw reads as no pick.
    MapPick DrawMap(std::int32_t x, std::int32_t y, std::int32_t listBottom = kHeight,
                    client::ClassListDisplayMode mode = {0, -1, -1, 0, 0, 0}) {
        MapPick pick;
        EXPECT_TRUE(display_->BeginScene(0.5));
        // Cleared after the scene has begun, so that nothing the scene's start draws gets counted
        // as part of the map.
        backend.log().Clear();
        EXPECT_TRUE(theatre_->DrawTheatreMap(x, y, pick.island, pick.object, 0, &pick.listed, pick.marker,
                                             listBottom, kNoObject, -1, pick.event, mode));
        // Copied while the text is still pending, before the 2D queue is flushed.
        pick.hover = std::string(display_->PendingHoverText());
        display_->Flush2D();
        // Lines and wedges reach the recording device by the flushes, so a test that reads the log
        // depends on both having run.
        display_->FlushThreeDee(true, 1);
        EXPECT_TRUE(display_->EndScene());
        return pick;
    }

    // Every 3D line drawn since the log was cleared, in one colour.
    std::vector<Segment> Lines(std::uint32_t colour) {
        std::vector<Segment> out;
        for (const auto& draw : backend.log().Of<platform::DrawPrimitiveCall>()) {
            if (draw.type != platform::D3DPT_LINELIST || draw.drawn.fvf != WorldVertex::kFvf) {
                continue;
            }
            const std::vector<WorldVertex> v = drawtest::DrawingRig::LineVertices<WorldVertex>(draw);
            for (std::size_t i = 0; i + 1 < v.size(); i += 2) {
                if (v[i].colour == colour) {
                    out.push_back({v[i], v[i + 1]});
                }
            }
        }
        return out;
    }

    // The object's id is {1, slot}, which is how the tests recognise it in a pick. The check for
    // null does not stop the test, so the result can still be null.
    Agent* AddObject(std::int32_t slot, std::int32_t owner, const TheatrePosition& at,
                     std::int32_t classId = 3) {
        Agent* agent = theatre_->CreateLocalAgent(classId, Agent::kFlagListed, AgentId{1, slot}, owner, at,
                                                  client::kIdentityQuaternion, 0);
        EXPECT_NE(agent, nullptr);
        return agent;
    }
    bool AddIsland(std::int32_t index, std::int32_t owner, std::int32_t sx, std::int32_t sy, const char* name,
                   float x = 0.0f, float y = 0.0f) {
        client::IslandListRecord record;
        record.index = index;
        record.owner = owner;
        record.name = name;
        record.sizeValue = 5;
        record.islandType = squaretest::kIslandType;
        record.x = x;
        record.y = y;
        record.squareX = sx;
        record.squareY = sy;
        return theatre_->CreateIslandFS(record);
    }

    squaretest::SquareInstallation installation_;
    std::unique_ptr<client::DisplaySystem> display_;
    std::unique_ptr<client::DisplayAudioPresentation> presentation_;
    std::unique_ptr<ClientTheatre> theatre_;
};

// --- The status map

TEST_F(WorldViewsFrame, OnATwoByTwoTheatreTheMapRingAndGridLandWhereTheGeometrySays) {
    Start(TwoByTwo());
    // Cells of 65: square (0, 0) at the map's top-left corner, square (1, 1) at its centre.
    const std::vector<std::tuple<TheatrePosition, float, float>> places = {
        {{0, 0, 0, 0, 0}, -65.0f, 65.0f},
        {{0, 0, 0, 1, 1}, 0.0f, 0.0f},
        {{500.0f, -1000.0f, 0, 1, 0}, 32.5f, 0.0f},
    };
    for (const auto& [at, x, y] : places) {
        const client::Vector3 point = client::StatusMapPoint(theatre_->MapDrawingValues().data(), at);
        EXPECT_FLOAT_EQ(point.x, x) << at.squareX << "," << at.squareY;
        EXPECT_FLOAT_EQ(point.y, y) << at.squareX << "," << at.squareY;
    }

    LookAt(D3DXVECTOR3(0.0f, -40.0f, -400.0f), D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    // The pointer is off the screen, so no hover adds lines of its own.
    DrawMap(-1, -1);
    // Grid lines every second square boundary: three each way for a grid of two.
    const std::vector<Segment> grid = Lines(0x80001040u);
    ASSERT_EQ(grid.size(), 6u);
    // Squares lie on multiples of 65 and their boundaries half a cell, 32.5, beside them. The
    // lowest boundary is -65 - 32.5 = -97.5, and the steps of 2 x 65 = 130 lead to 32.5 and 162.5.
    const float rows[] = {-97.5f, 32.5f, 162.5f};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(grid[i].a.y, rows[i]);
        EXPECT_FLOAT_EQ(grid[i].b.y, rows[i]);
        EXPECT_FLOAT_EQ(grid[i].a.x, -162.5f);
        EXPECT_FLOAT_EQ(grid[i].b.x, 97.5f);
        // The columns come after the three rows and run from right to left: x is 97.5, -32.5 and
        // then -162.5, the negated row values. All of them span y -97.5 to 162.5.
        EXPECT_FLOAT_EQ(grid[i + 3].a.x, -rows[i]);
        EXPECT_FLOAT_EQ(grid[i + 3].a.y, -97.5f);
        EXPECT_FLOAT_EQ(grid[i + 3].b.y, 162.5f);
    }
    // The ring's rim: 64 lines on radii (2 + 3) x 65 - 65 = 260 each way, its first from due north.
    const std::vector<Segment> rim = Lines(0x80002060u);
    ASSERT_EQ(rim.size(), 64u);
    // The first segment starts straight above the centre; the loop then asks that the end of all
    // 64 lies on the circle, which leaves room for rounding in sine and cosine.
    EXPECT_NEAR(rim.front().a.x, 0.0f, 0.001f);
    EXPECT_NEAR(rim.front().a.y, 260.0f, 0.001f);
    for (const Segment& s : rim) {
        EXPECT_NEAR(std::hypot(s.b.x, s.b.y), 260.0f, 0.01f);
    }
}

TEST_F(WorldViewsFrame, RingLabelsAreTheTruncatedEndAnglesOfTheirSteps) {
    struct Case {
        std::int32_t step;
        const char* label;
    };
    // 57.295 per radian, truncated: the last step reads 359, not 360.
    const Case cases[] = {{0, "005"}, {15, "089"}, {31, "179"}, {62, "354"}, {63, "359"}};
    for (const Case& c : cases) {
        char label[16];
        client::BearingRingLabel(c.step, label, sizeof label);
        EXPECT_STREQ(label, c.label) << c.step;
    }
}

TEST_F(WorldViewsFrame, AnIslandWinsOverTheObjectOnItAndEachHoverSaysItsOwn) {
    Start(TwoByTwo());
    LookAt(D3DXVECTOR3(0.0f, -40.0f, -160.0f), D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    // The boat shares its position with the island, so both are candidates at that point. The
    // other two objects stand alone in squares of their own, so that nothing competes with them.
    const TheatrePosition on{0, 0, 0, 1, 1};
    const TheatrePosition apart{0, 0, 0, 0, 1};
    const TheatrePosition theirs{0, 0, 0, 1, 0};
    ASSERT_TRUE(AddIsland(0, 7, 1, 1, "greenholm"));
    Agent* boat = AddObject(10, 7, on);
    Agent* lone = AddObject(11, 7, apart);
    Agent* foreign = AddObject(12, 12, theirs);
    ASSERT_TRUE(boat && lone && foreign);
    lone->SetName("harbour hall");
    foreign->SetName("ember keep");

    std::int32_t x = 0;
    std::int32_t y = 0;
    ASSERT_TRUE(Screen(on, x, y));
    MapPick pick = DrawMap(x, y);
    EXPECT_EQ(pick.island, 0);
    EXPECT_EQ(pick.object, kNoObject) << "the island wins";
    EXPECT_EQ(pick.hover, "") << "islands have no hover text";

    // Five pixels off the island is too far for it; four off the object still hits it.
    ASSERT_TRUE(Screen(apart, x, y));
    // Four pixels off on both axes is about 5.7 in a straight line and still hits, while five on x
    // alone misses below. The reach is therefore a square around the object and not a circle.
    pick = DrawMap(x + 4, y - 4);
    EXPECT_EQ(pick.island, -1);
    EXPECT_EQ(pick.object, (AgentId{1, 11}));
    // An object of owner 7 shows its class in brackets, while one of owner 12 shows its owner's
    // name there.
    EXPECT_EQ(pick.hover, "harbour hall (Boat)");
    pick = DrawMap(x + 5, y);
    EXPECT_EQ(pick.object, kNoObject);

    ASSERT_TRUE(Screen(theirs, x, y));
    pick = DrawMap(x, y);
    EXPECT_EQ(pick.object, (AgentId{1, 12}));
    EXPECT_EQ(pick.hover, "ember keep (Owned by Cinder League)");

    display_->ShowCursor(false);
    // The pointer stays where it just hit, so the hidden cursor is the one change that can explain
    // the empty pick.
    pick = DrawMap(x, y);
    EXPECT_EQ(pick.object, kNoObject) << "nothing is hovered without the cursor";
}

TEST_F(WorldViewsFrame, TheObjectListStopsAboveItsBottomAndCountsTheRest) {
    Start(TwoByTwo());
    LookAt(D3DXVECTOR3(0.0f, -40.0f, -160.0f), D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    // Six objects of owner 7 in one square form the list. The seventh, of owner 12 in another
    // square, enters neither count, which is why the two counts add up to 6 in all cases.
    for (std::int32_t i = 0; i < 6; ++i) {
        AddObject(10 + i, 7, TheatrePosition{static_cast<float>(i) * 100.0f, 0, 0, 1, 1});
    }
    AddObject(20, 12, TheatrePosition{0, 0, 0, 0, 0});
    struct Case {
        std::int32_t listBottom;
        std::int32_t listed;
        std::int32_t unlisted;
    };
    // Rows of 12 from y 280 while y stays below the bottom - 23.
    const Case cases[] = {{kHeight, 6, 0},       {280 + 23 + 1, 1, 5}, {280 + 23 + 12, 1, 5},
                          {280 + 23 + 13, 2, 4}, {280 + 23, 0, 6},     {0, 0, 6}};
    for (const Case& c : cases) {
        DrawMap(-1, -1, c.listBottom);
        EXPECT_EQ(theatre_->MapListed(), c.listed) << c.listBottom;
        EXPECT_EQ(theatre_->MapUnlisted(), c.unlisted) << c.listBottom;
    }
    // The first row lies at y 280 and ends 14 pixels before the right edge: pick it there.
    const MapPick pick = DrawMap(kWidth - 15, 285);
    EXPECT_EQ(pick.listed.IsNone(), false);
    EXPECT_EQ(pick.hover, "Click to go to this object");
    const MapPick beside = DrawMap(kWidth - 9, 285);
    EXPECT_TRUE(beside.listed.IsNone()) << "ten pixels from the edge is outside the row";
}

// --- The island pop-up's rest and the progress ring before it

// What the status map tells the pop-up; the test owns what it records.
class RecordingMapObjects final : public client::MapObjectsSeam {
public:
    // One report from the map. The value -1 in all three fields stands for no island to show.
    struct Hover {
        std::int32_t island;
        std::int32_t x;
        std::int32_t y;
        friend bool operator==(const Hover&, const Hover&) = default;
    };
    // The theatre owns this object, so the test cannot ask it afterwards. It writes through
    // references into the fixture, and the fixture can also change showing_ between frames.
    RecordingMapObjects(std::vector<Hover>& hovers, const bool& showing)
        : hovers_(hovers), showing_(showing) {}
    void HoverIsland(std::int32_t island, std::int32_t x, std::int32_t y) override {
        hovers_.push_back({island, x, y});
    }
    // The answer ignores which island is asked about; these tests have just one.
    bool IsShowingIsland(std::int32_t) const override { return showing_; }
    bool CreatePopupController() override { return true; }
    void Tick() override {}
    // The theatre belongs to the base fixture and is dropped after the derived fixture's fields
    // are gone, so a call that may come that late must not touch the two references.
    void SaveAndClose() override {}
    void RefreshIsland(std::int32_t) override {}

private:
    std::vector<Hover>& hovers_;
    const bool& showing_;
};

class WorldViewsRest : public WorldViewsFrame {
protected:
    // Sets up a map whose pointer rest is timed by the fixture's own clock. The rate is set before
    // the first sample and before the first frame, so that the map measures the rest in one unit
    // throughout.
    void SetUp() override {
        Start(TwoByTwo(), nullptr, [this](client::ClientTheatre&) {
            return std::make_unique<RecordingMapObjects>(hovers_, showing_);
        });
        // A failed assertion in Start returns here, and without this check the lines below would
        // use a theatre that may not exist.
        ASSERT_FALSE(HasFatalFailure());
        // The fixture's clock at its exact rate, so that the rest stopwatch reads whole steps.
        savedRate_ = core::TicksPerSecond();
        core::SetTicksPerSecond(clock_.cyclesPerSecond());
        core::SampleCurrentTick();
        LookAt(D3DXVECTOR3(0.0f, -40.0f, -160.0f), D3DXVECTOR3(0.0f, 0.0f, 0.0f));
        ASSERT_TRUE(AddIsland(0, 7, 1, 1, "greenholm"));
        // The pointer position of all the rest tests: the island's own pixel, found once the
        // camera stands.
        ASSERT_TRUE(Screen({0, 0, 0, 1, 1}, islandX_, islandY_));
    }
    void TearDown() override {
        // Zero means that SetUp stopped before the rate was saved, and then there is nothing to
        // put back. The rate is shared by the whole process, so leaving it changed would reach
        // later tests.
        if (savedRate_ != 0) {
            core::SetTicksPerSecond(savedRate_);
        }
    }
    // The sample is taken after the clock has moved, so the next frame sees the new time; a frame
    // drawn without another Advance sees the same one.
    void Advance(std::int64_t ms) {
        clock_.AdvanceMs(ms);
        core::SampleCurrentTick();
    }
    // The ring's wedges of the last frame, three corners each.
    std::vector<std::array<client::ScreenVertex, 3>> Wedges() {
        std::vector<client::ScreenVertex> corners;
        for (const auto& draw : backend.log().Of<platform::DrawIndexedPrimitiveCall>()) {
            if (draw.drawn.fvf != client::ScreenVertex::kFvf) {
                continue;
            }
            for (const auto& v : drawtest::DrawingRig::TriangleVertices<client::ScreenVertex>(draw)) {
                if (v.colour == 0xff0050a0u) {
                    corners.push_back(v);
                }
            }
        }
        std::vector<std::array<client::ScreenVertex, 3>> out;
        for (std::size_t i = 0; i + 2 < corners.size(); i += 3) {
            out.push_back({corners[i], corners[i + 1], corners[i + 2]});
        }
        return out;
    }

    std::uint64_t savedRate_ = 0;
    std::vector<RecordingMapObjects::Hover> hovers_;
    bool showing_ = false;
    std::int32_t islandX_ = 0;
    std::int32_t islandY_ = 0;
};

TEST_F(WorldViewsRest, TheRingFillsWhileThePointerRestsThenThePopUpTakesOver) {
    using Hover = RecordingMapObjects::Hover;
    // What the map reports in a frame with nothing to show; it reports this and does not stay
    // silent.
    const Hover none{-1, -1, -1};
    // The steps build on each other: the rest time adds up from one to the next until the pointer
    // moves. dx is the pointer's distance in pixels from the island's own.
    struct Step {
        const char* name;
        std::int64_t advanceMs;
        std::int32_t dx;
        std::size_t wedges;
        Hover hover;
    };
    // Wedge k shows once its last direction, k pi/8 + pi/16 - 0.02, lies within 4 x rest seconds x 2 pi.
    const Step steps[] = {
        {"the pointer arrives", 0, 0, 0, none},
        {"one unchanged frame is not enough", 0, 0, 0, none},
        {"0.10 s", 100, 0, 6, none},
        {"0.15 s", 50, 0, 10, none},
        {"0.24 s: all but the last wedge", 90, 0, 15, none},
        {"0.26 s: rested, the pop-up shows beside the island", 20, 0, 0,
         Hover{0, islandX_ + 4, islandY_ + 5}},
        {"one pixel further restarts the rest", 0, 1, 0, none},
        {"still one unchanged frame", 0, 1, 0, none},
        {"0.10 s again", 100, 1, 6, none},
        {"off the island", 0, 6, 0, none},
    };
    for (const Step& step : steps) {
        Advance(step.advanceMs);
        // Cleared before the draw, so the size check below proves one report per frame, and
        // stopping on it protects the access to the first entry.
        hovers_.clear();
        const MapPick pick = DrawMap(islandX_ + step.dx, islandY_);
        // One pixel aside is still on the island, six is not.
        EXPECT_EQ(pick.island, step.dx < 6 ? 0 : -1) << step.name;
        EXPECT_EQ(Wedges().size(), step.wedges) << step.name;
        ASSERT_EQ(hovers_.size(), 1u) << step.name;
        EXPECT_EQ(hovers_[0], step.hover) << step.name;
    }
}

TEST_F(WorldViewsRest, WedgesStartUpAndGoClockwiseBetweenTheirTwoRadii) {
    // The first frame brings the pointer to the island and the second finds it unchanged, which
    // starts the rest. The 100 ms that follow then give six wedges.
    DrawMap(islandX_, islandY_);
    DrawMap(islandX_, islandY_);
    Advance(100);
    DrawMap(islandX_, islandY_);
    const auto wedges = Wedges();
    ASSERT_EQ(wedges.size(), 6u);
    const auto at = [](std::int32_t x, std::int32_t y) {
        // Whole vertices are compared, so the depth, the colour and the remaining fields have to
        // match as well as the position.
        return client::ScreenVertex{static_cast<float>(x), static_cast<float>(y), 0, 1, 0xff0050a0u, 0, 0};
    };
    const std::int32_t x = islandX_;
    const std::int32_t y = islandY_;
    // Inner corner 12 pixels out; outer corners 28 out, pi/16 - 0.02 either side.
    EXPECT_EQ(wedges[0][0], at(x, y - 12));
    EXPECT_EQ(wedges[0][1], at(x - 5, y - 28));
    EXPECT_EQ(wedges[0][2], at(x + 5, y - 28));
    // Four steps of pi/8 make a quarter turn, so wedge 4 is the first one turned on its side, and
    // its position on the right shows that the order is clockwise.
    EXPECT_EQ(wedges[4][0], at(x + 12, y)) << "the fifth wedge points right";
    EXPECT_EQ(wedges[4][1], at(x + 28, y - 5));
    EXPECT_EQ(wedges[4][2], at(x + 28, y + 5));

    // The map's object holds a reference to this flag, so the next frame sees the change without a
    // new theatre.
    showing_ = true;
    DrawMap(islandX_, islandY_);
    EXPECT_TRUE(Wedges().empty()) << "no ring while the pop-up shows that island";
}

// --- The detail view's gravity wells

TEST_F(WorldViewsFrame, GravityWellsNeedBothPictures) {
    CopyShippedTextures({"gravity_well_effect1.jpg"});
    Start(TwoByTwo());
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(theatre_->GravityWellsShown()) << "one ring of two is not drawn";
    theatre_.reset();
    presentation_.reset();
    display_.reset();
    CopyShippedTextures({"gravity_well_effect2.jpg"});
    Start(TwoByTwo());
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(theatre_->GravityWellsShown());
}

// --- The detail view's picking

// Ray hits at the distances a test sets, by the place's x in the square; no
// entry, no hit. Nothing is drawn.
class PickPresentation final : public client::WorldPresentation {
public:
    // Island and object meshes count as loaded for any id that is not negative, so that a place
    // without a hit is due to the distances alone.
    bool IsMeshLoaded(std::int32_t id) const override { return id >= 0; }
    bool ThreeDSoundRunning() const override { return false; }
    bool IsThreeDSoundLoaded(std::int32_t) const override { return false; }
    void RemoveAnimatedInstance(std::int32_t, std::int32_t) override {}
    void DestroyParticleSystem(std::int32_t) override {}
    void StopVoice(std::int32_t) override {}
    bool IntersectMesh(float, float, std::int32_t, const platform::D3DXMATRIX& world, float,
                       float& distance) override {
        // Element (3, 0) of the row-vector matrix is the x of its translation, so both hit tests
        // look up the same key: the place's x.
        return Hit(world(3, 0), distance);
    }
    bool IntersectObjectTypeMesh(float, float, std::int32_t, const client::Vector3& position,
                                 float& distance) override {
        return Hit(position.x, distance);
    }

    // Keyed by x in whole units. The places a test uses must therefore differ in x, or they would
    // share one hit.
    std::map<std::int32_t, float> distances;

private:
    // Rounds before the search, so a small error in the transformed position still finds its
    // entry. Without an entry the distance is left alone.
    bool Hit(float x, float& distance) const {
        const auto found = distances.find(static_cast<std::int32_t>(std::lround(x)));
        if (found == distances.end()) {
            return false;
        }
        distance = found->second;
        return true;
    }
};

// Two islands and two objects in one square whose ray hits a test can set one by one.
class WorldViewsPicking : public WorldViewsFrame {
protected:
    // These four x values are also the keys into the distances, so they must stay different from
    // one another and whole numbers.
    static constexpr float kIslandX[2] = {-300.0f, 300.0f};
    static constexpr float kObjectX[2] = {-100.0f, 100.0f};

    void SetUp() override {
        Start(worldtest::SmallWorld(), &rays_);
        ASSERT_FALSE(HasFatalFailure());
        LookAt(D3DXVECTOR3(0.0f, -900.0f, -400.0f), D3DXVECTOR3(0.0f, 0.0f, 0.0f));
        // The square lists the newest first: island 1 before 0, object 11 before 10.
        for (std::int32_t i = 0; i < 2; ++i) {
            ASSERT_TRUE(AddIsland(i, 12, squaretest::kSquareX, squaretest::kSquareY, "isle", kIslandX[i]));
            ASSERT_NE(AddObject(10 + i, 7, {kObjectX[i], 0, 0, squaretest::kSquareX, squaretest::kSquareY}),
                      nullptr);
        }
    }
    struct Pick {
        std::int32_t island = -1;
        AgentId object = kNoObject;
    };
    // The scanner is left out in all calls. Which labels are drawn, and so whether a label can
    // take the pick, is up to the options.
    Pick Detail(std::int32_t x, std::int32_t y, std::uint32_t options) {
        Pick pick;
        EXPECT_TRUE(display_->BeginScene(0.5));
        EXPECT_TRUE(theatre_->DrawDetailView(squaretest::kSquare, x, y, pick.island, pick.object, nullptr,
                                             nullptr, 0, nullptr, true,
                                             options | ClientTheatre::kDetailNoScanner));
        EXPECT_TRUE(display_->EndScene());
        return pick;
    }
    // Where the overlay puts a label's hover point, as it rounds it.
    bool LabelPoint(const client::ObjectLabel& label, std::int32_t& x, std::int32_t& y) {
        D3DXVECTOR3 point = label.position;
        if (!display_->ProjectToScreen(point)) {
            return false;
        }
        client::DisplaySystem::RoundToPixels(point.x, point.y, x, y);
        if (!label.isAgent) {
            x -= 2;
            y += 18;
        }
        return true;
    }

    PickPresentation rays_;
};

TEST_F(WorldViewsPicking, AStrictlyNearerHitWinsAndEqualDistancesKeepTheFirstListed) {
    // Marks a place the ray misses. Real distances in the table are positive, so -1 cannot be
    // mistaken for one.
    constexpr float kNone = -1.0f;
    struct Case {
        const char* name;
        float island0, island1, object10, object11;
        std::int32_t island;
        std::int32_t object;  // slot, -1 none
    };
    // With 50 for an island and 50 for an object the island stays, since an object has to be
    // strictly nearer; at 49.5 the object takes over and the island goes back to -1. With island
    // distances 50 and 50 the answer is 1, because island 1 is listed first.
    const Case cases[] = {
        {"the nearer island", 50, 40, kNone, kNone, 1, -1},
        {"the nearer island, listed second", 40, 50, kNone, kNone, 0, -1},
        {"equal islands keep the first listed", 50, 50, kNone, kNone, 1, -1},
        {"an object as near as the island leaves the island picked", 50, kNone, 50, kNone, 0, -1},
        {"a strictly nearer object wins over the island", 50, kNone, 49.5f, kNone, -1, 10},
        {"equal objects keep the first listed", kNone, kNone, 30, 30, -1, 11},
        {"the nearer object, listed second", kNone, kNone, 20, 30, -1, 10},
        {"nothing under the pointer", kNone, kNone, kNone, kNone, -1, -1},
    };
    for (const Case& c : cases) {
        rays_.distances.clear();
        const float distances[] = {c.island0, c.island1, c.object10, c.object11};
        const float places[] = {kIslandX[0], kIslandX[1], kObjectX[0], kObjectX[1]};
        for (std::size_t i = 0; i < 4; ++i) {
            if (distances[i] != kNone) {
                // The whole-number cast matches the rounding in Hit, as all four places are whole
                // numbers.
                rays_.distances[static_cast<std::int32_t>(places[i])] = distances[i];
            }
        }
        // The presentation ignores the pointer's position, so the middle of the screen is as good
        // as any. Labels are switched off because one under the pointer would win over the ray.
        const Pick pick = Detail(kWidth / 2, kHeight / 2, ClientTheatre::kDetailNoLabels);
        EXPECT_EQ(pick.island, c.island) << c.name;
        if (c.object < 0) {
            EXPECT_TRUE(pick.object.IsNone()) << c.name;
        } else {
            EXPECT_EQ(pick.object, (AgentId{1, c.object})) << c.name;
        }
    }
}

TEST_F(WorldViewsPicking, ALabelUnderThePointerWinsOverTheRayHit) {
    // The ray finds island 0 and, nearer, object 10 wherever the pointer is.
    rays_.distances = {{static_cast<std::int32_t>(kIslandX[0]), 50.0f},
                       {static_cast<std::int32_t>(kObjectX[0]), 20.0f}};
    // Without labels the nearer ray hit is object 10. This proves that the hits are in place
    // before labels are asked to beat them.
    const Pick ray = Detail(kWidth / 2, kHeight / 2, ClientTheatre::kDetailNoLabels);
    ASSERT_EQ(ray.object, (AgentId{1, 10}));
    // A frame with labels and the pointer off the screen, drawn so that the list of labels gets
    // filled.
    Detail(-1, -1, 0);
    // Copied, because the loop draws new frames and those fill the theatre's own list again.
    const std::vector<client::ObjectLabel> labels(theatre_->Labels().begin(), theatre_->Labels().end());
    ASSERT_EQ(labels.size(), 4u);
    for (const client::ObjectLabel& label : labels) {
        // Only the labels of the ones the ray does not pick.
        if ((label.isAgent && label.callerId[0] != 11) || (!label.isAgent && label.callerId[0] != 1)) {
            continue;
        }
        std::int32_t x = 0;
        std::int32_t y = 0;
        ASSERT_TRUE(LabelPoint(label, x, y));
        const Pick pick = Detail(x, y, 0);
        if (label.isAgent) {
            EXPECT_EQ(pick.object, (AgentId{1, 11}));
            EXPECT_EQ(pick.island, -1) << "the label clears the ray's island";
        } else {
            EXPECT_EQ(pick.island, 1);
            EXPECT_TRUE(pick.object.IsNone()) << "the label clears the ray's object";
        }
    }
}

// --- The detail view's drag box

class FakeBoxSelection final : public client::BoxSelectionSeam {
public:
    bool LeftButtonDown() const override { return down; }
    bool PointerCaptured() const override { return captured; }
    void ClosePieMenu() override { ++closed; }
    void SelectObject(AgentId id, std::int32_t) override { selected.push_back(id); }

    bool down = false;
    bool captured = false;
    std::int32_t closed = 0;
    std::vector<AgentId> selected;
};

class WorldViewsDragBox : public WorldViewsFrame {
protected:
    void SetUp() override {
        Start(worldtest::SmallWorld());
        // The theatre gets a pointer to the fixture's field, so later changes to its members take
        // effect with the next frame.
        theatre_->SetBoxSelection(&selection_);
        LookAt(D3DXVECTOR3(0.0f, -200.0f, -80.0f), D3DXVECTOR3(0.0f, 0.0f, 0.0f));
        // Two objects of owner 7 with one of owner 12 close to them, so that a box over the screen
        // covers all three and has to sort them by owner.
        AddObject(10, 7, {-20.0f, 0, 0, squaretest::kSquareX, squaretest::kSquareY});
        AddObject(11, 7, {20.0f, 0, 0, squaretest::kSquareX, squaretest::kSquareY});
        AddObject(12, 12, {0.0f, 10.0f, 0, squaretest::kSquareX, squaretest::kSquareY});
    }
    // One call is one frame, and the drag moves on from frame to frame: the button and the pointer
    // are read anew in each.
    void Detail(std::int32_t x, std::int32_t y) {
        std::int32_t island = -1;
        AgentId object = kNoObject;
        EXPECT_TRUE(display_->BeginScene(0.5));
        EXPECT_TRUE(theatre_->DrawDetailView(squaretest::kSquare, x, y, island, object, nullptr, nullptr, 0,
                                             nullptr, true, ClientTheatre::kDetailNoScanner));
        EXPECT_TRUE(display_->EndScene());
    }

    FakeBoxSelection selection_;
};

TEST_F(WorldViewsDragBox, ABoxOverTheScreenSelectsOwnObjectsOnRelease) {
    selection_.down = true;
    // The first frame with the button down sets the starting corner. The box becomes valid with a
    // later frame, once the pointer has moved far enough.
    Detail(1, 1);
    EXPECT_TRUE(theatre_->Dragging());
    Detail(kWidth - 2, kHeight - 2);
    EXPECT_TRUE(theatre_->DragBoxValid());
    Detail(kWidth - 2, kHeight - 2);
    EXPECT_TRUE(selection_.selected.empty()) << "nothing is selected while the button is held";
    selection_.down = false;
    Detail(kWidth - 2, kHeight - 2);
    EXPECT_EQ(selection_.closed, 1);
    // Object 11 comes before 10 because the square lists the newest first; object 12 has another
    // owner and is left out.
    EXPECT_EQ(selection_.selected, (std::vector<AgentId>{{1, 11}, {1, 10}}))
        << "own objects only, in the square's order";
    // The release also ends the drag, so the next press starts a new box.
    EXPECT_FALSE(theatre_->Dragging());
    EXPECT_FALSE(theatre_->DragBoxValid());
}

TEST_F(WorldViewsDragBox, SmallBoxesCapturedPointersAndEmptyCornersSelectNothing) {
    struct Case {
        const char* name;
        bool captured;
        std::int32_t x0, y0, x1, y1;
        bool valid;
    };
    const Case cases[] = {
        {"four pixels is too small", false, 100, 100, 104, 200, false},
        {"a widget holds the pointer", true, 1, 1, kWidth - 2, kHeight - 2, false},
        {"a corner without objects", false, 1, 1, 40, 40, true},
    };
    for (const Case& c : cases) {
        // Assigning keeps the object at its address, so the pointer given to the theatre in SetUp
        // still holds while the counts start from zero.
        selection_ = FakeBoxSelection{};
        selection_.captured = c.captured;
        selection_.down = true;
        Detail(c.x0, c.y0);
        Detail(c.x1, c.y1);
        EXPECT_EQ(theatre_->DragBoxValid(), c.valid) << c.name;
        Detail(c.x1, c.y1);
        selection_.down = false;
        // The frame with the button up is also what ends this case's drag; all cases share one
        // theatre, and the next one must begin with a new corner.
        Detail(c.x1, c.y1);
        EXPECT_TRUE(selection_.selected.empty()) << c.name;
        EXPECT_EQ(selection_.closed, c.valid ? 1 : 0) << c.name;
    }
}

}  // namespace
