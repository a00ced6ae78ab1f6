// The first-session welcome on a recording host, a stepped clock and a small
// world: its stages and their times, the radar drawing itself in, the home
// island found or awaited, the unit types in turn, its layout and Home.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "client/ingame/tests/FakeInGameHost.h"
#include "client/ui/Button.h"
#include "client/ui/FramedContainer.h"
#include "client/ui/Image.h"
#include "client/ui/MeshView.h"
#include "client/ui/ScrollView.h"
#include "client/ui/WideText.h"
#include "client/ui/tests/UiTestSupport.h"
#include "client/windows/status/FirstSessionWindow.h"
#include "client/windows/status/tests/StatusTestSupport.h"
#include "client/windows/views/IslandCloseUpPanel.h"
#include "client/world/Agent.h"
#include "client/world/ClientTheatre.h"
#include "client/world/Island.h"
#include "client/world/tests/WorldFixtures.h"

namespace client {
namespace {

// The host keeps nothing but a shape's colour to say which part of the radar it was, so Count
// tells the parts apart by these values. They must equal the colours the window draws with, or the
// counts drop to zero.
constexpr std::uint32_t kSide = 0xFF094A87u;
constexpr std::uint32_t kWedge = 0x80002080u;
constexpr std::uint32_t kLeadingWedge = 0xD02090FFu;
constexpr std::uint32_t kHair = 0xFF00C6FFu;

// One object serves both host interfaces: Core returns the same instance as the general in-game
// host. Requests go into a single list, calls, in the order they were made, so a test can check
// their order as well as their content. Shapes are kept in lists of their own.
class RecordingWelcomeHost final : public FirstSessionHost, public ingametest::FakeInGameHost {
public:
    InGameHost& Core() override { return *this; }
    // The position is written even when hasCamera is false; the return value alone tells the
    // window that there is no camera.
    bool GetCameraPosition(platform::D3DXVECTOR3& position) override {
        position = camera;
        return hasCamera;
    }
    // The camera jumps to the start of the sweep and stays there, so the window keeps waiting
    // until a test moves camera by hand. The speed is cut to a whole number to give a plain log
    // entry such as "sweep 200".
    void StartCameraSweep(const platform::D3DXVECTOR3& position, const platform::D3DXVECTOR3&, float,
                          float speed) override {
        camera = position;
        calls.push_back("sweep " + std::to_string(static_cast<int>(speed)));
    }
    void StopCameraRotation() override { calls.push_back("stop"); }
    void RenderBackdrop(const platform::D3DXVECTOR3&) override { calls.push_back("backdrop"); }
    // The fifth number is the colour. With 64-bit elements the braces take signed coordinates and
    // an unsigned 32-bit colour alike, without a narrowing conversion.
    void Rectangle(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                   std::uint32_t colour) override {
        rectangles.push_back({x0, y0, x1, y1, colour});
    }
    // The corners are dropped: the tests count triangles by colour and do not check where they
    // lie.
    void Triangle(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                  std::uint32_t colour) override {
        triangles.push_back(colour);
    }
    void Flush2D() override {}
    void ShowInGameUI(bool shown) override { calls.push_back(shown ? "show ui" : "hide ui"); }
    bool CameraToIsland(std::int32_t island) override {
        calls.push_back("camera to " + std::to_string(island));
        return true;
    }
    bool RequestViewChange(std::int32_t view, std::int32_t value) override {
        calls.push_back("view " + std::to_string(view) + " " + std::to_string(value));
        return true;
    }
    // The usual text carries bold tags, the words "Unit List" and trailing blanks so that the
    // window has something to strip: for class 50 it must show just "Class 50". A test that needs
    // real text sets longHelpClass and longHelp, which replace it for that one class.
    std::string ClassHelpText(std::int32_t classId) override {
        return classId == longHelpClass ? longHelp
                                        : "<b>Class " + std::to_string(classId) + "</b> Unit List  \r\n";
    }
    MeshViewHost* MeshHost() override { return nullptr; }

