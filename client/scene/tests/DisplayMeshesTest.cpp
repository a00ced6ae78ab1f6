// The display object's mesh entry points over the real libraries.
#include <gtest/gtest.h>

#include <string>

#include "client/display/DisplayLogCodes.h"
#include "client/scene/AnimMeshManager.h"
#include "client/scene/MeshManager.h"
#include "client/scene/tests/SceneTestSupport.h"

namespace {

using namespace platform;
using client::DisplaySystem;

constexpr std::uint32_t kMeshNotLoaded = 0x10402;

// Opens a scene with one loaded mesh, a quad under id 26, so ids such as 27, 30 and 54 serve as
// missing ones.
class DisplayMeshesTest : public testing::Test, public scenetest::SceneFixture {
protected:
    void SetUp() override {
        StartDisplay();
        const std::string quad = Write("meshes/q.x", scenetest::QuadsX({{""}}, -0.5f));
        client::AssetLineSource block = client::AssetLineSource::FromText(
            "lod level:0 min_dist:0 mesh:\"" + quad + "\" texpath:\"" + TexturePath() + "\"\nendmesh\n");
        ASSERT_TRUE(display->Meshes()->LoadConfig(block, 26));
        // The tests read the render queue and the miss counters, which they reach through the
        // concrete manager, so the cast must succeed before a test body runs.
        meshes = dynamic_cast<client::MeshManager*>(display->Meshes());
        ASSERT_NE(meshes, nullptr);
        // Looking along +x from the origin.
        display->LookAt(D3DXVECTOR3(0.0f, 0.0f, 0.0f), D3DXVECTOR3(1.0f, 0.0f, 0.0f));
        // The camera is set before the tick, and the frustum is refreshed inside the open scene,
        // so culling works from the view along +x.
        display->Tick();
        ASSERT_TRUE(display->BeginScene(0.5));
        display->UpdateViewFrustum();
        // Discards what start-up logged, so the tests count their own messages alone.
        log.Take();
    }
    // Closes the scene that SetUp opened.
    void TearDown() override { display->EndScene(); }

    bool Render(std::int32_t id, const D3DXVECTOR3& at, float scale = 1.0f) {
        return display->RenderMesh(id, at, D3DXVECTOR3(0.0f, 0.0f, 1.0f), 0.0f, scale, 0);
    }

