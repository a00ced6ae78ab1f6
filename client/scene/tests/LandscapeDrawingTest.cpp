// The display's side of landscapes on the recording device: counting the
// prepared landscapes, the shared buffer's life, and how batches are drawn.

#include <gtest/gtest.h>

#include <functional>

#include "client/display/DisplayLogCodes.h"
#include "client/display/DisplaySystem.h"
#include "client/display/tests/DisplayTestSupport.h"
#include "client/scene/LandscapeCollision.h"
#include "client/scene/LandscapeLogCodes.h"
#include "client/scene/tests/LandscapeTestSupport.h"

namespace {

using client::LandscapeCollision;
using client::LandscapeSurface;
using client::LandscapeVertex;
using landscapetest::LandscapeWriter;
using platform::CreateVertexBufferCall;
using platform::DrawPrimitiveCall;
using platform::LockCall;
using platform::SetMaterialCall;

// A minimal effect: it declares the three matrices by semantic, and its one pass just turns
// lighting off.
constexpr const char* kPlainEffect =
    "float4x4 W : World; float4x4 V : View; float4x4 P : Projection;\n"
    "technique T { pass P { Lighting = FALSE; } }\n";

// Runs a real DisplaySystem on a recording backend, so tests check device calls, log codes and use
// counts instead of pixels. The material table maps the tag in a surface name to an id, "plain" to
// 0 and "rock" to 1; LoadMaterials decides which of those ids have something to draw with. As a
// member of the derived class, the display is destroyed before the backend and log it works on.
class LandscapeDrawingTest : public testing::Test, public displaytest::DisplayFixture {
protected:
    LandscapeDrawingTest() {
        testsupport::WriteFile(folder() / "assets/effects/plain.fx", kPlainEffect);
        display = Make();
        EXPECT_FALSE(display->NotInitialised()) << display->FailureText();
        materials.Add(0, "plain");
        materials.Add(1, "rock");
        // Drops what start-up logged, so that a test sees just the codes it causes.
        log.Take();
    }

    // "landscape" lines: mid -1 is the simple material.
    void LoadMaterials(std::initializer_list<int> ids) {
        std::string text;
        for (int id : ids) {
            text += "landscape mid: " + std::to_string(id) + " effect: \"assets\\effects\\plain.fx\"\n";
        }
        // Each call overwrites the same file. The load below spells the path with another case and
        // a backslash, so it also relies on the display's path handling.
        testsupport::WriteFile(folder() / "assets/land.mlf", text);
        std::int32_t errors = 0;
        ASSERT_TRUE(display->LoadAssetConfig("Assets\\land.mlf", errors, false, nullptr, nullptr));
        ASSERT_EQ(errors, 0);
        log.Take();
    }
    std::size_t BufferCreations() {
        std::size_t count = 0;
        for (const auto& call : backend.log().Of<CreateVertexBufferCall>()) {
            // The shared buffer is told apart by its size: 1000 triangles x 3 vertices x 36 bytes
            // = 108000. The 36 bytes are position 12, normal 12, colour 4 and one texture
            // coordinate pair 8, as vertex format 0x152 lays them out.
            count += call.length == 108000 ? 1 : 0;
        }
        return count;
    }
    client::LandscapeEnvironment Environment() {
        client::LandscapeEnvironment environment;
        // The environment points at the fixture's own display and material table, so a landscape
        // built from it must be gone before the fixture is. Locals of a test body are.
        environment.display = display.get();
        environment.materials = &materials;
        environment.baseFolder = folder().str();
        return environment;
    }
    // A square at z = 0 from (x0, 0) to (x0 + 8, 8) whose one surface has the tag and colour given.
    void WriteLandscape(const std::string& name, const std::string& tag, float red, float x0 = 0.0f) {
        LandscapeWriter writer;
        // The tag sits between "__mt_" and "__" in the surface name, where the material lookup
        // finds it. With materials -1 and 1 loaded, "plain" has no landscape material and is drawn
        // with the simple one in the surface's colour, while "rock" has its own.
        landscapetest::AddFlatSquare(writer, x0, 0.0f, 8.0f, 0.0f,
                                     writer.AddSurface("s__mt_" + tag + "__", red));
        writer.BuildOctree(2, 1);
        writer.Write(folder() / "assets/landscapes" / name);
    }

