// The mesh library as shipped: every block of the asset configuration loads
// its files without a mesh code.
#include <gtest/gtest.h>

#include <filesystem>

#include "client/scene/AnimMeshManager.h"
#include "client/scene/MeshManager.h"
#include "client/scene/SceneSeams.h"
#include "client/scene/tests/SceneTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

class ShippedMeshesTest : public testing::Test, public displaytest::DisplayFixture {
protected:
    ShippedMeshesTest() : previous_(std::filesystem::current_path()) {
        // A copy of the shipped assets is the installation; mesh paths are
        // found from the working folder, as there.
        std::filesystem::copy(
            testsupport::SourceDir() / "assets", folder() / "Assets",
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        std::filesystem::current_path(folder().str());
    }
    ~ShippedMeshesTest() override { std::filesystem::current_path(previous_); }

    std::filesystem::path previous_;
    client::SceneSeams sceneSeams;
};

TEST_F(ShippedMeshesTest, TheWholeLibraryLoadsWithoutAMeshCode) {
    client::DisplayEnvironment environment = Environment();
    environment.workingFolder = folder().str();
    environment.seams = &sceneSeams;
    auto display = std::make_unique<client::DisplaySystem>(nullptr, true, 1024, 768, 2, 2, false, false,
                                                           "sky.def", std::move(environment));
    ASSERT_FALSE(display->NotInitialised()) << display->FailureText();
    log.Take();
    std::int32_t errors = 0;
    ASSERT_TRUE(display->LoadAssetConfig("Assets\\client_dm.mlf", errors, false, nullptr, nullptr));
    for (const auto& [code, context] : log.Take()) {
        EXPECT_FALSE(code >= 0x14300 && code <= 0x1471d) << std::hex << code << " " << context;
    }
    auto* meshes = dynamic_cast<client::MeshManager*>(display->Meshes());
    ASSERT_NE(meshes, nullptr);
    for (const std::int32_t id : {0, 1, 2, 3, 4, 5, 6, 7, 18, 19, 26, 54, 55, 56, 57, 58, 59, 67, 68, 79}) {
        EXPECT_TRUE(meshes->IsLoaded(id)) << id;
    }
    EXPECT_EQ(meshes->GetLodCount(0), 3);
    EXPECT_EQ(meshes->GetLodCount(2), 3);
    EXPECT_EQ(meshes->Entry(4)->Level(0)->Billboard(), 1);
    // The wall's stone has a specular and a bump map, its brick a bump map only.
    EXPECT_EQ(meshes->Entry(5)->Level(0)->Subsets()[0].effect, 9);
    EXPECT_EQ(meshes->Entry(5)->Level(0)->Subsets()[1].effect, 10);
    EXPECT_TRUE(display->AnimatedMeshes()->HasEntry(2));
}

}  // namespace
