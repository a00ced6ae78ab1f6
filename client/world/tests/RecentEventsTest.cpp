// The recent-event list, its drawing, the marker forwarding and the marker
// and island texts players exchange, on a small theatre with the English texts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/world/ClientTheatre.h"
#include "client/world/EventCanvas.h"
#include "client/world/WorldLogCodes.h"
#include "client/world/tests/RecordingCanvas.h"
#include "client/world/tests/WorldFixtures.h"
#include "core/LanguageDatabase.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace {

using client::ClientTheatre;
using client::IslandListRecord;
using client::RecentEvent;
using client::TheatrePosition;
using worldtest::EventTypes;
using worldtest::WorldFolder;

// Takes the square before the offsets so that tests which don't care about the place inside the
// square can leave x and y out. TheatrePosition itself stores the offsets first, and the height is
// zero here.
TheatrePosition At(std::int32_t sx, std::int32_t sy, float x = 0.0f, float y = 0.0f) {
    return TheatrePosition{x, y, 0.0f, sx, sy};
}

using RecordingCanvas = worldtest::RecordingCanvas;

// Gives each test a fresh theatre and the loaded texts. The language database is global, so its
// life has to enclose the theatre's: it is created and loaded before world.Make() and destroyed
// after the theatre is gone.
class RecentEvents : public testing::Test {
protected:
    RecentEvents() {
        core::CreateLanguageDatabase((testsupport::SourceDir() / "assets" / "Languages").string() + "/");
        core::TheLanguageDatabase()->LoadAll();
        theatre = world.Make();
    }
    ~RecentEvents() override {
        // Members are destroyed only after this body has run, so without the explicit reset the
        // theatre would outlive the language database.
        theatre.reset();
        core::DestroyLanguageDatabase();
    }

    void Name(std::int32_t player, const char* name) { theatre->SetPlayerName(player, name, false, false); }

    // Declared before the theatre, and so destroyed after it. Tests read what the theatre flashed,
    // said, played or sent from world.notices, and move its clock through world.steps.
    WorldFolder world;
    std::unique_ptr<ClientTheatre> theatre;
};

TEST_F(RecentEvents, RefusesAMissingPositionOrANegativeType) {
    const TheatrePosition at = At(1, 1);
    EXPECT_FALSE(theatre->ReportEvent(1, nullptr, nullptr, -1, 0, -1, 0));
    EXPECT_FALSE(theatre->ReportEvent(-1, &at, nullptr, -1, 0, -1, 0));
    EXPECT_EQ(theatre->EventCount(), 0);
    EXPECT_TRUE(world.notices.flashes.empty());
}

// Entries are merged by type and square; the offset inside the square plays no part, so x 10 and x
// 50 meet in one entry. The repeat overwrites the details with the newest ones and counts only the
// further reports, so two reports give repeats 1.
TEST_F(RecentEvents, TheSameTypeInTheSameSquareIsOneEntryThatRepeats) {
    const TheatrePosition first = At(1, 1, 10.0f);
    const TheatrePosition second = At(1, 1, 50.0f);
    ASSERT_TRUE(theatre->ReportEvent(6, &first, nullptr, 4, 1, 8, 0));
    // Drops the notices of the first report, so that the checks below see only what the repeat
    // caused.
    world.notices.Clear();
    world.steps = 500;
    // After the agent pointer come subject, value, player and class, which is how 5, 2, 9 and 3
    // end up in the fields checked below.
    ASSERT_TRUE(theatre->ReportEvent(6, &second, nullptr, 5, 2, 9, 3));
    ASSERT_EQ(theatre->EventCount(), 1);
    const RecentEvent& entry = *theatre->EventAt(0);
    EXPECT_EQ(entry.repeats, 1);
    EXPECT_EQ(entry.time, 500u);  // the age restarts
    EXPECT_EQ(entry.subject, 5);
    EXPECT_EQ(entry.value, 2);
    EXPECT_EQ(entry.player, 9);
    EXPECT_EQ(entry.classId, 3);
    EXPECT_FLOAT_EQ(entry.position.x, 50.0f);
    // The repeat flashes the button but says and plays nothing, and is not offered again.
    EXPECT_EQ(world.notices.flashes, std::vector<std::int32_t>{6});
    EXPECT_TRUE(world.notices.spoken.empty());
    EXPECT_TRUE(world.notices.sounds.empty());
    EXPECT_TRUE(world.notices.broadcasts.empty());
    // Another square or another type is a new entry.
    const TheatrePosition elsewhere = At(2, 1);
    theatre->ReportEvent(6, &elsewhere, nullptr, -1, 0, -1, 0);
    theatre->ReportEvent(7, &second, nullptr, -1, 0, -1, 0);
    // The list is kept oldest first: the merged entry, then the other square, then the other type.
    EXPECT_EQ(EventTypes(*theatre), (std::vector<std::int32_t>{6, 6, 7}));
}

