/*
 * Builds small skinned figures as .x text, writes them to a test folder and drives
 * AnimationInstance and AnimMeshManager with them on a test display. Set and FigureX make the
 * text, Definition stores it and names it in a configuration, and Make turns that into an
 * instance. A test then sets a transform, steps the clock with an update, and draws between
 * BeginScene and EndScene, in that order. The clock moves only when a test advances it, so elapsed
 * times are exact. Refusals are checked through the captured log, which is emptied with Take
 * before a part that counts entries.
 */
#include "client/scene/AnimationInstance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "client/display/EffectMaterialManager.h"
#include "client/scene/AnimMeshManager.h"
#include "client/scene/SceneLogCodes.h"
#include "client/scene/tests/SceneTestSupport.h"
#include "platform/gfx/Math.h"
#include "tests/support/TempDir.h"

namespace {

using namespace platform;
using client::AnimationInstance;
using client::AnimMeshConfig;
using client::AnimMeshManager;
namespace log = client::scenelog;

// Carries no closing semicolons, because the frame matrices and the skin weights that use it each
// add their own ";;".
constexpr const char* kIdentity = "1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1";

// One set: the Top bone's position keys (x at the start and at tick 100);
// x = 0 keeps the bind pose.
std::string Set(const std::string& name, float startX, float endX) {
    // A key reads tick, value count, values: endX = 5 gives "100;3;5.000000,0,10;;". z stays at
    // 10, the offset of Top from Base in FigureX, which is why x = 0 reproduces the bind pose.
    auto key = [](int tick, float x) { return std::to_string(tick) + ";3;" + std::to_string(x) + ",0,10;;"; };
    // Key type 0 is rotation and 2 is position. Both rotation keys hold the identity quaternion, w
    // first, so a set can only shift the bone along x.
    return "AnimationSet " + name +
           " {\n Animation {\n  {Top}\n  AnimationKey { 0; 2; 0;4;1,0,0,0;;, 100;4;1,0,0,0;;; }\n" +
           "  AnimationKey { 2; 2; " + key(0, startX) + ", " + key(100, endX) + "; }\n }\n}\n";
}

// A two-bone strip: vertices 0, 1 on Base, 2, 3 on Top (10 units above).
std::string FigureX(const std::string& texture, const std::vector<std::string>& sets,
                    bool secondMesh = false) {
    // With 100 ticks per second, the last key of a set, at tick 100, lies one second after its
    // start.
    std::string x = "xof 0303txt 0032\nAnimTicksPerSecond { 100; }\nFrame Root {\n FrameTransformMatrix { ";
    x += kIdentity;
    x += ";; }\n Mesh Body {\n  4;\n  0;0;0;, 10;0;0;, 10;0;10;, 0;0;10;;\n  2;\n  3;0,1,2;, 3;0,2,3;;\n";
    x += "  MeshMaterialList { 1; 2; 0,0;; Material { 1;1;1;1;; 10; 1;1;1;; 0;0;0;; ";
    // An empty texture name leaves the TextureFilename block out altogether instead of writing an
    // empty name.
    if (!texture.empty()) {
        x += "TextureFilename { \"" + texture + "\"; } ";
    }
    x += "} }\n  MeshNormals { 1; 0;-1;0;; 2; 3;0,0,0;, 3;0,0,0;; }\n";
    // The last number of the skin header is the bone count and has to agree with the two
    // SkinWeights blocks that follow.
    x += "  MeshTextureCoords { 4; 0;1;, 1;1;, 1;0;, 0;0;; }\n  XSkinMeshHeader { 1; 1; 2; }\n";
    x += "  SkinWeights { \"Base\"; 2; 0,1; 1.0,1.0; " + std::string(kIdentity) + ";; }\n";
    // Top's offset matrix moves by -10 in z, the inverse of its frame's +10. Vertex 2 at z = 10
    // goes to 0 in bone space and back to 10, so in the bind pose offset and frame cancel out.
    x += "  SkinWeights { \"Top\"; 2; 2,3; 1.0,1.0; 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,-10,1;; }\n }\n";
    x += " Frame Base {\n  FrameTransformMatrix { " + std::string(kIdentity) + ";; }\n";
    x += "  Frame Top { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,10,1;; } }\n }\n";
    // The spare mesh has neither material nor skin weights and comes after Body in the same frame,
    // so Body is the one met first.
    if (secondMesh) {
        x += " Mesh Spare { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }\n";
    }
    x += "}\n";
    // The sets follow the closed Root frame in the given order, which is the order the tests'
    // sequence numbers rely on.
    for (const std::string& set : sets) {
        x += set;
    }
    return x;
}

// The order matters: the tests expect Loiter as sequence 0 and Walk as sequence 1.
std::vector<std::string> StandardSets() {
    return {Set("Loiter", 0, 0), Set("Walk", 0, 5), Set("Jog", 0, 20)};
}

class AnimationInstanceTest : public testing::Test, public scenetest::SceneFixture {
protected:
    // Runs before SetUp, so the effect and the texture are on disk by the time the display starts.
    AnimationInstanceTest() {
        // The shipped animated effect, as the figures find it.
        WriteEffect("Object_Animated.fx",
                    testsupport::ReadFile(testsupport::SourceDir() / "assets/Effects/Object_Animated.fx"));
        // Goes into the folder that Definition passes as the texture path, so a figure can name
        // the picture simply as "fig.png".
        Png("figures/fig.png");
    }
    void SetUp() override { StartDisplay({0}); }

