/*
 * Feeds small asset configuration files to a display system and checks what it built, what it
 * counted as errors and which codes it logged. The files are written to the fixture's folder,
 * while meshes, particles and sky go to scripted seams whose record shows the calls made. Log
 * entries stay until taken, so a test takes them before the step it wants to check alone. Console
 * commands and the per-frame counters are tested on the same display, and a last test loads the
 * shipped configuration.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "client/display/AssetConfigKeys.h"
#include "client/display/AssetFiles.h"
#include "client/display/BitmapFont.h"
#include "client/display/DisplaySystem.h"
#include "client/display/QuadBlitter.h"
#include "client/display/TextureManager.h"
#include "client/display/tests/DisplayTestSupport.h"
#include "client/display/tests/ScriptedSeams.h"

namespace {

using namespace platform;
using client::ResourceHandle;

// Binds no texture, so it serves the lines that give none: the refused id 48, the simple landscape
// and the built-in material.
constexpr const char* kPlainEffect =
    "float4x4 W : World; float4x4 V : View; float4x4 P : Projection;\n"
    "technique T { pass P { Lighting = FALSE; } }\n";
// Binds two textures by the LoadTexture0 and LoadTexture1 semantics, for the landscape line that
// names texture files.
constexpr const char* kTwoTextureEffect =
    "float4x4 W : World; float4x4 V : View; float4x4 P : Projection;\n"
    "texture A : LoadTexture0; texture B : LoadTexture1;\n"
    "technique T { pass P { Texture[0] = <A>; Texture[1] = <B>; } }\n";

// Gives each test a fresh display whose folder already holds the effects and textures that the
// configuration lines name.
class AssetConfigTest : public testing::Test, public displaytest::DisplayFixture {
protected:
    AssetConfigTest() {
        // Set before Make(), so that the display is created with the scripted seams in place.
        seams = &scripted;
        testsupport::WriteFile(folder() / "assets/effects/plain.fx", kPlainEffect);
        testsupport::WriteFile(folder() / "assets/effects/two.fx", kTwoTextureEffect);
        for (const char* name : {"grass.png", "rock.png", "sand.png"}) {
            testsupport::WriteFile(folder() / "assets/textures/land" / name, displaytest::PngBytes(4, 4));
        }
        display = Make();
        EXPECT_FALSE(display->NotInitialised()) << display->FailureText();
        // Drops whatever start-up logged. The tests compare whole code lists, so one leftover
        // entry would fail them.
        log.Take();
    }

    // Writes the text over the previous test file and loads it. The path passed differs from the
    // written one in case and separator, so the loader has to bring the two together where file
    // names are case-sensitive.
    bool Load(const std::string& text, std::int32_t& errors, bool stop = false) {
        testsupport::WriteFile(folder() / "assets/test.mlf", text);
        return display->LoadAssetConfig("Assets\\test.mlf", errors, stop, nullptr, nullptr);
    }

    // Declared before the display and therefore destroyed after it, so the display's destructor
    // can still reach the seams.
    displaytest::ScriptedSeams scripted;
    std::unique_ptr<client::DisplaySystem> display;
};

TEST(AssetConfigKeysTest, KeysAreFoundAnywhereAndValuesReadByForm) {
    struct Case {
        const char* line;
        const char* key;
        bool found;
        std::int32_t number;
    };
    // Spaces are allowed on both sides of the colon, but the colon itself is required. A failed
    // parse leaves the 0 that value started with, and a number too large for 32 bits stops at
    // INT32_MAX instead of wrapping.
    const Case ints[] = {
        {"mid: 5 effect: \"x\"", "mid", true, 5},
        {"mid :  -1", "mid", true, -1},
        {"mid 5", "mid", false, 0},
        {"mid: x5", "mid", false, 0},
        {"pyramid: 3 mid: 4", "mid", true, 3},  // the first occurrence counts, even inside a word
        {"mid: 99999999999", "mid", true, INT32_MAX},
    };
    for (const Case& c : ints) {
        std::int32_t value = 0;
        EXPECT_EQ(client::ParseIntKey(c.line, c.key, value), c.found) << c.line;
        EXPECT_EQ(value, c.number) << c.line;
    }
    // A negative float counts as not found, while the integer parser above accepts -1.
    float f = 7.0f;
    EXPECT_FALSE(client::ParseFloatKey("scale: -1.5", "scale", f));
    EXPECT_TRUE(client::ParseFloatKey("scale: 1.5", "scale", f));
    EXPECT_EQ(f, 1.5f);
    // The value is matched by its beginning and without regard to case, so "TRUEish" reads as
    // true; "yes" is no boolean at all.
    bool b = false;
    EXPECT_TRUE(client::ParseBoolKey("mipmaps: TRUEish", "mipmaps", b));
    EXPECT_TRUE(b);
    EXPECT_FALSE(client::ParseBoolKey("mipmaps: yes", "mipmaps", b));
    // The value is what stands between the quotes, spaces included. Without a closing quote the
    // parse fails and text keeps its earlier value, "a b.png".
    std::string text = "kept";
    EXPECT_TRUE(client::ParseStringKey("texture:\"a b.png\"", "texture", text));
    EXPECT_EQ(text, "a b.png");
    EXPECT_FALSE(client::ParseStringKey("texture: \"open", "texture", text));
    EXPECT_EQ(text, "a b.png");
}

TEST_F(AssetConfigTest, CommandsCountAndLogAsTheyGo) {
    // Starts at -1 to show that the load sets the count: adding three errors to -1 would give 2,
    // not 3.
    std::int32_t errors = -1;
    // Command names ignore case. The sign of a mesh id picks the kind: 3 is recorded as a static
    // mesh, -7 as animated mesh 7. "End" stops the reading, so mesh 200 must not appear in the
    // record.
    const std::string file =
        "// a comment line\n"
        "mesh 3\n  one\n  endmesh\n"
        "MESH -7\n  endmesh\n"
        "mesh x\n"
        "preloadtexture mipmaps: true compress: false allowresize: true priority: 7 "
        "texture: \"assets\\textures\\land\\grass.png\"\n"
        "preloadtexture mipmaps: true compress: false allowresize: maybe texture: "
        "\"assets\\textures\\land\\grass.png\"\n"
        "landscape mid: 4 effect: \"assets\\effects\\two.fx\" texturepath: \"assets\\textures\\land\" "
        "t0: \"grass.png\" t1: \"rock.png\" t3: \"sand.png\"\n"
        "landscape mid: 48 effect: \"assets\\effects\\plain.fx\"\n"
        "landscape mid: -1 effect: \"assets\\effects\\plain.fx\" // simple\n"
        "defaultmaterial effectfile: \"assets\\effects\\plain.fx\" defaultid: 2\n"
        "defaultmaterial effectfile: \"assets\\effects\\missing.fx\" defaultid: 9\n"
        "environmentmap id: 40 type: \"cubic_static\" texture: \"x.dds\"\n"
        "wobble now\n"
        " indented line\n"
        "x\n"
        "xyz\n"
        "End\n"
        "mesh 200\n endmesh\n";
    // Bad lines do not fail the load when the stop flag is off. Counting and logging are separate:
    // the bad allowresize is counted without a log code, while the missing effect, map id 40 and
    // the unknown commands are logged without being counted.
    ASSERT_TRUE(Load(file, errors));
    // mesh x, the bad allowresize, mid 48
    EXPECT_EQ(errors, 3);
    EXPECT_EQ(scripted.record.staticMeshes, std::vector<std::int32_t>{3});
    EXPECT_EQ(scripted.record.animatedMeshes, std::vector<std::int32_t>{7});
    // The line with "allowresize: maybe" names a valid texture but must not add a second entry.
    ASSERT_EQ(display->PreloadedTextures().size(), 1u);
    const ResourceHandle land = display->LandscapeMaterial(4);
    ASSERT_FALSE(land.IsNone());
    EXPECT_EQ(client::TheEffectMaterialManager()->GetMaterial(land)->Name(), "LANDSCAPE_MID04_TT02");
    // Only id 4 counts here: 48 was refused, and -1 sets the simple landscape material, which is
    // kept apart from the numbered ones.
    EXPECT_EQ(display->LandscapeMaterialCount(), 1);
    EXPECT_FALSE(display->SimpleLandscapeMaterial().IsNone());
    EXPECT_NE(client::TheEffectMaterialManager()->GetBuiltIn(2), nullptr);
    EXPECT_TRUE(scripted.record.autoBumpAltDisabled);
    // The built-in shapes go after the highest static mesh.
    EXPECT_EQ(display->BoundingSphereMeshId(), 4);
    EXPECT_EQ(display->TeapotMeshId(), 5);
    // mesh x, mid 48, the missing built-in 9 (its own three codes), id 40, then
    // "wobble", the indented line and "xyz" as unknown commands; "x" is too short to count.
    EXPECT_EQ(log.TakeCodes(),
              (std::vector<std::uint32_t>{0x10502, 0x10502, client::kLogEffectNoFile,
                                          client::kLogEffectMaterialInvalid, client::kLogEffectBuiltInReload,
                                          0x10502, 0x10501, 0x10501, 0x10501}));

    // A second file does not place the shapes again.
    ASSERT_TRUE(Load("mesh 80\n endmesh\n", errors));
    EXPECT_EQ(display->BoundingSphereMeshId(), 4);
}

TEST_F(AssetConfigTest, TheStopFlagEndsAtTheFirstBadLine) {
    std::int32_t errors = 0;
    // The line "fail" makes the body of mesh 2 fail. Its id is already recorded by then, so the
    // record holds 1 and 2, and mesh 3 is not reached.
    EXPECT_FALSE(Load("mesh 1\n endmesh\nmesh 2\n fail\n endmesh\nmesh 3\n endmesh\n", errors, true));
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(scripted.record.staticMeshes, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(log.TakeCodes(), (std::vector<std::uint32_t>{0x10502}));
    // Without the file nothing is read.
    EXPECT_FALSE(display->LoadAssetConfig("Assets\\none.mlf", errors, false, nullptr, nullptr));
    EXPECT_EQ(log.TakeCodes(), (std::vector<std::uint32_t>{0x10500}));
}

TEST_F(AssetConfigTest, ShapesThatFailAreLoggedAndProgressIsReported) {
    // Failing shapes do not fail the load: it still returns true, logs 0x10509 and leaves the
    // shape id at -1.
    scripted.record.shapesFail = true;
    std::int32_t errors = 0;
    std::vector<float> seen;
    // Both lines are four bytes long, so the first report is 50 percent whether progress goes by
    // lines or by bytes. "x y" has three characters, enough to be logged as an unknown command.
    testsupport::WriteFile(folder() / "assets/p.mlf", "x y\nend\n");
    ASSERT_TRUE(display->LoadAssetConfig(
        "Assets\\p.mlf", errors, false,
        [](float percent, void* data) { static_cast<std::vector<float>*>(data)->push_back(percent); },
        &seen));
    EXPECT_EQ(seen, (std::vector<float>{50.0f, 100.0f}));
    EXPECT_EQ(display->BoundingSphereMeshId(), -1);
    EXPECT_EQ(log.TakeCodes(), (std::vector<std::uint32_t>{0x10501, 0x10509}));
}

TEST_F(AssetConfigTest, EnvironmentMapsOnceEachOfTheCubicType) {
    std::int32_t errors = 0;
    // The file exists but is no image, so the second line gets past the type check and fails on
    // the contents. The first is refused for its type "flat". Both are logged, neither is counted,
    // and the map stays null.
    testsupport::WriteFile(folder() / "assets/textures/cube.dds", "not a dds");
    ASSERT_TRUE(
        Load("environmentmap id: 1 type: \"flat\" texture: \"assets\\textures\\cube.dds\"\n"
             "environmentmap id: 1 type: \"cubic_static\" texture: \"assets\\textures\\cube.dds\"\n",
             errors));
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(log.CountOf(0x10502), 2u);
    EXPECT_EQ(display->GetEnvironmentMap(1), nullptr);
    EXPECT_EQ(display->GetEnvironmentMap(32), nullptr);
}

TEST_F(AssetConfigTest, ConsoleCommandsAnswerAsTheTableSays) {
    struct Case {
        const char* line;
        bool handled;
    };
    // The lines run in order on one display, so later ones see the state left by earlier ones. The
    // prefix must open the line, apart from spaces, and needs a space before the command: "/ddx
    // debugdisplay 0" passes, "/dddebugdisplay" does not.
    const Case cases[] = {
        {"  /DD   DebugDisplay 1", true},
        {"/ddx debugdisplay 0", true},
        {"/dd debugdisplay", false},
        {"/dd debugdisplay -1", false},
        {"/dddebugdisplay", false},
        {"say /dd logs", false},
        {"/dd logs", true},
        {"/dd snapshot", true},
        {"/dd fogdensity 3", true},
        {"/dd fogdensity", false},
        {"/dd ovl -0.5", true},
        {"/dd ovl x", false},
        {"/dd zps 12", true},
        {"/dd zps 120", false},
        {"/dd rlzps", true},
        {"/dd resetzpsprofile", false},
        {"/dd unknown", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(display->HandleConsoleCommand(c.line), c.handled) << c.line;
    }
    // The second line switched off what the first had switched on. Likewise the refused "ovl x"
    // must leave the -0.5 set just before it.
    EXPECT_FALSE(display->DebugDisplay());
    EXPECT_EQ(scripted.record.timeOfDay, -0.5f);
    EXPECT_TRUE(display->HandleConsoleCommand("/dd ovl .75"));
    EXPECT_EQ(scripted.record.timeOfDay, 0.75f);
    const std::vector<std::string> calls = scripted.record.calls;
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Particles::CreateSystem 12 -1"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Meshes::Snapshot"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Particles::ResetProfile"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Particles::LogContents"), calls.end());
}

TEST_F(AssetConfigTest, SkyReloadsAskUntilTheyWorkOrThePlayerGivesUp) {
    // The seam fails this many reloads and then works. With two failures, each answered Yes, the
    // third attempt succeeds, so exactly two boxes are shown.
    scripted.record.reloadFailures = 2;
    prompter.Clear();
    prompter.dialogs.AnswerBox(platform::IDYES).AnswerBox(platform::IDYES);
    EXPECT_TRUE(display->HandleConsoleCommand("/dd rlds"));
    const std::vector<std::string> shown = prompter.Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].substr(0, 15), "Impending Doom|");
    EXPECT_FALSE(display->SkyOff());
    // No: the released sky is left off until a reload works.
    scripted.record.reloadFailures = 1;
    prompter.dialogs.AnswerBox(platform::IDNO);
    EXPECT_TRUE(display->HandleConsoleCommand("/dd rlds"));
    EXPECT_TRUE(display->SkyOff());
    EXPECT_TRUE(display->HandleConsoleCommand("/dd rlds"));
    EXPECT_FALSE(display->SkyOff());
}

// The figure is queued after the frame's texts were drawn: it is drawn over
// its black box in the same frame, or the next frame's box hides it.
TEST_F(AssetConfigTest, TheFpsFigureIsDrawnOverItsBoxInItsOwnFrame) {
    display->SetShowFps(true);
    ASSERT_TRUE(display->BeginScene(0.5));
    ASSERT_TRUE(display->EndScene());
    const client::BitmapFont* font = display->Fonts()->Bitmap(client::DisplaySystem::MapFontId(0).slot);
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->Queued().empty());
    // Its box and its letters are counted with the next frame.
    ASSERT_TRUE(display->BeginScene(0.5));
    ASSERT_TRUE(display->EndScene());
    // The box alone would be one blit, so more than one proves that letters were drawn too.
    EXPECT_GT(display->LastFrameCounters().blits, 1);
    display->SetShowFps(false);
}

TEST_F(AssetConfigTest, DebugFontsAndTheStatisticsBlock) {
    // Id 5 belongs to the wide-text fonts and 9 lies beyond them. Both are refused with the same
    // code, and the current font stays 0.
    EXPECT_FALSE(display->SetDebugFont(5));
    EXPECT_EQ(log.TakeCodes(), (std::vector<std::uint32_t>{0x10007}));
    EXPECT_FALSE(display->SetDebugFont(9));
    EXPECT_EQ(log.TakeCodes(), (std::vector<std::uint32_t>{0x10007}));
    EXPECT_EQ(display->DebugFont(), 0);
    ASSERT_TRUE(display->SetDebugFont(1));
    EXPECT_TRUE(display->SetDebugDisplay(true));
    display->SetShowFps(true);
    ASSERT_TRUE(display->BeginScene(0.5));
    // Added between BeginScene and EndScene, so the triangles belong to this frame; the next frame
    // must start again from 0.
    display->AddExtraTriangles(5);
    ASSERT_TRUE(display->EndScene());
    EXPECT_EQ(display->LastFrameCounters().extraTriangles, 5);
    // The FPS line's and the block's rectangles are counted with the next frame.
    ASSERT_TRUE(display->BeginScene(0.5));
    ASSERT_TRUE(display->EndScene());
    EXPECT_EQ(display->LastFrameCounters().extraTriangles, 0);
    EXPECT_GE(display->LastFrameCounters().blits, 2);
    display->SetShowFps(false);
    display->SetDebugDisplay(false);
    // Two frames are needed here. The rectangles drawn late in the last frame with the displays on
    // are counted in the first of these, and the second shows 0.
    ASSERT_TRUE(display->BeginScene(0.5));
    ASSERT_TRUE(display->EndScene());
    ASSERT_TRUE(display->BeginScene(0.5));
    ASSERT_TRUE(display->EndScene());
    EXPECT_EQ(display->LastFrameCounters().blits, 0);
}

}  // namespace

namespace {

// Has no generated effects or textures, because the shipped files must be in place before the
// display is made.
class ShippedAssetConfigTest : public testing::Test, public displaytest::DisplayFixture {};

TEST_F(ShippedAssetConfigTest, TheShippedFileLoadsEveryLineWithoutAnError) {
    namespace fs = std::filesystem;
    const fs::path source = testsupport::SourceDir() / "assets";
    // Beside the fixture's own "assets/textures".
    const fs::path assets = folder().path() / "assets";
    // Effects may hold subfolders and is copied recursively. The texture folders are copied
    // without their subfolders, and fs::copy does not create missing parents, so assets/textures
    // must exist already.
    fs::copy(source / "Effects", assets / "Effects", fs::copy_options::recursive);
    fs::copy(source / "Textures/Landscape", assets / "textures/Landscape");
    fs::copy(source / "Textures/Environment", assets / "textures/Environment");
    fs::copy(source / "client_dm.mlf", assets / "client_dm.mlf");
    displaytest::ScriptedSeams scripted;
    seams = &scripted;
    auto display = Make();
    ASSERT_FALSE(display->NotInitialised());
    log.Take();
    std::int32_t errors = -1;
    ASSERT_TRUE(client::LoadAssetFiles(*display, "Assets\\client_dm.mlf", "", errors));
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(log.TakeCodes(), std::vector<std::uint32_t>{});
    // The shipped file has to supply all eleven built-in materials, 0 to 10; the id is printed so
    // that a gap can be found.
    for (std::int32_t id = 0; id <= 10; ++id) {
        EXPECT_NE(client::TheEffectMaterialManager()->GetBuiltIn(id), nullptr) << id;
    }
    EXPECT_EQ(display->LandscapeMaterialCount(), 6);
    EXPECT_FALSE(display->SimpleLandscapeMaterial().IsNone());
    ASSERT_NE(display->GetEnvironmentMap(0), nullptr);
    EXPECT_EQ(display->GetEnvironmentMap(0)->state, 0);
    // The secondary file adds to the error count; a missing one is only logged.
    EXPECT_TRUE(client::LoadAssetFiles(*display, "Assets\\client_dm.mlf", "Assets\\none.mlf", errors));
}

}  // namespace