    // Looks through rectangles and triangles together, so a caller need not know which shape a
    // part is made of. Colours are compared as 64-bit values, so one with its top bit set still
    // matches.
    std::int32_t Count(std::uint32_t colour) const {
        std::int32_t n = 0;
        for (const auto& r : rectangles) {
            n += r[4] == colour ? 1 : 0;
        }
        for (const std::uint32_t c : triangles) {
            n += c == colour ? 1 : 0;
        }
        return n;
    }
    // The calls log is left alone here and grows from frame to frame until a test clears it
    // itself.
    void ClearDrawing() {
        rectangles.clear();
        triangles.clear();
    }

    platform::D3DXVECTOR3 camera{};
    bool hasCamera = true;
    std::vector<std::string> calls;
    std::vector<std::array<std::int64_t, 5>> rectangles;
    std::vector<std::uint32_t> triangles;
    std::int32_t longHelpClass = -1;
    std::string longHelp;
};

// Classes 50 and 52 get a category (1 and 2) and a property 11 (7 and 9), which the model test
// expects back as pose and mesh. Class 51 is deliberately absent, because that test also needs a
// unit type without a class entry.
std::vector<worldtest::ClassSpec> WelcomeClasses() {
    std::vector<worldtest::ClassSpec> classes = worldtest::StandardClasses();
    classes.push_back({50, 1, "Sloop", {}, {{11, 7}}, {}});
    classes.push_back({52, 2, "Dock", {}, {{11, 9}}, {}});
    return classes;
}

class FirstSessionWindowTest : public uitest::UiTest {
protected:
    // The theatre is made from the folder, so folder must stay declared before theatre: members
    // are built in declaration order, whatever the order written here.
    FirstSessionWindowTest() : folder(WelcomeClasses()), theatre(folder.Make()) {}
    // The window was given the theatre and the host, so it goes before either of them.
    ~FirstSessionWindowTest() override { window.reset(); }

    // An ASSERT needs a function that returns void, and on failure it leaves this helper, not the
    // test that called it. The island belongs to the player under test; the square and the
    // position are set separately, and a test must keep them consistent.
    void AddIsland(std::int32_t index, std::int32_t squareX, std::int32_t squareY, float x, float y) {
        IslandListRecord record;
        record.index = index;
        record.owner = kOwn;
        record.name = "Isle " + std::to_string(index);
        record.squareX = squareX;
        record.squareY = squareY;
        record.x = x;
        record.y = y;
        ASSERT_TRUE(theatre->CreateIslandFS(record));
    }
    // The slot is part of the agent's identity, so each ship in a test takes a different one.
    void AddShip(std::int32_t slot, std::int32_t owner, std::int32_t squareX, std::int32_t squareY, float x,
                 float y) {
        const TheatrePosition at{x, y, 0.0f, squareX, squareY};
        ASSERT_NE(
            theatre->CreateLocalAgent(1, Agent::kFlagListed, {1, slot}, owner, at, kIdentityQuaternion, 0),
            nullptr);
    }
    // Builds a window and runs its first frame, which leaves it in stage 0 with the camera sweep
    // under way. A second call replaces the window, so a reference returned earlier is no longer
    // valid. RenderFrame comes before Draw, which gives the first test its expected order of
    // calls.
    FirstSessionWindow& Open(std::int32_t homeIsland) {
        FirstSessionSettings settings;
        settings.playerName = "Tamsin";
        settings.ownPlayer = kOwn;
        settings.homeIsland = homeIsland;
        settings.bannerTexture = "Assets\\Textures\\Logos\\FirstSessionWelcome.png";
        settings.productName = "Orvandel";
        window = std::make_unique<FirstSessionWindow>(theatre.get(), host, settings);
        window->RenderFrame();
        Draw();
        return *window;
    }
    // The camera sweeps in: the next frame begins the fade.
    void SweepIn() {
        // At 60 the window still waits, as the first test shows; at 40 the camera counts as
        // arrived. The frame drawn here enters stage 1, and the times of the fade count from it.
        host.camera.x = 40.0f;
        Draw();
        ASSERT_EQ(window->Stage(), 1);
    }
    // The whole time passes in one jump, followed by a single frame. Old shapes are cleared before
    // that frame, so Count afterwards speaks of this frame alone.
    void Later(std::int64_t ms) {
        Advance(ms);
        host.ClearDrawing();
        Draw();
    }
    // Through stage 1 to stage 2 (3 seconds after the fade began).
    void ToStageTwo() {
        // Ten milliseconds over the three seconds keep the result off the exact boundary. The many
        // 20 ms steps in the tests below do the same after a stop just short of a limit.
        SweepIn();
        Later(3010);
        ASSERT_EQ(window->Stage(), 2);
    }

