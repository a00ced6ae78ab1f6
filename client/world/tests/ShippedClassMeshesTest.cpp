// The shipped classes' meshes stand upright as the world and the mesh views
// turn them: a vessel as the steered bodies rest (a quarter turn about x, the
// turn the mesh views give every class that is not a building), a building as
// it is drawn, unturned.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "client/display/DisplaySystem.h"
#include "client/display/tests/DisplayTestSupport.h"
#include "client/scene/SceneSeams.h"
#include "client/world/MalClassTable.h"
#include "client/world/MotionController.h"
#include "platform/gfx/Math.h"
#include "tests/support/TempDir.h"

namespace client {
namespace {

constexpr std::int32_t kVessels = 1;
constexpr std::int32_t kBuildings = 2;
constexpr std::int32_t kMeshKey = 11;

class ShippedClassMeshesTest : public testing::Test, public displaytest::DisplayFixture {
protected:
    ShippedClassMeshesTest() : previous_(std::filesystem::current_path()) {
        std::filesystem::copy(
            testsupport::SourceDir() / "assets", folder() / "Assets",
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        std::filesystem::current_path(folder().str());
    }
    ~ShippedClassMeshesTest() override { std::filesystem::current_path(previous_); }

    std::filesystem::path previous_;
    SceneSeams sceneSeams;
};

// The world's up (-z) in a mesh's own axes under an orientation.
platform::D3DXVECTOR3 UpInMesh(const platform::D3DXQUATERNION& orientation) {
    platform::D3DXMATRIX rotation;
    platform::D3DXMatrixRotationQuaternion(&rotation, &orientation);
    // The rows are the mesh's axes in the world: the up's share of each.
    return {-rotation.m[0][2], -rotation.m[1][2], -rotation.m[2][2]};
}

TEST_F(ShippedClassMeshesTest, VesselsAndBuildingsRiseAlongTheirUp) {
    DisplayEnvironment environment = Environment();
    environment.workingFolder = folder().str();
    environment.seams = &sceneSeams;
    auto display = std::make_unique<DisplaySystem>(nullptr, true, 1024, 768, 2, 2, false, false, "sky.def",
                                                   std::move(environment));
    ASSERT_FALSE(display->NotInitialised()) << display->FailureText();
    std::int32_t errors = 0;
    ASSERT_TRUE(display->LoadAssetConfig("Assets\\client_dm.mlf", errors, false, nullptr, nullptr));
    MalClassTable classes;
    ASSERT_TRUE(classes.Load(MalClassTable::kFileName, folder().str()));

    const platform::D3DXQUATERNION unturned{0.0f, 0.0f, 0.0f, 1.0f};
    const struct {
        std::int32_t category;
        platform::D3DXVECTOR3 up;
    } kinds[] = {{kVessels, UpInMesh(MotionController().orientation)}, {kBuildings, UpInMesh(unturned)}};
    std::int32_t checked = 0;
    for (std::int32_t id = 0; id < classes.Count(); ++id) {
        std::int32_t mesh = -1;
        if (classes.IsUnused(id) || !classes.GetIntProperty(id, kMeshKey, mesh) || mesh < 0) {
            continue;
        }
        for (const auto& kind : kinds) {
            if (classes.GetClassCategory(id) != kind.category) {
                continue;
            }
            platform::D3DXVECTOR3 centre{};
            display->GetMeshCentre(centre, mesh);
            const float radius = display->GetMeshRadius(mesh);
            if (radius <= 0.0f) {
                continue;  // a mesh whose effect this display cannot draw has no extent here
            }
            // The mesh stands on its base: its middle lies above it.
            EXPECT_GE(platform::D3DXVec3Dot(&centre, &kind.up), 0.1f * radius)
                << classes.GetClassName(id) << " (mesh " << mesh << ") lies on its side";
            ++checked;
        }
    }
    EXPECT_GT(checked, 20);
}

}  // namespace
}  // namespace client