TEST_F(RecentEvents, TheThirteenthDropsTheOldestAndDeleteMovesLaterEntriesUp) {
    for (std::int32_t i = 0; i < 13; ++i) {
        // Walks the 4 by 3 grid, so i = 0 to 11 give twelve different squares and nothing merges.
        // With i = 12 the walk is back at square (0, 0), since 12 / 4 % 3 is 0.
        const TheatrePosition at = At(i % 4, i / 4 % 3, static_cast<float>(i));
        // The thirteenth report gets type 2 so that it can't merge with an entry of type 1 already
        // in its square.
        ASSERT_TRUE(theatre->ReportEvent(i < 12 ? 1 : 2, &at, nullptr, i, 0, -1, 0));
    }
    ASSERT_EQ(theatre->EventCount(), 12);
    TheatrePosition position;
    // The position is filled in whatever the result; the result tells whether the entry's square
    // was asked for.
    theatre->GetEvent(0, position);
    EXPECT_FLOAT_EQ(position.x, 1.0f);  // the former second
    EXPECT_EQ(theatre->EventAt(11)->type, 2);
    // After the drop, entry 1 is the report with i = 2, which lies in square (2, 0). Entry 0 lies
    // in (1, 0), which was not asked for.
    ASSERT_TRUE(theatre->RequestGridSquare(2, 0));
    EXPECT_TRUE(theatre->GetEvent(1, position));  // its square was asked for
    EXPECT_FALSE(theatre->GetEvent(0, position));

    EXPECT_TRUE(theatre->DeleteEvent(0));
    EXPECT_EQ(theatre->EventAt(0)->subject, 2);
    // Eleven entries are left, so the last valid index is 10. A bad index also resets the caller's
    // position to square (-1, -1) with zero offsets, so the earlier place does not linger in it.
    EXPECT_FALSE(theatre->DeleteEvent(11));
    EXPECT_FALSE(theatre->DeleteEvent(-1));
    EXPECT_FALSE(theatre->GetEvent(11, position));
    EXPECT_EQ(position.squareX, -1);
    EXPECT_EQ(position.squareY, -1);
    EXPECT_FLOAT_EQ(position.x, 0.0f);
}

TEST_F(RecentEvents, TypeTwelveOnlyFlashesTheMessagesButton) {
    const TheatrePosition at = At(0, 0);
    // True here does not mean that an entry exists: the report is accepted, yet the list stays
    // empty. Callers can't count on EventAt after a successful report of this type.
    EXPECT_TRUE(theatre->ReportEvent(12, &at, nullptr, -1, 0, -1, 0));
    EXPECT_EQ(theatre->EventCount(), 0);
    EXPECT_EQ(world.notices.flashes, std::vector<std::int32_t>{12});
    EXPECT_TRUE(world.notices.broadcasts.empty());
    EXPECT_TRUE(world.notices.sounds.empty());
}

// The owner is added to the spoken text for types 1, 2 and 4, and only if the player has a known
// name and is neither the local player nor player 1. Type 6 leaves the owner out even though
// player 12 has a name.
TEST_F(RecentEvents, SoundsAndSpokenTextsByType) {
    Name(8, "Marrow");
    Name(12, "Quill");
    struct Case {
        std::int32_t type;
        std::int32_t player;
        const char* spoken;  // null: silent
        std::int32_t sound;
    } cases[] = {
        {0, -1, nullptr, 4},
        {1, 8, "Weapon fire, belonging to Marrow.", 3},
        {2, 8, "Enemy object sighted, belonging to Marrow.", 3},
        {4, 8, "Weapon fire nearby, belonging to Marrow.", 3},
        {2, 7, "Enemy object sighted", 3},   // the local player
        {2, 1, "Enemy object sighted", 3},   // player 1 is never named
        {2, 13, "Enemy object sighted", 3},  // no known name
        {6, 12, "Allied object sighted", 4},
        {7, -1, "Beacon sighted", 5},
        {8, 7, "Ark ready", 5},
        {3, -1, nullptr, 5},
        {5, -1, nullptr, 5},
        {11, 12, nullptr, 5},
        {9, 8, nullptr, 6},
        {10, 12, nullptr, 6},
    };
    std::int32_t square = 0;
    for (const Case& c : cases) {
        world.notices.Clear();
        const TheatrePosition at = At(square % 4, square / 4 % 3);
        ++square;
        // Fifteen cases share twelve squares, so the squares come round again. Clearing the list
        // keeps each report a new entry; a repeat would say and play nothing.
        theatre->ClearEvents();
        ASSERT_TRUE(theatre->ReportEvent(c.type, &at, nullptr, -1, 0, c.player, 0));
        const std::vector<std::string> spoken =
            c.spoken != nullptr ? std::vector<std::string>{c.spoken} : std::vector<std::string>{};
        EXPECT_EQ(world.notices.spoken, spoken) << "type " << c.type << " player " << c.player;
        EXPECT_EQ(world.notices.sounds, std::vector<std::int32_t>{c.sound}) << "type " << c.type;
    }
}

