/*
 * Generated mesh and texture files are loaded through a MeshManager on a test device, and the
 * tests then look at what came out: the subsets of an entry, the log codes, the render queue and
 * the calls the device recorded. A typical test writes its files, builds a manager with the
 * fixture, loads a text block into a numbered slot, queues the slot with a world matrix and a
 * distance, and reads the queue or flushes it. The order matters: files must exist before the
 * load, and a slot must be loaded before it can be queued. Camera, up vector and the state block
 * counter live in the fixture and reach the manager through callbacks.
 */
#include "client/scene/MeshManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "client/display/TextureManager.h"
#include "client/scene/SceneLogCodes.h"
#include "client/scene/tests/SceneTestSupport.h"
#include "platform/gfx/Math.h"

namespace {

using namespace platform;
using client::AssetLineSource;
using client::MeshManager;
using client::MeshRenderRecord;
using scenetest::FixtureMaterial;
namespace log = client::scenelog;

// Holds what the manager asks for while it runs. The callbacks set in Library capture this
// fixture, so a manager must not be used after the fixture is gone.
class MeshManagerTest : public testing::Test, public scenetest::SceneFixture {
protected:
    // The display has to exist before Library runs, because Library dereferences its device.
    void SetUp() override { StartDisplay(); }

    // Both capability flags default to true, so a test that doesn't name them gets a manager that
    // may choose the bump effects.
    std::unique_ptr<MeshManager> Library(bool bumpEnvMap = true, bool bumpEnvMapLuminance = true) {
        auto library =
            std::make_unique<MeshManager>(*display->Device(), false, bumpEnvMap, bumpEnvMapLuminance);
        client::MeshLibraryView view;
        // The position is read when the manager calls back, not when the view is set, so a test
        // may move the camera after it has built the library. The billboard test depends on this.
        view.cameraPosition = [this](D3DXVECTOR3& position) {
            position = camera;
            return true;
        };
        view.cameraUp = [this] { return up; };
        // Counts calls and sets no device state, which lets a test tell how many flushes really
        // applied the block.
        view.applyStateBlock = [this](Direct3DDevice9&) { ++stateBlocksApplied; };
        library->SetView(std::move(view));
        return library;
    }
    // A block of levels "lod level:n min_dist:d mesh:..." and its end.
    static std::string Block(const std::vector<std::string>& lodLines) {
        std::string text;
        for (const std::string& line : lodLines) {
            text += line + "\n";
        }
        return text + "endmesh\n";
    }
    // The line ends in a blank so that further keys such as mat_set or billboard can be appended
    // as they are. The distance is written with six decimals, so 300 becomes min_dist:300.000000.
    std::string Lod(int level, float minDist, const std::string& mesh, const std::string& extra = {}) {
        return "lod level:" + std::to_string(level) + " min_dist:" + std::to_string(minDist) + " mesh:\"" +
               mesh + "\" texpath:\"" + TexturePath() + "\" " + extra;
    }
    // The definition comes from memory; only the meshes and textures it names are files. The
    // result is LoadConfig's own, so a caller can test refusals as well as successes.
    bool Load(MeshManager& library, std::int32_t slot, const std::string& block) {
        AssetLineSource source = AssetLineSource::FromText(block);
        return library.LoadConfig(source, slot);
    }

