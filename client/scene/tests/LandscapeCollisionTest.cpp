/*
 * Checks how a landscape file becomes collision data: a tag is cut from each surface name, matched
 * to a material, and stored in the material word of that surface's triangles, which queries then
 * turn back into a material record. Most tests write small files of flat squares into a temporary
 * folder, load them through a holder and compare the mesh, the log codes and the debug text. A
 * holder keeps one landscape at a time, so the order of loads, failed loads and removals matters.
 * The last test loads the landscapes in the source tree instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/display/DebugOutput.h"
#include "client/scene/LandscapeCollision.h"
#include "client/scene/LandscapeLogCodes.h"
#include "client/scene/tests/LandscapeTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace {

using client::DoubleVector;
using client::LandscapeCollision;
using client::LandscapeMaterialTag;
using client::LandscapeTriangle;
using client::PhysicalMaterialRecord;
using landscapetest::LandscapeWriter;

// One square per surface name, side by side along x, each at z = 0.
LandscapeWriter Squares(const std::vector<std::string>& names) {
    // Every square is two triangles, so name n owns triangles 2n and 2n+1 and covers x from 4n to
    // 4n+4. The tests below pick triangle indices and query points by this layout.
    LandscapeWriter writer;
    float x = 0.0f;
    for (const std::string& name : names) {
        landscapetest::AddFlatSquare(writer, x, 0.0f, 4.0f, 0.0f, writer.AddSurface(name));
        x += 4.0f;
    }
    writer.BuildOctree(3, 2);
    return writer;
}

class LandscapeCollisionTest : public testing::Test {
protected:
    // Tags here differ in case from some surface names on purpose. Water is the permeable
    // material, 0x4000 is an id that loading refuses, and ghost resolves to an id but has no
    // record behind it.
    LandscapeCollisionTest() {
        materials.Add(3, "rock");
        materials.Add(7, "GRASS");
        materials.Add(9, "water", true);
        materials.Add(0x4000, "toowide");
        materials.Add(11, "ghost", false, false);
        // The sink captures this fixture, so the destructor has to unset it before the debug list
        // goes away.
        client::SetDebugOutputSink([this](std::string_view text) { debug.emplace_back(text); });
    }
    ~LandscapeCollisionTest() override { client::SetDebugOutputSink(nullptr); }

    // The environment points at the fixture's material table. Holders are locals of the test
    // bodies, so they are gone before the table is.
    client::LandscapeEnvironment Environment() {
        client::LandscapeEnvironment environment;
        environment.materials = &materials;
        environment.baseFolder = folder.str();
        return environment;
    }
    void Write(const std::string& name, const LandscapeWriter& writer) {
        writer.Write(folder.path() / "assets/landscapes" / name);
    }

    testsupport::TempDir folder;
    testsupport::LogCapture log;
    landscapetest::MaterialTable materials;
    std::vector<std::string> debug;
};

// The marker "__mt_" is matched with its case, and a closing "__" is required. A single underscore
// ends the tag and starts a suffix, where a p of either case means permeable: "granite_xP" gives
// the tag granite and permeable, "granite_x" the same tag but solid.
TEST(LandscapeMaterialTagTest, TheTagSitsBetweenTheMarkerAndTheNextDoubleUnderscore) {
    struct Case {
        std::string name;
        bool found;
        const char* tag;
        bool permeable;
    };
    // For the last two rows, 50 letters put the marker at 50 to 54, stone at 55 to 59 and the
    // closing "__" at 60 and 61, which just fits. One more letter moves its second underscore to
    // 62, and no tag is found.
    const Case cases[] = {
        {"rock__mt_granite_p__", true, "granite", true},
        {"rock__mt_granite__", true, "granite", false},
        {"rock__mt_granite_xP__tail", true, "granite", true},
        {"rock__mt_granite_x__", true, "granite", false},
        {"__mt_sand__", true, "sand", false},
        {"rock__MT_granite__", false, "", false},
        {"rock__mt_granite", false, "", false},
        {"rock_mt_granite__", false, "", false},
        // The closing "__" must lie within the first 62 characters.
        {std::string(50, 'a') + "__mt_stone__", true, "stone", false},
        {std::string(51, 'a') + "__mt_stone__", false, "", false},
    };
    for (const Case& c : cases) {
        const auto tag = LandscapeMaterialTag::Parse(c.name.c_str());
        // The optional is read below only when it holds a value.
        ASSERT_EQ(tag.has_value(), c.found) << c.name;
        if (tag) {
            EXPECT_EQ(tag->tag, c.tag) << c.name;
            EXPECT_EQ(tag->permeable, c.permeable) << c.name;
        }
    }
}

TEST_F(LandscapeCollisionTest, LoadingGivesEverySurfaceItsMaterialAndFlags) {
    // The file is written as "Isle.LAND" and loaded as "isle.land", so the lookup ignores case.
    // The tags grass and Water also match table entries of another case.
    Write("Isle.LAND", Squares({"cliff__mt_rock__", "meadow__mt_grass__", "lake__mt_Water_p__"}));
    LandscapeCollision holder(Environment());
    ASSERT_TRUE(holder.Load("isle.land"));
    EXPECT_TRUE(holder.IsLoaded());
    EXPECT_EQ(holder.FileName(), "isle.land");
    EXPECT_TRUE(log.Codes().empty());
    const auto triangles = holder.Mesh()->Triangles();
    ASSERT_EQ(triangles.size(), 6u);
    EXPECT_EQ(triangles[0].materialWord, 3);
    EXPECT_EQ(triangles[3].materialWord, 7);
    // Triangle 5 belongs to the third square. A permeable surface is also made double-sided, and
    // both flags share the word with the id 9, while the surface itself keeps the bare id.
    EXPECT_EQ(triangles[5].materialWord, 9 | LandscapeTriangle::kPermeable | LandscapeTriangle::kDoubleSided);
    EXPECT_EQ(holder.Mesh()->Surfaces()[2].materialId, 9);
}

// Covers three kinds of refusal: bad surface names or materials, unreadable or absent files, and
// file names that are not a plain name inside the landscape folder.
TEST_F(LandscapeCollisionTest, ARefusedLoadLogsWhyAndKeepsNothing) {
    Write("good.land", Squares({"a__mt_rock__"}));
    Write("untagged.land", Squares({"a__mt_rock__", "plain"}));
    Write("unclosed.land", Squares({"a__mt_rock"}));
    Write("unknown.land", Squares({"a__mt_lava__"}));
    Write("wide.land", Squares({"a__mt_toowide__"}));
    LandscapeWriter broken = Squares({"a__mt_rock__"});
    broken.version = 3;
    Write("broken.land", broken);
    // This file exists, so refusing "sub/inner.land" comes from the separator and not from a
    // missing file.
    Write("sub/inner.land", Squares({"a__mt_rock__"}));
    const std::string names[] = {
        "untagged.land",
        "unclosed.land",
        "unknown.land",
        "wide.land",
        "broken.land",
        "missing.land",
        "",
        "..",
        "../good.land",
        "sub/inner.land",
        "sub\\inner.land",
        "C:good.land",
        std::string("good.land\0x", 11),
    };
    for (const std::string& name : names) {
        LandscapeCollision holder(Environment());
        // Each name is tried on a holder that already has a landscape, to show that a refusal also
        // drops the earlier one.
        ASSERT_TRUE(holder.Load("good.land"));
        log.Clear();
        // Cleared after the good load, so any text found later comes from the refused load.
        debug.clear();
        EXPECT_FALSE(holder.Load(name)) << name;
        EXPECT_EQ(log.TakeCodes(), std::vector<std::uint32_t>{client::kLogLandscapeRefused}) << name;
        EXPECT_FALSE(holder.IsLoaded()) << name;
        EXPECT_EQ(holder.Mesh(), nullptr) << name;
        // The landscape held before is gone too.
        EXPECT_FALSE(debug.empty()) << name;
    }
}

TEST_F(LandscapeCollisionTest, MaterialDisagreementsAreLoggedButTheLoadGoesOn) {
    // ghost has a tag but no record; rock is solid but the name marks it permeable.
    Write("odd.land", Squares({"a__mt_ghost__", "b__mt_rock_p__", "c__mt_water__"}));
    LandscapeCollision holder(Environment());
    ASSERT_TRUE(holder.Load("odd.land"));
    EXPECT_EQ(log.TakeCodes(), (std::vector<std::uint32_t>{client::kLogLandscapeMaterialMismatch,
                                                           client::kLogLandscapeMaterialMismatch,
                                                           client::kLogLandscapeMaterialMismatch}));
    // The name's mark decides.
    EXPECT_EQ(holder.Mesh()->Triangles()[0].materialWord, 11);
    EXPECT_EQ(holder.Mesh()->Triangles()[2].materialWord,
              3 | LandscapeTriangle::kPermeable | LandscapeTriangle::kDoubleSided);
    EXPECT_EQ(holder.Mesh()->Triangles()[4].materialWord, 9);
}

TEST_F(LandscapeCollisionTest, ASecondLoadReplacesTheFirstAndAFailedOneLeavesNone) {
    Write("one.land", Squares({"a__mt_rock__"}));
    Write("two.land", Squares({"a__mt_grass__", "b__mt_grass__"}));
    LandscapeCollision holder(Environment());
    ASSERT_TRUE(holder.Load("one.land"));
    ASSERT_TRUE(holder.Load("two.land"));
    // Two squares of two triangles: had the second load added to the first, this would be 6.
    EXPECT_EQ(holder.Mesh()->TriangleCount(), 4u);
    EXPECT_EQ(holder.FileName(), "two.land");
    EXPECT_FALSE(holder.Load("three.land"));
    EXPECT_EQ(holder.Mesh(), nullptr);
    // The file name survives a failed load, so it does not tell whether a landscape is held;
    // IsLoaded does.
    EXPECT_EQ(holder.FileName(), "two.land");
    // With nothing held there is nothing to remove, and the call says so.
    EXPECT_FALSE(holder.RemoveLandscape());
    ASSERT_TRUE(holder.Load("one.land"));
    debug.clear();
    EXPECT_TRUE(holder.RemoveLandscape());
    EXPECT_EQ(debug, std::vector<std::string>{">>>> RemoveLandscape()\n\r"});
    EXPECT_FALSE(holder.IsLoaded());
}

TEST_F(LandscapeCollisionTest, AQueryReportsTheMaterialHitOrTheMissRecord) {
    materials.Add(12, "other");
    Write("isle.land", Squares({"a__mt_rock__", "b__mt_ghost__"}));
    LandscapeCollision holder(Environment());

    // The outputs start with values no query would produce here, which shows the fields a call
    // left alone.
    struct Outputs {
        DoubleVector hit{5, 5, 5};
        DoubleVector offset{5, 5, 5};
        double distanceSquared = 5;
        LandscapeTriangle triangle;
        std::uint32_t index = 55;
        PhysicalMaterialRecord material;
        int Ask(const LandscapeCollision& h, DoubleVector start, DoubleVector end) {
            material.materialId = 555;
            material.permeable = 7;
            return h.Query(start, end, hit, offset, distanceSquared, triangle, index, material);
        }
    };
    Outputs none;
    // Without a landscape the query returns 0 and does not even write the miss record.
    EXPECT_EQ(none.Ask(holder, {1, 1, -1}, {1, 1, 1}), 0);
    EXPECT_EQ(none.material.materialId, 555);
    EXPECT_EQ(none.index, 55u);

    ASSERT_TRUE(holder.Load("isle.land"));
    Outputs rock;
    // The segment runs along z through the first square and meets z = 0 at (1, 1, 0), one unit
    // from its start.
    EXPECT_EQ(rock.Ask(holder, {1, 1, -1}, {1, 1, 1}), 1);
    EXPECT_EQ(rock.material.materialId, 3);
    EXPECT_EQ(std::string(rock.material.tag.data()), "rock");
    EXPECT_EQ(rock.material.frictionAlong, 0.5f);
    EXPECT_EQ(rock.hit, (DoubleVector{1, 1, 0}));
    EXPECT_EQ(rock.distanceSquared, 1.0);

    Outputs ghost;
    // The second square covers x from 4 to 8, so this is a real hit and returns 1, yet its
    // material has no record and the miss record is given. The return value, not the material id,
    // tells a hit from a miss.
    EXPECT_EQ(ghost.Ask(holder, {5, 1, -1}, {5, 1, 1}), 1);
    Outputs miss;
    // At x = 20 the segment is past the last square. The triangle index stays as it was, but the
    // material is overwritten.
    EXPECT_EQ(miss.Ask(holder, {20, 1, -1}, {20, 1, 1}), 0);
    EXPECT_EQ(miss.index, 55u);
    for (const PhysicalMaterialRecord& record : {ghost.material, miss.material}) {
        EXPECT_EQ(record.materialId, -1);
        EXPECT_EQ(record.name[0], '\0');
        EXPECT_EQ(record.tag[0], '\0');
        EXPECT_EQ(record.unused, -1.0f);
        EXPECT_EQ(record.permeable, 0);
        EXPECT_EQ(record.frictionAlong, 0.0f);
        EXPECT_EQ(record.frictionAcross, 0.0f);
        EXPECT_EQ(record.restitution, 0.0f);
    }
}

}  // namespace

namespace {

// Up is -z, so the query runs downwards from z = -200, and the face it hits must have a clearly
// negative nz.
TEST(LandscapeAssetsTest, EveryShippedLandscapeLoadsWithItsTagsAndFacesUp) {
    testsupport::LogCapture log;
    landscapetest::MaterialTable materials;
    materials.Add(0, "grass");
    materials.Add(1, "rock");
    materials.Add(2, "sand");
    materials.Add(3, "snow");
    client::LandscapeEnvironment environment;
    environment.materials = &materials;
    environment.baseFolder = testsupport::SourceDir().string();
    for (const char* name : {"green_isle.land", "snow_ridge.land"}) {
        LandscapeCollision holder(environment);
        ASSERT_TRUE(holder.Load(name)) << name;
        EXPECT_GT(holder.Mesh()->TriangleCount(), 300u) << name;
        EXPECT_GE(holder.Mesh()->SurfaceCount(), 2u) << name;
        for (const auto& surface : holder.Mesh()->Surfaces()) {
            // The table above holds ids 0 to 3, so a larger id could not have come from it.
            EXPECT_LE(surface.materialId, 3) << name;
        }
        DoubleVector hit;
        DoubleVector offset;
        double distance = 0.0;
        LandscapeTriangle triangle;
        std::uint32_t index = 0;
        PhysicalMaterialRecord material;
        EXPECT_EQ(holder.Query({3, 5, -200}, {3, 5, 200}, hit, offset, distance, triangle, index, material),
                  1)
            << name;
        EXPECT_LT(triangle.face.nz, -0.5f) << name;
        EXPECT_NE(material.materialId, -1) << name;
    }
    // Checked once after the loop, so a material disagreement in either landscape fails the test.
    EXPECT_TRUE(log.Codes().empty());
}

}  // namespace