TEST_F(RecentEvents, ExternalApplicationsHearWhatTheEventNames) {
    Name(8, "Marrow");
    const TheatrePosition at = At(3, 2, 7.0f);
    theatre->ReportEvent(0, &at, nullptr, -1, 0, -1, 0);
    client::Agent* agent =
        theatre->CreateLocalAgent(3, 0, {1, 40}, 8, At(3, 2), client::kIdentityQuaternion, 0);
    ASSERT_NE(agent, nullptr);
    // Creating the agent and the first report may leave notices of their own; only the broadcast
    // of the next report is to be counted.
    world.notices.Clear();
    theatre->ClearEvents();
    theatre->ReportEvent(11, &at, agent, 5, 0, 8, 0);
    ASSERT_EQ(world.notices.broadcasts.size(), 1u);
    const client::ExternalEventInfo& info = world.notices.broadcasts[0];
    EXPECT_EQ(info.kind, 3);
    // The bits add up to 0x1F for an event that names a subject, an agent and a player. The type 5
    // event further down names none of them and carries 0x09 alone.
    EXPECT_EQ(info.flags, 0x09u | 0x04u | 0x02u | 0x10u);
    EXPECT_EQ(info.text, "Island notes received");
    EXPECT_EQ(info.subject, 5);
    EXPECT_EQ(info.agent, agent->Id());
    EXPECT_EQ(info.player, 8);
    EXPECT_EQ(info.position.squareX, 3);
    world.notices.Clear();
    theatre->ReportEvent(5, &at, nullptr, -1, 0, -1, 0);
    ASSERT_EQ(world.notices.broadcasts.size(), 1u);
    EXPECT_EQ(world.notices.broadcasts[0].flags, 0x09u);
}

TEST_F(RecentEvents, AnEntryShowsItsTitleAgeCrossAndHover) {
    Name(8, "Marrow");
    const TheatrePosition at = At(1, 2);
    theatre->ReportEvent(3, &at, nullptr, -1, 5, 8, 5);  // class 5 is "Rock"
    // The clock runs at 50 steps a second, so this is an age of 7 h 5 min 59 s, or 25559 x 50 =
    // 1277950 steps. The seconds are cut off, not rounded, which gives "7h:05m".
    world.steps = (7 * 3600 + 5 * 60 + 59) * 50;
    RecordingCanvas canvas;
    std::uint32_t colour = 0;
    // The pointer at x 99 is one pixel left of the box, which spans 100 to 276, so the entry is
    // not hovered: the extra reach does not apply on the left. The red cross marks a square that
    // was not asked for.
    EXPECT_FALSE(theatre->DrawEventEntry(canvas, *theatre->EventAt(0), 100, 200, 99, 210, colour));
    EXPECT_TRUE(canvas.Has("rect 100,200-276,224 FF100040 FF0080FF"));
    EXPECT_TRUE(canvas.Has("text 102,200 FFC0FFC0 Rock found"));
    EXPECT_TRUE(canvas.Has("text 102,211 FFA0C0D0 Once. Seen 7h:05m ago."));
    EXPECT_TRUE(canvas.Has("line 264,202-274,212 FFFF0000"));
    EXPECT_TRUE(canvas.Starting("frame").empty());

    // Repeated, its square asked for, under the pointer (the hover reaches 4 pixels past the box).
    theatre->ReportEvent(3, &at, nullptr, -1, 5, 8, 5);
    theatre->ReportEvent(3, &at, nullptr, -1, 5, 8, 5);
    // The last repeat restarted the age, so one more minute, 3000 steps, reads "0h:01m" and not a
    // time added to the seven hours.
    world.steps += 50 * 60;
    ASSERT_TRUE(theatre->RequestGridSquare(1, 2));
    canvas.calls.clear();
    // x 279 is 3 pixels past the right edge at 276 and still counts as hovered. The colour handed
    // back is the one the frame is drawn in.
    EXPECT_TRUE(theatre->DrawEventEntry(canvas, *theatre->EventAt(0), 100, 200, 279, 223, colour));
    EXPECT_EQ(colour, 0xFF0070E0u);
    EXPECT_TRUE(canvas.Has("text 102,211 FFA0C0D0 Seen 2. Seen 0h:01m ago."));
    EXPECT_TRUE(canvas.Has("frame 100,200-276,224 FF0070E0"));
    EXPECT_TRUE(canvas.Has("hover Empire Marrow"));
    EXPECT_TRUE(canvas.Starting("line").empty());

    // A square not asked for frames in orange; no player, no hover text.
    const TheatrePosition away = At(3, 0);
    theatre->ReportEvent(9, &away, nullptr, -1, 0, -1, 0);
    canvas.calls.clear();
    // The pointer lies exactly on the top left corner, which belongs to the box. The entry is the
    // second in the list because its square and type are new.
    EXPECT_TRUE(theatre->DrawEventEntry(canvas, *theatre->EventAt(1), 0, 0, 0, 0, colour));
    EXPECT_EQ(colour, 0xFFFF6010u);
    EXPECT_TRUE(canvas.Starting("hover").empty());
    EXPECT_TRUE(canvas.Has("text 2,0 FFF0C0C0 Foreign object seen"));
}