    // A frame that draws the landscape: its draws and how many times it
    // locked a vertex buffer (sent vertices).
    struct Drawn {
        std::vector<DrawPrimitiveCall> draws;
        std::size_t locks = 0;
    };
    template <class DrawLandscape>
    Drawn Frame(DrawLandscape draw) {
        // The frustum is brought up to date before drawing because culling works from it; a camera
        // moved since the last frame would otherwise be missed.
        display->UpdateViewFrustum();
        EXPECT_TRUE(display->BeginScene(0.5));
        // Cleared after BeginScene and read before EndScene, so the calls counted are those made
        // by the draw itself.
        backend.log().Clear();
        draw();
        Drawn drawn;
        drawn.draws = backend.log().Of<DrawPrimitiveCall>();
        for (const auto& lock : backend.log().Of<LockCall>()) {
            // Locks of other resource types are left out; a vertex buffer lock is the sign that
            // triangles were sent again.
            drawn.locks += lock.type == platform::D3DRTYPE_VERTEXBUFFER ? 1 : 0;
        }
        EXPECT_TRUE(display->EndScene());
        return drawn;
    }
    // For a landscape this overload wins over the template, which would take its argument by
    // value.
    Drawn Frame(LandscapeCollision& landscape) {
        return Frame([&] { landscape.Draw(); });
    }
    // Puts the eye at `eye` looking at `target`, at once.
    void Look(const platform::D3DXVECTOR3& eye, const platform::D3DXVECTOR3& target) {
        ASSERT_TRUE(display->SetCameraPosition(eye));
        ASSERT_TRUE(display->FaceCameraTowards(target, false));
    }
    static float FirstX(const DrawPrimitiveCall& draw) {
        const auto vertex = draw.drawn.Vertex<LandscapeVertex>(draw.startVertex);
        // The squares in these tests lie at x >= 0, so -1 for an unreadable vertex falls below any
        // expected range and fails the check.
        return vertex ? vertex->x : -1.0f;
    }