    // Writes the text below meshes/ and describes it as level 0 of a configuration. A broken
    // figure shows only when an instance is made from the result.
    AnimMeshConfig Definition(const std::string& text, const std::string& name = "figure.x") {
        AnimMeshConfig definition;
        definition.SetLevel(0, Write("meshes/" + name, text), (folder() / "figures").string(), 0, 0, 0, 0, 0);
        return definition;
    }
    // The callback captures the fixture and reads the version fields when it is called, so a test
    // that wants another shader version sets them before Make. The instance must not outlive the
    // fixture.
    std::unique_ptr<AnimationInstance> Make(const AnimMeshConfig& definition, std::int32_t id = 1) {
        return std::make_unique<AnimationInstance>(display->Device(), definition, id,
                                                   [this](std::int32_t& major, std::int32_t& minor) {
                                                       major = shaderMajor;
                                                       minor = shaderMinor;
                                                   });
    }
    static D3DXMATRIX Identity() {
        D3DXMATRIX m;
        D3DXMatrixIdentity(&m);
        return m;
    }
    // Expects the update to succeed. A test that wants a failing update advances the clock and
    // calls Update itself.
    void Step(AnimationInstance& instance, std::int64_t ms) {
        clock_.AdvanceMs(ms);
        EXPECT_GE(instance.Update(), 0);
    }

