/*
 * Checks what the pie menu draws and which control it reports under the pointer, without a
 * graphics device. A test puts objects or islands into the fixture's world, selects one and opens
 * a panel through a menu hit or a loaded entry. Click feeds the menu its input, and DrawFrame
 * returns the drawing as a list of text calls that are compared by prefix, ending or whole.
 * Drawing renews the hit results in Drawn(), so a pointer check needs a frame first, while some
 * clicks are prepared by writing those results by hand. Time comes from manual clocks and the
 * host's step counter, which makes opening and blinking repeatable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "client/orders/tests/PieTestSupport.h"
#include "core/LanguageDatabase.h"
#include "core/TextEdit.h"
#include "platform/base/Clock.h"

namespace {

using client::AgentId;
using client::PieEntry;
using client::PieManager;
using pietest::PieRecordingCanvas;

constexpr std::int32_t kIsle = 4;
// Class 41: a fuelled vehicle of range 1000 km at full tanks; 61 a person-like settler.
constexpr std::int32_t kCutter = 41;
constexpr std::int32_t kSettler = 61;
constexpr std::uint32_t kDisabledText = 0xff454545u;

// Expected wording is looked up by text id, so the tests hold whatever the language database says
// under that id.
std::string T(std::int32_t id) {
    return core::getANSIString(1, id);
}

// Gives eight upper-case digits, the form in which the canvas records colours: kDisabledText
// becomes FF454545.
std::string Hex(std::uint32_t c) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", c);
    return text;
}

// The texts drawn at x, in drawing order.
std::vector<std::string> TextsAt(const PieRecordingCanvas& canvas, std::int32_t x) {
    std::vector<std::string> out;
    // The comma ends the number, so asking for x 22 does not also find x 222.
    const std::string prefix = "text " + std::to_string(x) + ",";
    for (const std::string& call : canvas.Starting(prefix)) {
        // A call reads "text x,y colour words". The inner search finds the space after y, the
        // outer one the space after the colour, and the rest is the text, which may itself contain
        // spaces.
        const std::size_t text = call.find(' ', call.find(' ', prefix.size()) + 1);
        out.push_back(call.substr(text + 1));
    }
    return out;
}

// Accepts both "text" and "text1" calls. An ending may include the colour before the words, which
// lets a test check both at once. The size comparison comes first because the subtraction would
// wrap around for a call shorter than the ending.
bool HasTextEnding(const PieRecordingCanvas& canvas, const std::string& ending) {
    return std::any_of(canvas.calls.begin(), canvas.calls.end(), [&](const std::string& call) {
        return call.rfind("text", 0) == 0 && call.size() >= ending.size() &&
               call.compare(call.size() - ending.size(), ending.size(), ending) == 0;
    });
}

// Adds a manual clock and a one-step way to an open parameter panel. The panel tests measure their
// pointer positions and expected coordinates from top, which is valid only after ActiveEntry.
class PiePanelsTest : public pietest::PieFixture {
protected:
    PiePanelsTest() { clock.SetMilliTime(0x10000); }

    // One own object chosen with this entry active; top: where its one row begins.
    AgentId ActiveEntry(const PieEntry& entry, std::int32_t classId = kCutter,
                        std::uint32_t flags = kTravels) {
        // The object always takes slot 1, so a test that calls this twice must remove the first
        // object before the second call. The height is read last, after the name and the click on
        // row 0, so that top fits the menu as it is then drawn.
        const AgentId id = Object(1, classId, kOwn, 0.0f, 0.0f, flags);
        Find(id).SetName("Wren");
        pie->SelectObject(id, PieManager::kReplace);
        pie->LoadEntries(std::span<const PieEntry>(&entry, 1));
        Click(0);
        top = pie->SingleObjectPanelHeight(id) + 21;
        return id;
    }
    // Both flags are needed for a travel range: an object that is only mobile has no holds, hence
    // no fuel. The default argument above may use this constant because default arguments are read
    // with the whole class in view.
    static constexpr std::uint32_t kTravels =
        client::Agent::kFlagMobile | client::Agent::kFlagClassCapacities;
    std::int32_t top = 0;
    void Fuel(AgentId id, float amount) { Find(id).SetResource(4, amount); }

    platform::ManualClock clock;
    // Declared after the clock so that it is destroyed first and the clock outlives its use.
    platform::ScopedClock useClock{clock};
};

// --- Selected-object panels

TEST_F(PiePanelsTest, ViewOptionRowsByVariantAndTheHoveredRowsValue) {
    AddIsland(kIsle, kOwn);
    ASSERT_TRUE(pie->OpenIslandMenu(kIsle));
    Click(PieManager::kHitOptions);
    ASSERT_TRUE(pie->OptionsOpen());
    // The right-hand panel begins at x 209, which puts headings at 209 + 13 = 222 and rows at 209
    // + 24 = 233. TextsAt can therefore tell the two apart by x alone.
    PieRecordingCanvas canvas = DrawFrame();
    // Island: rows 1, 2, 10 and 11, headings at right x + 13, rows at + 24.
    EXPECT_EQ(TextsAt(canvas, 222), (std::vector<std::string>{T(1298), T(1307)}));
    EXPECT_EQ(TextsAt(canvas, 233), (std::vector<std::string>{T(1299), T(1308)}));

    struct Variant {
        std::int32_t classId;
        std::vector<std::string> rows;
    };
    const Variant variants[] = {
        // A building without camera modes 1 to 4.
        {50, {T(1299), T(1301), T(1308)}},
        // A vehicle: every row.
        {kCutter, {T(1299), T(1301), T(1302), T(1303), T(1305), T(1306), T(1308)}},
    };
    for (const Variant& v : variants) {
        const AgentId id = Object(2, v.classId);
        pie->SelectObject(id, PieManager::kReplace);
        // The options may still be open from the selection before, so they are clicked only when
        // closed.
        if (!pie->OptionsOpen()) {
            Click(PieManager::kHitOptions);
        }
        canvas = DrawFrame();
        EXPECT_EQ(TextsAt(canvas, 233), v.rows) << v.classId;
        // Frees slot 2 for the next variant.
        world->RemoveAgent(&id);
    }
    // Hovering the second camera-mode row of the vehicle: rows from y 9, heading 15, rows 13.
    const AgentId cutter = Object(3, kCutter);
    pie->SelectObject(cutter, PieManager::kReplace);
    if (!pie->OptionsOpen()) {
        Click(PieManager::kHitOptions);
    }
    // The first heading and row end at 9 + 15 + 13 = 37, the second heading at 52 and its first
    // row at 65. So y 71 falls in the second row under that heading, and cameraOption counts from
    // 0.
    DrawFrame(240, 9 + 15 + 13 + 15 + 13 + 6);
    EXPECT_EQ(pie->Drawn().hitCode, PieManager::kHitCameraTrack);
    EXPECT_EQ(pie->Drawn().cameraOption, 1);
    // A pointer away from the rows must clear the option, not keep the one from the last frame.
    DrawFrame(500, 500);
    EXPECT_EQ(pie->Drawn().cameraOption, -1);
}

TEST_F(PiePanelsTest, HeightsRebuildTheMenuWhenTheOwnerOrIslandKindChanges) {
    const AgentId id = Object(1, 26);
    pie->SelectObject(id, PieManager::kReplace);
    ASSERT_EQ(pie->MenuOwner(), kOwn);
    // Own barge, no cargo flags, no information lines, no travel range: 13 + 26 - 1.
    EXPECT_EQ(pie->SingleObjectPanelHeight(id), 38);
    Find(id).SetOwner(kOther);
    // The first height call after the change of owner notices it, rebuilds the menu and answers
    // -1; the menu stays open. Only the next call gives a height, here one line of 13 less: 38 -
    // 13 = 25.
    EXPECT_EQ(pie->SingleObjectPanelHeight(id), -1);
    EXPECT_TRUE(pie->IsOpen());
    EXPECT_EQ(pie->MenuOwner(), kOther);
    EXPECT_EQ(pie->SingleObjectPanelHeight(id), 25);

    AddIsland(kIsle, -1);
    ASSERT_TRUE(pie->OpenIslandMenu(kIsle));
    EXPECT_EQ(pie->IslandMenuKind(), static_cast<std::int32_t>(client::IslandMenu::kUnowned));
    AddIsland(kIsle, kOwn);  // the island list's update of its owner
    // The height call that follows is made for its side effect alone: it finds that the island is
    // now owned and is the home island, and changes the menu's kind.
    host.home = kIsle;
    (void)pie->IslandPanelHeight(kIsle);
    EXPECT_EQ(pie->IslandMenuKind(), static_cast<std::int32_t>(client::IslandMenu::kOwnHome));
}

TEST_F(PiePanelsTest, SurveyHeaderAndBlocksAtTheirThresholds) {
    // The survey's age needs a known wall-clock date, so this clock replaces the fixture's for the
    // length of the test. Its date is 20000 days after the epoch, or 1728000000 seconds, which
    // still fits the 32-bit survey time.
    platform::ManualClock dated(2'000'000'000ULL,
                                std::chrono::system_clock::time_point(std::chrono::hours(24 * 20000)));
    platform::ScopedClock useDated(dated);
    AddIsland(kIsle, kOther);
    client::Island& island = *world->GetIsland(kIsle);
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(dated.WallClock().time_since_epoch()).count();
    const float values[] = {950.0f, 150.0f, 50.0f, 300.0f, 0.0f, 720.0f};
    for (std::int32_t i = 0; i < 6; ++i) {
        island.SetResource(i, values[i]);
    }
    // The age is 16 days, 5 hours and 20 seconds. The header shows 16 and 5; the odd seconds are
    // dropped.
    island.SetSurveyTime(static_cast<std::int32_t>(now - (16 * 86400 + 5 * 3600 + 20)));
    ASSERT_TRUE(pie->OpenIslandMenu(kIsle));
    const PieRecordingCanvas canvas = DrawFrame();
    EXPECT_TRUE(HasTextEnding(canvas, core::FillStars(T(1852) + " " + T(1604), {"16", "5"})));
    // Owner and name lines above: the header at 7 + 13 + 26, rows from + 15.
    const std::int32_t first = 7 + 13 + 26 + 15;
    struct Row {
        std::int32_t resource;
        std::vector<std::uint32_t> blocks;
    };
    const Row rows[] = {
        {0,
         {0xffff0000u, 0xffff8000u, 0xffffff00u, 0xff00ff00u, 0xff00ff00u, 0xff00ff00u, 0xff00ff00u,
          0xff00ff40u}},
        {1, {0xffff0000u}},
        {2, {}},
        {5, {0xffff0000u, 0xffff8000u, 0xffffff00u, 0xff00ff00u, 0xff00ff00u, 0xff00ff00u, 0xff00ff00u}},
    };
    for (const Row& r : rows) {
        // Rows are placed by resource number, 13 apart. Resource 5 is at 61 + 65 = 126, so its
        // first block is looked for at 129,127.
        const std::int32_t top = first + 13 * r.resource;
        std::vector<std::uint32_t> found;
        // Blocks stand 10 apart and each full hundred adds one: 50 gives none, 150 one and 720
        // seven. The amount 950 fills all eight places looked at, the last in a slightly different
        // green.
        for (std::int32_t k = 0; k < 8; ++k) {
            const std::string prefix =
                "rect " + std::to_string(129 + 10 * k) + "," + std::to_string(top + 1) + "-";
            for (const std::string& call : canvas.Starting(prefix)) {
                // The colour is the last word of the call, written in hexadecimal.
                found.push_back(
                    static_cast<std::uint32_t>(std::stoul(call.substr(call.rfind(' ') + 1), nullptr, 16)));
            }
        }
        EXPECT_EQ(found, r.blocks) << r.resource;
    }
}

TEST_F(PiePanelsTest, ConditionColoursAtTheirThresholds) {
    const AgentId id = Object(1, kCutter);  // maximum condition 100
    struct Case {
        float condition;
        std::uint32_t time;
        float fraction;
        std::uint32_t colour;
    };
    // The limits belong to the better colour: exactly 0.75 is still green, 0.5 amber and 0.25
    // orange. Below a quarter the colour alternates with the clock, yellow at time 0 and red at
    // 0x400. A condition of 150 is cut to the full fraction of 1.
    const Case cases[] = {
        {100.0f, 0, 1.0f, 0xff00c000u},     {75.0f, 0, 0.75f, 0xff00c000u}, {74.0f, 0, 0.74f, 0xffe0a000u},
        {50.0f, 0, 0.5f, 0xffe0a000u},      {49.0f, 0, 0.49f, 0xfff05000u}, {25.0f, 0, 0.25f, 0xfff05000u},
        {24.0f, 0x400, 0.24f, 0xffff0000u}, {24.0f, 0, 0.24f, 0xffffff00u}, {150.0f, 0, 1.0f, 0xff00c000u},
    };
    for (const Case& c : cases) {
        Find(id).SetCondition(c.condition);
        clock.SetMilliTime(c.time);
        std::uint32_t colour = 0;
        EXPECT_FLOAT_EQ(client::ConditionBarColour(&Find(id), colour), c.fraction) << c.condition;
        EXPECT_EQ(colour, c.colour) << c.condition << " at " << c.time;
    }
    std::uint32_t colour = 0;
    // Without an object the fraction is 0, yet a colour is still written, so the caller never
    // draws with an unset one.
    EXPECT_EQ(client::ConditionBarColour(nullptr, colour), 0.0f);
    EXPECT_EQ(colour, 0xff00ff00u);
}

TEST_F(PiePanelsTest, CargoPanelBarsDetailsAndUnreadableStores) {
    const AgentId id = Object(1, 26, kOwn, 0.0f, 0.0f, 0x80u | client::Agent::kFlagClassCapacities);
    Find(id).SetName("Hull");
    Find(id).SetResource(0, 5.0f);
    Find(id).SetResource(1, 9.0f);  // above its capacity of 5: cut
    pie->SelectObject(id, PieManager::kReplace);
    // Title, class, condition, name lines: the cargo panel at 7 + 13 * 4 + 1.
    const std::int32_t cargo = 60;
    PieRecordingCanvas canvas = DrawFrame(20, cargo + 30);
    EXPECT_EQ(pie->Drawn().hitCode, PieManager::kHitCargoDetails);
    // Resource 0 gets a bar 48 wide, from 7 to 55. Resource 1 is cut to its capacity and gets the
    // full 97, ending at the panel's edge at 209; drawn uncut, 9 of 5 would run well past it.
    EXPECT_TRUE(canvas.Has("rect 7," + std::to_string(cargo + 2) + "-55," + std::to_string(cargo + 8) + " " +
                           Hex(PieManager::ResourceColour(0))));
    EXPECT_TRUE(canvas.Has("rect 112," + std::to_string(cargo + 2) + "-209," + std::to_string(cargo + 8) +
                           " " + Hex(PieManager::ResourceColour(1))));
    Click(PieManager::kHitCargoDetails);
    ASSERT_TRUE(pie->CargoDetailsOpen());
    canvas = DrawFrame();
    // A bevel call gives position and then size, so this panel is 242 wide and 116 high.
    EXPECT_TRUE(canvas.Has("bevel 217," + std::to_string(cargo + 2) + "-242,116 FFF0F000 FF806000 0.90"));
    EXPECT_TRUE(HasTextEnding(canvas, "(" + PieManager::ResourceName(2) + ": " + T(1210) + ")"));

    // Stores not received yet: the placeholder and nothing more.
    world->RemoveAgent(&id);
    // Same class and flags as the first object, but no resource is ever set, which is what makes
    // its stores count as not received.
    const AgentId unread = Object(2, 26, kOwn, 0.0f, 0.0f, 0x80u | client::Agent::kFlagClassCapacities);
    pie->SelectObject(unread, PieManager::kReplace);
    canvas = DrawFrame(20, cargo + 30);
    EXPECT_TRUE(canvas.Has("text1 7," + std::to_string(cargo) + " FFF0F0F0 " + T(1438)));
    // The pointer is where it hit the details before; with only the placeholder drawn, that place
    // must no longer answer.
    EXPECT_NE(pie->Drawn().hitCode, PieManager::kHitCargoDetails);
}

TEST_F(PiePanelsTest, TheClassCardShowsTheFiguresAtTheGamesSpeed) {
    const AgentId id = Object(1, 26);
    pie->SelectObject(id, PieManager::kReplace);
    // The last value, 54, is the class whose figures the card shows, and it comes back as the help
    // id.
    const PieEntry card{700, 1, 3, 0, 0, 0x2, 54};
    pie->LoadEntries(std::span<const PieEntry>(&card, 1));
    const std::int32_t row = pie->SingleObjectPanelHeight(id) + 21;
    struct Case {
        std::int32_t speed;
        std::string time;
    };
    // Factor 2 halves the time: 1:02.05 becomes 0:31.02, with the odd half cut off, not rounded
    // up. The entries are not loaded again, so the factor has to be read at each drawing.
    for (const Case& c : {Case{1, "1:02.05"}, Case{2, "0:31.02"}}) {
        host.speedFactor = c.speed;
        const PieRecordingCanvas canvas = DrawFrame(100, row + 6);
        // No level and no upkeep: 116 - 12 - 12 high, at the pointer x below the row.
        EXPECT_TRUE(canvas.Has("bevel 100," + std::to_string(row + 13) + "-310,92 FFFF0000 FFFF8000 0.85"));
        EXPECT_TRUE(HasTextEnding(canvas, "FFFF8000 " + c.time)) << c.speed;
        EXPECT_TRUE(HasTextEnding(canvas, "FFFF8000 " + core::FillStars(T(1728), {"12.0", "8.0"})));
        EXPECT_EQ(helpId, 54);
    }
    // A class without the figures shows no card.
    const PieEntry bare{700, 1, 3, 0, 0, 0x2, 26};
    pie->LoadEntries(std::span<const PieEntry>(&bare, 1));
    EXPECT_TRUE(DrawFrame(100, row + 6).Starting("bevel 100,").empty());
}

// --- Parameter panels

TEST_F(PiePanelsTest, TheDialOpensASectorEveryTwoStepsAndTellsTheKeyUnderThePointer) {
    // The dial has 16 sectors of 22.5 degrees, numbered clockwise from straight up, around a
    // centre 108 right of the panel's edge.
    const PieEntry dial{712, 1, 20, 0, 0x20, 0};
    ActiveEntry(dial);
    const std::int32_t cx = 209 + 108;
    const std::int32_t cy = top + 18 + 108;
    PieRecordingCanvas canvas = DrawFrame();
    EXPECT_TRUE(pie->IsAwaitingCode());
    EXPECT_TRUE(canvas.Starting("tri3 ").empty());
    EXPECT_TRUE(HasTextEnding(canvas, T(1456)));
    // Nine steps open 9 / 2 = 4 sectors, the odd step not counting. The later 100 steps are far
    // more than the 32 needed and must still give only 16.
    host.steps += 9;
    canvas = DrawFrame();
    EXPECT_EQ(canvas.Starting("tri3 ").size(), 4u);
    host.steps += 100;
    canvas = DrawFrame();
    EXPECT_EQ(canvas.Starting("tri3 ").size(), 16u);

    struct Hover {
        std::int32_t dx;
        std::int32_t dy;
        std::int32_t key;
    };
    // The key is the clockwise angle divided by 22.5: 2.3 degrees gives 0, 357.7 gives 15 and 222
    // gives 9. The last point is about 115 from the centre and still hits, so the outer limit is
    // no circle of radius 108.
    const Hover hovers[] = {
        {3, -75, 0},    // just right of straight up
        {63, 10, 4},    // right, a little below
        {-3, -75, 15},  // just left of straight up
        {0, -108, -1},  // on the dial's top edge: outside
        {-17, -5, -1},  // over the button area
        {-77, 85, 9},
    };
    for (const Hover& h : hovers) {
        DrawFrame(cx + h.dx, cy + h.dy);
        EXPECT_EQ(pie->Drawn().dialKey, h.key) << h.dx << "," << h.dy;
    }
    canvas = DrawFrame(cx + 63, cy + 10);
    EXPECT_EQ(canvas.Starting("tri3 ").size(), 16u);
    // Just one triangle may start at the exact centre. The other sectors keep their inner corner a
    // little away from it, which is how the hovered one stands out.
    EXPECT_EQ(canvas.Starting("tri3 " + std::to_string(cx) + "," + std::to_string(cy) + "-").size(), 1u)
        << "the hovered sector's inner corner is the centre";

    // A letter: the take-back button; twelve: the use button, and capture stops.
    pie->Drawn().dialKey = 2;
    // Key 2 adds the letter c. From the first letter on the panel no longer reports that it awaits
    // a code, and the button above the centre answers with -3.
    Click(-1);
    canvas = DrawFrame(cx, cy - 15 + 6);
    EXPECT_FALSE(pie->IsAwaitingCode());
    EXPECT_EQ(pie->Drawn().dialKey, -3);
    EXPECT_TRUE(HasTextEnding(canvas, "FF8040D0 c"));
    // Eleven more letters fill the code to twelve. The key is written again before each click, as
    // a drawn frame would do.
    for (std::int32_t i = 0; i < 11; ++i) {
        pie->Drawn().dialKey = 1;
        Click(-1);
    }
    ASSERT_EQ(pie->Code().size(), 12u);
    DrawFrame(cx, cy + 2 + 6);
    EXPECT_EQ(pie->Drawn().dialKey, -2);
}

TEST_F(PiePanelsTest, ThePickerMovesUpToEndAtTheViewsBottomAndWaitsForTwoColumns) {
    const PieEntry picker{713, 1, 21, 0, 0x40, 0};
    ActiveEntry(picker);
    // Variant 0: list A of 11 rows is the tallest column, 150; the panel 169 high.
    PieRecordingCanvas canvas = DrawFrame();
    EXPECT_EQ(canvas.Starting("bevel 217," + std::to_string(top) + "-").size(), 1u);
    EXPECT_TRUE(HasTextEnding(canvas, T(1268)));
    // A canvas of its own, so that the view can be made only 200 high. The panel of 169 must then
    // end at the bottom edge and so begins at 200 - 169 = 31 instead of at top.
    PieRecordingCanvas low;
    low.viewHeight = 200;
    std::int32_t island = -1;
    AgentId none{0, -1};
    pie->Draw(low, -1, -1, island, none, helpId);
    EXPECT_EQ(low.Starting("bevel 217,31-").size(), 1u);

    // A hovered row of the first column: control -3 and its value.
    DrawFrame(225, top + 18 + 12 * 2 + 5);
    // The pointer is 29 below the start of the list; with rows of 12 that is the third row, whose
    // value is 3.
    EXPECT_EQ(pie->Drawn().pickerControl, -3);
    EXPECT_EQ(pie->Drawn().hoverA, 3);
}

// Picking an island or a bearing within the object's own range needs that
// range: for an object without travel values the entry opens no empty panel,
// says why in the status line and sends no order.
TEST_F(PiePanelsTest, AnEntryWithinTheObjectsOwnRangeNeedsItsTravelValues) {
    // Object orders, through the world or the session.
    const auto orders = [this] {
        // The record's type is in the low 16 bits of its first word. Only these three types count
        // as orders, so other traffic does not disturb the result.
        const auto isOrder = [](const std::vector<std::uint8_t>& record) {
            const std::int32_t type = pietest::I32(record, 0) & 0xffff;
            return type == 0x3040 || type == 0x3044 || type == 0x3046;
        };
        return std::count_if(Sent().begin(), Sent().end(), isOrder) +
               std::count_if(host.sent.begin(), host.sent.end(), isOrder);
    };
    constexpr std::uint32_t kNoFigures = client::Agent::kFlagMobile;  // no holds: no fuel, no range
    // The fourth value of an entry can give a range. With 500 the island entry opens even for an
    // object without figures, while with 0 it needs the object's own range and is refused.
    const struct {
        const char* name;
        PieEntry entry;
        std::int32_t classId;
        std::uint32_t flags;
        bool opens;
    } cases[] = {
        {"go to an island, travelling", {642, 1, 0, 0, 0x1}, kCutter, kTravels, true},
        {"go to an island within a given range", {642, 1, 0, 500, 0x1}, kCutter, kNoFigures, true},
        {"go to an island", {642, 1, 0, 0, 0x1}, kCutter, kNoFigures, false},
        {"go to an island, not mobile", {642, 1, 0, 0, 0x1}, 99, 0, false},
        {"any island", {1218, 1, 12, 2, 0x800000}, kCutter, kNoFigures, false},
        {"island within reach", {642, 1, 0, 0, 0x400000}, kCutter, kNoFigures, false},
        {"bearing", {644, 1, 2, 0, 0x8}, kCutter, kNoFigures, false},
    };
    AddIsland(kIsle, -1, 50.0f, 50.0f);
    std::int32_t slot = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pie->Close();
        const AgentId ship = Object(slot++, c.classId, kOwn, 0.0f, 0.0f, c.flags);
        pie->SelectObject(ship, PieManager::kReplace);
        pie->LoadEntries(std::span<const PieEntry>(&c.entry, 1));
        // Drops what was sent while the case was set up. The host's list is not cleared, so its
        // part of the count covers the earlier cases as well.
        folder.link.sent.clear();
        Click(0);
        const PieRecordingCanvas canvas = DrawFrame();
        // The parameter panel is recognised by its pair of bevel colours, since its position
        // differs with the height of the menu.
        const bool panel = std::any_of(canvas.calls.begin(), canvas.calls.end(), [](const std::string& call) {
            return call.rfind("bevel ", 0) == 0 && call.find(" FF009000 FF007040 ") != std::string::npos;
        });
        EXPECT_EQ(panel, c.opens);
        EXPECT_EQ(canvas.Starting("map ").empty(), !c.opens);
        // A refused entry must not stay active, or the next click on an island would be taken as
        // its answer.
        EXPECT_EQ(pie->ActiveEntry(), c.opens ? 0 : -1);
        EXPECT_EQ(orders(), 0);
        if (c.opens) {
            EXPECT_NE(pie->StatusText(), T(1465));
        } else {
            EXPECT_EQ(pie->StatusText(), T(1465));
            EXPECT_TRUE(pie->StatusIsError());
            EXPECT_TRUE(HasTextEnding(canvas, "FFFF5000 " + T(1465)));
            // An island clicked afterwards opens its menu; it sends no order.
            Click(-1, kIsle);
            EXPECT_EQ(orders(), 0);
        }
    }
}

TEST_F(PiePanelsTest, ZoomButtonsAreDisabledWhenTheMapCannotZoomOrIsAtFullScale) {
    // Island picking within the object's range: the map with its controls row above it.
    const PieEntry goTo{714, 1, 0, 0, 0x1, 0};
    const AgentId cutter = ActiveEntry(goTo);
    struct Case {
        float fuel;
        bool outDisabled;
        bool inDisabled;
    };
    // Empty tanks reach one ring: no zoom. Full tanks at full scale: only zooming out.
    const Case cases[] = {{0.0f, true, true}, {100.0f, false, true}};
    for (const Case& c : cases) {
        Fuel(cutter, c.fuel);
        // The fuel changes between frames without a new selection, so the range and the state of
        // both buttons have to be worked out at each drawing.
        const PieRecordingCanvas canvas = DrawFrame();
        // Without a map there would be no zoom buttons either, and a missing button would look
        // like an enabled one below.
        ASSERT_FALSE(canvas.Starting("map ").empty()) << c.fuel;
        const bool outDisabled =
            std::any_of(canvas.calls.begin(), canvas.calls.end(), [](const std::string& s) {
                return s.rfind("text ", 0) == 0 && s.find(" FF454545 ") != std::string::npos &&
                       s.find(T(755)) != std::string::npos;
            });
        const bool inDisabled =
            std::any_of(canvas.calls.begin(), canvas.calls.end(), [](const std::string& s) {
                return s.rfind("text ", 0) == 0 && s.find(" FF454545 ") != std::string::npos &&
                       s.find(T(756)) != std::string::npos;
            });
        EXPECT_EQ(outDisabled, c.outDisabled) << c.fuel;
        EXPECT_EQ(inDisabled, c.inDisabled) << c.fuel;
        EXPECT_EQ(pie->ScannerScale(), 1.0f);
    }
}

TEST_F(PiePanelsTest, TheRoutePanelTakesNoFifthIslandAndEnablesItsButtonsByLegs) {
    const PieEntry route{674, 1, 36, 0, 0x200, 0};
    const AgentId cutter = ActiveEntry(route);
    Fuel(cutter, 100.0f);
    // The islands stand at x 10, 20, 30 and 40, close to the ship compared with its range, so on
    // the map they crowd around the centre.
    for (std::int32_t island = 10; island < 14; ++island) {
        AddIsland(island, -1, 10.0f * static_cast<float>(island - 9), 0.0f);
    }
    // No legs: text 789, the help texts, both bottom buttons disabled.
    PieRecordingCanvas canvas = DrawFrame();
    EXPECT_TRUE(HasTextEnding(canvas, T(789)));
    EXPECT_TRUE(HasTextEnding(canvas, T(790)));
    EXPECT_TRUE(HasTextEnding(canvas, Hex(kDisabledText) + " " + T(793)));
    EXPECT_TRUE(HasTextEnding(canvas, Hex(kDisabledText) + " " + T(794)));

    // The world's pick passes through the map: any island under the pointer is the map's.
    std::int32_t island = 12;
    AgentId none{0, -1};
    // The island passed in is both input and output: 12 goes in, and -1 comes back because the map
    // decides what is picked while this panel is open.
    pie->Draw(canvas, -1, -1, island, none, helpId);
    EXPECT_EQ(island, -1) << "the pointer is not over the map";

    for (std::int32_t k = 10; k < 14; ++k) {
        Click(-1, k);
    }
    ASSERT_EQ(pie->Route().legCount, 4);
    canvas = DrawFrame();
    // New legs take U and L in turn, starting with U.
    EXPECT_TRUE(HasTextEnding(canvas, "Isle 10 (U) > Isle 11 (L) > Isle 12 (U) > Isle 13 (L) " + T(795)));
    EXPECT_FALSE(HasTextEnding(canvas, Hex(kDisabledText) + " " + T(794)));
    // Whatever lies under the pointer, a full route picks no island; one leg less, some place does.
    const auto picks = [&] {
        // The islands lie beside the ship at the map's centre.
        std::int32_t found = 0;
        const std::int32_t cx = 360 + 200;
        const std::int32_t cy = top + 30 + 200;
        // Tries 13 * 13 = 169 pointer positions around the centre of the map, which is 400 wide
        // and starts at 360, top + 30. A sweep spares the test from knowing the exact pixel of
        // each island.
        for (std::int32_t x = cx - 6; x <= cx + 6; ++x) {
            for (std::int32_t y = cy - 6; y <= cy + 6; ++y) {
                std::int32_t picked = -1;
                PieRecordingCanvas frame;
                pie->Draw(frame, x, y, picked, none, helpId);
                found += picked != -1 ? 1 : 0;
            }
        }
        return found;
    };
    EXPECT_EQ(picks(), 0);
    Click(PieManager::kHitRemoveLeg);
    ASSERT_EQ(pie->Route().legCount, 3);
    // Shows that the zero above came from the full route and not from a sweep that misses the
    // islands.
    EXPECT_GT(picks(), 0);
}

TEST_F(PiePanelsTest, AColonistOfAnotherRaceIsShownTheMapOnly) {
    const PieEntry colonise{715, 1, 37, 0, 0x40000, 0};
    // The appearance flag is what lets the profile with the race be set on this object below.
    const AgentId settler = ActiveEntry(colonise, kSettler, kTravels | client::Agent::kFlagAppearance);
    Fuel(settler, 100.0f);
    struct Case {
        std::int32_t race;
        bool side;
    };
    // Races 0 and 1 get the side texts as well as the map; 2 and 3 get the map alone. The same
    // panel stays open throughout, so the race must be read at each drawing.
    const Case cases[] = {{2, false}, {3, false}, {0, true}, {1, true}};
    for (const Case& c : cases) {
        client::AppearanceProfile profile;
        profile.bytes[4] = static_cast<std::uint8_t>(c.race);
        ASSERT_TRUE(Find(settler).SetAppearanceProfile(profile.bytes));
        const PieRecordingCanvas canvas = DrawFrame();
        EXPECT_FALSE(canvas.Starting("map ").empty()) << c.race;
        EXPECT_EQ(HasTextEnding(canvas, T(824)), c.side) << c.race;
        EXPECT_EQ(HasTextEnding(canvas, T(1273)), c.side) << c.race;
    }
}

TEST_F(PiePanelsTest, OptionListAndYesNoTellTheHoveredChoice) {
    const PieEntry option{716, 1, 22, 0, 0x80, 0};
    const AgentId id = ActiveEntry(option, 31, 0);
    Find(id).SetSVAR(0, 4.0f);
    // The short table below the row: rows 12 apart, the current value 4 marked.
    const std::int32_t rows = top + 18 + 4;
    // The pointer is 17 below the first row, which is in the second row, so the choice is 1. The
    // mark for the value 4 spans 25 to 35 and so lies in the third row: it follows the object's
    // value, not the pointer.
    PieRecordingCanvas canvas = DrawFrame(240, rows + 12 + 5);
    EXPECT_EQ(pie->Drawn().optionChoice, 1);
    EXPECT_TRUE(canvas.Has("tri 221," + std::to_string(rows + 25) + "-221," + std::to_string(rows + 35) +
                           ",231," + std::to_string(rows + 30) + " FFFFB000"));
    EXPECT_EQ(TextsAt(canvas, 233), (std::vector<std::string>{T(1125), T(1126), T(1127)}));

    // Makes slot 1 free again, since ActiveEntry below creates its object there and measures a new
    // top.
    world->RemoveAgent(&id);
    const PieEntry confirm{717, 1, 23, 0, 0x400, 0};
    ActiveEntry(confirm, 26, 0);
    struct Case {
        std::int32_t x;
        std::int32_t choice;
    };
    // The two answers stand side by side: 240 is on the left one, which gives 1, and 300 on the
    // right one, which gives 0. Beyond both the choice is -1, so that 0 remains a real answer.
    for (const Case& c : {Case{240, 1}, Case{300, 0}, Case{500, -1}}) {
        DrawFrame(c.x, top + 18 + 4 + 6);
        EXPECT_EQ(pie->Drawn().confirmChoice, c.choice) << c.x;
    }
}

}  // namespace