    static constexpr std::int32_t kOwn = 7;
    statustest::EnglishTexts texts_;
    statustest::SettingsFolder settings_;
    worldtest::WorldFolder folder;
    std::unique_ptr<ClientTheatre> theatre;
    RecordingWelcomeHost host;
    std::unique_ptr<FirstSessionWindow> window;
};

TEST_F(FirstSessionWindowTest, WaitsForTheCameraThenFadesInOverASecond) {
    FirstSessionWindow& w = Open(-1);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"hide ui", "sweep 200", "backdrop"}));
    EXPECT_EQ(w.Stage(), 0);
    // Five seconds pass with the camera still too far away, and the window stays at opacity 0. The
    // fade therefore runs from the camera's arrival and not from the opening.
    host.camera.x = 60.0f;
    Later(5000);
    EXPECT_EQ(w.Stage(), 0);
    EXPECT_FLOAT_EQ(w.GetOpacity(), 0.0f);
    SweepIn();
    EXPECT_EQ(host.calls.back(), "stop");
    // Each ms is the time since the row before. Summed, the rows stand at 500, 1000, 2990 and 3010
    // ms: half opaque, fully opaque, still stage 1, then stage 2.
    const struct {
        std::int64_t ms;
        float opacity;
        std::int32_t stage;
    } steps[] = {{500, 0.5f, 1}, {500, 1.0f, 1}, {1990, 1.0f, 1}, {20, 1.0f, 2}};
    for (const auto& step : steps) {
        Later(step.ms);
        EXPECT_NEAR(w.GetOpacity(), step.opacity, 1e-4) << step.ms;
        EXPECT_EQ(w.Stage(), step.stage) << step.ms;
    }
    // Without a camera the frame draws no backdrop.
    host.hasCamera = false;
    host.calls.clear();
    w.RenderFrame();
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(FirstSessionWindowTest, TheRadarDrawsItsSidesWedgesAndHairsByFraction) {
    Open(-1);
    SweepIn();
    // The drawing-in fills the two seconds after the fade, so the fraction is (at - 1000) / 2000.
    // At 1500 ms it is 0.25, and a quarter of 64 wedges is 16; at 1700 ms it is 0.35, and 22.4 is
    // cut to 22.
    const struct {
        std::int64_t at;  // ms since the fade began
        std::int32_t sides;
        std::int32_t wedges;  // the leading wedge included
        bool leading;
        std::int32_t hairs;
    } cases[] = {
        {1000, 0, 0, false, 0},  // the fraction is still 0
        {1100, 0, 3, true, 0},  {1500, 1, 16, true, 0},  {1700, 1, 22, true, 1},
        {2300, 3, 41, true, 2}, {2980, 4, 63, false, 2},
    };
    // Later wants the time since the last frame while the table gives times since the fade began,
    // so now carries the difference. The rows must stay in rising order.
    std::int64_t now = 0;
    for (const auto& c : cases) {
        Later(c.at - now);
        now = c.at;
        EXPECT_EQ(host.Count(kSide), c.sides) << c.at;
        EXPECT_EQ(host.Count(kWedge) + host.Count(kLeadingWedge), c.wedges) << c.at;
        EXPECT_EQ(host.Count(kLeadingWedge), c.leading ? 1 : 0) << c.at;
        EXPECT_EQ(host.Count(kHair), c.hairs) << c.at;
    }
    // Whole in stage 2: four sides, 64 wedges in one colour.
    Later(100);
    EXPECT_EQ(host.Count(kSide), 4);
    EXPECT_EQ(host.Count(kWedge), 64);
    // The square's top side runs along the map's top edge.
    const auto& top = host.rectangles.front();
    // The rectangle checked is the first one recorded, so the top side has to be drawn before the
    // other rectangles. It starts 68 pixels down, under the title panel, and is 564 - 126 = 438
    // pixels long, the same as the column panel's height.
    EXPECT_EQ(top[0], window->GetAbsoluteX());
    EXPECT_EQ(top[1], window->GetAbsoluteY() + 68);
    EXPECT_EQ(top[2], window->GetAbsoluteX() + 564 - 126);
}