TEST_F(RecentEvents, TheListIsDrawnNewestFirstAndJoinedToTheMap) {
    RecordingCanvas canvas;
    // Starts at a value the call has to overwrite: with nothing under the pointer the result is
    // -1.
    std::int32_t hovered = 7;
    const client::MapPlacement map{500.0f, 100.0f, 32.0f, 32.0f, 0.01f, 0.01f};
    ASSERT_TRUE(theatre->DrawEventList(canvas, 0, 0, 10, 20, 12, map, hovered));
    EXPECT_EQ(hovered, -1);
    EXPECT_EQ(canvas.calls, std::vector<std::string>{"text 10,24 FFFFFF00 Nothing has happened yet."});

    for (std::int32_t i = 0; i < 3; ++i) {
        const TheatrePosition at = At(i, 1, 100.0f, 200.0f);
        theatre->ReportEvent(i, &at, nullptr, -1, 0, -1, 0);
    }
    ASSERT_TRUE(theatre->RequestGridSquare(1, 1));
    canvas.calls.clear();
    // The pointer on the second row, which is the middle entry.
    ASSERT_TRUE(theatre->DrawEventList(canvas, 15, 20 + 26 + 5, 10, 20, 12, map, hovered));
    EXPECT_EQ(hovered, 1);
    const std::vector<std::string> rects = canvas.Starting("rect");
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_EQ(rects[0], "rect 10,20-186,44 FF100040 FF800000");  // type 2, the newest
    EXPECT_EQ(rects[2], "rect 10,72-186,96 FF100040 FF008090");  // type 0, the oldest
    // Lines to the map points: origin + square x cell + offset x scale; y against the offset.
    EXPECT_TRUE(canvas.Has("line 10,32-565,130 FF000080"));
    EXPECT_TRUE(canvas.Has("line 10,58-533,130 FFFFFFFF"));
    EXPECT_TRUE(canvas.Has("line 10,84-501,130 FF000080"));

    // At most the given rows.
    canvas.calls.clear();
    // The limit counts rows from the newest, so with 2 the oldest entry is left out.
    theatre->DrawEventList(canvas, 0, 0, 10, 20, 2, map, hovered);
    EXPECT_EQ(canvas.Starting("rect").size(), 2u);
}

TEST_F(RecentEvents, TheListOverTheViewJoinsRowsToProjectedPlaces) {
    // World points relative to square (1, 1): x grows with square x, y against square y.
    const TheatrePosition near = At(1, 1, 200.0f, -300.0f);
    const TheatrePosition right = At(2, 1, 0.0f, -300.0f);
    theatre->ReportEvent(2, &near, nullptr, -1, 0, -1, 0);
    theatre->ReportEvent(6, &right, nullptr, -1, 0, -1, 0);
    RecordingCanvas canvas;
    std::int32_t hovered = -1;
    // The reference square is the origin from which the places of all rows are projected, so an
    // entry in another square is moved by the distance between the squares.
    const std::int32_t reference = theatre->SquareIndex(1, 1);
    ASSERT_TRUE(theatre->DrawEventList2(canvas, 5, 5, 0, 0, 12, reference, hovered));
    EXPECT_EQ(hovered, 1);  // the newest row is on top
    // Both places lie above the screen: each way is cut at the top edge and ticked there;
    // neither square was asked for, so each box has its red cross.
    EXPECT_EQ(canvas.Starting("line"),
              (std::vector<std::string>{"line 164,2-174,12 FFFF0000", "line 174,2-164,12 FFFF0000",
                                        "line 33,0-43,0 FF00FF00", "line 0,12-38,0 FFFF0000",
                                        "line 164,28-174,38 FFFF0000", "line 174,28-164,38 FFFF0000",
                                        "line 17,0-27,0 FF00FF00", "line 0,38-22,0 FF000080"}));
}

