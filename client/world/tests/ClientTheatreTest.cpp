/*
 * Exercises the client's world object from construction to its tables of agents, islands and
 * players and the requests it sends. WorldFolder supplies a temporary set of files, a link that
 * records sent messages and can be told to fail, and a record of button flashes. Tests change the
 * theatre through its public calls, then look at what it stored, logged, queued as events or sent.
 * ExpectInvariants cross-checks lists, tables and counts after changes that could let them drift
 * apart. The local player is number 7 throughout, so objects of owner 8 count as foreign unless an
 * ally list says otherwise.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "client/world/ClientTheatre.h"
#include "client/world/WorldLogCodes.h"
#include "client/world/WorldRequests.h"
#include "client/world/tests/WorldFixtures.h"
#include "core/LanguageDatabase.h"
#include "tests/support/LogCapture.h"

namespace {

using client::Agent;
using client::AgentId;
using client::ClientTheatre;
using client::IslandListRecord;
using client::TheatrePosition;
using client::TheatreSetup;
using worldtest::EventTypes;
using worldtest::WorldFolder;

constexpr client::Quaternion kIdentity = client::kIdentityQuaternion;

// Grid coordinates come first here, although the position stores them last. The small test grid is
// 4 squares wide, so an x of 0 to 3 is inside it.
TheatrePosition At(std::int32_t sx, std::int32_t sy, float x = 0.0f, float y = 0.0f) {
    return TheatrePosition{x, y, 0.0f, sx, sy};
}

// Checks every list, table and count against the agents the test made.
void ExpectInvariants(const ClientTheatre& theatre) {
    std::int32_t listed = 0;
    // Walking the list and looking up each entry by slot and by full id catches an agent that is
    // linked but missing from the table, or a slot that points to some other agent.
    for (Agent* a = theatre.FirstAgent(); a != nullptr; a = a->theatreLinks.next) {
        ++listed;
        EXPECT_EQ(theatre.AgentAtSlot(a->Id().id), a);
        EXPECT_EQ(theatre.FindAgent(a->Id()), a);
    }
    EXPECT_EQ(listed, theatre.AgentListCount());
    EXPECT_EQ(listed, theatre.AgentTotal());
    std::int32_t inSquares = 0;
    std::int32_t islandsInSquares = 0;
    for (std::int32_t i = 0; i < theatre.SquareCount(); ++i) {
        std::int32_t agents = 0;
        std::int32_t islands = 0;
        theatre.GetSquareCounts(i, agents, islands);
        std::int32_t walked = 0;
        // The const_cast serves only to reach the square's list; the walk changes nothing.
        for (Agent* a = const_cast<ClientTheatre&>(theatre).Square(i)->agents.Front(); a != nullptr;
             a = a->squareLinks.next) {
            // An agent linked into one square while its own coordinates name another fails here,
            // which is what a half-done move would look like.
            EXPECT_EQ(theatre.SquareIndex(a->SquareX(), a->SquareY()), i);
            ++walked;
        }
        EXPECT_EQ(walked, agents);
        inSquares += agents;
        islandsInSquares += islands;
    }
    // With the coordinates checked above, equal sums mean that no listed agent is missing from the
    // squares and none is linked twice.
    EXPECT_EQ(inSquares, listed);
    EXPECT_EQ(islandsInSquares, theatre.IslandTotal());
    EXPECT_EQ(theatre.IslandListCount(), theatre.IslandTotal());
}

TEST(TheatreConstruction, RefusesImpossibleSizes) {
    // The lambdas capture nothing, so they convert to plain function pointers. In the overflow
    // row, 70000 by 70000 makes 4,900,000,000 squares, more than a 32-bit count can hold, although
    // each side alone would fit.
    struct Case {
        const char* name;
        void (*change)(TheatreSetup&);
    } cases[] = {
        {"width 1", [](TheatreSetup& s) { s.gridWidth = 1; }},
        {"height 1", [](TheatreSetup& s) { s.gridHeight = 1; }},
        {"99 agents", [](TheatreSetup& s) { s.agentTableSize = 99; }},
        {"1 island", [](TheatreSetup& s) { s.islandTableSize = 1; }},
        {"1 player", [](TheatreSetup& s) { s.playerTableSize = 1; }},
        {"squares overflow", [](TheatreSetup& s) { s.gridWidth = s.gridHeight = 70000; }},
        {"negative width", [](TheatreSetup& s) { s.gridWidth = -3; }},
        {"square size 0", [](TheatreSetup& s) { s.squareSize = 0.0f; }},
        {"square size NaN", [](TheatreSetup& s) { s.squareSize = std::numeric_limits<float>::quiet_NaN(); }},
        {"square size infinite",
         [](TheatreSetup& s) { s.squareSize = std::numeric_limits<float>::infinity(); }},
        {"huge agent table", [](TheatreSetup& s) { s.agentTableSize = 0x7fffffff; }},
    };
    WorldFolder world;
    for (const Case& c : cases) {
        testsupport::LogCapture log;
        // Starting from a valid set-up and changing one thing per row ties the refusal to that
        // change. The log capture is new for each row too, so the count of 1 does not include
        // earlier rows.
        TheatreSetup setup = worldtest::SmallWorld();
        c.change(setup);
        auto theatre = world.Make(setup);
        EXPECT_FALSE(theatre->IsReady()) << c.name;
        EXPECT_EQ(log.CountOf(client::kLogWorldBadSizes), 1u) << c.name;
        // A refused theatre is still an object that callers may use: lookups answer -1 and
        // creation answers null.
        EXPECT_EQ(theatre->SquareIndex(0, 0), -1) << c.name;
        EXPECT_EQ(theatre->CreateLocalAgent(1, 0, {1, 5}, 7, At(0, 0), kIdentity, 0), nullptr) << c.name;
    }
}

TEST(TheatreConstruction, MissingClassFileLeavesItNotReady) {
    testsupport::LogCapture log;
    WorldFolder world;
    // The folder's constructor has already written the class file, so it has to be removed after
    // that and before Make reads it.
    std::filesystem::remove(world.path() / "Assets" / "client.MAL");
    auto theatre = world.Make();
    EXPECT_FALSE(theatre->IsReady());
    EXPECT_EQ(log.CountOf(client::kLogWorldClassFile), 1u);
    // IsNotReady both answers and logs, so the one call gives one message.
    EXPECT_TRUE(theatre->IsNotReady("Test"));
    EXPECT_EQ(log.CountOf(client::kLogTheatreNotReady), 1u);
}

TEST(TheatreConstruction, ReadyWorldPublishesItsTables) {
    WorldFolder world;
    auto theatre = world.Make();
    ASSERT_TRUE(theatre->IsReady());
    EXPECT_EQ(client::ThePhysicalMaterials(), theatre->Materials());
    EXPECT_FLOAT_EQ(client::GlobalSquareSize(), 1000.0f);
    EXPECT_FLOAT_EQ(theatre->CoordinateBound(), 900.0f);
    EXPECT_FLOAT_EQ(theatre->MapDrawingValues()[0], 130.0f / 4.0f);
    // Destroying the theatre must clear the global materials pointer, or later users would follow
    // it into freed memory.
    theatre.reset();
    EXPECT_EQ(client::ThePhysicalMaterials(), nullptr);
}

TEST(TheatreClock, AdvancesOneSecondPerTicksPerSecondAndFormats) {
    WorldFolder world;
    auto theatre = world.Make();
    // Five ticks make one game second here: four leave the clock at 0 and the fifth moves it to 1.
    theatre->SetGameClock(0, 5);
    for (int i = 0; i < 4; ++i) {
        theatre->Tick();
    }
    EXPECT_EQ(theatre->GameSeconds(), 0);
    theatre->Tick();
    EXPECT_EQ(theatre->GameSeconds(), 1);

    // Without a language database every text is "BadString".
    struct Case {
        std::int32_t seconds;
        const char* text;
    } cases[] = {
        {0, "BadString 1, 0:00am BadString"},
        {43200, "BadString 1, 12:00pm BadString"},
        {86400 + 3600 * 7 + 60 * 5, "BadString 2, 7:05am BadString"},
    };
    // The day is seconds divided by 86400, plus 1. For the last row, 111900 seconds leave 25500
    // after one whole day, which is 7:05 on day 2. Midnight is written 0:00am while noon is
    // 12:00pm.
    for (const Case& c : cases) {
        theatre->SetGameClock(c.seconds, 50);
        char buffer[64];
        theatre->FormatGameTime(buffer, sizeof buffer);
        EXPECT_STREQ(buffer, c.text) << c.seconds;
    }
}

TEST(TheatreAgents, StaleIdsFindNothing) {
    WorldFolder world;
    auto theatre = world.Make();
    Agent* agent = theatre->CreateLocalAgent(3, 0, {4, 10}, 7, At(1, 1), kIdentity, 0);
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(theatre->FindAgent({4, 10}), agent);
    // An id is a revision and a slot, and both must match: slot 10 is occupied, but by revision 4,
    // so revision 5 finds nothing.
    EXPECT_EQ(theatre->FindAgent({5, 10}), nullptr);
    EXPECT_EQ(theatre->FindAgent({4, 200}), nullptr);
    EXPECT_EQ(theatre->FindAgent({4, -1}), nullptr);
    const AgentId stale{3, 10};
    // True does not prove that something was removed. A stale id also gives true and leaves the
    // newer object alone; a null pointer gives false.
    EXPECT_TRUE(theatre->RemoveAgent(&stale));
    EXPECT_EQ(theatre->FindAgent({4, 10}), agent) << "a stale id removes nothing";
    EXPECT_FALSE(theatre->RemoveAgent(nullptr));
}

TEST(TheatreAgents, InvariantsHoldThroughCreateReplaceMoveAndRemove) {
    WorldFolder world;
    auto theatre = world.Make();
    ASSERT_NE(theatre->CreateLocalAgent(3, Agent::kFlagListed, {1, 10}, 7, At(0, 0), kIdentity, 0), nullptr);
    ASSERT_NE(theatre->CreateLocalAgent(3, Agent::kFlagCounted, {1, 11}, 8, At(1, 0), kIdentity, 0), nullptr);
    ASSERT_NE(theatre->CreateLocalAgent(1, Agent::kFlagMobile, {1, 12}, 7, At(2, 2), kIdentity, 0), nullptr);
    ExpectInvariants(*theatre);
    std::int32_t own = 0;
    // Two of the three agents belong to player 7, but the one of class 1 is in another group, so
    // the own count for group 2 is 1.
    ASSERT_TRUE(theatre->GetAgentCountByGroup(2, true, own));
    EXPECT_EQ(own, 1);
    EXPECT_EQ(theatre->OwnListed(), 1);
    EXPECT_EQ(theatre->ForeignCounted(), 1);

    // Another revision in slot 11 replaces the old object and its counts.
    ASSERT_NE(theatre->CreateLocalAgent(3, 0, {2, 11}, 7, At(3, 2), kIdentity, 0), nullptr);
    ExpectInvariants(*theatre);
    // The replaced object was foreign and counted, so its share must leave the count together with
    // it.
    EXPECT_EQ(theatre->ForeignCounted(), 0);
    EXPECT_EQ(theatre->FindAgent({1, 11}), nullptr);
    // The same id again is replaced and counted once.
    ASSERT_NE(theatre->CreateLocalAgent(3, 0, {2, 11}, 7, At(3, 2), kIdentity, 0), nullptr);
    ExpectInvariants(*theatre);
    EXPECT_EQ(theatre->AgentTotal(), 3);

    // The move has to unlink the agent from square (0, 0), link it into (3, 1) and update its own
    // coordinates; the invariant check fails if one of these is left out.
    theatre->MoveAgentToSquare(*theatre->FindAgent({1, 10}), 3, 1);
    ExpectInvariants(*theatre);
    EXPECT_EQ(theatre->FindAgent({1, 10})->SquareX(), 3);

    // A position outside the grid leaves nothing behind.
    EXPECT_EQ(theatre->CreateLocalAgent(3, 0, {1, 13}, 7, At(9, 9), kIdentity, 0), nullptr);
    EXPECT_EQ(theatre->AgentAtSlot(13), nullptr);
    ExpectInvariants(*theatre);

    // Slot 10 was moved earlier, so removing it also shows that unlinking uses the new square.
    for (AgentId id : {AgentId{1, 10}, AgentId{2, 11}, AgentId{1, 12}}) {
        EXPECT_TRUE(theatre->RemoveAgent(&id));
        ExpectInvariants(*theatre);
    }
    EXPECT_EQ(theatre->AgentTotal(), 0);
    ASSERT_TRUE(theatre->GetAgentCountByGroup(2, true, own));
    // Slots 10 and 11 both held own class 3 objects by now. A count of exactly 0 shows that the
    // repeated creation of slot 11 was not added twice.
    EXPECT_EQ(own, 0);
}

TEST(TheatreAgents, ArrivalsAreReportedInOrderAndOnlyWhenEnabled) {
    WorldFolder world;
    auto theatre = world.Make();
    // Each row gives the event types expected for one arrival. The own ark, the weapons and the
    // natural object are reported even with reports off, while the foreign hall depends on the
    // setting, its counted flag and the option. The foreign lantern yields two events, and their
    // order matters: 2, then 7.
    struct Case {
        const char* name;
        std::int32_t classId;
        std::uint32_t flags;
        std::int32_t owner;
        bool enabled;
        bool othersOption;
        std::vector<std::int32_t> events;
    } cases[] = {
        {"own ark", 15, 0, 7, false, false, {8}},
        {"foreign counted before enabling", 3, Agent::kFlagCounted, 8, false, false, {}},
        {"foreign counted", 3, Agent::kFlagCounted, 8, true, false, {2}},
        {"foreign, option off", 3, 0, 8, true, false, {}},
        {"foreign, option on", 3, 0, 8, true, true, {9}},
        {"weapon whatever the setting", 4, 0, 8, false, false, {1}},
        {"listed weapon", 4, Agent::kFlagListed, 7, false, false, {4}},
        {"natural object", 5, 0, 0, false, false, {3}},
        {"foreign lantern", 91, Agent::kFlagCounted, 8, true, false, {2, 7}},
        {"own lantern", 91, 0, 7, true, false, {}},
    };
    std::int32_t slot = 20;
    for (const Case& c : cases) {
        // All rows share one theatre, so old events are dropped first; otherwise a row would also
        // see those of the rows before it.
        theatre->ClearEvents();
        theatre->SetArrivalReports(c.enabled);
        // The theatre already exists when this is set, so the option has to be read at the time of
        // arrival and not copied at construction.
        world.reportOthers = c.othersOption;
        // A new slot per row keeps an arrival from being a replacement of the previous one.
        ASSERT_NE(theatre->CreateLocalAgent(c.classId, c.flags, {1, slot++}, c.owner, At(1, 1), kIdentity, 0),
                  nullptr)
            << c.name;
        EXPECT_EQ(EventTypes(*theatre), c.events) << c.name;
    }
}

TEST(TheatreAgents, AllyArrivalsUseTheAllyEvents) {
    WorldFolder world;
    auto theatre = world.Make();
    theatre->SetArrivalReports(true);
    world.reportOthers = true;
    const std::vector<std::uint8_t> allies = [] {
        platform::ByteWriter out;
        out.u16(0x30A2);
        // The length field covers the whole message: 8 bytes up to and including the marks, 4 for
        // the kind, 4 for the count and 4 for one player, 20 in all.
        out.u16(20);
        out.u32(0);
        out.i32(6);
        out.i32(1);
        out.i32(8);
        return out.take();
    }();
    // The list has to be stored before the agents are created, because the event type is chosen on
    // arrival. With player 8 as an ally, the counted object gives 6 instead of 2 and the other
    // gives 10 instead of 9.
    ASSERT_TRUE(theatre->StorePlayerList(allies));
    theatre->CreateLocalAgent(3, Agent::kFlagCounted, {1, 30}, 8, At(0, 0), kIdentity, 0);
    theatre->CreateLocalAgent(3, 0, {1, 31}, 8, At(0, 0), kIdentity, 0);
    EXPECT_EQ(EventTypes(*theatre), (std::vector<std::int32_t>{6, 10}));
    // The relation is 0 for an ally, 1 for the player's own, 2 for another player, 3 for owner 0
    // and 4 for a negative owner.
    EXPECT_EQ(theatre->OwnerRelation(8), 0);
    EXPECT_EQ(theatre->OwnerRelation(9), 2);
    EXPECT_EQ(theatre->OwnerRelation(7), 1);
    EXPECT_EQ(theatre->OwnerRelation(0), 3);
    EXPECT_EQ(theatre->OwnerRelation(-1), 4);
}

// Builds the smallest useful island record. The index is both the table slot and part of the name,
// and an owner of -1 makes an unowned island.
IslandListRecord IslandAt(std::int32_t index, std::int32_t owner, std::int32_t sx, std::int32_t sy) {
    IslandListRecord record;
    record.index = index;
    record.owner = owner;
    record.name = "Isle " + std::to_string(index);
    record.islandType = 2;
    record.squareX = sx;
    record.squareY = sy;
    return record;
}

// The largest sizes a set-up may declare: the far ends of every table and
// of the grid hold what arrives there like any other slot.
TEST(TheatreConstruction, TheLargestDeclaredWorldHoldsWhatArrivesAtItsFarEnds) {
    WorldFolder world;
    TheatreSetup setup = worldtest::SmallWorld();
    setup.gridWidth = setup.gridHeight = 4096;
    setup.agentTableSize = setup.islandTableSize = setup.playerTableSize = ClientTheatre::kMaxTable;
    auto theatre = world.Make(setup);
    ASSERT_TRUE(theatre->IsReady());
    // Slots count from 0, so the last valid one is one less than the table size.
    constexpr std::int32_t kLast = ClientTheatre::kMaxTable - 1;

    Agent* far = theatre->CreateLocalAgent(1, 0, {1, kLast}, 7, At(4095, 4095), kIdentity, 0);
    Agent* near = theatre->CreateLocalAgent(1, 0, {1, 0}, 7, At(0, 0), kIdentity, 0);
    ASSERT_NE(far, nullptr);
    ASSERT_NE(near, nullptr);
    EXPECT_EQ(theatre->AgentAtSlot(kLast), far);
    // The neighbouring slot, and further down the neighbouring square, must be empty; an index
    // that is off by one would show there.
    EXPECT_EQ(theatre->AgentAtSlot(kLast - 1), nullptr);
    std::int32_t agents = -1, islandCount = -1;
    theatre->GetSquareCounts(theatre->SquareIndex(4095, 4095), agents, islandCount);
    EXPECT_EQ(agents, 1);
    theatre->GetSquareCounts(theatre->SquareIndex(4094, 4095), agents, islandCount);
    EXPECT_EQ(agents, 0);
    EXPECT_EQ(islandCount, 0);
    // (Not ExpectInvariants: it would visit all sixteen million squares.)
    EXPECT_EQ(theatre->AgentListCount(), 2);

    ASSERT_TRUE(theatre->CreateIslandFS(IslandAt(kLast, 7, 4095, 4095)));
    std::vector<std::int32_t> islands;
    theatre->ForEachIsland([&](client::Island& island) {
        islands.push_back(island.Index());
        return true;
    });
    EXPECT_EQ(islands, std::vector<std::int32_t>{kLast});

    EXPECT_TRUE(theatre->SetPlayerName(kLast, "Far Away", true, false));
    char name[32] = {};
    EXPECT_TRUE(theatre->GetPlayerName(kLast, name, sizeof name));
    EXPECT_STREQ(name, "Far Away");

    // The id is copied first, because a pointer to the agent's own id would point into the object
    // being removed.
    const AgentId id = far->Id();
    EXPECT_TRUE(theatre->RemoveAgent(&id));
    EXPECT_EQ(theatre->AgentAtSlot(kLast), nullptr);
    EXPECT_EQ(theatre->AgentListCount(), 1);
    theatre->GetSquareCounts(theatre->SquareIndex(4095, 4095), agents, islandCount);
    EXPECT_EQ(agents, 0);
    // Only the agent left the square; the island placed there earlier is still counted.
    EXPECT_EQ(islandCount, 1);
}

TEST(TheatreIslands, RecreationKeepsNotesSurveysAndPlayerValues) {
    WorldFolder world;
    auto theatre = world.Make();
    ASSERT_TRUE(theatre->CreateIslandFS(IslandAt(4, 7, 1, 1)));
    client::Island* island = theatre->GetIsland(4);
    island->SetNotes("good harbour");
    island->SetResource(2, 55.0f);
    island->SetSurveyTime(1000);
    island->SetPlayerValue(1, 42);
    // The second record has the same index but a new owner and square. These come from the record,
    // while notes, resources, survey time and player values must be carried over from the old
    // island, since the record does not set them.
    IslandListRecord again = IslandAt(4, 8, 2, 1);
    ASSERT_TRUE(theatre->CreateIslandFS(again));
    // The pointer is fetched again because creation may have put a new object in the slot.
    island = theatre->GetIsland(4);
    EXPECT_EQ(island->Notes(), "good harbour");
    float amount = 0.0f;
    EXPECT_TRUE(island->GetResource(2, amount));
    EXPECT_FLOAT_EQ(amount, 55.0f);
    EXPECT_FALSE(island->GetResource(3, amount)) << "an unknown value stays unknown";
    EXPECT_EQ(island->SurveyTime(), 1000);
    EXPECT_EQ(island->PlayerValue(1), 42);
    EXPECT_EQ(island->Owner(), 8);
    std::int32_t own = 0, foreign = 0, unowned = 0;
    theatre->GetIslandCounts(own, foreign, unowned);
    EXPECT_EQ(own, 0);
    EXPECT_EQ(foreign, 1);
    ExpectInvariants(*theatre);

    testsupport::LogCapture log;
    // Deleting an empty slot counts as success and is not logged; an index outside the table is
    // refused and logged.
    EXPECT_TRUE(theatre->DeleteIsland(5));
    EXPECT_FALSE(theatre->DeleteIsland(-1));
    EXPECT_EQ(log.CountOf(client::kLogWorldBadIsland), 1u);
    // Square x 4 lies just outside the grid, so no island may be left in slot 6.
    EXPECT_FALSE(theatre->CreateIslandFS(IslandAt(6, 7, 4, 0)));
    EXPECT_EQ(log.CountOf(client::kLogWorldIslandCreate), 1u);
    EXPECT_TRUE(theatre->DeleteIsland(4));
    ExpectInvariants(*theatre);
}

TEST(TheatreIslands, FurnitureIsDecodedFromPositiveWords) {
    WorldFolder world;
    auto theatre = world.Make();
    IslandListRecord record = IslandAt(1, -1, 0, 0);
    // Codes are packed six bits apiece from the low end. Here 5 fills bits 0 to 5, 63 fills bits 6
    // to 11 and the 1 at bit 24 is code number 24 / 6 = 4. Codes of zero are not counted, which
    // gives 3.
    record.furniture[0] = 5 | (63 << 6) | (1 << 24);
    record.furniture[1] = 0;
    ASSERT_TRUE(theatre->CreateIslandFS(record));
    const client::Island* island = theatre->GetIsland(1);
    EXPECT_TRUE(island->FurnitureDecoded());
    EXPECT_EQ(island->FurnitureCount(), 3);
    EXPECT_EQ(island->FurnitureCode(0), 5);
    EXPECT_EQ(island->FurnitureCode(1), 63);
    EXPECT_EQ(island->FurnitureCode(4), 1);
    record = IslandAt(2, -1, 0, 0);
    // A negative word is not taken as packed codes at all, so the island reports its furniture as
    // not decoded.
    record.furniture[0] = -5;
    ASSERT_TRUE(theatre->CreateIslandFS(record));
    EXPECT_FALSE(theatre->GetIsland(2)->FurnitureDecoded());
}

TEST(TheatrePlayers, OnePendingNameRequestPerPlayer) {
    WorldFolder world;
    auto theatre = world.Make();
    char buffer[64];
    // The first call sends the request and marks it as pending; the second finds the mark and only
    // formats the text. A display name is asked for often, so without the mark each call would
    // send again.
    EXPECT_STREQ(theatre->GetPlayerDisplayName(12, buffer, sizeof buffer), "Player 12 (pending...)");
    EXPECT_STREQ(theatre->GetPlayerDisplayName(12, buffer, sizeof buffer), "Player 12 (pending...)");
    ASSERT_EQ(world.link.sent.size(), 1u);
    EXPECT_EQ(world.link.sent[0], client::WorldRequests::WithNumber(0x3070, 12));
    EXPECT_EQ(theatre->IsPlayerNameRequested(12), 1);

    world.link.failing = true;
    // A failed send must not set the pending mark, or the name would never be asked for again.
    EXPECT_STREQ(theatre->GetPlayerDisplayName(13, buffer, sizeof buffer), "Player 13 ERROR");
    EXPECT_EQ(theatre->IsPlayerNameRequested(13), 0);
    world.link.failing = false;
    theatre->GetPlayerDisplayName(13, buffer, sizeof buffer);
    EXPECT_EQ(world.link.sent.size(), 2u) << "a failed request is tried again";

    // The arriving name also ends the pending state. A later name for the same player is ignored,
    // but its online setting is taken over, so the suffix disappears.
    ASSERT_TRUE(theatre->SetPlayerName(12, "Marisol", true, false));
    EXPECT_EQ(theatre->IsPlayerNameRequested(12), 0);
    EXPECT_STREQ(theatre->GetPlayerDisplayName(12, buffer, sizeof buffer), "Marisol (online)");
    ASSERT_TRUE(theatre->SetPlayerName(12, "Other", false, false));
    EXPECT_STREQ(theatre->GetPlayerDisplayName(12, buffer, sizeof buffer), "Marisol")
        << "the first name stays";
    EXPECT_STREQ(theatre->GetPlayerDisplayName(0, buffer, sizeof buffer), "Natural");
    EXPECT_STREQ(theatre->GetPlayerDisplayName(50, buffer, sizeof buffer), "BadPID");
    // The search ignores case and matches inside a name, so four letters from the middle are
    // enough.
    EXPECT_EQ(theatre->FindPlayerByName("RISO"), 12);
    EXPECT_EQ(theatre->FindPlayerByName("nobody"), -1);
    char16_t wide[16];
    EXPECT_TRUE(theatre->GetPlayerNameW(12, wide, 16));
    EXPECT_EQ(std::u16string(wide), u"Marisol");
}

// Count and players are passed separately so that a test can build a message whose count does not
// fit its contents. The length is always that of the players really written: 16 bytes plus 4 for
// each.
std::vector<std::uint8_t> PlayerList(std::int32_t kind, std::int32_t count, std::vector<std::int32_t> players,
                                     std::uint32_t marks = 0) {
    platform::ByteWriter out;
    out.u16(0x30A2);
    out.u16(static_cast<std::uint16_t>(16 + 4 * players.size()));
    out.u32(marks);
    out.i32(kind);
    out.i32(count);
    for (std::int32_t p : players) {
        out.i32(p);
    }
    return out.take();
}

TEST(TheatrePlayers, ListsChangeOnlyForWholeMessages) {
    WorldFolder world;
    auto theatre = world.Make();
    // Bit i of the marks belongs to entry i, not to player number i: binary 10 marks the second
    // entry, player 12, as online and leaves player 3 offline.
    ASSERT_TRUE(theatre->StorePlayerList(PlayerList(7, 2, {3, 12}, 0b10)));
    EXPECT_TRUE(theatre->IsFriend(12));
    std::vector<std::pair<std::int32_t, bool>> seen;
    theatre->ForEachListedPlayer(ClientTheatre::kFriends, [&](std::int32_t p, bool online) {
        seen.emplace_back(p, online);
        // Returning true keeps the walk going, so both entries are seen.
        return true;
    });
    EXPECT_EQ(seen, (std::vector<std::pair<std::int32_t, bool>>{{3, false}, {12, true}}));

    // This message really holds 33 players, so it is refused for its count alone and not for being
    // short.
    const std::vector<std::int32_t> many(33, 5);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> message;
    } refused[] = {
        {"count 33", PlayerList(7, 33, many)},
        {"negative count", PlayerList(7, -1, {})},
        {"shorter than its count", PlayerList(7, 3, {4, 5})},
    };
    for (const Case& c : refused) {
        // A refusal has to come before the old list is touched, so both friends must still be
        // there.
        EXPECT_FALSE(theatre->StorePlayerList(c.message)) << c.name;
        EXPECT_TRUE(theatre->IsFriend(12)) << c.name;
        EXPECT_EQ(theatre->ListCount(ClientTheatre::kFriends), 2) << c.name;
    }
    // An empty list is a valid message and clears the stored one, unlike the refused messages
    // above.
    ASSERT_TRUE(theatre->StorePlayerList(PlayerList(7, 0, {})));
    EXPECT_FALSE(theatre->IsFriend(12));
    EXPECT_FALSE(theatre->IsAlly(0));
    EXPECT_FALSE(theatre->IsAlly(-1));
}

TEST(TheatreRequests, GridSquaresAreAskedForOnce) {
    WorldFolder world;
    auto theatre = world.Make();
    theatre->SetFirstSquareReportPending(true);
    EXPECT_FALSE(theatre->RequestGridSquare(4, 0));
    world.link.failing = true;
    // The call returns true although the send failed, so the result says only that the square
    // exists. Count and flag stay at 0, which lets the next call try again.
    EXPECT_TRUE(theatre->RequestGridSquare(1, 1));
    EXPECT_EQ(theatre->SquaresRequested(), 0);
    EXPECT_EQ(theatre->SquareFlag(1, 1), 0);
    world.link.failing = false;
    EXPECT_TRUE(theatre->RequestGridSquare(1, 1));
    EXPECT_TRUE(theatre->RequestGridSquare(1, 1));
    ASSERT_EQ(world.link.sent.size(), 1u);
    // Square (1, 1) of the 4-wide grid has index 1 * 4 + 1 = 5, and that index is what the request
    // carries.
    EXPECT_EQ(world.link.sent[0], client::WorldRequests::WithNumber(0x3060, 5));
    EXPECT_TRUE(theatre->RequestGridSquare(2, 1));
    // Event 12 only flashes the messages button, once.
    EXPECT_EQ(world.notices.flashes, std::vector<std::int32_t>{12});
    EXPECT_EQ(theatre->EventCount(), 0);
}

TEST(TheatreRequests, CommandsAboveFiftySevenAreRefused) {
    testsupport::LogCapture log;
    WorldFolder world;
    auto theatre = world.Make();
    EXPECT_TRUE(theatre->SendAgentCMD({1, 2}, 57, 0, 0, 0));
    // The refusal comes before sending, so the link still holds one message, the one for command
    // 57.
    EXPECT_FALSE(theatre->SendAgentCMD({1, 2}, 58, 0, 0, 0));
    EXPECT_EQ(log.CountOf(client::kLogWorldCommand), 1u);
    ASSERT_EQ(world.link.sent.size(), 1u);
    EXPECT_EQ(world.link.sent[0].size(), 32u);
    const std::uint32_t values[5] = {1, 2, 3, 4, 5};
    EXPECT_TRUE(theatre->SendEAgentCMD({1, 2}, 8, values));
    // This form is 8 bytes longer than the plain command, which matches five 32-bit values in
    // place of three.
    EXPECT_EQ(world.link.sent[1].size(), 40u);
}

TEST(AgentNames, PendingUntilKnownWithOneRequest) {
    WorldFolder world;
    auto theatre = world.Make();
    Agent* agent = theatre->CreateLocalAgent(3, 0, {6, 17}, 7, At(0, 0), kIdentity, 0);
    ASSERT_NE(agent, nullptr);
    world.link.failing = true;
    // Until a name is known, the text is made of class and slot, here class 3 in slot 17. Each
    // call also tries to send the name request until one send succeeds.
    EXPECT_STREQ(agent->GetName(), "3:17 (Pending)");
    EXPECT_EQ(agent->NameState(), 0) << "a failed request leaves the state at 0";
    world.link.failing = false;
    EXPECT_STREQ(agent->GetName(), "3:17 (Pending)");
    EXPECT_STREQ(agent->GetName(), "3:17 (Pending)");
    ASSERT_EQ(world.link.sent.size(), 1u);
    EXPECT_EQ(world.link.sent[0], client::WorldRequests::WithAgent(0x3074, {6, 17}));
    // The suffix is added to the returned text only. Adding it to the stored name would lengthen
    // that name with each call.
    EXPECT_STREQ(agent->StoredName(), "3:17") << "the stored name never grows";
    agent->SetName(std::string(60, 'x').c_str());
    // Names are cut to 46 characters, so 60 become 46 without an error.
    EXPECT_EQ(std::strlen(agent->GetName()), 46u);
    EXPECT_TRUE(theatre->RenameAgent({6, 17}, agent->GetName()));
    EXPECT_EQ(world.link.sent.size(), 1u) << "the same name sends nothing";
    EXPECT_TRUE(theatre->RenameAgent({6, 17}, "Sea Wolf"));
    EXPECT_EQ(world.link.sent.back().size(), 64u);
    Agent* foreign = theatre->CreateLocalAgent(3, 0, {1, 18}, 8, At(0, 0), kIdentity, 0);
    ASSERT_NE(foreign, nullptr);
    // Only the player's own objects can be renamed; this one belongs to player 8.
    EXPECT_FALSE(theatre->RenameAgent({1, 18}, "Mine now"));
}

TEST(AgentAppearance, RequestedOnceAndNotAgainWhenMissing) {
    WorldFolder world;
    auto theatre = world.Make();
    world.link.failing = true;
    Agent* agent = theatre->CreateLocalAgent(3, Agent::kFlagAppearance, {1, 40}, 7, At(0, 0), kIdentity, 0);
    ASSERT_NE(agent, nullptr);
    // Unlike a name, a profile whose request fails at creation goes to state 3 and stays there: a
    // working link later on does not lead to another request.
    EXPECT_EQ(agent->AppearanceState(), 3);
    world.link.failing = false;
    EXPECT_FALSE(agent->EnsureAppearanceProfile());
    EXPECT_TRUE(world.link.sent.empty());
    Agent* second = theatre->CreateLocalAgent(3, Agent::kFlagAppearance, {1, 41}, 7, At(0, 0), kIdentity, 0);
    EXPECT_EQ(second->AppearanceState(), 1);
    // The request was already sent during creation, so this call succeeds without sending a second
    // one.
    EXPECT_TRUE(second->EnsureAppearanceProfile());
    ASSERT_EQ(world.link.sent.size(), 1u);
    EXPECT_EQ(world.link.sent[0], client::WorldRequests::WithAgent(0x30B8, {1, 41}));
}

}  // namespace