TEST_F(FirstSessionWindowTest, AKnownHomeIslandWaitsInStageTwoUntilItsSquareIsKnown) {
    AddIsland(3, 1, 2, 100.0f, 100.0f);
    FirstSessionWindow& w = Open(3);
    ToStageTwo();
    // With a home island given there is nothing to search for, yet five seconds change nothing,
    // because its grid square has not been requested. Once it has, a single short frame is enough
    // to reach stage 3.
    for (int i = 0; i < 5; ++i) {
        Later(1000);
        EXPECT_EQ(w.Stage(), 2);
    }
    EXPECT_FALSE(w.HomeButton().IsVisible());
    ASSERT_TRUE(theatre->RequestGridSquare(1, 2));
    Later(20);
    ASSERT_EQ(w.Stage(), 3);
    EXPECT_TRUE(w.CloseUp().IsVisible());
    EXPECT_EQ(w.CloseUp().Island(), 3);
    EXPECT_EQ(w.CloseUp().SquareIndex(), theatre->SquareIndex(1, 2));
    EXPECT_EQ(w.ColumnTitle().GetAnsiText(), "Welcome to Orvandel, Tamsin");
    EXPECT_EQ(w.BottomText().GetAnsiText(), "This is your home island. Your empire starts here.");
    EXPECT_EQ(w.HomeButton().GetToolTipText(), u"Go to your home island");
    EXPECT_TRUE(w.HomeButton().IsVisible());
    // The home marker blinks with bit 9 of the millisecond timer.
    constexpr std::uint32_t kBeam = 0x80008000u;
    // 512 and 1023 have the bit set and draw the beam once; 1024 and 1535 (1024 + 511) do not.
    // Setting this timer does not use up the stage's time: the three seconds checked below still
    // count from the entry into stage 3.
    for (const std::uint32_t ms : {512u, 1023u, 1024u, 1535u}) {
        clock_.SetMilliTime(ms);
        host.ClearDrawing();
        Draw();
        EXPECT_EQ(host.Count(kBeam), (ms & 512u) != 0 ? 1 : 0) << ms;
    }
    // Three seconds later the first unit type.
    Later(2990);
    EXPECT_EQ(w.Stage(), 3);
    Later(20);
    EXPECT_EQ(w.Stage(), 4);
    EXPECT_EQ(w.Unit(), 50);
}

TEST_F(FirstSessionWindowTest, TheMarkerAndTheScaleTextAreClippedToTheWindowNotToItsLastChild) {
    using Kind = client::RecordingUiRenderer::CallKind;
    AddIsland(3, 1, 2, 100.0f, 100.0f);
    ASSERT_TRUE(theatre->RequestGridSquare(1, 2));
    FirstSessionWindow& w = Open(3);
    ToStageTwo();
    Later(20);
    // Stage 4 is needed because it shows the description, the child whose clip rectangle must not
    // be left in force for what the window draws itself.
    Later(3010);
    ASSERT_EQ(w.Stage(), 4);
    ASSERT_TRUE(w.Description().IsVisible());
    Later(20);
    const auto& calls = renderer.Calls();
    const auto firstClip =
        std::find_if(calls.begin(), calls.end(), [](const auto& c) { return c.kind == Kind::Clip; });
    ASSERT_NE(firstClip, calls.end());
    // The marker is recognised by its place in the source picture and the scale by the end of its
    // text, since the recorded calls carry no names.
    const auto marker = std::find_if(calls.begin(), calls.end(), [](const auto& c) {
        return c.kind == Kind::Blit && c.srcX == 192 && c.srcY == 0;
    });
    const auto scale = std::find_if(calls.begin(), calls.end(), [](const auto& c) {
        return c.kind == Kind::Text && c.text.find(u" km)") != std::u16string::npos;
    });
    for (const auto& drawn : {scale, marker}) {
        ASSERT_NE(drawn, calls.end());
        // A reverse iterator made from drawn starts at the call just before it, so this finds the
        // last clip set before the drawing, the one in force at that moment. It must equal the
        // first clip of the recording, which is taken as the window's own.
        const auto clip = std::find_if(std::make_reverse_iterator(drawn), calls.rend(),
                                       [](const auto& c) { return c.kind == Kind::Clip; });
        ASSERT_NE(clip, calls.rend());
        EXPECT_EQ(std::tie(clip->x0, clip->y0, clip->x1, clip->y1),
                  std::tie(firstClip->x0, firstClip->y0, firstClip->x1, firstClip->y1));
    }
}