TEST_F(RecentEvents, ProjectedLinesStopAtTheScreenBorderWithATick) {
    RecordingCanvas canvas;
    // The point is already in screen coordinates, and its z only tells the side: negative lies in
    // front of the camera, positive behind it. A point on the screen gets one line with both end
    // colours and no tick.
    theatre->ProjectToScreen(canvas, 100, 100, client::Vector3(300.0f, 200.0f, -1.0f), 1, 2, false);
    EXPECT_EQ(canvas.calls, std::vector<std::string>{"line 100,100-300,200 00000001 00000002"});
    canvas.calls.clear();
    theatre->ProjectToScreen(canvas, 100, 100, client::Vector3(300.0f, 200.0f, 5.0f), 1, 1, false);
    EXPECT_TRUE(canvas.calls.empty());  // behind the camera
    canvas.calls.clear();
    // Off the right edge: the way ends at x 799, halfway down the way.
    theatre->ProjectToScreen(canvas, 99, 100, client::Vector3(1499.0f, 200.0f, -1.0f), 1, 1, false);
    EXPECT_EQ(canvas.calls,
              (std::vector<std::string>{"line 799,145-799,155 FF00FF00", "line 99,100-799,150 00000001"}));
    canvas.calls.clear();
    // Off the top, doubled.
    theatre->ProjectToScreen(canvas, 100, 100, client::Vector3(300.0f, -100.0f, -1.0f), 1, 1, true);
    EXPECT_EQ(canvas.calls,
              (std::vector<std::string>{"line 195,0-205,0 FF00FF00", "line 100,100-200,0 00000001",
                                        "line 100,99-200,-1 00000001", "line 100,101-200,1 00000001"}));
}

// --- Markers ------------------------------------------------------------------

TEST_F(RecentEvents, MarkerOperationsReachTheDatabase) {
    const TheatrePosition at = At(2, 1, 30.0f, -40.0f);
    EXPECT_FALSE(theatre->AddMarker(nullptr, 1, "x", 1));
    // A marker without a text is accepted and gets a default one; only a missing position is
    // refused.
    ASSERT_TRUE(theatre->AddMarker(&at, 1, nullptr, 0x05));
    const std::int32_t id = theatre->MarkerAt(at);
    ASSERT_GE(id, 0);
    char text[128];
    ASSERT_TRUE(theatre->GetMarkerText(id, text, sizeof text));
    EXPECT_STREQ(text, "Unset marker");
    EXPECT_EQ(theatre->MarkerType(id), 1);
    EXPECT_EQ(theatre->MarkerColour(id), client::ClientDatabase::MarkerTypeColour(1));
    // Finds the type that a colour belongs to, the reverse of MarkerTypeColour; a colour of no
    // type gives 0.
    EXPECT_EQ(ClientTheatre::FindMarkerColour(client::ClientDatabase::MarkerTypeColour(9)), 9);
    EXPECT_EQ(ClientTheatre::FindMarkerColour(0x12345678u), 0);
    EXPECT_TRUE(theatre->ChangeMarker(id, "Depot", 4, 0x01));
    EXPECT_EQ(theatre->MarkerType(id), 4);
    EXPECT_TRUE(theatre->DeleteMarker(id));
    // The id is no longer valid after the first delete. From here on the getters answer with
    // neutral values, 0, false or -1, so a stale id does not fail loudly.
    EXPECT_FALSE(theatre->DeleteMarker(id));
    EXPECT_EQ(theatre->MarkerType(id), 0);
    EXPECT_EQ(theatre->MarkerColour(id), 0u);
    EXPECT_FALSE(theatre->GetMarkerText(id, text, sizeof text));
    EXPECT_EQ(theatre->MarkerAt(at), -1);
    EXPECT_EQ(theatre->AutoMarkerType(2), theatre->Database()->GetAttitudeMarkerType(2));
}

