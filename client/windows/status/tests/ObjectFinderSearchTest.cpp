// The object finder's search over a small world: what matches, the line
// limit, the texts and the colours of islands not seen yet.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/windows/status/ObjectFinderSearch.h"
#include "client/windows/status/tests/StatusTestSupport.h"
#include "client/world/Agent.h"
#include "client/world/ClientTheatre.h"
#include "client/world/Island.h"
#include "client/world/tests/WorldFixtures.h"
#include "core/LanguageDatabase.h"
#include "tests/support/TempDir.h"

namespace client {
namespace {

// Each test gets a fresh copy of this fixture, with the language texts loaded and an empty theatre
// in a folder of its own. A test puts objects and islands into the theatre, runs SearchWorld with
// Colour as the source of owner colours, then checks the hits and the pending and overflow counts.
class ObjectFinderSearchTest : public testing::Test {
protected:
    ObjectFinderSearchTest() {
        core::CreateLanguageDatabase((testsupport::SourceDir() / "assets" / "Languages").string());
        core::TheLanguageDatabase()->LoadAll();
        theatre = folder.Make();
    }
    // This body runs before the members are destroyed, so the language database goes first and the
    // theatre after it.
    ~ObjectFinderSearchTest() override { core::DestroyLanguageDatabase(); }

    Agent* AddObject(std::int32_t slot, std::int32_t owner, const char* name) {
        return statustest::AddListedObject(*theatre, slot, owner, name);
    }
    void AddIsland(std::int32_t index, std::int32_t owner, const std::string& name, std::int32_t squareX) {
        ASSERT_TRUE(statustest::AddListedIsland(*theatre, index, owner, name, squareX));
    }
    // Two distinct colours let a test tell owner 7 from anyone else. The second has channels above
    // and exactly at 48, so its dimmed form, 0xFFCF3030, differs from it.
    static std::uint32_t Colour(std::int32_t owner) { return owner == 7 ? 0xFF00FF00u : 0xFFFF6030u; }
    // The line of an object, whatever the world's order.
    static const FinderHit* LineOf(const FinderResults& results, std::int32_t slot) {
        // The result points into results.hits, so it goes stale once results is assigned again;
        // callers look the line up anew after each search.
        for (const FinderHit& hit : results.hits) {
            if (hit.object == AgentId{1, slot}) {
                return &hit;
            }
        }
        return nullptr;
    }