    client::MeshManager* meshes = nullptr;
};

// A true result does not mean the mesh was queued: culled meshes return true as well. An id out of
// range fails without a miss or a log entry, while a valid id with no mesh fails with one of each.
TEST_F(DisplayMeshesTest, RenderMeshCullsAndCountsWhatItCannotDraw) {
    const struct {
        const char* name;
        std::int32_t id;
        D3DXVECTOR3 at;
        float scale;
        bool result;
        std::size_t queued;
        std::int32_t misses;
        std::size_t notLoaded;
    } cases[] = {
        {"InFront", 26, {20, 0, 0}, 1.0f, true, 1, 0, 0},
        {"Behind", 26, {-20, 0, 0}, 1.0f, true, 0, 0, 0},
        {"BeyondTheFarPlane", 26, {1700, 0, 0}, 1.0f, true, 0, 0, 0},
        // Radius 0.71 at 500 units covers about 1.5 pixels of 1024.
        {"TooSmall", 26, {500, 0, 0}, 1.0f, true, 0, 0, 0},
        {"OutOfRange", 255, {20, 0, 0}, 1.0f, false, 0, 0, 0},
        {"NotLoaded", 30, {20, 0, 0}, 1.0f, false, 0, 1, 1},
    };
    for (const auto& c : cases) {
        const std::int32_t missesBefore = meshes->MissTotal();
        // The queue and the miss counter carry over from case to case within the scene, so each
        // case is judged by the difference it makes.
        const std::size_t queuedBefore = meshes->RenderQueue().size();
        EXPECT_EQ(Render(c.id, c.at, c.scale), c.result) << c.name;
        EXPECT_EQ(meshes->RenderQueue().size() - queuedBefore, c.queued) << c.name;
        EXPECT_EQ(meshes->MissTotal() - missesBefore, c.misses) << c.name;
        EXPECT_EQ(log.CountOf(kMeshNotLoaded), c.notLoaded) << c.name;
        // Empties the log, so that the next case's count starts from zero.
        log.Take();
    }
}

TEST_F(DisplayMeshesTest, TheViewDistanceIsTheEyesDistance) {
    ASSERT_TRUE(Render(26, D3DXVECTOR3(20.0f, 0.0f, 0.0f)));
    // Calling back() on an empty queue is undefined, so this stops the test first.
    ASSERT_FALSE(meshes->RenderQueue().empty());
    EXPECT_NEAR(meshes->RenderQueue().back().distance, 20.0f, 1e-4f);
}

TEST_F(DisplayMeshesTest, ObjectTypesMapToTheirMeshes) {
    // Types -2 to -7 give 52 minus the type, so -7 gives 59. Types -8 and -9 give 59 minus the
    // type, so -8 gives 67. The other types tried fall back to mesh 26.
    const struct {
        std::int32_t type;
        std::int32_t mesh;
    } cases[] = {{-2, 54}, {-3, 55}, {-4, 56}, {-5, 57}, {-6, 58},  {-7, 59},
                 {-8, 67}, {-9, 68}, {-1, 26}, {5, 26},  {-10, 26}, {0, 26}};
    for (const auto& c : cases) {
        EXPECT_EQ(DisplaySystem::MeshIdForObjectType(c.type), c.mesh) << c.type;
    }
    // Type -1 draws mesh 26 with flags 8; type -2's mesh 54 is missing and counted.
    EXPECT_TRUE(display->RenderObjectTypeMesh(-1, D3DXVECTOR3(20.0f, 0.0f, 0.0f)));
    EXPECT_FALSE(display->RenderObjectTypeMesh(-2, D3DXVECTOR3(20.0f, 0.0f, 0.0f)));
    EXPECT_EQ(meshes->Misses(54), 1);
}

// Positive ids and negative ids are both asked for here, and asking about a missing mesh has a
// side effect: the query for 27 counts as a miss.
TEST_F(DisplayMeshesTest, AvailabilityAcrossBothLibraries) {
    EXPECT_TRUE(display->IsMeshAvailable(26));
    EXPECT_FALSE(display->IsMeshAvailable(27));
    EXPECT_EQ(meshes->Misses(27), 1);
    EXPECT_FALSE(display->IsMeshAvailable(-1));
    EXPECT_FALSE(display->IsMeshAvailable(-3));
    EXPECT_FALSE(display->RemoveAnimatedMeshInstance(3, 1));
    EXPECT_FALSE(display->RemoveAnimatedMeshInstance(-3, 1));
    // Clearing succeeds even though no instance was added, unlike removing a single one.
    EXPECT_TRUE(display->ClearAnimatedMeshInstances());
    EXPECT_FALSE(display->RenderAnimatedMesh(-3, D3DXMATRIX(), nullptr, 0, 0, 1.0f, 7));
    // Of all the failed calls above, just one left this code in the log.
    EXPECT_EQ(log.CountOf(kMeshNotLoaded), 1u);
    D3DXVECTOR3 centre;
    display->GetMeshCentre(centre, 26);
    EXPECT_NEAR(centre.x, 0.0f, 1e-5f);
    EXPECT_EQ(display->GetMeshRadius(300), 0.0f);
}

// Each colour channel falls linearly from 0x30 (48) to zero while alpha stays 0xFF. Halfway, at
// 760, it is 24, or 0x18, and beyond 1520 it stays at zero instead of wrapping.
TEST(DisplayMarker, FadesToBlackAt1520Units) {
    EXPECT_EQ(DisplaySystem::MarkerColour(0.0f), 0xFF303030u);
    EXPECT_EQ(DisplaySystem::MarkerColour(760.0f), 0xFF181818u);
    EXPECT_EQ(DisplaySystem::MarkerColour(1520.0f), 0xFF000000u);
    EXPECT_EQ(DisplaySystem::MarkerColour(4000.0f), 0xFF000000u);
}

}  // namespace