TEST_F(RecentEvents, MarkersTravelAsTextsAndReportEventFive) {
    const TheatrePosition at = At(3, 2, 10.5f, 20.0f);
    ASSERT_TRUE(theatre->AddMarker(&at, 1, "Depot", 0x05));
    const std::int32_t id = theatre->MarkerAt(at);
    EXPECT_FALSE(theatre->SendMarkerToPlayer(id, -1));  // the sending refuses player -1
    ASSERT_TRUE(theatre->SendMarkerToPlayer(id, 12));
    ASSERT_EQ(world.notices.messages.size(), 1u);
    EXPECT_EQ(world.notices.messages[0].flags, 0x20000u);
    // The fields are type, the 0x05 given to AddMarker in decimal, x, y, z, square x, square y and
    // the text. The text comes last, after a comma and a space.
    EXPECT_EQ(world.notices.messages[0].text, "Marker: 1, 5, 10.5, 20, 0, 3, 2, Depot");
    EXPECT_FALSE(theatre->SendMarkerToPlayer(id + 100, 12));  // no such marker: nothing sent
    EXPECT_EQ(world.notices.messages.size(), 1u);

    const std::int32_t before = theatre->Database()->MarkerCount();
    struct Case {
        const char* text;
        bool accepted;
    } cases[] = {
        {"Marker: 2, 1, 5, 6, 0, 1, 1, Harbour", true},
        {"Sent you this. Marker: 2, 1, 5, 6, 0, 1, 1, Quay", true},
        {"Marker: 2, 1, 5, 6, 0, 4, 1, Outside", false},  // square x past the grid
        {"Marker: 2, 1, 5, 6, 0, 1, -1, Outside", false},
        {"Marker: 2, 1, nan, 6, 0, 1, 1, Odd", false},
        {"Marker: 2, 1, 5, 6, 0, 1, 1,Squeezed", false},
        {"Island: 1, 2", false},
        {"", false},
    };
    std::int32_t added = 0;
    for (const Case& c : cases) {
        world.notices.Clear();
        // Without this a refused line would still see the event of an earlier accepted one, and
        // the two accepted lines, both in square (1, 1), would merge.
        theatre->ClearEvents();
        EXPECT_EQ(theatre->ImportMarkerText(c.text), c.accepted) << c.text;
        EXPECT_EQ(EventTypes(*theatre),
                  c.accepted ? std::vector<std::int32_t>{5} : std::vector<std::int32_t>{})
            << c.text;
        added += c.accepted ? 1 : 0;
    }
    // Both accepted lines name the same place and still add a marker each, so the count grows by
    // two: markers are not merged by position as events are.
    EXPECT_EQ(theatre->Database()->MarkerCount(), before + added);
    EXPECT_FALSE(theatre->ImportMarkerText(nullptr));
}

// --- Island texts ---------------------------------------------------------------

IslandListRecord Isle(std::int32_t index, const char* name) {
    // The values differ from each other wherever possible, so that swapped fields show up in the
    // text built from this record.
    IslandListRecord record;
    record.index = index;
    record.owner = 8;
    record.name = name;
    record.sizeValue = 3;
    record.islandType = 2;
    record.furniture[0] = 65;
    record.furniture[1] = 130;
    record.x = 12.5f;
    record.y = -7.25f;
    record.z = 1.0f;
    record.squareX = 2;
    record.squareY = 1;
    return record;
}

TEST_F(RecentEvents, AnIslandTextCarriesItsFieldsSurveyAndNotes) {
    ASSERT_TRUE(theatre->CreateIslandFS(Isle(4, "Harrow, East")));
    client::Island& island = *theatre->GetIsland(4);
    std::string text;
    ASSERT_TRUE(theatre->FormatIslandSurvey(4, text));
    // The comma of the name would shift every later field at the receiver.
    EXPECT_EQ(text, "Island: 4, 2, 0, 3, 65, 130, Harrow; East, 8, 12.5, -7.25, 1, 2, 1, $nosurvey$, ");
    island.SetResource(0, 120.0f);
    island.SetResource(3, 4.5f);
    island.SetSurveyTime(1700000000);
    island.SetNotes("Good harbour, two towers.");
    ASSERT_TRUE(theatre->FormatIslandSurvey(4, text));
    // With a survey time, six amounts follow it, -1 for each unknown one. The notes keep their
    // comma because they are the last field and nothing after them can shift.
    EXPECT_EQ(text,
              "Island: 4, 2, 0, 3, 65, 130, Harrow; East, 8, 12.5, -7.25, 1, 2, 1, 1700000000, 120, -1, -1, "
              "4.5, -1, "
              "-1, Good harbour, two towers.");

    EXPECT_FALSE(theatre->SendIslandSurvey(4, 0));   // nature is nobody to send to
    EXPECT_FALSE(theatre->SendIslandSurvey(4, 50));  // past the player table
    EXPECT_FALSE(theatre->SendIslandSurvey(5, 12));  // no island
    // 49 is the last index of the player table of 50, so this send goes through where 50 was
    // refused.
    ASSERT_TRUE(theatre->SendIslandSurvey(4, 49));
    ASSERT_EQ(world.notices.messages.size(), 1u);
    EXPECT_EQ(world.notices.messages[0].flags, 0x40000u);
    EXPECT_EQ(world.notices.messages[0].text, text);

    // Another player's theatre takes it as a new island, with the notes.
    WorldFolder other;
    auto receiver = other.Make();
    std::string result;
    // The second argument is the player who sent the text; the event takes its player from it,
    // while the owner comes from the text. Both are 8 here.
    ASSERT_TRUE(receiver->ImportIslandSurvey(text.c_str(), 8, result));
    EXPECT_EQ(result, "New island added. Survey data received. ");
    const client::Island* copy = receiver->GetIsland(4);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->Name(), "Harrow; East");
    EXPECT_EQ(copy->Owner(), 8);
    EXPECT_EQ(copy->SquareX(), 2);
    EXPECT_FLOAT_EQ(copy->GetPosition().y, -7.25f);
    EXPECT_EQ(copy->Notes(), "Good harbour, two towers.");
    EXPECT_EQ(copy->SurveyTime(), 1700000000);
    float amount = 0.0f;
    EXPECT_TRUE(copy->GetResource(3, amount));
    EXPECT_FLOAT_EQ(amount, 4.5f);
    // The -1 in the text leaves the resource unknown; it is not stored as an amount.
    EXPECT_FALSE(copy->GetResource(1, amount));
    ASSERT_EQ(EventTypes(*receiver), std::vector<std::int32_t>{11});
    EXPECT_EQ(receiver->EventAt(0)->subject, 4);
    EXPECT_EQ(receiver->EventAt(0)->player, 8);
}