    std::int32_t shaderMajor = 3;
    std::int32_t shaderMinor = 0;
};

TEST_F(AnimationInstanceTest, BuildsFromASkinnedFileWithItsSequences) {
    auto instance = Make(Definition(FigureX("fig.png", StandardSets())));
    ASSERT_TRUE(instance->Valid());
    EXPECT_EQ(instance->SequenceCount(), 3);
    EXPECT_NE(instance->FindSequence("Walk"), nullptr);
    // Sequence names are matched with their case, so "walk" does not find "Walk".
    EXPECT_EQ(instance->FindSequence("walk"), nullptr);
    EXPECT_EQ(instance->PaletteSize(), 2);
    EXPECT_GT(instance->Radius(), 5.0f);
    EXPECT_NE(client::TheEffectMaterialManager()->GetMaterial(instance->Material()), nullptr);
}

TEST_F(AnimationInstanceTest, StatesFollowTheSpeed) {
    auto instance = Make(Definition(FigureX("fig.png", StandardSets())));
    // The speeds sit on both sides of each limit: below 3.5 the state is 1, from 3.5 up to 7.5 it
    // is 4, and from 7.5 on it is 6. A speed equal to a limit belongs to the higher state.
    const struct {
        float speed;
        std::int32_t state;
    } cases[] = {{0.0f, 1}, {3.4f, 1}, {3.5f, 4}, {7.49f, 4}, {7.5f, 6}, {30.0f, 6}};
    const D3DXMATRIX world = Identity();
    for (const auto& c : cases) {
        const D3DXVECTOR3 velocity(0.0f, c.speed, 0.0f);
        instance->SetTransform(&world, &velocity, 99);
        EXPECT_EQ(instance->MoveState(), c.state) << c.speed;
    }
    // Without a velocity the last speed holds.
    instance->SetTransform(&world, nullptr, 1);
    // The last case moved at 30, so state 6 stays although no velocity came with this transform.
    EXPECT_EQ(instance->MoveState(), 6);
}

TEST_F(AnimationInstanceTest, ASecondOfClockAdvancesTheAnimationBy0841Seconds) {
    auto instance = Make(Definition(FigureX("fig.png", StandardSets())));
    const D3DXMATRIX world = Identity();
    instance->SetTransform(&world, nullptr, 0);
    // An update without any clock advance takes up the starting time, so the difference below
    // covers exactly the next 1000 ms.
    Step(*instance, 0);
    const double before = instance->Elapsed();
    Step(*instance, 1000);
    EXPECT_NEAR(instance->Elapsed() - before, 0.841, 1e-6);
}

TEST_F(AnimationInstanceTest, TheFirstWantedSequencePlaysAtOnceThenTracksAlternate) {
    auto instance = Make(Definition(FigureX("fig.png", StandardSets())));
    const D3DXMATRIX world = Identity();
    const D3DXVECTOR3 still(0.0f, 0.0f, 0.0f);
    instance->SetTransform(&world, &still, 0);
    Step(*instance, 10);
    // Loiter is set 0: it plays on track 1 at once.
    EXPECT_EQ(instance->CurrentSequence(), 0);
    EXPECT_EQ(instance->Track(), 1);
    EXPECT_TRUE(instance->FindSequence("Loiter")->Playing());
    EXPECT_EQ(instance->FindSequence("Loiter")->PlayTrack(), 1);

    // A speed of 5 lies between 3.5 and 7.5 and so asks for Walk, which is set 1. It starts on the
    // other track, 0, leaving track 1 to fade out.
    const D3DXVECTOR3 walking(5.0f, 0.0f, 0.0f);
    instance->SetTransform(&world, &walking, 0);
    Step(*instance, 10);
    EXPECT_EQ(instance->CurrentSequence(), 1);
    EXPECT_EQ(instance->Track(), 0);
    EXPECT_FALSE(instance->FindSequence("Loiter")->Playing());
    EXPECT_EQ(instance->FindSequence("Walk")->PlayTrack(), 0);
    D3DXTRACK_DESC old;
    ASSERT_EQ(instance->Controller()->GetTrackDesc(1, &old), S_OK);
    // The old track fades out over 0.25 s and is then switched off.
    Step(*instance, 1000);
    ASSERT_EQ(instance->Controller()->GetTrackDesc(1, &old), S_OK);
    EXPECT_FALSE(old.Enable);
    D3DXTRACK_DESC fresh;
    ASSERT_EQ(instance->Controller()->GetTrackDesc(0, &fresh), S_OK);
    EXPECT_NEAR(fresh.Weight, 1.0f, 1e-5f);
}

TEST_F(AnimationInstanceTest, LowerCaseSetNamesNeverChangeSequence) {
    auto instance =
        Make(Definition(FigureX("fig.png", {Set("loiter", 0, 0), Set("walk", 0, 5), Set("jog", 0, 9)})));
    ASSERT_TRUE(instance->Valid());
    const D3DXMATRIX world = Identity();
    instance->SetTransform(&world, nullptr, 0);
    // Step would report the failure expected here. The figure itself is valid, but no set bears a
    // wanted name, so the update returns a negative code and the sequence stays at -1.
    clock_.AdvanceMs(10);
    EXPECT_LT(instance->Update(), 0);
    EXPECT_EQ(instance->CurrentSequence(), -1);
}

TEST_F(AnimationInstanceTest, TheBindPoseKeepsThePaletteAtTheWorldFrameAfterFrame) {
    auto instance = Make(Definition(FigureX("fig.png", StandardSets())));
    D3DXMATRIX world;
    D3DXMatrixTranslation(&world, 100.0f, 50.0f, 0.0f);
    const D3DXVECTOR3 still(0.0f, 0.0f, 0.0f);
    instance->SetTransform(&world, &still, 0);
    // Repeats the frame to show that nothing builds up: a palette multiplied onto the previous
    // frame's result would drift away from the world matrix.
    for (int frame = 0; frame < 5; ++frame) {
        Step(*instance, 40);
        ASSERT_TRUE(display->BeginScene(0.5));
        EXPECT_EQ(instance->DrawFrames(instance->Root()), S_OK) << testing::PrintToString(log.Take());
        display->EndScene();
        // Both bones are at rest, so offset and frame matrices cancel and each palette entry is
        // left equal to the stored world matrix.
        for (const D3DXMATRIX& entry : instance->Palette()) {
            for (int r = 0; r < 4; ++r) {
                for (int c = 0; c < 4; ++c) {
                    EXPECT_NEAR(entry.m[r][c], instance->World().m[r][c], 1e-3f) << frame << " " << r << c;
                }
            }
        }
    }
    // The stored world: turned by pi about x, scaled by 0.01, then placed.
    EXPECT_NEAR(instance->World().m[1][1], -0.01f, 1e-6f);
    EXPECT_NEAR(instance->World().m[2][2], -0.01f, 1e-6f);
    // The placement comes after the scaling, so x stays 100 and does not shrink to 1.
    EXPECT_NEAR(instance->World().m[3][0], 100.0f, 1e-4f);
}

TEST_F(AnimationInstanceTest, TheTechniqueFollowsTheShaderVersion) {
    // Version 0.0 means software processing and 1.1 has its own technique. The other versions
    // listed share VS20, 1.5 among them.
    const struct {
        std::int32_t major;
        std::int32_t minor;
        const char* technique;
    } cases[] = {{1, 1, "TAnimVShader_VS11"},
                 {3, 0, "TAnimVShader_VS20"},
                 {2, 0, "TAnimVShader_VS20"},
                 {1, 5, "TAnimVShader_VS20"},
                 {0, 0, "TAnimVShader_Software"}};
    for (const auto& c : cases) {
        EXPECT_STREQ(AnimationInstance::TechniqueFor(c.major, c.minor), c.technique);
    }
    // Software vertex processing only for the draw, then the old state again.
    shaderMajor = 0;
    shaderMinor = 0;
    auto instance = Make(Definition(FigureX("fig.png", StandardSets())));
    const D3DXMATRIX world = Identity();
    instance->SetTransform(&world, nullptr, 0);
    Step(*instance, 10);
    // Taken before the draw, since software processing is a device state that would otherwise stay
    // on for whatever is drawn next.
    const bool before = display->Device()->GetSoftwareVertexProcessing();
    ASSERT_TRUE(display->BeginScene(0.5));
    instance->DrawFrames(instance->Root());
    display->EndScene();
    EXPECT_EQ(display->Device()->GetSoftwareVertexProcessing(), before);
}

TEST_F(AnimationInstanceTest, AnEffectWithoutPaletteSizeIsNeverDrawn) {
    WriteEffect("Object_Animated.fx", scenetest::PlainEffect("TAnimVShader_VS20"));
    // Starts the display a second time, because SetUp had already started one with the shipped
    // effect.
    StartDisplay({0});
    auto instance = Make(Definition(FigureX("fig.png", StandardSets())));
    ASSERT_TRUE(instance->Valid());
    EXPECT_EQ(instance->PaletteSize(), 0);
    const D3DXMATRIX world = Identity();
    instance->SetTransform(&world, nullptr, 0);
    Step(*instance, 10);
    // Empties the log so that the count below covers the draw alone.
    log.Take();
    ASSERT_TRUE(display->BeginScene(0.5));
    EXPECT_LT(instance->DrawFrames(instance->Root()), 0);
    display->EndScene();
    // Before "::" the name log means the namespace of codes, because only namespaces and types are
    // looked up there. Before "." it is the fixture's captured log.
    EXPECT_EQ(log.CountOf(log::kAnimEmptyPalette), 1u);
}

TEST_F(AnimationInstanceTest, AFurtherMeshIsLoggedAndTheFirstKept) {
    auto instance = Make(Definition(FigureX("fig.png", StandardSets(), true)));
    EXPECT_TRUE(instance->Valid());
    EXPECT_EQ(instance->Name, "Body");
    EXPECT_EQ(log.CountOf(log::kAnimContainer), 1u);
}

TEST_F(AnimationInstanceTest, SetsBeyondTheLastSequenceAreRefused) {
    std::vector<std::string> sets = StandardSets();
    // 3 standard sets and 127 more make 130. Two are refused and logged one by one, which leaves
    // 128 sequences.
    for (int i = 0; i < 127; ++i) {
        sets.push_back(Set("Extra" + std::to_string(i), 0, 0));
    }
    auto instance = Make(Definition(FigureX("fig.png", sets)));
    EXPECT_EQ(instance->SequenceCount(), AnimationInstance::kMaxSequences);
    EXPECT_EQ(log.CountOf(log::kAnimSequence), 2u);
}

TEST_F(AnimationInstanceTest, FiguresShareTheirMaterialAndGiveItBack) {
    client::EffectMaterialManager& effects = *client::TheEffectMaterialManager();
    const std::int32_t freeBefore = effects.FreeSlots();
    const AnimMeshConfig definition = Definition(FigureX("fig.png", StandardSets()));
    {
        // Lives in its own block, so the figures are destroyed and have returned their material
        // before the last check.
        std::vector<std::unique_ptr<AnimationInstance>> crowd;
        for (int i = 0; i < 80; ++i) {
            crowd.push_back(Make(definition, i));
            ASSERT_TRUE(crowd.back()->Valid()) << i;
        }
        // 80 figures take up one slot between them. The use count is 79 because the first user is
        // not counted.
        EXPECT_EQ(effects.FreeSlots(), freeBefore - 1);
        EXPECT_EQ(crowd[0]->Material(), crowd[79]->Material());
        // Uses beyond the first.
        EXPECT_EQ(effects.UseCount(crowd[0]->Material()), 79);
    }
    EXPECT_EQ(effects.FreeSlots(), freeBefore);
}

TEST_F(AnimationInstanceTest, AnUntexturedFigureDrawsWithTheAnimatedEffect) {
    // Leaves the texture name out of the file. The figure must still get the animated effect,
    // since that is where its palette size of 2 comes from.
    auto instance = Make(Definition(FigureX("", StandardSets()), "plain.x"));
    ASSERT_TRUE(instance->Valid());
    client::EffectMaterial* material = client::TheEffectMaterialManager()->GetMaterial(instance->Material());
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->EffectFile(), AnimationInstance::kEffectFile);
    EXPECT_EQ(instance->PaletteSize(), 2);
}