TEST_F(FirstSessionWindowTest, WithoutAHomeIslandItSearchesEveryTwoSecondsAmongThePlayersShips) {
    AddIsland(4, 2, 1, 500.0f, 500.0f);
    AddIsland(5, 3, 1, 500.0f, 500.0f);
    AddShip(1, kOwn, 2, 1, 700.0f, 500.0f);  // 200 from island 4: too far
    AddShip(2, 9, 3, 1, 510.0f, 500.0f);     // beside island 5, but another player's
    FirstSessionWindow& w = Open(-1);
    // The square is made known beforehand, so that staying in stage 2 can be put down to the
    // search alone.
    ASSERT_TRUE(theatre->RequestGridSquare(2, 1));
    ToStageTwo();
    Later(2010);
    EXPECT_EQ(w.Stage(), 2);
    EXPECT_EQ(w.HomeIsland(), -1);
    // A ship of the player's comes within reach of island 4.
    AddShip(3, kOwn, 2, 1, 600.0f, 560.0f);
    Later(1000);
    EXPECT_EQ(w.HomeIsland(), -1);  // the next search is two seconds after the last
    // The new ship is 100 across and 60 down from island 4, about 117 away, against 200 for the
    // first one. It arrives just after a search, so it goes unseen at 1000 ms and is found at 2010
    // ms. The texts checked below still speak of no home island: they follow the setting the
    // window was opened with, not the island it found.
    Later(1010);
    EXPECT_EQ(w.HomeIsland(), 4);
    EXPECT_EQ(w.Stage(), 3);
    EXPECT_EQ(w.BottomText().GetAnsiText(),
              "You have no home island yet. The server gives you one at your first log-on.");
    EXPECT_EQ(w.HomeButton().GetToolTipText(), u"You have no home island yet");
}

TEST_F(FirstSessionWindowTest, AnIslandFoundInASquareNotYetKnownHoldsStageTwo) {
    AddIsland(4, 2, 1, 500.0f, 500.0f);
    AddShip(1, kOwn, 2, 1, 520.0f, 500.0f);
    FirstSessionWindow& w = Open(-1);
    ToStageTwo();
    Later(2010);
    EXPECT_EQ(w.HomeIsland(), 4);
    // The search succeeded, but the island is not shown until its square is known: finding an
    // island and being able to show it are separate conditions for stage 3.
    EXPECT_EQ(w.Stage(), 2);
    Later(3000);
    EXPECT_EQ(w.Stage(), 2);
    ASSERT_TRUE(theatre->RequestGridSquare(2, 1));
    Later(20);
    EXPECT_EQ(w.Stage(), 3);
}

TEST_F(FirstSessionWindowTest, UnitTypesComeInTheirListsOrderAndStartAgain) {
    // The lists run past their end on purpose. With a home island there are six types and the
    // seventh is 50 again; without one there are four and the fifth is 29 again.
    const struct {
        std::int32_t home;
        std::vector<std::int32_t> units;
    } lists[] = {
        {3, {50, 52, 51, 20, 27, 80, 50, 52}},
        {-1, {29, 27, 20, 81, 29, 27}},
    };
    AddIsland(3, 1, 2, 100.0f, 100.0f);
    for (const auto& list : lists) {
        FirstSessionWindow& w = Open(list.home);
        std::vector<std::int32_t> shown;
        for (std::size_t i = 0; i < list.units.size(); ++i) {
            // Entering stage 4 again moves on to the next type at once, so no time has to pass. A
            // new window starts at the head of its list.
            w.SetStage(4);
            shown.push_back(w.Unit());
        }
        EXPECT_EQ(shown, list.units) << list.home;
    }
    // The model: property 11 of the class as its mesh (1 without one), its category as pose.
    FirstSessionWindow& w = Open(3);
    const struct {
        std::int32_t unit;
        std::int32_t mesh;
        std::int32_t pose;
    } models[] = {{50, 7, 1}, {52, 9, 2}, {51, 1, -1}};  // 51 is not in the class table
    for (const auto& m : models) {
        w.SetStage(4);
        ASSERT_EQ(w.Unit(), m.unit);
        EXPECT_EQ(w.UnitModel().GetMesh(), m.mesh) << m.unit;
        EXPECT_EQ(w.UnitModel().GetPose(), m.pose) << m.unit;
        EXPECT_TRUE(w.UnitModel().IsVisible());
        // Tags, "Unit List" and the trailing blanks are gone.
        EXPECT_EQ(w.Description().GetAnsiText(), "Class " + std::to_string(m.unit));
    }
}