TEST_F(RecentEvents, AReceivedIslandTextOnlyLowersKnownAmountsAndKeepsNotes) {
    ASSERT_TRUE(theatre->CreateIslandFS(Isle(4, "Harrow")));
    client::Island& island = *theatre->GetIsland(4);
    island.SetResource(0, 100.0f);
    island.SetResource(1, 50.0f);
    island.SetSurveyTime(1000);
    island.SetNotes("mine");
    std::string result;
    const char* larger =
        "Island: 4, 2, 0, 3, 65, 130, Other name, 9, 1, 1, 1, 0, 0, 2000, 150, 60, -1, -1, -1, -1, theirs";
    // 150 and 60 are more than the known 100 and 50, so neither is taken, and the survey time
    // stays at 1000 although the text says 2000. The result still reports survey data as received.
    ASSERT_TRUE(theatre->ImportIslandSurvey(larger, 12, result));
    EXPECT_EQ(result,
              "Existing island updated from player. Survey data received. Your notes were not overwritten by "
              "received notes.");
    float amount = 0.0f;
    island.GetResource(0, amount);
    EXPECT_FLOAT_EQ(amount, 100.0f);
    EXPECT_EQ(island.SurveyTime(), 1000);
    EXPECT_EQ(island.Notes(), "mine");
    EXPECT_STREQ(island.Name(), "Harrow");  // the name and place stay
    EXPECT_EQ(island.SquareX(), 2);

    const char* smaller =
        "Island: 4, 2, 0, 3, 65, 130, Harrow, 8, 1, 1, 1, 2, 1, 2000, 80, , 7, -1, -1, -1, ";
    // 80 is below the known 100 and replaces it. Since amounts were taken this time, the survey
    // time moves on to 2000.
    ASSERT_TRUE(theatre->ImportIslandSurvey(smaller, 12, result));
    island.GetResource(0, amount);
    EXPECT_FLOAT_EQ(amount, 80.0f);
    island.GetResource(1, amount);
    EXPECT_FLOAT_EQ(amount, 50.0f);  // an empty field counts as missing
    island.GetResource(2, amount);
    EXPECT_FLOAT_EQ(amount, 7.0f);  // unknown before: taken
    EXPECT_EQ(island.SurveyTime(), 2000);

    ASSERT_TRUE(theatre->ImportIslandSurvey("Island: 4, 2, 0, 3, 65, 130, H, 8, 1, 1, 1, 2, 1, $nosurvey$, x",
                                            12, result));
    EXPECT_EQ(result,
              "Existing island updated from player. Your notes were not overwritten by received notes.");
}