    std::unique_ptr<client::DisplaySystem> display;
    landscapetest::MaterialTable materials;
    std::vector<LandscapeSurface> surfaces = std::vector<LandscapeSurface>(2);
};

TEST_F(LandscapeDrawingTest, PreparingNeedsSurfacesAndSomeLandscapeMaterial) {
    // The surfaces are checked before the materials: both are missing here, yet just the missing
    // surfaces are logged.
    EXPECT_FALSE(display->LSPrep({}));
    EXPECT_EQ(log.TakeCodes(), std::vector<std::uint32_t>{client::kLogLandscapeNoSurfaces});
    EXPECT_FALSE(display->LSPrep(surfaces));
    EXPECT_EQ(log.TakeCodes(), std::vector<std::uint32_t>{client::kLogLandscapeNoMaterial});
    EXPECT_EQ(display->LandscapeUses(), 0);
    EXPECT_EQ(BufferCreations(), 0u);

    // A complex material alone is enough.
    LoadMaterials({3});
    // Makes the next buffer creation fail. The failure is logged with the device's own result code
    // and must not count as a use, so that the next attempt starts afresh and succeeds.
    backend.FailNext<CreateVertexBufferCall>(platform::E_OUTOFMEMORY);
    EXPECT_FALSE(display->LSPrep(surfaces));
    EXPECT_EQ(log.Take(),
              (std::vector<testsupport::LogCapture::Entry>{
                  {client::kLogLandscapeBuffer, static_cast<std::uint32_t>(platform::E_OUTOFMEMORY)}}));
    EXPECT_EQ(display->LandscapeUses(), 0);
    EXPECT_TRUE(display->LSPrep(surfaces));
    EXPECT_TRUE(log.Codes().empty());
    const auto created = backend.log().Last<CreateVertexBufferCall>();
    ASSERT_TRUE(created.has_value());
    // 0x152 is position, normal, diffuse colour and one set of texture coordinates, the layout of
    // LandscapeVertex.
    EXPECT_EQ(created->fvf, 0x152u);
    EXPECT_EQ(created->usage, 0u);
    // Resources in the default pool do not survive a device reset, which is why the display has to
    // release and recreate this buffer.
    EXPECT_EQ(created->pool, platform::D3DPOOL_DEFAULT);
}

TEST_F(LandscapeDrawingTest, TheBufferLivesWhileAnyLandscapeIsPreparedAndAcrossAReset) {
    LoadMaterials({-1});
    // A release with nothing prepared leaves the count at 0. A count of -1 would make the next
    // preparation look like no use at all.
    display->LSRelease();
    EXPECT_EQ(display->LandscapeUses(), 0);
    ASSERT_TRUE(display->LSPrep(surfaces));
    ASSERT_TRUE(display->LSPrep(surfaces));
    EXPECT_EQ(display->LandscapeUses(), 2);
    // The second preparation shares the first one's buffer and just raises the count.
    EXPECT_EQ(BufferCreations(), 1u);

    // Releasing for a reset drops the buffer but keeps the count of 2, and that count tells
    // RecreateAfterReset to make the buffer again.
    display->ReleaseDeviceResources();
    EXPECT_FALSE(display->HasSharedTriangleBuffer());
    ASSERT_TRUE(display->RecreateAfterReset());
    EXPECT_TRUE(display->HasSharedTriangleBuffer());
    EXPECT_EQ(display->LandscapeUses(), 2);
    EXPECT_EQ(BufferCreations(), 2u);

    display->LSRelease();
    // The count goes from 2 to 1 here and the buffer stays; the next release reaches 0 and frees
    // it, and one more has no effect.
    EXPECT_TRUE(display->HasSharedTriangleBuffer());
    display->LSRelease();
    EXPECT_FALSE(display->HasSharedTriangleBuffer());
    display->LSRelease();
    EXPECT_EQ(display->LandscapeUses(), 0);

    // Without a prepared landscape a reset makes no buffer.
    display->ReleaseDeviceResources();
    ASSERT_TRUE(display->RecreateAfterReset());
    EXPECT_FALSE(display->HasSharedTriangleBuffer());
    EXPECT_EQ(BufferCreations(), 2u);
}

TEST_F(LandscapeDrawingTest, ABatchIsDrawnInBufferSizedPartsWithItsMaterial) {
    LoadMaterials({-1, 1});
    surfaces.resize(50);
    // Distinct reds, 0.25 for surface 49 and 1 for surface 0, show which surface the simple
    // material takes its colour from.
    surfaces[49].material.Diffuse = {0.25f, 0.5f, 0.75f, 1.0f};
    surfaces[0].material.Diffuse = {1.0f, 0.0f, 0.0f, 1.0f};
    ASSERT_TRUE(display->LSPrep(surfaces));
    std::vector<LandscapeVertex> vertices(1500 * 3);
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        // Each vertex carries its own index as x, so the first vertex of a part tells where in the
        // batch that part began.
        vertices[i].x = static_cast<float>(i);
    }
    const client::LandscapeDrawCallback draw = display->GetTriangleBatchCallback();
    ASSERT_TRUE(display->BeginScene(0.5));
    backend.log().Clear();

    // The last argument is the callback's context, which has to be the display; with null it
    // returns without drawing.
    draw(49, vertices.data(), 1500, nullptr);
    EXPECT_EQ(backend.log().Count<DrawPrimitiveCall>(), 0u) << "no display, no drawing";