TEST_F(FirstSessionWindowTest, EachUnitStaysEightSecondsAndATenthPerPixelItScrolls) {
    AddIsland(3, 1, 2, 100.0f, 100.0f);
    host.longHelpClass = 52;
    for (int i = 0; i < 40; ++i) {
        host.longHelp += "A sturdy dock keeps ships safe from storms and raiders. ";
    }
    FirstSessionWindow& w = Open(3);
    w.SetStage(4);
    ASSERT_EQ(w.Unit(), 50);
    EXPECT_EQ(w.ScrollRange(), 0);
    // The short text has nothing to scroll, so the stay is the bare eight seconds: still 50 at
    // 7990 ms, 52 at 8010 ms.
    Later(7990);
    EXPECT_EQ(w.Unit(), 50);
    Later(20);
    ASSERT_EQ(w.Unit(), 52);
    const std::int32_t range = w.ScrollRange();
    // Makes sure that the offset of 16 checked below is a point along the scroll and not its end.
    ASSERT_GT(range, 16);
    const WidgetContainer& content = w.DescriptionView().GetContent();
    Later(4500);
    EXPECT_EQ(content.GetOffsetY(), 0);
    Later(1000);  // 5.5 s: 16 pixels
    EXPECT_EQ(content.GetOffsetY(), -16);
    // A range of 200 pixels, for example, would give 20 + 8 = 28 seconds. 5500 ms have already
    // passed, so the next step stops 20 ms before the end, where the text must be fully scrolled,
    // and the last one goes 20 ms beyond it.
    const auto stay = static_cast<std::int64_t>(range * 100 + 8000);
    Later(stay - 5500 - 20);
    EXPECT_EQ(content.GetOffsetY(), -range);
    EXPECT_EQ(w.Unit(), 52);
    Later(40);
    EXPECT_EQ(w.Unit(), 51);
}

// A class's card as the help gives it: its name and kind, its figures, then its
// page. It shows from its name on, and fits or nearly fits without scrolling.
TEST_F(FirstSessionWindowTest, AClassCardShowsItsNameAndFiguresBeforeItScrolls) {
    AddIsland(3, 1, 2, 100.0f, 100.0f);
    host.longHelpClass = 50;
    host.longHelp =
        "Lantern Tug (Vehicle)\n\nArmour: small\nManeuverability: very nimble\nMaximum speed: 288 km/h\n"
        "Maximum range: 640.0 km (fuel is wood)\nMaximum range in: 2h:13m.20s\n\n<h2>Lantern Tug</h>\nA "
        "harbour tug with signal lanterns fore and aft. It tows barges in and out of your harbours and "
        "lights "
        "their way at night.";
    FirstSessionWindow& w = Open(3);
    w.SetStage(4);
    ASSERT_EQ(w.Unit(), 50);
    const WideText& text = w.Description();
    // The text has nine line breaks and so ten lines, and its last paragraph is too long for one
    // line, which makes at least eleven. Fewer would mean that the breaks were lost on the way.
    ASSERT_GE(text.GetLineCount(), 11);
    EXPECT_EQ(w.DescriptionView().GetContent().GetOffsetY(), 0);
    // At most two lines wait below the view for the scroll.
    EXPECT_LE(w.ScrollRange(), 2 * text.GetLineHeight());
}