// --- The library of animated meshes

class AnimMeshManagerTest : public AnimationInstanceTest {
protected:
    // Feeds the block to the library as if its lines came from a configuration file, and returns
    // whether the slot took it.
    bool Load(AnimMeshManager& library, std::int32_t slot, const std::string& block) {
        client::AssetLineSource source = client::AssetLineSource::FromText(block);
        return library.LoadConfig(source, slot);
    }
    std::string Block(const std::string& mesh) {
        return "anim mesh:\"" + mesh + "\" texpath:\"" + (folder() / "figures").string() + "\"\nendmesh\n";
    }
};

TEST_F(AnimMeshManagerTest, DefinitionsAndTheirCodes) {
    AnimMeshManager library(display->Device());
    const std::string figure = Write("meshes/figure.x", FigureX("fig.png", StandardSets()));
    // The steps build on one another: slots 1 and 255 are refused, a block without a mesh leaves
    // slot 3 empty, the next fills it, and the last replaces that entry, which succeeds but is
    // logged.
    const struct {
        std::int32_t slot;
        std::string block;
        bool ok;
        std::vector<std::uint32_t> codes;
    } steps[] = {
        {1, Block(figure), false, {log::kAnimSlot}},
        {255, Block(figure), false, {log::kAnimSlot}},
        {3, "friendly name:\"x\"\nendmesh\n", false, {log::kAnimBlock}},
        {3, Block(figure), true, {}},
        {3, Block(figure), true, {log::kAnimReplaced}},
    };
    log.Take();
    for (const auto& step : steps) {
        EXPECT_EQ(Load(library, step.slot, step.block), step.ok) << step.slot;
        // TakeCodes also empties the log, so each step is compared with its own codes only.
        EXPECT_EQ(log.TakeCodes(), step.codes) << step.slot;
    }
    EXPECT_EQ(library.Count(), 1);
}