    struct Case {
        const char* name;
        std::uint32_t id;
        std::uint32_t triangles;
        std::vector<std::uint32_t> parts;
        std::optional<float> deviceRed;  // the simple material's device colour
    };
    // Materials -1 and 1 are loaded and 50 surfaces prepared. Id 1 has an effect of its own and
    // sets no device material. Ids 0 and 49 have none and fall back to the simple material with
    // their surface's colour. Id 60 has no surface either and gets a plain material with red at 1.
    // The 1500 triangles go out as 1000 and 500, the buffer's capacity and the rest.
    const Case cases[] = {
        {"a landscape material", 1, 10, {10}, std::nullopt},
        {"no material: the simple one, with that surface's colour", 0, 10, {10}, 1.0f},
        {"beyond the 48 materials", 49, 1500, {1000, 500}, 0.25f},
        {"beyond the surfaces: a plain device material", 60, 3, {3}, 1.0f},
    };
    for (const Case& c : cases) {
        backend.log().Clear();
        draw(c.id, vertices.data(), c.triangles, display.get());
        const auto draws = backend.log().Of<DrawPrimitiveCall>();
        ASSERT_EQ(draws.size(), c.parts.size()) << c.name;
        for (std::size_t i = 0; i < draws.size(); ++i) {
            EXPECT_EQ(draws[i].primitiveCount, c.parts[i]) << c.name;
            EXPECT_EQ(draws[i].drawn.fvf, 0x152u) << c.name;
            // The second part starts with triangle 1,000.
            const auto first = draws[i].drawn.Vertex<LandscapeVertex>(0);
            ASSERT_TRUE(first.has_value()) << c.name;
            // Vertex 0 holds the first vertex of each part: x is 0 for the first and 3000 for the
            // second, 1000 triangles of three vertices later.
            EXPECT_EQ(first->x, static_cast<float>(i * 3000)) << c.name;
        }
        const auto materialsSet = backend.log().Of<SetMaterialCall>();
        if (c.deviceRed) {
            ASSERT_FALSE(materialsSet.empty()) << c.name;
            // The last material set is the one in force for the draw, so earlier ones do not
            // matter.
            EXPECT_EQ(materialsSet.back().material.Diffuse.r, *c.deviceRed) << c.name;
        } else {
            EXPECT_TRUE(materialsSet.empty()) << c.name;
        }
    }
    ASSERT_TRUE(display->EndScene());
}

TEST_F(LandscapeDrawingTest, EachLandscapeDrawsWithItsOwnSurfaces) {
    LoadMaterials({-1, 1});
    WriteLandscape("red.land", "plain", 0.9f);
    WriteLandscape("blue.land", "plain", 0.1f, 16.0f);
    LandscapeCollision red(Environment());
    LandscapeCollision blue(Environment());
    ASSERT_TRUE(red.Load("red.land"));
    ASSERT_TRUE(blue.Load("blue.land"));  // prepared last
    EXPECT_EQ(display->LandscapeUses(), 2);
    ASSERT_TRUE(display->LookAt({4, -20, -30}, {4, 4, 0}));
    display->UpdateViewFrustum();
    ASSERT_TRUE(display->BeginScene(0.5));
    backend.log().Clear();
    // Blue was prepared last, so a display that used the latest surfaces would draw red's square
    // with 0.1. The expected 0.9 shows that drawing passes on the landscape's own surfaces.
    red.Draw();
    const auto draws = backend.log().Of<DrawPrimitiveCall>();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].primitiveCount, 2u);
    const auto set = backend.log().Last<SetMaterialCall>();
    ASSERT_TRUE(set.has_value());
    EXPECT_FLOAT_EQ(set->material.Diffuse.r, 0.9f);
    ASSERT_TRUE(display->EndScene());
}

TEST_F(LandscapeDrawingTest, AStillViewDrawsTheKeptTrianglesWithoutSendingThemAgain) {
    LoadMaterials({-1, 1});
    WriteLandscape("red.land", "plain", 0.9f);
    LandscapeCollision red(Environment());
    ASSERT_TRUE(red.Load("red.land"));
    Look({4, -20, -30}, {4, 4, 0});
    // The first frame walks the landscape and fills the buffer with one lock. As long as the view
    // and landscape stay the same, later frames draw straight from the buffer, without a lock and
    // with identical vertices.
    const Drawn first = Frame(red);
    EXPECT_EQ(first.locks, 1u);
    ASSERT_EQ(first.draws.size(), 1u);
    EXPECT_EQ(first.draws[0].primitiveCount, 2u);
    for (int frame = 0; frame < 2; ++frame) {
        const Drawn again = Frame(red);
        EXPECT_EQ(again.locks, 0u) << "frame " << frame;
        ASSERT_EQ(again.draws.size(), 1u) << "frame " << frame;
        EXPECT_EQ(again.draws[0].primitiveCount, 2u) << "frame " << frame;
        EXPECT_EQ(again.draws[0].drawn.vertices, first.draws[0].drawn.vertices) << "frame " << frame;
    }
}