TEST_F(FirstSessionWindowTest, LaysItsPanelsOutFromItsSize) {
    FirstSessionWindow& w = Open(-1);
    EXPECT_EQ(w.GetOffsetX(), 1024 / 2 - 768 / 2);
    EXPECT_EQ(w.GetOffsetY(), 768 / 2 - 564 / 2);
    EXPECT_EQ(w.TitlePanel().GetWidth(), 768);
    EXPECT_EQ(w.TitlePanel().GetHeight(), 64);
    // The banner halves meet in the middle.
    EXPECT_EQ(w.LeftBanner().GetAbsoluteX() + 256, w.GetAbsoluteX() + 384);
    EXPECT_EQ(w.RightBanner().GetAbsoluteX(), w.GetAbsoluteX() + 384);
    EXPECT_EQ(w.LeftBanner().GetSourceY(), 0);
    EXPECT_EQ(w.RightBanner().GetSourceY(), 48);
    const client::FramedContainer& column = w.ColumnPanel();
    EXPECT_EQ(column.GetWidth(), 256);
    EXPECT_EQ(column.GetHeight(), 438);
    EXPECT_EQ(column.GetAbsoluteX() + 256, w.GetAbsoluteX() + 768);
    EXPECT_EQ(column.GetAbsoluteY(), w.GetAbsoluteY() + 68);
    // 438 / 6 is exactly 73, so the title is 69 high and the close-up runs from 77 to 292. The
    // model and the description are 140 high and end 4 above the column's foot, so they start at
    // 294, two pixels below the close-up.
    const std::int32_t d = 438 / 6;
    EXPECT_EQ(w.ColumnTitle().GetWidth(), 248);
    EXPECT_EQ(w.ColumnTitle().GetHeight(), d - 4);
    EXPECT_EQ(w.CloseUp().GetOffsetY(), d + 4);
    EXPECT_EQ(w.CloseUp().GetHeight(), 438 / 2 - 4);
    // The model and the description share the column's last third, the model
    // behind the text; neither covers the close-up.
    const Widget& model = w.UnitModel();
    const Widget& description = w.DescriptionView();
    EXPECT_EQ(model.GetHeight(), 2 * d - 6);
    EXPECT_EQ(description.GetWidth(), 248);
    EXPECT_EQ(description.GetHeight(), 2 * d - 6);
    EXPECT_GE(model.GetAbsoluteY(), w.CloseUp().GetAbsoluteY() + w.CloseUp().GetHeight());
    EXPECT_EQ(model.GetAbsoluteY() + model.GetHeight() + 4, column.GetAbsoluteY() + 438);
    EXPECT_EQ(description.GetAbsoluteY() + description.GetHeight() + 4, column.GetAbsoluteY() + 438);
    EXPECT_EQ(w.BottomText().GetWidth(), 768 - 128 - 4 - 12);
    EXPECT_EQ(w.BottomText().GetHeight(), 46);
    EXPECT_EQ(w.HomeButton().GetAbsoluteX() + 128 + 4, w.GetAbsoluteX() + 768);
}

TEST_F(FirstSessionWindowTest, HomeGoesToAKnownIslandOrAsksForTheHomeView) {
    AddIsland(3, 1, 2, 100.0f, 100.0f);
    // The row with the known square has to come last: the request acts on the theatre that all
    // rows share, and nothing here takes it back.
    const struct {
        std::int32_t home;
        bool squareKnown;
        std::string call;
    } cases[] = {
        {3, false, "view 2 0"},
        {-1, false, "view 2 0"},
        {3, true, "camera to 3"},
    };
    for (const auto& c : cases) {
        if (c.squareKnown) {
            ASSERT_TRUE(theatre->RequestGridSquare(1, 2));
        }
        FirstSessionWindow& w = Open(c.home);
        // Opening the window logs calls of its own; without this the comparison with a single
        // expected call would fail. The click is handed over directly, so the window need not
        // first reach a stage that shows the button.
        host.calls.clear();
        w.OnButtonClicked(&w.HomeButton());
        EXPECT_EQ(host.calls, std::vector<std::string>{c.call}) << c.home;
    }
}

}  // namespace
}  // namespace client