TEST_F(AnimMeshManagerTest, InstancesAreMadeOnceKeptInOrderAndRemoved) {
    AnimMeshManager library(display->Device());
    ASSERT_TRUE(Load(library, 3, Block(Write("meshes/figure.x", FigureX("fig.png", StandardSets())))));
    // Loading succeeds although the mesh file does not exist. The file is missed only when an
    // instance is wanted.
    ASSERT_TRUE(Load(library, 4, Block((folder() / "meshes/missing.x").string())));
    EXPECT_TRUE(library.EnsureInstance(3, 10));
    AnimationInstance* first = library.Instance(3, 10);
    EXPECT_TRUE(library.EnsureInstance(3, 10));
    // A second request for the same id keeps the existing instance, so pointers to it stay valid.
    EXPECT_EQ(library.Instance(3, 10), first);
    EXPECT_TRUE(library.EnsureInstance(3, 11));
    // A figure whose file is missing is tried again every time and never kept.
    EXPECT_FALSE(library.EnsureInstance(4, 1));
    EXPECT_FALSE(library.EnsureInstance(4, 1));
    EXPECT_TRUE(library.Entry(4)->Instances().empty());
    EXPECT_FALSE(library.EnsureInstance(5, 1));

    EXPECT_EQ(library.GetInstanceRadius(1, 10), 0.0f);
    EXPECT_EQ(library.GetInstanceRadius(255, 10), 0.0f);
    EXPECT_GT(library.GetInstanceRadius(3, 10), 0.0f);
    // A nonzero result means the instance was not found. For a known id the result is 0 even with
    // a null matrix and velocity.
    EXPECT_NE(library.SetInstanceTransform(3, nullptr, nullptr, 0, 99), 0);
    EXPECT_EQ(library.SetInstanceTransform(3, nullptr, nullptr, 0, 10), 0);

    EXPECT_TRUE(library.RemoveInstance(3, 10));
    // With instance 10 gone, 11 moves to the front, so the remaining ones keep their order.
    EXPECT_EQ(library.Entry(3)->Instances().front()->InstanceId(), 11);
    EXPECT_FALSE(library.RemoveInstance(3, 10));
    EXPECT_FALSE(library.RemoveInstance(200, 11));
    // Drops the instances but keeps the definitions, so slot 3 can still make new figures
    // afterwards.
    EXPECT_TRUE(library.ClearAllInstances());
    EXPECT_TRUE(library.Entry(3)->Instances().empty());
    EXPECT_TRUE(library.HasEntry(3));
}