TEST_F(LandscapeDrawingTest, AChangedViewOrLandscapeIsWalkedAndSentAgain) {
    LoadMaterials({-1, 1});
    WriteLandscape("red.land", "plain", 0.9f);
    WriteLandscape("blue.land", "plain", 0.1f, 16.0f);
    LandscapeCollision red(Environment());
    LandscapeCollision blue(Environment());
    ASSERT_TRUE(red.Load("red.land"));
    ASSERT_TRUE(blue.Load("blue.land"));
    // Both squares in view; red's triangles lie at x 0 to 8, blue's at 16 to 24.
    const auto home = [&] { Look({12, -20, -30}, {12, 4, 0}); };
    struct Case {
        const char* name;
        std::function<void()> change;
        LandscapeCollision* drawn;
        float lowestX;
    };
    // Each case changes one thing that the kept triangles depend on. The replacement comes last
    // because it changes red for good: from then on red holds blue's square at x 16 to 24, and a
    // later case expecting red at 0 would fail.
    const Case cases[] = {
        {"the eye moves",
         [&] {
             Look({12, -21, -30}, {12, 4, 0});
         },
         &red, 0.0f},
        {"the view turns",
         [&] {
             Look({12, -20, -30}, {11, 4, 0});
         },
         &red, 0.0f},
        {"another square's landscape is drawn", [] {}, &blue, 16.0f},
        {"the device is reset",
         [&] {
             display->ReleaseDeviceResources();
             ASSERT_TRUE(display->RecreateAfterReset());
         },
         &red, 0.0f},
        {"the square's landscape is replaced", [&] { ASSERT_TRUE(red.Load("blue.land")); }, &red, 16.0f},
    };
    for (const Case& c : cases) {
        // Puts the camera back after the previous case. The first frame may have to send again, so
        // its locks are not checked; the second must find the triangles kept, or the change would
        // prove nothing.
        home();
        (void)Frame(red);
        ASSERT_EQ(Frame(red).locks, 0u) << c.name << ": kept before the change";
        c.change();
        const Drawn changed = Frame(*c.drawn);
        EXPECT_EQ(changed.locks, 1u) << c.name;
        ASSERT_EQ(changed.draws.size(), 1u) << c.name;
        EXPECT_EQ(changed.draws[0].primitiveCount, 2u) << c.name;
        EXPECT_GE(FirstX(changed.draws[0]), c.lowestX) << c.name;
        EXPECT_LE(FirstX(changed.draws[0]), c.lowestX + 8.0f) << c.name;
        // One walk must be enough: the new triangles are kept in turn, and the frame after the
        // change sends nothing.
        EXPECT_EQ(Frame(*c.drawn).locks, 0u) << c.name << ": kept after the change";
    }
}

// The walk function handed to CullLandscape, which passes the landscape pointer through untyped.
// The pointer must therefore be a LandscapeMesh, and the view must hold at least the five planes
// used here.
void WalkMesh(const client::DisplaySystem::LandscapeView& view, void* landscape) {
    static_cast<client::LandscapeMesh*>(landscape)->DrawVisible(view.camera, view.boxMin, view.boxMax,
                                                                view.planes.data(), 5);
}