    D3DXVECTOR3 camera{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 up{0.0f, 0.0f, -1.0f};
    int stateBlocksApplied = 0;
};

// --- Automatic material choice

struct MaterialCase {
    // One row of the material table: the texture name and the maps present, then the switches and
    // capability, then what the first subset must hold. The name becomes the test's suffix, so it
    // must be unique and made of letters, digits or underscores.
    const char* name;
    std::string texture;
    bool specularMap;
    bool bumpMap;
    std::string matSet;
    bool noSpecular;
    bool noBump;
    // Given to Library for both of its capability flags, so the table doesn't tell the two apart.
    bool bumpEnvMap;
    std::int32_t effect;
    // False does not mean the file is missing: with a bump map alone the subset keeps the bump map
    // and has no texture, and the selection set drops both.
    bool hasTexture;
    bool hasBump;
};

class MaterialChoice : public MeshManagerTest, public testing::WithParamInterface<MaterialCase> {};

TEST_P(MaterialChoice, PicksTheEffectFromTheMapsBesideTheTexture) {
    // All three spellings of the texture exist on disk, so a case without maps gets effect 0
    // because of its name and not because the texture failed to load.
    const MaterialCase& c = GetParam();
    Png("tex/wall.jpg");
    Png("tex/wall.JPG");
    Png("tex/wall.dds");
    // The maps carry the texture's base name with a png ending: for wall.jpg the partner is
    // wall.png in the folder of its kind.
    if (c.specularMap) {
        Png("tex/Extras/SpecularMaps/wall.png", 0xFF808080u);
    }
    if (c.bumpMap) {
        Png("tex/Extras/BumpMaps/wall.png", 0xFF8080FFu);
    }
    // Two materials give two subsets in the same order, the first with the case's texture and the
    // second with none.
    const std::string mesh = Write("meshes/wall.x", scenetest::QuadsX({{c.texture}, {""}}));
    auto library = Library(c.bumpEnvMap, c.bumpEnvMap);
    // The switches are set before the load because the subsets already carry their chosen effect
    // when it returns.
    library->DisableAutoSpecular(c.noSpecular);
    library->DisableAutoBump(c.noBump);
    library->DisableAutoBumpAlt(c.noBump);
    // An empty matSet leaves the key out altogether instead of writing an empty one, so those rows
    // test the automatic choice.
    ASSERT_TRUE(
        Load(*library, 5, Block({Lod(0, 0, mesh, c.matSet.empty() ? "" : "mat_set:\"" + c.matSet + "\"")})));
    const auto& subsets = library->Entry(5)->Level(0)->Subsets();
    ASSERT_EQ(subsets.size(), 2u);
    EXPECT_EQ(subsets[0].effect, c.effect);
    EXPECT_EQ(!subsets[0].texture.IsNone(), c.hasTexture);
    EXPECT_EQ(!subsets[0].bumpMap.IsNone(), c.hasBump);
    // The untextured material: effect 7 (8 for the selection set), no texture.
    EXPECT_EQ(subsets[1].effect, c.matSet == "selection" ? 8 : 7);
    EXPECT_TRUE(subsets[1].texture.IsNone());
    // Ambient follows diffuse.
    EXPECT_EQ(subsets[0].material.Ambient.r, subsets[0].material.Diffuse.r);
}

// The rows show which rule wins. For wall.jpg a specular map gives effect 1, a bump map 10 and
// both together 9; with specular switched off, both maps give 10 again. The bump switch or absent
// capability takes the bump-only case back to 0. A mat_set of no_zb_tex, no_zb_tex_alpha or
// selection overrides the maps, giving 5, 6 or 8 although both are present.
INSTANTIATE_TEST_SUITE_P(
    Maps, MaterialChoice,
    testing::Values(
        MaterialCase{"PlainTexture", "wall.jpg", false, false, "", false, false, true, 0, true, false},
        MaterialCase{"LandTexture", "wall.jpg", false, false, "land", false, false, true, 2, true, false},
        MaterialCase{"SpecularMap", "wall.jpg", true, false, "", false, false, true, 1, true, false},
        MaterialCase{"BumpOnly", "wall.jpg", false, true, "", false, false, true, 10, false, true},
        MaterialCase{"SpecularAndBump", "wall.jpg", true, true, "", false, false, true, 9, true, true},
        MaterialCase{"UpperCaseJpgHasNoMaps", "wall.JPG", true, true, "", false, false, true, 0, true, false},
        MaterialCase{"DdsHasNoMaps", "wall.dds", true, true, "", false, false, true, 0, true, false},
        MaterialCase{"NoSpecularStillBumps", "wall.jpg", true, true, "", true, false, true, 10, false, true},
        MaterialCase{"NoBumpSwitch", "wall.jpg", false, true, "", false, true, true, 0, true, false},
        MaterialCase{"NoBumpWithoutCaps", "wall.jpg", false, true, "", false, false, false, 0, true, false},
        MaterialCase{"NoDepthTexture", "wall.jpg", true, true, "no_zb_tex", false, false, true, 5, true,
                     false},
        MaterialCase{"NoDepthAlpha", "wall.jpg", true, true, "no_zb_tex_alpha", false, false, true, 6, true,
                     false},
        MaterialCase{"SelectionHasNoTexture", "wall.jpg", true, true, "selection", false, false, true, 8,
                     false, false}),
    [](const testing::TestParamInfo<MaterialCase>& info) { return std::string(info.param.name); });

// The land set picks effect 2 when that effect is loaded, as the table above shows. Here it is
// absent, so the subset gets 0 and the load still succeeds. The display must be restarted before
// Library, which takes its device from it.
TEST_F(MeshManagerTest, AnEffectThatIsNotLoadedFallsBackToEffectZero) {
    // Only effects 0 and 7 exist now.
    StartDisplay({0, 7});
    Png("tex/wall.jpg");
    const std::string mesh = Write("meshes/wall.x", scenetest::QuadsX({{"wall.jpg"}}));
    auto library = Library();
    ASSERT_TRUE(Load(*library, 5, Block({Lod(0, 0, mesh, "mat_set:\"land\"")})));
    EXPECT_EQ(library->Entry(5)->Level(0)->Subsets()[0].effect, 0);
    // Before the dot, log is the fixture's capture; before the double colon it is the namespace
    // alias, since a name in that place is looked up only among namespaces and types.
    EXPECT_EQ(log.CountOf(log::kObjectEffectMissing), 1u);
}

// --- Definition loading and its codes

TEST_F(MeshManagerTest, LoadingReportsEachFailureWithItsCode) {
    const std::string mesh = Write("meshes/a.x", scenetest::QuadsX({{""}}));
    auto library = Library();
    // The steps share one manager and run in order, so the expected codes depend on what earlier
    // steps left in slot 3. The refused block starting at level 2 leaves nothing there, hence no
    // kStaticReplaced on the next load. The last step reports the replacement first and fails
    // afterwards, by which time the old entry is gone.
    struct Step {
        std::int32_t slot;
        std::string block;
        bool ok;
        std::vector<std::uint32_t> codes;
    };
    const Step steps[] = {
        {255, Block({Lod(0, 0, mesh)}), false, {log::kStaticSlot}},
        {-1, Block({Lod(0, 0, mesh)}), false, {log::kStaticSlot}},
        {3, Block({Lod(2, 0, mesh)}), false, {log::kStaticBlock}},
        {3, Block({Lod(0, 0, mesh)}), true, {}},
        {3, Block({Lod(0, 0, mesh)}), true, {log::kStaticReplaced}},
        {3,
         Block({Lod(0, 0, (folder() / "meshes/none.x").string())}),
         false,
         {log::kStaticReplaced, log::kObjectLoad, log::kEntryLevel0, log::kStaticEntry}},
    };
    // The codes are taken after each load, so a step is compared with its own messages alone.
    for (const Step& step : steps) {
        EXPECT_EQ(Load(*library, step.slot, step.block), step.ok) << step.block;
        EXPECT_EQ(log.TakeCodes(), step.codes) << step.block;
    }
    // The failed block left its slot empty.
    EXPECT_FALSE(library->IsLoaded(3));
    EXPECT_EQ(library->LoadedCount(), 0);
}

// Level 1 names a file that doesn't exist, which ends the list without failing the load. Level 2
// is not loaded although its file is there.
TEST_F(MeshManagerTest, LevelsStopAtTheFirstMissingFile) {
    const std::string a = Write("meshes/a.x", scenetest::QuadsX({{""}}));
    const std::string b = Write("meshes/b.x", scenetest::QuadsX({{""}, {""}}));
    auto library = Library();
    ASSERT_TRUE(
        Load(*library, 9,
             Block({Lod(0, 0, a), Lod(1, 10, (folder() / "meshes/none.x").string()), Lod(2, 20, b)})));
    const client::MeshEntry* entry = library->Entry(9);
    EXPECT_EQ(entry->LevelCount(), 1);
    EXPECT_TRUE(entry->SingleLevel());
    EXPECT_EQ(library->GetLodCount(9), 1);
    // One quad is two triangles. Had level 2 been taken in as well, its two quads would have made
    // the total 6.
    EXPECT_EQ(library->GetTriangleCount(9), 2);
}

// --- Level choice and counters

TEST_F(MeshManagerTest, TheLastLevelWhoseTestPassesWins) {
    // Level n gets n + 1 materials and as many quads, so the levels have 2, 4, 6 and 8 triangles
    // and a count reveals which one was used.
    std::vector<std::string> files;
    for (int level = 0; level < 4; ++level) {
        std::vector<FixtureMaterial> materials(static_cast<std::size_t>(level + 1));
        files.push_back(Write("meshes/l" + std::to_string(level) + ".x", scenetest::QuadsX(materials)));
    }
    auto library = Library();
    ASSERT_TRUE(Load(
        *library, 1,
        Block({Lod(0, 0, files[0]), Lod(1, 300, files[1]), Lod(2, 200, files[2]), Lod(3, 900, files[3])})));
    const client::MeshEntry& entry = *library->Entry(1);
    EXPECT_FALSE(entry.SingleLevel());
    EXPECT_EQ(library->GetTriangleCount(1), 2 + 4 + 6 + 8);
    // The test is strictly greater than min_dist: at 200 level 0 still holds, at 250 level 2 takes
    // over. The levels' distances are 0, 300, 200 and 900, out of order on purpose of the rule: at
    // 350 levels 0, 1 and 2 all pass and the last one, 2, wins. Level 1 is thus never chosen,
    // since a distance above 300 is also above 200.
    const struct {
        float distance;
        std::int32_t level;
    } cases[] = {{150, 0}, {200, 0}, {250, 2}, {300, 2}, {350, 2}, {1000, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(entry.LevelFor(c.distance), c.level) << c.distance;
    }
    D3DXMATRIX world;
    D3DXMatrixIdentity(&world);
    ASSERT_TRUE(library->QueueMesh(1, world, 1000.0f, 0, nullptr));
    // At distance 1000 level 3 is drawn, and its four subsets make four records, while the counter
    // below sees one mesh.
    EXPECT_EQ(library->RenderQueue().size(), 4u);
    std::int32_t meshes = 0;
    std::int32_t triangles = 0;
    library->TakeFrameCounters(meshes, triangles);
    EXPECT_EQ(meshes, 1);
    EXPECT_EQ(triangles, 8);
    // Taking the counters also resets them, so a second call in the same frame finds zero.
    library->TakeFrameCounters(meshes, triangles);
    EXPECT_EQ(meshes, 0);
}

TEST_F(MeshManagerTest, ASingleFileLevelCountsNoTrianglesButAShapeDoes) {
    const std::string a = Write("meshes/a.x", scenetest::QuadsX({{""}}));
    auto library = Library();
    ASSERT_TRUE(Load(*library, 1, Block({Lod(0, 0, a)})));
    // The shape type comes first and the slot second: this puts shape 1 in slot 2.
    ASSERT_TRUE(library->LoadShapeConfig(1, 2));
    D3DXMATRIX world;
    D3DXMatrixIdentity(&world);
    ASSERT_TRUE(library->QueueMesh(1, world, 5.0f, 0, nullptr));
    // The quad has two triangles, yet queueing an entry with a single file level adds nothing to
    // the queued total. The shape queued next does add its count, so the total equals the shape's
    // alone.
    EXPECT_EQ(library->TrianglesQueued(), 0);
    ASSERT_TRUE(library->QueueMesh(2, world, 5.0f, 0, nullptr));
    EXPECT_EQ(library->TrianglesQueued(), library->GetTriangleCount(2));
    EXPECT_GT(library->GetTriangleCount(2), 0);
    // Shapes draw with effect 7 and the shape's own material.
    EXPECT_EQ(library->RenderQueue().back().effect, 7);
    EXPECT_EQ(library->RenderQueue().back().material->Emissive.g, 1.0f);
}

TEST_F(MeshManagerTest, ShapesOfEveryTypeAndAnUnknownOne) {
    auto library = Library();
    for (std::int32_t shape = 1; shape <= 4; ++shape) {
        EXPECT_TRUE(library->LoadShapeConfig(shape, 10 + shape)) << shape;
        EXPECT_GT(library->GetRadius(10 + shape), 0.0f) << shape;
    }
    EXPECT_NEAR(library->GetRadius(11), 1.0f, 1e-3f);
    // Drops whatever the four good shapes may have logged, leaving only the codes of the unknown
    // type to compare.
    log.Take();
    EXPECT_FALSE(library->LoadShapeConfig(5, 20));
    EXPECT_EQ(log.TakeCodes(), (std::vector<std::uint32_t>{log::kEntryShapeType, log::kStaticEntry}));
}

// --- Flags, billboards and the sort

TEST_F(MeshManagerTest, FlagsForceEffectsAndFixedLight) {
    auto library = Library();
    ASSERT_TRUE(library->LoadShapeConfig(1, 0));
    D3DXMATRIX world;
    D3DXMatrixIdentity(&world);
    const std::uint32_t colour = 0x80FF0000u;
    // Bit 1 forces effect 3 and bit 2 forces effect 4; with both set, as in flags 3, bit 1 wins.
    // Bit 4 leaves the effect alone and sets lighting to 0, so flags 6 give effect 4 with lighting
    // 0.
    const struct {
        std::uint32_t flags;
        std::int32_t effect;
        std::int32_t lighting;
    } cases[] = {{0, 7, 1}, {1, 3, 1}, {3, 3, 1}, {2, 4, 1}, {6, 4, 0}, {4, 7, 0}};
    for (const auto& c : cases) {
        ASSERT_TRUE(library->QueueMesh(0, world, 1.0f, c.flags, &colour));
        // The reference is fetched anew after each QueueMesh, because adding a record may move the
        // queue's storage.
        const MeshRenderRecord& record = library->RenderQueue().back();
        EXPECT_EQ(record.effect, c.effect) << c.flags;
        EXPECT_EQ(record.lighting, c.lighting) << c.flags;
        EXPECT_TRUE(record.hasColour);
        EXPECT_EQ(record.colour, colour);
    }
}

TEST_F(MeshManagerTest, BillboardsTurnTowardsTheCamera) {
    const std::string a = Write("meshes/tree.x", scenetest::QuadsX({{""}}));
    auto library = Library();
    ASSERT_TRUE(Load(*library, 1, Block({Lod(0, 0, a, "billboard:\"z\"")})));
    ASSERT_TRUE(Load(*library, 2, Block({Lod(0, 0, a, "billboard:\"all\"")})));
    D3DXMATRIX world;
    D3DXMatrixTranslation(&world, 10.0f, 0.0f, 0.0f);
    camera = D3DXVECTOR3(10.0f, 10.0f, -10.0f);
    up = D3DXVECTOR3(0.0f, 0.0f, -1.0f);
    ASSERT_TRUE(library->QueueMesh(1, world, 1.0f, 0, nullptr));
    ASSERT_TRUE(library->QueueMesh(2, world, 1.0f, 0, nullptr));
    // The camera is at (10, 10, -10) and the mesh at (10, 0, 0), so the direction is (0, 10, -10),
    // or (0, s, -s) once normalised. Crossing z (0, 0, 1) with it gives (-s, 0, 0), whose length
    // is s and not 1.
    const float s = 1.0f / std::sqrt(2.0f);
    const D3DXMATRIX& z = library->RenderQueue()[0].world;
    // Row 0: towards the camera; row 1: z x D, not normalised; row 2: z; then placed.
    EXPECT_NEAR(z.m[0][1], s, 1e-5f);
    EXPECT_NEAR(z.m[0][2], -s, 1e-5f);
    EXPECT_NEAR(z.m[1][0], -s, 1e-5f);
    EXPECT_NEAR(z.m[1][1], 0.0f, 1e-5f);
    EXPECT_NEAR(z.m[2][2], 1.0f, 1e-5f);
    EXPECT_NEAR(z.m[3][0], 10.0f, 1e-5f);
    // With billboard all, the view's up vector takes the place of z. Up is (0, 0, -1), so row 2
    // points down the axis and the cross product changes sign to (s, 0, 0).
    const D3DXMATRIX& all = library->RenderQueue()[1].world;
    EXPECT_NEAR(all.m[2][2], -1.0f, 1e-5f);
    EXPECT_NEAR(all.m[1][0], s, 1e-5f);
}

TEST_F(MeshManagerTest, TheFlushGroupsByEffectAndTextureAndDrawsNearFirst) {
    Png("tex/a.jpg", 0xFF0000FFu);
    Png("tex/b.jpg", 0xFF00FF00u);
    const std::string textured = Write("meshes/t.x", scenetest::QuadsX({{"a.jpg"}, {"b.jpg"}}));
    auto library = Library();
    ASSERT_TRUE(Load(*library, 1, Block({Lod(0, 0, textured)})));
    ASSERT_TRUE(library->LoadShapeConfig(1, 2));
    D3DXMATRIX world;
    D3DXMatrixIdentity(&world);
    ASSERT_TRUE(library->QueueMesh(2, world, 1.0f, 0, nullptr));    // effect 7, near
    ASSERT_TRUE(library->QueueMesh(1, world, 900.0f, 0, nullptr));  // effect 0, far: a then b
    ASSERT_TRUE(library->QueueMesh(1, world, 5.0f, 0, nullptr));    // effect 0, near
    // The sort works on a copy, so the manager's own queue is still in queueing order when Flush
    // gets it.
    std::vector<MeshRenderRecord> sorted = library->RenderQueue();
    std::stable_sort(sorted.begin(), sorted.end(), &MeshManager::DrawsBefore);
    ASSERT_EQ(sorted.size(), 5u);
    EXPECT_EQ(sorted[0].effect, 0);
    EXPECT_EQ(sorted[0].distance, 5.0f);
    EXPECT_EQ(sorted[1].distance, 900.0f);
    // Effect 0 comes first, then one texture near and far, then the other. Which of the two
    // textures leads is left open; the checks only ask that equal ones stand together, giving
    // distances 5, 900, 5, 900 before the shape.
    EXPECT_EQ(sorted[0].texture, sorted[1].texture);
    EXPECT_EQ(sorted[2].distance, 5.0f);
    EXPECT_NE(sorted[2].texture, sorted[0].texture);
    EXPECT_EQ(sorted[4].effect, 7);

    library->Flush();
    EXPECT_TRUE(library->RenderQueue().empty());
    // One record from the shape and two from each queueing of the textured mesh make five. The
    // peak is the largest flush so far, so the later flush of one record leaves it at 5.
    EXPECT_EQ(library->PeakSubsets(), 5);
    EXPECT_EQ(stateBlocksApplied, 1);
    // An empty flush applies nothing and keeps the peak.
    library->Flush();
    EXPECT_EQ(stateBlocksApplied, 1);
    ASSERT_TRUE(library->QueueMesh(2, world, 1.0f, 0, nullptr));
    library->Flush();
    EXPECT_EQ(library->PeakSubsets(), 5);
}

TEST_F(MeshManagerTest, RecordsAlikeButForTheirWorldDrawAsOneSeries) {
    Png("tex/a.jpg", 0xFF0000FFu);
    const std::string mesh = Write("meshes/a.x", scenetest::QuadsX({{"a.jpg"}}));
    auto library = Library();
    ASSERT_TRUE(Load(*library, 1, Block({Lod(0, 0, mesh)})));
    ASSERT_TRUE(Load(*library, 3, Block({Lod(0, 0, mesh)})));
    D3DXMATRIX world;
    D3DXMatrixIdentity(&world);
    const std::uint32_t red = 0xFFFF0000u;
    // Three of one look (two entries share the mesh file, not the material),
    // one tinted, one forced to another effect.
    ASSERT_TRUE(library->QueueMesh(1, world, 30.0f, 0, nullptr));
    ASSERT_TRUE(library->QueueMesh(1, world, 10.0f, 0, nullptr));
    ASSERT_TRUE(library->QueueMesh(1, world, 35.0f, 0, &red));
    ASSERT_TRUE(library->QueueMesh(1, world, 40.0f, 1, nullptr));
    ASSERT_TRUE(library->QueueMesh(3, world, 5.0f, 0, nullptr));
    // Loading also talks to the device, so the log is cleared to leave the calls of the flush
    // alone.
    backend.log().Clear();
    library->Flush();
    std::vector<std::string> calls;
    for (const EffectCall& call : backend.log().Of<EffectCall>()) {
        calls.emplace_back(call.name);
    }
    std::size_t draws = 0;
    for (const CallRecord& record : backend.log().Records()) {
        draws += record.Is<DrawIndexedPrimitiveCall>() ? 1 : 0;
    }
    // The draws are counted apart from the effect calls: five records still need five draws,
    // although they share four Begin and End pairs.
    EXPECT_EQ(draws, 5u);
    // Entry 3's material is its own: a series of its one record, then entry 1's
    // two alike, the tinted one and the one of effect 3.
    const std::vector<std::string> one = {"Begin", "BeginPass", "EndPass", "End"};
    // In effect 0 the distances sort to 5, 10, 30 and 35, which puts entry 1's two alike records
    // side by side. The second changes the world matrix inside an open pass, and an effect passes
    // such a change to the device only on CommitChanges.
    std::vector<std::string> expected = one;
    expected.insert(expected.end(), {"Begin", "BeginPass", "CommitChanges", "EndPass", "End"});
    expected.insert(expected.end(), one.begin(), one.end());
    expected.insert(expected.end(), one.begin(), one.end());
    EXPECT_EQ(calls, expected);
}

// --- Bounds, misses, nodes and picking

TEST_F(MeshManagerTest, MissesAreCountedOnlyForEmptyNumbersInRange) {
    auto library = Library();
    // Numbers outside the range return the same zero as an empty slot but add no miss.
    EXPECT_EQ(library->GetRadius(255), 0.0f);
    EXPECT_EQ(library->GetRadius(-1), 0.0f);
    EXPECT_EQ(library->MissTotal(), 0);
    EXPECT_EQ(library->GetRadius(17), 0.0f);
    const D3DXVECTOR3 centre = library->GetCentre(17);
    EXPECT_EQ(centre.x, 0.0f);
    D3DXMATRIX world;
    EXPECT_FALSE(library->QueueMesh(17, world, 1.0f, 0, nullptr));
    EXPECT_FALSE(library->QueueMesh(300, world, 1.0f, 0, nullptr));
    // The three are the radius, the centre and the QueueMesh call for slot 17; slot 300 is refused
    // without being counted.
    EXPECT_EQ(library->MissTotal(), 3);
    EXPECT_EQ(library->Misses(17), 3);
}

TEST_F(MeshManagerTest, TheEntrySphereAlwaysHoldsTheOrigin) {
    const std::string far = Write("meshes/far.x", scenetest::QuadsX({{""}}, 100.0f));
    auto library = Library();
    ASSERT_TRUE(Load(*library, 4, Block({Lod(0, 0, far)})));
    const D3DXVECTOR3 centre = library->GetCentre(4);
    const float radius = library->GetRadius(4);
    // The left side is the distance from the origin to the centre. If it is no larger than the
    // radius, the origin lies in the sphere, with a small allowance for rounding.
    EXPECT_LE(std::sqrt(centre.x * centre.x + centre.y * centre.y + centre.z * centre.z), radius + 1e-3f);
    EXPECT_GT(radius, 70.0f);
}

TEST(MeshEntrySphere, MergeTakesInTheOtherSphere) {
    // MergeSphere changes centre and radius in place. In the third row the spheres span -1 to 1
    // and 3 to 5 on x, together -1 to 5, hence centre 2 and radius 3. The spheres all lie on the x
    // axis, so comparing x is enough.
    const struct {
        D3DXVECTOR3 c;
        float r;
        D3DXVECTOR3 addC;
        float addR;
        D3DXVECTOR3 wantC;
        float wantR;
    } cases[] = {
        {{0, 0, 0}, 0, {0, 0, 0}, 2, {0, 0, 0}, 2},   // the point inside the new sphere
        {{0, 0, 0}, 5, {1, 0, 0}, 1, {0, 0, 0}, 5},   // already inside: kept
        {{0, 0, 0}, 1, {4, 0, 0}, 1, {2, 0, 0}, 3},   // apart: both ends touched
        {{0, 0, 0}, 0, {10, 0, 0}, 0, {5, 0, 0}, 5},  // two points
    };
    for (const auto& c : cases) {
        D3DXVECTOR3 centre = c.c;
        float radius = c.r;
        client::MeshEntry::MergeSphere(centre, radius, c.addC, c.addR);
        EXPECT_NEAR(centre.x, c.wantC.x, 1e-5f);
        EXPECT_NEAR(radius, c.wantR, 1e-5f);
    }
}

TEST_F(MeshManagerTest, NamedNodesAndRaysUseTheirLevels) {
    const std::string a = Write("meshes/a.x", scenetest::QuadsX({{""}}, 0.0f, "Turret"));
    auto library = Library();
    ASSERT_TRUE(Load(*library, 6, Block({Lod(0, 0, a)})));
    D3DXMATRIX matrix;
    // Starts at -1 so that the 0 expected below proves the index was written.
    std::int32_t index = -1;
    EXPECT_TRUE(library->FindNamedNode(6, "Turret", matrix, 0, &index));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(matrix.m[3][3], 1.0f);
    // Node names are matched with their case. The next two calls fail for other reasons: the entry
    // has no level 1, and slot 7 is empty. The index pointer may be null when the caller doesn't
    // need it.
    EXPECT_FALSE(library->FindNamedNode(6, "turret", matrix, 0, nullptr));
    EXPECT_FALSE(library->FindNamedNode(6, "Turret", matrix, 1, nullptr));
    EXPECT_FALSE(library->FindNamedNode(7, "Turret", matrix, 0, nullptr));

    client::MeshHitResult hit;
    // The ray starts five units before the quad at z 0, so travelling along +z it hits at distance
    // 5. Reversed, the quad lies behind the origin and is not a hit.
    const D3DXVECTOR3 origin(0.5f, 0.5f, -5.0f);
    EXPECT_TRUE(library->Intersect(6, origin, D3DXVECTOR3(0.0f, 0.0f, 1.0f), hit));
    EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);
    EXPECT_FALSE(library->Intersect(6, origin, D3DXVECTOR3(0.0f, 0.0f, -1.0f), hit));
}

TEST_F(MeshManagerTest, SwitchesTurnOnlyOn) {
    auto library = Library();
    // The return value is the switch's state after the call: false leaves a fresh switch off, true
    // turns it on.
    EXPECT_FALSE(library->DisableAutoSpecular(false));
    EXPECT_TRUE(library->DisableAutoSpecular(true));
    EXPECT_FALSE(library->DisableAutoBump(false));
    // The name must match exactly, case included; a name that isn't recognised gives tier 0.
    EXPECT_EQ(client::MeshObject::TechniqueTier("TVertexAndPixelShader2_0"), 5);
    EXPECT_EQ(client::MeshObject::TechniqueTier("tvertexandpixelshader2_0"), 0);
    EXPECT_EQ(client::MeshObject::TechniqueTier("TAbsoluteBasicNoShader"), 1);
}

}  // namespace