TEST_F(AnimMeshManagerTest, TheFrameAdvancesAndDrawsOnlyVisibleFigures) {
    AnimMeshManager library(display->Device());
    // An empty library counts as success, not as a failure to draw.
    EXPECT_TRUE(library.UpdateAndRender());
    ASSERT_TRUE(Load(library, 3, Block(Write("meshes/figure.x", FigureX("fig.png", StandardSets())))));
    ASSERT_TRUE(library.EnsureInstance(3, 1));
    ASSERT_TRUE(library.EnsureInstance(3, 2));
    const D3DXMATRIX world = Identity();
    const D3DXVECTOR3 walking(5.0f, 0.0f, 0.0f);
    library.SetInstanceTransform(3, &world, &walking, 0, 1);
    library.SetInstanceTransform(3, &world, nullptr, 0, 2);
    // Only figure 1 is made visible. Figure 2 still has to be updated, which the sequence check at
    // the end shows.
    library.SetInstanceVisible(3, true, 1);
    clock_.AdvanceMs(100);
    log.Take();
    ASSERT_TRUE(display->BeginScene(0.5));
    EXPECT_TRUE(library.UpdateAndRender());
    display->EndScene();
    EXPECT_EQ(log.Take(), std::vector<testsupport::LogCapture::Entry>{});
    EXPECT_EQ(library.Instance(3, 1)->CurrentSequence(), 1);
    // Figure 2 got no velocity, so it counts as standing and plays Loiter. Without an update it
    // would still be at -1.
    EXPECT_EQ(library.Instance(3, 2)->CurrentSequence(), 0);
}

}  // namespace