TEST_F(LandscapeDrawingTest, AMeshChangedInPlaceIsWalkedAgain) {
    LoadMaterials({-1, 1});
    WriteLandscape("red.land", "plain", 0.9f);
    client::LandscapeMesh mesh(display->Device(), display->GetTriangleBatchCallback(), display.get());
    ASSERT_TRUE(mesh.Load((folder() / "assets/landscapes/red.land").string()));
    // Without a LandscapeCollision the test does the holder's steps itself: load, batches of the
    // shared buffer's capacity, surface materials, then LSPrep, which is paired with the LSRelease
    // at the end.
    ASSERT_TRUE(mesh.AllocateBatches(display->GetSharedTriangleCapacity()));
    ASSERT_TRUE(mesh.SetSurfaceMaterial(0, 0, false, false));
    ASSERT_TRUE(display->LSPrep(mesh.Surfaces()));
    // The revision is read anew on each draw. The mesh's address, its surfaces and the camera stay
    // the same throughout this test, so the revision is what tells the display that the mesh has
    // changed.
    const auto draw = [&] { display->CullLandscape(mesh.Surfaces(), &WalkMesh, &mesh, mesh.Revision()); };
    // From below, the one-sided ground faces away.
    Look({4, -20, 30}, {4, 4, 0});
    EXPECT_TRUE(Frame(draw).draws.empty());
    // An empty result may be kept like any other, so without a new revision the second walk below
    // would be skipped and the ground would stay unseen.
    EXPECT_TRUE(Frame(draw).draws.empty());
    // Made double-sided, it is seen from below too.
    ASSERT_TRUE(mesh.SetSurfaceMaterial(0, 0, false, true));
    const Drawn twoSided = Frame(draw);
    ASSERT_EQ(twoSided.draws.size(), 1u);
    EXPECT_EQ(twoSided.draws[0].primitiveCount, 2u);
    display->LSRelease();
}

TEST_F(LandscapeDrawingTest, TheHolderCountsOneUseAndReportsMissingDrawMaterials) {
    WriteLandscape("rock.land", "rock", 0.5f);
    WriteLandscape("plain.land", "plain", 0.5f);
    {
        LandscapeCollision refused(Environment());
        EXPECT_FALSE(refused.Load("rock.land"));
        // Without any landscape materials three codes follow in order: the surface's material
        // cannot be drawn, LSPrep refuses, and the holder reports that it was not registered. The
        // holder then keeps no mesh.
        EXPECT_EQ(log.TakeCodes(), (std::vector<std::uint32_t>{client::kLogLandscapeNoDrawMaterial,
                                                               client::kLogLandscapeNoMaterial,
                                                               client::kLogLandscapeNotRegistered}));
        EXPECT_EQ(refused.Mesh(), nullptr);
    }
    LoadMaterials({-1, 1});
    // Declared outside the inner block so that it outlives the second holder, whose destructor
    // must give back one use and leave this one's alone.
    LandscapeCollision first(Environment());
    {
        LandscapeCollision second(Environment());
        ASSERT_TRUE(first.Load("rock.land"));
        ASSERT_TRUE(second.Load("plain.land"));
        // The rock surface has material 1. The plain one's id 0 has none, which is logged but does
        // not stop the load, since the simple material can stand in.
        EXPECT_EQ(log.TakeCodes(), std::vector<std::uint32_t>{client::kLogLandscapeNoDrawMaterial});
        EXPECT_EQ(display->LandscapeUses(), 2);
        // A failed load gives back only its own square's use.
        EXPECT_FALSE(second.Load("missing.land"));
        EXPECT_EQ(display->LandscapeUses(), 1);
        // The second holder gave up its use in the first failed load, so failing again must not
        // release another: the count stays at 1 instead of dropping to 0 and freeing the buffer
        // under the first.
        EXPECT_FALSE(second.Load("missing.land"));
        EXPECT_EQ(display->LandscapeUses(), 1);
        ASSERT_TRUE(second.Load("rock.land"));
        EXPECT_EQ(display->LandscapeUses(), 2);
    }
    EXPECT_EQ(display->LandscapeUses(), 1);
    EXPECT_TRUE(display->HasSharedTriangleBuffer());
    first.RemoveLandscape();
    EXPECT_EQ(display->LandscapeUses(), 0);
    EXPECT_FALSE(display->HasSharedTriangleBuffer());
}

}  // namespace