    // Declared before the theatre it makes, so it is destroyed after it.
    worldtest::WorldFolder folder;
    std::unique_ptr<ClientTheatre> theatre;
};

TEST_F(ObjectFinderSearchTest, ContainmentFoldsOnlyTheLettersAToZ) {
    const struct {
        const char* name;
        const char* fragment;
        bool match;
    } cases[] = {
        {"Harbour Watch", "", true},
        {"Harbour Watch", "WATCH", true},
        {"Harbour Watch", "bour w", true},
        {"Harbour Watch", "harbourwatch", false},
        {"ab", "abc", false},
        {"", "", true},
        {"Caf\xE9", "CAF\xE9", true},
        {"Caf\xE9", "caf\xC9", false},
        {"x[1]", "[1]", true},
        {"Watch", "Watcher", false},
    };
    // Only ASCII letters fold: the byte E9 matches itself, but C9 does not match E9. An empty
    // fragment matches any name, even an empty one.
    for (const auto& c : cases) {
        EXPECT_EQ(NameContains(c.name, c.fragment), c.match) << c.name << " / " << c.fragment;
    }
}

TEST_F(ObjectFinderSearchTest, UnknownIslandsAreDimmedChannelByChannel) {
    // A channel above 48 loses 48: FF becomes CF and 60 becomes 30.
    EXPECT_EQ(DimUnknownIslandColour(0xFFFF6030u), 0xFFCF3030u);  // blue is exactly 48: it stays
    // 0x31 is 49, the first value to be lowered, and gives 1. Alpha comes out as FF whatever went
    // in.
    EXPECT_EQ(DimUnknownIslandColour(0x00313131u), 0xFF010101u);
    EXPECT_EQ(DimUnknownIslandColour(0x80000000u), 0xFF000000u);
}

TEST_F(ObjectFinderSearchTest, ObjectsAreFilteredByNameAndOwnerAndMarkedPending) {
    AddObject(1, 7, "Swift Runner");
    AddObject(2, 8, "slow runner");
    AddObject(3, 7, nullptr);  // no name yet
    FinderQuery query;
    query.islands = false;
    query.nameFilterOn = true;
    query.text = "RUNNER";
    FinderResults results = SearchWorld(*theatre, query, &Colour);
    ASSERT_EQ(results.hits.size(), 2u);
    ASSERT_NE(LineOf(results, 1), nullptr);
    ASSERT_NE(LineOf(results, 2), nullptr);
    EXPECT_EQ(LineOf(results, 1)->caption, "Swift Runner (Runner)");
    EXPECT_EQ(LineOf(results, 1)->colour, 0xFF00FF00u);
    EXPECT_EQ(LineOf(results, 2)->colour, 0xFFFF6030u);

    // The name filter is still on, so a line must pass both filters; only slot 2 does.
    query.ownerFilterOn = true;
    query.owner = 8;
    results = SearchWorld(*theatre, query, &Colour);
    ASSERT_EQ(results.hits.size(), 1u);
    EXPECT_EQ(results.hits[0].object, (AgentId{1, 2}));

    // A new query also drops the name filter, so the nameless object 3 is listed and counted as
    // pending.
    query = FinderQuery{};
    query.islands = false;
    query.ownerFilterOn = true;  // no owner chosen: everyone's
    results = SearchWorld(*theatre, query, &Colour);
    ASSERT_EQ(results.hits.size(), 3u);
    ASSERT_NE(LineOf(results, 3), nullptr);
    EXPECT_TRUE(LineOf(results, 3)->namePending);
    EXPECT_FALSE(LineOf(results, 1)->namePending);
    EXPECT_EQ(results.pending, 1);
    EXPECT_EQ(FinderStatusText(results), "Found: 3 (1 names pending)");
}

TEST_F(ObjectFinderSearchTest, AtMostSeventySixLinesAndTheRestCounted) {
    for (std::int32_t i = 0; i < 100; ++i) {
        ASSERT_NE(AddObject(10 + i, 7, ("Crate " + std::to_string(i)).c_str()), nullptr);
    }
    FinderQuery query;
    query.islands = false;
    const FinderResults results = SearchWorld(*theatre, query, &Colour);
    EXPECT_EQ(results.hits.size(), static_cast<std::size_t>(kFinderLineLimit));
    // 100 objects less the 76 lines kept leaves 24.
    EXPECT_EQ(results.overflow, 24);
    EXPECT_EQ(FinderStatusText(results), "Found: 76 (24 more not shown, at most 75)");
}

TEST_F(ObjectFinderSearchTest, IslandsNotSeenYetAreListedDimmedWithTheirMark) {
    AddIsland(2, 8, "north rock", 1);
    AddIsland(3, 7, "Home Isle", 2);
    // This makes square 2, where Home Isle lies, a seen one; north rock in square 1 stays unknown.
    theatre->RequestGridSquare(2, 0);
    FinderQuery query;
    const FinderResults results = SearchWorld(*theatre, query, &Colour);
    ASSERT_EQ(results.hits.size(), 2u);
    // The first letter of the name is raised for the caption, and the mark is added behind it.
    EXPECT_EQ(results.hits[0].caption, "North rock (unknown)");
    EXPECT_FALSE(results.hits[0].known);
    EXPECT_EQ(results.hits[0].colour, 0xFFCF3030u);
    EXPECT_EQ(results.hits[1].caption, "Home Isle");
    EXPECT_TRUE(results.hits[1].known);
    EXPECT_EQ(results.hits[1].colour, 0xFF00FF00u);
    EXPECT_EQ(results.hits[1].island, 3);
}

TEST_F(ObjectFinderSearchTest, AnEmptyListHasAFullThumbAtTheTop) {
    FinderQuery query;
    query.nameFilterOn = true;
    query.text = "nothing here";
    const FinderResults results = SearchWorld(*theatre, query, &Colour);
    EXPECT_TRUE(results.hits.empty());
    EXPECT_EQ(FinderStatusText(results), "Found: 0");
    // The thumb is the first number over the second, held between 0 and 1: 100 / 400 gives 0.25,
    // and 200 / 100 is cut to 1. A second number of 0 gives a full thumb without a division.
    EXPECT_EQ(FinderThumbSize(200, 0), 1.0f);
    EXPECT_EQ(FinderThumbSize(0, 0), 1.0f);
    EXPECT_EQ(FinderThumbSize(200, 100), 1.0f);
    EXPECT_EQ(FinderThumbSize(100, 400), 0.25f);
    EXPECT_EQ(FinderThumbSize(-5, 400), 0.0f);
}

TEST_F(ObjectFinderSearchTest, ATextWithPercentSignsIsShownAsItIs) {
    // Used as a printf format, this name would read arguments that are not there, and %n would
    // write to memory. The caption must carry it as plain text.
    AddObject(1, 7, "%s%n%x");
    FinderQuery query;
    query.islands = false;
    query.nameFilterOn = true;
    query.text = "%N";
    const FinderResults results = SearchWorld(*theatre, query, &Colour);
    ASSERT_EQ(results.hits.size(), 1u);
    EXPECT_EQ(results.hits[0].caption, "%s%n%x (Runner)");
}

}  // namespace
}  // namespace client