TEST_F(RecentEvents, AReceivedIslandTextIsCheckedBeforeAnythingIsStored) {
    testsupport::LogCapture log;
    struct Case {
        const char* text;
        bool logged;
    } cases[] = {
        {"Island: 20, 2, 0, 3, 65, 130, Far, 8, 1, 1, 1, 0, 0, $nosurvey$, ", true},  // index past the table
        {"Island: -1, 2, 0, 3, 65, 130, Far, 8, 1, 1, 1, 0, 0, $nosurvey$, ", true},
        {"Island: 3, 2, 0, 3, 65, 130, Far, 8, 1, 1, 1, 4, 0, $nosurvey$, ", true},  // square past the grid
        {"Island: 3, 2, 0, 3, 65, 130, Far, 8, 1, 1, 1, 0, 3, $nosurvey$, ", true},
        {"Island: 3, 2, 0, 3, 65, 130, Far, 8, inf, 1, 1, 0, 0, $nosurvey$, ", true},
        {"Island: 3, 2, 0, 3, 65, 130, Far, 8, 1, nan, 1, 0, 0, $nosurvey$, ", true},
        {"Island: 3, 2, 0, 3, 65, 130, Far, 8, 1, 1, 1, 0, 99999999999, $nosurvey$, ", true},
        {"Island: 3, 2, 0, 3, 65, 130, Far, 8, 1, 1, 1, 0", true},  // a missing comma
        {"Island: three, 2, 0, 3, 65, 130, Far, 8, 1, 1, 1, 0, 0, $nosurvey$, ", true},
        {"Marker: 1, 1, 1, 1, 1, 1, 1, x", false},
    };
    for (const Case& c : cases) {
        // Each case must see only its own log lines. A text of another kind is refused quietly; an
        // island text with a bad field is logged.
        log.Clear();
        std::string result;
        EXPECT_FALSE(theatre->ImportIslandSurvey(c.text, 12, result)) << c.text;
        EXPECT_EQ(log.CountOf(client::kLogClientDatabaseText) > 0, c.logged) << c.text;
    }
    // Checked after all cases together: a single refused text that created its island before
    // finding the bad field would show here.
    EXPECT_EQ(theatre->IslandTotal(), 0);
    EXPECT_EQ(theatre->EventCount(), 0);

    // Offsets far outside the square are held at its bound, as a marker line's are.
    std::string result;
    ASSERT_TRUE(theatre->ImportIslandSurvey(
        "Island: 3, 2, 0, 3, 65, 130, Far, 8, 1e9, -1e9, 5000, 0, 0, $nosurvey$, ", 12, result));
    EXPECT_FLOAT_EQ(theatre->GetIsland(3)->GetPosition().x, theatre->CoordinateBound());
    EXPECT_FLOAT_EQ(theatre->GetIsland(3)->GetPosition().y, -theatre->CoordinateBound());
    // The height is treated differently from x and y: 5000 becomes 0 and not the bound.
    EXPECT_FLOAT_EQ(theatre->GetIsland(3)->GetPosition().z, 0.0f);
}

// Amounts are matched to resources by name, without regard to case: wood is 0, metal 1, coal 2,
// stone 3 and moss 5. Names that are no resource, such as gold, are skipped without spoiling the
// rest of the line.
TEST_F(RecentEvents, SurveyResultLinesSetTheAmountsTheyName) {
    struct Case {
        const char* text;
        bool read;
        std::vector<float> amounts;  // -1: unknown
    } cases[] = {
        {"Survey: island 4: 120.5 t wood, 30 t Metal, 2 t moss.", true, {120.5f, 30, -1, -1, -1, 2}},
        {"Survey: island 4: 7 t coal, 3 t gold, 9 t water", true, {-1, -1, 7, -1, -1, -1}},
        {"Survey: island 4: 8 t Stone and 9 t nothing", true, {-1, -1, -1, 8, -1, -1}},
        {"Survey: island 4: nothing found", false, {-1, -1, -1, -1, -1, -1}},
        {"Survey 4 - 5 t wood", false, {-1, -1, -1, -1, -1, -1}},  // no second ':'
    };
    std::int32_t index = 4;
    for (const Case& c : cases) {
        // A new island for each case, indices 4 to 8, so that amounts and survey time of one case
        // can't pass for those of the next.
        ASSERT_TRUE(theatre->CreateIslandFS(Isle(index, "Harrow")));
        const client::Island& island = *theatre->GetIsland(index);
        EXPECT_EQ(theatre->SetIslandResourcesFromText(index, c.text), c.read) << c.text;
        for (std::int32_t r = 0; r < 6; ++r) {
            // Set again for each resource, so an unknown one compares as the -1 of the table and
            // not as the amount read before it.
            float amount = -1.0f;
            island.GetResource(r, amount);
            EXPECT_FLOAT_EQ(amount, c.amounts[static_cast<std::size_t>(r)]) << c.text << " resource " << r;
        }
        // The survey time is set only when at least one amount was read, so a useless line does
        // not make the island look surveyed.
        EXPECT_EQ(island.SurveyTime() > 0, c.read) << c.text;
        ++index;
    }
    // The text itself is readable, with two colons and a known resource, so the absent island is
    // the only ground for refusal.
    EXPECT_FALSE(theatre->SetIslandResourcesFromText(19, "a: b: 5 t wood"));  // no island there
}

}  // namespace
