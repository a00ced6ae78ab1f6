/*
 * Checks how effect materials are loaded, shared, drawn and released on a display whose backend
 * records its calls. A test writes effect source into the fixture's temporary folder, calls Start
 * to make the display, then loads materials from NamedFileRecord values through the manager.
 * Results are read back from the handles, from the codes in the captured log, from the parameters
 * held by the effect and from the recorded effect calls. The log gathers across steps, so a test
 * empties it before a step whose codes it compares. Effect files are written before Start, and the
 * manager pointer is usable only after it.
 */
#include "client/display/EffectMaterial.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "client/display/EffectMaterialManager.h"
#include "client/display/TextureManager.h"
#include "client/display/tests/DisplayTestSupport.h"
#include "client/display/tests/ScriptedSeams.h"
#include "platform/gfx/DdsFile.h"
#include "platform/gfx/Math.h"

namespace {

using namespace platform;
using client::EffectMaterial;
using client::EffectMaterialManager;
using client::NamedFileRecord;
using client::ResourceHandle;

// The parts every effect needs, then what each test adds.
constexpr const char* kMatrices = "float4x4 W : World; float4x4 V : View; float4x4 P : Projection;\n";
// The pass sets one render state and compiles no shader, so it does not depend on the device's
// shader version.
constexpr const char* kPlainPass = "technique T { pass P { Lighting = FALSE; } }\n";

// The matrices come first and the techniques last, because effect source must declare a name
// before it is used: added functions may read W, and a technique may compile those functions.
std::string Effect(const std::string& parameters, const std::string& techniques = kPlainPass) {
    return kMatrices + parameters + techniques;
}

// A cube DDS of one colour.
std::string CubeDds(std::uint32_t argb) {
    // A failure at any step gives an empty string instead of a partly filled file.
    TextureImage texture;
    if (TextureImage::Create(TextureKind::CubeMap, D3DFMT_A8R8G8B8, 4, 4, 1, texture) != ImageStatus::Ok) {
        return {};
    }
    for (std::uint32_t face = 0; face < texture.faceCount(); ++face) {
        // Sixteen pixels fill one face of 4 by 4.
        std::vector<std::uint32_t> pixels(16, argb);
        if (Image::FromArgb(4, 4, pixels, *texture.surface(face, 0)) != ImageStatus::Ok) {
            return {};
        }
    }
    std::vector<std::uint8_t> bytes;
    return WriteDds(texture, bytes) == ImageStatus::Ok ? std::string(bytes.begin(), bytes.end())
                                                       : std::string();
}

// Fixture for the effect tests. It leaves making the display to Start, so that a test can put
// files in the folder and change the adapter's caps first.
class EffectMaterialTest : public testing::Test, public displaytest::DisplayFixture {
protected:
    // Set in the constructor so that the scripted seams are in place before any test body can call
    // Start.
    EffectMaterialTest() { seams = &scripted; }

    void WriteEffect(const std::string& name, const std::string& text) {
        testsupport::WriteFile(folder() / "assets/effects" / name, text);
    }
    void WriteTexture(const std::string& name, std::uint32_t argb = 0xFF336699u) {
        testsupport::WriteFile(folder() / "assets/textures" / name, displaytest::PngBytes(4, 4, argb));
    }
    // Makes the display, fetches the global manager and empties the log, so that codes read later
    // come from the test's own steps. It has to run again after the display is replaced, since the
    // manager pointer is fetched only here.
    void Start() {
        display = Make();
        ASSERT_FALSE(display->NotInitialised()) << display->FailureText();
        manager = client::TheEffectMaterialManager();
        log.Take();
    }
    // Builds a record without textures or colours. The path uses capitals and backslashes while
    // WriteEffect creates "assets/effects", so these tests also rely on the lookup accepting both
    // spellings.
    NamedFileRecord Record(const std::string& name, const std::string& file) {
        NamedFileRecord record;
        record.name = name;
        record.fileName = "Assets\\Effects\\" + file;
        return record;
    }
    // The returned handle carries one use that belongs to the caller. Putting it in a record and
    // calling LoadMaterial hands that use over.
    ResourceHandle Texture(const char* path) {
        ResourceHandle handle;
        EXPECT_TRUE(client::TheTextureManager()->LoadTexture(handle, path, false, false, false, 0, 0));
        return handle;
    }

    displaytest::ScriptedSeams scripted;
    std::unique_ptr<client::DisplaySystem> display;
    EffectMaterialManager* manager = nullptr;
};

// Runs one faulty effect after another through the same manager and compares the complete list of
// codes, in order, so an extra or missing message fails the test too.
TEST_F(EffectMaterialTest, EachFailureHasItsCode) {
    struct Case {
        const char* file;
        std::string text;
        std::vector<std::uint32_t> codes;
    };
    // Codes run from the particular cause to the general outcome. A World declared as float4 is
    // logged for its class and then also counts as missing, hence four codes. The two texture
    // cases give the same code although only the first one's pass reads T0. In the last case WORLD
    // matches World whatever the letter case, and the duplicate is reported without failing the
    // load.
    const Case cases[] = {
        {"missing.fx",
         "",
         {client::kLogEffectNoFile, client::kLogEffectMaterialInvalid, client::kLogEffectMaterialLoad}},
        {"broken.fx",
         "float4 x = ;",
         {client::kLogEffectCreate, client::kLogEffectMaterialInvalid, client::kLogEffectMaterialLoad}},
        {"vectorworld.fx",
         "float4 W : World; float4x4 V : View; float4x4 P : Projection;" + std::string(kPlainPass),
         {client::kLogEffectClass, client::kLogEffectNotEnoughData, client::kLogEffectMaterialInvalid,
          client::kLogEffectMaterialLoad}},
        {"noview.fx",
         "float4x4 W : World; float4x4 P : Projection;" + std::string(kPlainPass),
         {client::kLogEffectNotEnoughData, client::kLogEffectMaterialInvalid,
          client::kLogEffectMaterialLoad}},
        {"sm3only.fx",
         Effect("float4 F() : COLOR { return float4(1, 1, 1, 1); }\n",
                "technique T { pass P { PixelShader = compile ps_3_0 F(); } }"),
         {client::kLogEffectNoTechnique, client::kLogEffectMaterialInvalid, client::kLogEffectMaterialLoad}},
        {"needstexture.fx",
         Effect("texture T0 : LoadTexture0;\n", "technique T { pass P { Texture[0] = <T0>; } }"),
         {client::kLogEffectTextures, client::kLogEffectMaterialInvalid, client::kLogEffectMaterialLoad}},
        {"unusedtexture.fx",
         Effect("texture T0 : LoadTexture0;\n"),
         {client::kLogEffectTextures, client::kLogEffectMaterialInvalid, client::kLogEffectMaterialLoad}},
        {"nomap.fx",
         Effect("float Id : EnvMapId = 3; textureCUBE E : EnvMapTex;\n"),
         {client::kLogEffectEnvironmentMap, client::kLogEffectMaterialInvalid,
          client::kLogEffectMaterialLoad}},
        {"dup.fx", Effect("float4x4 W2 : WORLD;\n"), {client::kLogEffectDuplicate}},
    };
    for (const Case& c : cases) {
        // An empty text means the file is left out of the folder, which is what the missing.fx
        // case needs.
        if (!c.text.empty()) {
            WriteEffect(c.file, c.text);
        }
    }
    Start();
    for (const Case& c : cases) {
        NamedFileRecord record = Record(c.file, c.file);
        ResourceHandle handle;
        const bool loaded = manager->LoadMaterial(handle, record);
        // Only the duplicate case expects a single code, and it is the only one that loads, so the
        // length of the list also tells the expected result.
        EXPECT_EQ(loaded, c.codes.size() == 1) << c.file;
        EXPECT_EQ(log.TakeCodes(), c.codes) << c.file;
    }
    // Slots are handed out from 63 downwards, so slot 5 has never been in use here and the handle
    // cannot match a material.
    ResourceHandle bad{5, 9};
    EXPECT_FALSE(manager->Release(bad));
    EXPECT_EQ(log.TakeCodes(), (std::vector<std::uint32_t>{client::kLogEffectBadRelease}));
}

TEST_F(EffectMaterialTest, AFullFolderDropsTheFilesAfterTheNinetySixth) {
    // Writes e000.fx to e097.fx. The zero-padded numbers make name order and numeric order the
    // same, so it is known which files are beyond the limit.
    for (int i = 0; i < 98; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "e%03d.fx", i);
        WriteEffect(name, Effect(""));
    }
    Start();
    NamedFileRecord record = Record("first", "e000.fx");
    ResourceHandle handle;
    ASSERT_TRUE(manager->LoadMaterial(handle, record));
    // 98 files less the 96 kept leaves two, with one code for each. Start has already emptied the
    // log, so these codes come from the first load and not from making the display.
    EXPECT_EQ(log.TakeCodes(),
              (std::vector<std::uint32_t>{client::kLogEffectNotPreloaded, client::kLogEffectNotPreloaded}));
    NamedFileRecord last = Record("last", "e097.fx");
    // The file exists on disk, yet the load fails: a file that was dropped from the cache is not
    // looked up in the folder afterwards.
    EXPECT_FALSE(manager->LoadMaterial(handle, last));
    EXPECT_EQ(client::TheEffectFileCache()->Entries().back().name, "e095.fx");
}

// Follows handles through sharing, release and reuse. A handle is a slot and a serial, and both
// must match for it to reach a material.
TEST_F(EffectMaterialTest, SharingSlotsSerialsAndRelease) {
    WriteEffect("plain.fx", Effect(""));
    Start();
    NamedFileRecord record = Record("one", "plain.fx");
    ResourceHandle first;
    ASSERT_TRUE(manager->LoadMaterial(first, record));
    EXPECT_EQ(first, (ResourceHandle{63, 0}));  // last in, first out
    ResourceHandle shared;
    ASSERT_TRUE(manager->LoadMaterial(shared, record));
    EXPECT_EQ(shared, first);
    // The count is of uses beyond the first: two loads of the same record give 1, and a material
    // loaded once would stand at 0.
    EXPECT_EQ(manager->UseCount(first), 1);
    NamedFileRecord other = Record("two", "plain.fx");
    other.colours = client::DefaultMaterialColours();
    other.colours->Diffuse.g = 0.5f;
    ResourceHandle second;
    ASSERT_TRUE(manager->LoadMaterial(second, other));
    EXPECT_EQ(second, (ResourceHandle{62, 0}));
    // Two records differing only in one colour value make two materials.
    NamedFileRecord third = other;
    // The copy already has this name; setting it again makes plain that the green value, 0.25
    // against 0.5, is the sole difference between the records.
    third.name = "two";
    third.colours->Diffuse.g = 0.25f;
    ResourceHandle distinct;
    ASSERT_TRUE(manager->LoadMaterial(distinct, third));
    EXPECT_NE(distinct, second);

    // The first release takes the count from 1 to 0 and the material stays. The second finds no
    // further use and frees the slot.
    EXPECT_TRUE(manager->Release(first));
    EXPECT_NE(manager->GetMaterial(first), nullptr);
    EXPECT_TRUE(manager->Release(first));
    EXPECT_EQ(manager->GetMaterial(first), nullptr);
    // The slot is reused with the next serial; the old handle stays dead.
    ResourceHandle again;
    ASSERT_TRUE(manager->LoadMaterial(again, record));
    // Slot 63 was freed last, so it is handed out first, now with serial 1. The old handle {63, 0}
    // names the same slot but no longer matches, so it cannot reach the new material.
    EXPECT_EQ(again, (ResourceHandle{63, 1}));
    EXPECT_EQ(manager->GetMaterial(first), nullptr);
    EXPECT_FALSE(manager->AddRef(first));
    // Looking up a stale handle or adding a use to it fails quietly, unlike releasing a bad
    // handle, which is logged.
    EXPECT_TRUE(log.Take().empty());
    // The fallback is built-in 0, once there is one.
    EXPECT_EQ(manager->GetMaterial(first, true), nullptr);
    ASSERT_TRUE(manager->LoadBuiltIn(0, "Assets\\Effects\\plain.fx"));
    EXPECT_EQ(manager->GetMaterial(first, true), manager->GetBuiltIn(0));
    // Slot 4 is empty, so the fallback flag leads to built-in 0 here as well. Without the flag,
    // the index 11 on the next line simply gives null.
    EXPECT_EQ(manager->GetBuiltIn(4, true), manager->GetBuiltIn(0));
    EXPECT_EQ(manager->GetBuiltIn(11), nullptr);
}

TEST_F(EffectMaterialTest, SixtyFiveMaterialsOverflowTheSlots) {
    WriteEffect("plain.fx", Effect(""));
    Start();
    ResourceHandle handle;
    for (int i = 0; i < 64; ++i) {
        // The records differ only in name, which is enough to keep them from being shared. With
        // one name the 64 loads would all end in a single slot.
        NamedFileRecord record = Record("m" + std::to_string(i), "plain.fx");
        ASSERT_TRUE(manager->LoadMaterial(handle, record));
    }
    NamedFileRecord record = Record("overflow", "plain.fx");
    EXPECT_FALSE(manager->LoadMaterial(handle, record));
    // A full table gives this code alone, without the invalid-material and load codes that follow
    // a faulty effect.
    EXPECT_EQ(log.TakeCodes(), (std::vector<std::uint32_t>{client::kLogEffectNoFreeSlot}));
}

// Loading takes over the texture uses in the record whether it makes a material, shares one or
// fails. The uses of a.png run 1 after the first load, 2 then 1 around the shared load, 2 then 1
// around the failed load, and 0 once the material is gone.
TEST_F(EffectMaterialTest, TextureUsesAreTakenOverWhateverTheOutcome) {
    WriteEffect("tex.fx",
                Effect("texture T0 : LoadTexture0;\n", "technique T { pass P { Texture[0] = <T0>; } }"));
    // The texture is supplied but no environment map with id 9 exists, so the load fails while it
    // holds a texture use that must be given back.
    WriteEffect("notex.fx",
                Effect("texture T0 : LoadTexture0; float Id : EnvMapId = 9; textureCUBE E : EnvMapTex;\n",
                       "technique T { pass P { Texture[0] = <T0>; } }"));
    WriteTexture("a.png");
    Start();
    client::TextureManager& textures = *client::TheTextureManager();
    NamedFileRecord record = Record("tex", "tex.fx");
    record.textures[0] = Texture("Assets\\Textures\\a.png");
    ResourceHandle material;
    ASSERT_TRUE(manager->LoadMaterial(material, record));
    // The caller's use now belongs to the material; a shared load gives the new one back.
    NamedFileRecord again = record;
    // Copying the record copies the handle but adds no use. Without this call the shared load
    // would give back the use that the first material depends on.
    ASSERT_TRUE(textures.AddRef(again.textures[0]));
    ResourceHandle shared;
    ASSERT_TRUE(manager->LoadMaterial(shared, again));
    EXPECT_EQ(shared, material);
    // A failed material releases its texture exactly once.
    NamedFileRecord failing = Record("notex", "notex.fx");
    failing.textures[0] = record.textures[0];
    ASSERT_TRUE(textures.AddRef(failing.textures[0]));
    ResourceHandle none;
    EXPECT_FALSE(manager->LoadMaterial(none, failing));
    // Drops the codes of the expected failure, so that the check at the end speaks only for the
    // releases.
    log.Take();
    // One use is left: the material's. Releasing it twice frees the texture, nothing more.
    manager->Release(material);
    EXPECT_TRUE(textures.IsValid(record.textures[0]));
    manager->Release(material);
    EXPECT_FALSE(textures.IsValid(record.textures[0]));
    EXPECT_TRUE(log.Take().empty());
}

// Ordered from the most to the least demanding technique. The order matters, as the fallback takes
// the first one in the file that the device accepts.
constexpr const char* kTiers =
    "float4 F() : COLOR { return float4(1, 1, 1, 1); }\n"
    "technique TVertexAndPixelShader3_0 { pass P { PixelShader = compile ps_3_0 F(); } }\n"
    "technique TVertexAndPixelShader2_0 { pass P { PixelShader = compile ps_2_0 F(); } }\n"
    "technique TNoShader { pass P { Lighting = FALSE; } }\n";

TEST_F(EffectMaterialTest, TheTierOverrideFallsBackToTheFirstValidTechnique) {
    WriteEffect("tiers.fx", std::string(kMatrices) + kTiers);
    struct Case {
        std::int32_t tier;
        std::uint32_t pixelShaderMajor;
        const char* chosen;
    };
    // At pixel shader 2 the 3_0 technique is refused, so falling back gives 2_0 for tiers 6 and 4.
    // Tier 2 gives TNoShader on the same device although 2_0 is valid and comes earlier, which
    // shows the override at work. With pixel shader 0 only TNoShader can run.
    const Case cases[] = {
        {6, 2, "TVertexAndPixelShader2_0"}, {2, 2, "TNoShader"},
        {0, 3, "TVertexAndPixelShader3_0"}, {5, 0, "TNoShader"},
        {4, 2, "TVertexAndPixelShader2_0"},  // no such technique
    };
    for (const Case& c : cases) {
        // The caps have to be changed before Start, which makes the display that chooses
        // techniques by them.
        adapter().caps.PixelShaderVersion = D3DPS_VERSION(c.pixelShaderMajor, 0);
        Start();
        manager->SetTechniqueOverride(c.tier);
        NamedFileRecord record = Record("tiers", "tiers.fx");
        ResourceHandle handle;
        ASSERT_TRUE(manager->LoadMaterial(handle, record)) << c.tier;
        EXPECT_EQ(manager->GetMaterial(handle)->TechniqueName(), c.chosen) << c.tier;
        // Destroys this display before the next turn makes another. Plain assignment in Start
        // would build the new one first, with both alive at once around the same global managers.
        display.reset();
    }
}

TEST_F(EffectMaterialTest, APrecompiledTwinIsTakenAndShared) {
    WriteEffect("twin.fxbin", Effect(""));
    Start();
    NamedFileRecord record = Record("twin", "twin.fx");
    ResourceHandle first;
    ASSERT_TRUE(manager->LoadMaterial(first, record));
    EXPECT_EQ(manager->GetMaterial(first)->EffectFile(), "Assets\\Effects\\twin.fxbin");
    ResourceHandle second;
    ASSERT_TRUE(manager->LoadMaterial(second, record));
    EXPECT_EQ(second, first);
}

// A failed reload leaves the slot as it was: slot 3 keeps the very same material, slot 4 stays
// empty.
TEST_F(EffectMaterialTest, BuiltInReloadsKeepTheOldOrLeaveTheSlotEmpty) {
    WriteEffect("good.fx", Effect(""));
    WriteEffect("bad.fx", "technique");
    Start();
    ASSERT_TRUE(manager->LoadBuiltIn(3, "Assets\\Effects\\good.fx"));
    EffectMaterial* old = manager->GetBuiltIn(3);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->Name(), "_BUILT_IN__003");
    log.Take();
    EXPECT_FALSE(manager->LoadBuiltIn(3, "Assets\\Effects\\bad.fx"));
    EXPECT_EQ(manager->GetBuiltIn(3), old);
    // Counts one code instead of comparing the list, since the failed effect logs its own codes as
    // well.
    EXPECT_EQ(log.CountOf(client::kLogEffectBuiltInReload), 1u);
    log.Take();
    EXPECT_FALSE(manager->LoadBuiltIn(4, "Assets\\Effects\\bad.fx"));
    EXPECT_EQ(manager->GetBuiltIn(4), nullptr);
    EXPECT_EQ(log.CountOf(client::kLogEffectBuiltInReload), 1u);
    log.Take();
    EXPECT_FALSE(manager->LoadBuiltIn(11, "Assets\\Effects\\good.fx"));
    EXPECT_EQ(log.TakeCodes(), (std::vector<std::uint32_t>{client::kLogEffectBuiltInRange}));
    const D3DMATERIAL9 colours = client::DefaultMaterialColours();
    D3DXMATRIX world;
    D3DXMatrixIdentity(&world);
    // Index 4 is within range but its slot is empty. Drawing it fails with the same code as an
    // index out of range.
    EXPECT_FALSE(manager->RenderBuiltIn(4, world, 0.0f, {}, {}, colours, 0, nullptr, nullptr, nullptr));
    EXPECT_EQ(log.TakeCodes(), (std::vector<std::uint32_t>{client::kLogEffectBuiltInRange}));
}

// Every semantic of the table, used by the one technique.
std::string AllSemantics() {
    // Builds the source in two strings, the declarations and the shader lines that read them, and
    // joins them at the end into one ps_2_0 technique. Reading a parameter in the shader makes it
    // count as used, so that the material sets it.
    std::string parameters;
    std::string uses;
    for (std::size_t s = 0; s < client::kSemanticCount; ++s) {
        const std::string semantic = client::SemanticName(s);
        const std::string name = "p" + std::to_string(s);
        std::string type = "float4";
        // Relies on the order of the table: the matrix semantics come first, up to and including
        // kSemWorldViewProjection.
        if (s <= client::kSemWorldViewProjection) {
            type = "float4x4";
        } else if (semantic == "materialpower" || semantic == "fogdensity" || semantic == "frommidnight" ||
                   semantic == "distfromcam" || semantic == "time" || semantic == "envmapid" ||
                   semantic == "random") {
            type = "float";
        } else if (semantic == "friendly") {
            type = "string";
        } else if (semantic == "envmaptex") {
            type = "textureCUBE";
        } else if (semantic.find("texture") != std::string::npos) {
            type = "texture";
        }
        // The last chosen type does not matter for these, as nothing is declared for them.
        if (semantic == "envmapid" || semantic.find("loadtexture") == 0 || semantic == "envmaptex") {
            continue;  // these need textures; tested on their own
        }
        parameters += type + " " + name + " : " + semantic + ";\n";
        if (type == "float4" || type == "float") {
            uses += "    r += float4(" + name + ", 0, 0, 0).x;\n";
        } else if (type == "float4x4") {
            uses += "    r += mul(float4(1, 1, 1, 1), " + name + ");\n";
        } else if (type == "texture") {
            // A texture can be read only through a sampler, so each one gets its own, named after
            // it: p7 would be read through sp7.
            parameters += "sampler s" + name + " = sampler_state { Texture = <" + name + ">; };\n";
            uses += "    r += tex2D(s" + name + ", float2(0, 0));\n";
        }
    }
    return parameters + "float4 F() : COLOR {\n    float4 r = float4(0, 0, 0, 0);\n" + uses +
           "    return r;\n}\ntechnique T { pass P { PixelShader = compile ps_2_0 F(); } }\n";
}

TEST_F(EffectMaterialTest, AutomaticParametersFollowTheSemanticTable) {
    WriteEffect("all.fx", AllSemantics());
    Start();
    NamedFileRecord record = Record("all", "all.fx");
    ResourceHandle handle;
    ASSERT_TRUE(manager->LoadMaterial(handle, record)) << log.Codes().size();
    EffectMaterial& material = *manager->GetMaterial(handle);
    D3DXEffect& effect = *material.Effect();
    display->SetCameraPosition(D3DXVECTOR3(1.0f, 2.0f, 3.0f));
    display->FaceCameraTowards(D3DXVECTOR3(10.0f, 2.0f, 3.0f), false);
    // Brings the camera's new place into the transforms before the parameters are computed from
    // them.
    display->ApplyCameraTransforms();
    D3DXMATRIX world;
    D3DXMatrixIdentity(&world);
    // Vectors are rows here, so the translation sits in the fourth row; this moves the world by 4
    // along x.
    world.m[3][0] = 4.0f;
    material.SetAutoParameters(world);

    D3DXMATRIX read;
    effect.GetMatrix(material.Parameter(client::kSemWorld), read);
    EXPECT_EQ(read.m[3][0], 4.0f);
    effect.GetMatrix(material.Parameter(client::kSemWorldViewProjection), read);
    // With row vectors the matrices apply from left to right: world, then view, then projection.
    const D3DXMATRIX expected = world * display->GetCamera().View() * display->Projection();
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_FLOAT_EQ(read.m[r][c], expected.m[r][c]);
        }
    }
    D3DXVECTOR4 v;
    effect.GetVector(material.Parameter(client::kSemHighlightColour), v);
    // Without a Render call the highlight is opaque green; Render replaces it with the given
    // colour, or with white when there is none.
    EXPECT_EQ(v, D3DXVECTOR4(0, 1, 0, 1));
    effect.GetVector(material.Parameter(client::kSemCameraPos), v);
    EXPECT_EQ(v, D3DXVECTOR4(1, 2, 3, 1));
    effect.GetVector(material.Parameter(client::kSemFogColour), v);
    EXPECT_EQ(v, D3DXVECTOR4(0.25f, 0.5f, 1.0f, 1.0f));  // the sky's colour at x > 0
    // The light direction in view space, negated.
    const D3DXMATRIX& view = display->GetCamera().View();
    effect.GetVector(material.Parameter(client::kSemLightDirectionTransformed), v);
    const float d = 0.577f;
    // The direction (d, d, d) is turned by the upper three rows of the view matrix only. The
    // fourth row holds the camera's translation, which must not affect a direction.
    EXPECT_NEAR(v.x, -(d * view.m[0][0] + d * view.m[1][0] + d * view.m[2][0]), 1e-5f);
    EXPECT_NEAR(v.z, -(d * view.m[0][2] + d * view.m[1][2] + d * view.m[2][2]), 1e-5f);
    // Starts outside the accepted range, so a read that leaves the value untouched fails the
    // checks below.
    float random = -1.0f;
    effect.GetFloat(material.Parameter(client::kSemRandom), random);
    EXPECT_GE(random, 0.0f);
    EXPECT_LE(random, 1.0f);
}

// Render takes a light mode: 0 uses a fixed light and ambient, 1 takes the direction from the
// effect defaults, 2 keeps what the effect already holds. The parameters stay in the effect
// between calls, so the order of the three draws matters.
TEST_F(EffectMaterialTest, RenderLightsByModeAndTintsByTheHighlight) {
    WriteEffect("all.fx", AllSemantics());
    Start();
    NamedFileRecord record = Record("all", "all.fx");
    ResourceHandle handle;
    ASSERT_TRUE(manager->LoadMaterial(handle, record));
    EffectMaterial& material = *manager->GetMaterial(handle);
    D3DXEffect& effect = *material.Effect();
    D3DXMATRIX world;
    D3DXMatrixIdentity(&world);
    // Differs from the fixed light of mode 0, so the checks can tell which of the two was used.
    client::TheEffectDefaults()->lightDirection = D3DXVECTOR4(0, 0, 1, 1);
    client::MaterialColours colours = client::DefaultMaterialColours();
    colours.Diffuse = {0.5f, 0.25f, 0.125f, 1.0f};
    int passes = 0;
    // Render calls this once for each pass, and the technique has one pass.
    const auto count = [](void* data) { ++*static_cast<int*>(data); };
    const std::uint32_t highlight = 0x80FF0000u;
    ASSERT_TRUE(material.Render(world, {}, {}, colours, 0, &highlight, count, &passes));
    EXPECT_EQ(passes, 1);
    D3DXVECTOR4 v;
    effect.GetVector(material.Parameter(client::kSemLightDirection), v);
    EXPECT_EQ(v, D3DXVECTOR4(0.577f, -0.577f, 0.577f, 1.0f));
    effect.GetVector(material.Parameter(client::kSemLightAmbient), v);
    EXPECT_EQ(v, D3DXVECTOR4(0.45f, 0.45f, 0.55f, 1.0f));
    effect.GetVector(material.Parameter(client::kSemHighlightColour), v);
    EXPECT_FLOAT_EQ(v.x, 1.0f);
    // The highlight is packed as alpha, red, green, blue: 0x80 is 128, giving 128/255 for w, and
    // 0xFF gives 1.0 for x.
    EXPECT_FLOAT_EQ(v.w, 128.0f / 255.0f);
    effect.GetVector(material.Parameter(client::kSemMaterialDiffuse), v);
    EXPECT_EQ(v, D3DXVECTOR4(0.5f, 0.25f, 0.125f, 1.0f));

    // Both the highlight and the draw callback may be null.
    ASSERT_TRUE(material.Render(world, {}, {}, colours, 1, nullptr, nullptr, nullptr));
    effect.GetVector(material.Parameter(client::kSemLightDirection), v);
    EXPECT_EQ(v, D3DXVECTOR4(0, 0, 1, 1));
    effect.GetVector(material.Parameter(client::kSemHighlightColour), v);
    EXPECT_EQ(v, D3DXVECTOR4(1, 1, 1, 1));
    // Mode 2 leaves the light alone.
    client::TheEffectDefaults()->lightDirection = D3DXVECTOR4(1, 0, 0, 1);
    ASSERT_TRUE(material.Render(world, {}, {}, colours, 2, nullptr, nullptr, nullptr));
    effect.GetVector(material.Parameter(client::kSemLightDirection), v);
    // The defaults now point along x, so still reading the z direction of the previous draw shows
    // that mode 2 did not write it.
    EXPECT_EQ(v, D3DXVECTOR4(0, 0, 1, 1));

    // A pass the device refuses is logged.
    backend.FailNext<EffectCall>(E_FAIL);
    log.Take();
    EXPECT_FALSE(material.Render(world, {}, {}, colours, 1, nullptr, nullptr, nullptr));
    EXPECT_EQ(log.TakeCodes(), (std::vector<std::uint32_t>{client::kLogEffectPassFailed}));
}

// A series of draws: one pass stays open across the items, each item's world
// committed before its draw; several passes draw item by item, as blending
// in that order needs.
struct SeriesCase {
    // Labels failures and also becomes the suffix of the test's name, so it may hold only letters,
    // digits and underscores.
    const char* name;
    const char* techniques;
    std::vector<std::string> calls;  // effect calls, then "draw N" where item N is drawn
};

class EffectSeriesTest : public EffectMaterialTest, public testing::WithParamInterface<SeriesCase> {};

TEST_P(EffectSeriesTest, ItemsDrawInOrderWithTheirOwnWorld) {
    const SeriesCase& c = GetParam();
    // The world is read by the shader, so the material sets it.
    WriteEffect("series.fx",
                Effect("float4 F() : COLOR { return mul(float4(1, 1, 1, 1), W); }\n", c.techniques));
    Start();
    NamedFileRecord record = Record("series", "series.fx");
    ResourceHandle handle;
    ASSERT_TRUE(manager->LoadMaterial(handle, record));
    EffectMaterial& material = *manager->GetMaterial(handle);
    D3DXMATRIX worlds[3];
    for (int i = 0; i < 3; ++i) {
        // Moves of 1, 2 and 3 along x differ from each other and from the identity, so a world
        // that is missing or left from another item shows up.
        D3DXMatrixTranslation(&worlds[i], static_cast<float>(i + 1), 0.0f, 0.0f);
    }
    // Each draw notes how many effect calls came before it.
    struct Draw {
        // The draw callback receives only a void pointer, so whatever it needs travels in this
        // struct. The pointers refer to locals of the test, which outlive the call to
        // RenderSeries.
        EffectMaterial* material;
        int item;
        std::function<std::size_t()> effectCalls;
        std::vector<std::pair<std::size_t, int>>* drawn;
        std::vector<float>* worldX;  // the world parameter's x move at the draw
    };
    std::vector<std::pair<std::size_t, int>> drawn;
    std::vector<float> worldX;
    const auto effectCalls = [this] { return backend.log().Of<EffectCall>().size(); };
    Draw draws[3];
    client::EffectSeriesItem items[3];
    for (int i = 0; i < 3; ++i) {
        draws[i] = Draw{&material, i, effectCalls, &drawn, &worldX};
        items[i] = client::EffectSeriesItem{&worlds[i], &draws[i]};
    }
    // Drops the calls made while loading, so that the positions noted by the draws count from the
    // start of the series.
    backend.log().Clear();
    const auto draw = [](void* data) {
        auto* d = static_cast<Draw*>(data);
        d->drawn->emplace_back(d->effectCalls(), d->item);
        D3DXMATRIX world;
        d->material->Effect()->GetMatrix(d->material->Parameter(client::kSemWorld), world);
        d->worldX->push_back(world.m[3][0]);
    };
    ASSERT_TRUE(material.RenderSeries(items, {}, {}, client::DefaultMaterialColours(), 1, nullptr, draw));
    std::vector<std::string> all;
    std::size_t next = 0;
    const std::vector<EffectCall> effects = backend.log().Of<EffectCall>();
    // Merges the draws into the recorded calls. A draw that noted k earlier calls goes just before
    // call k: with Begin and BeginPass recorded, draw 0 notes 2 and lands third. The loop runs one
    // step past the last call, so a draw after it would still be listed.
    for (std::size_t k = 0; k <= effects.size(); ++k) {
        for (; next < drawn.size() && drawn[next].first == k; ++next) {
            all.push_back("draw " + std::to_string(drawn[next].second));
        }
        // The effect's own calls; the shader backend's notes are its business.
        if (k < effects.size() && !effects[k].name.ends_with("Shaders")) {
            all.emplace_back(effects[k].name);
        }
    }
    EXPECT_EQ(all, c.calls) << c.name;
    // The one-pass case lists 9 entries and the two-pass case 24, so the length tells them apart.
    const std::size_t passes = c.calls.size() > 10 ? 2 : 1;
    ASSERT_EQ(worldX.size(), 3 * passes) << c.name;
    for (std::size_t i = 0; i < worldX.size(); ++i) {
        // Whole-number division gives the item of each draw. With two passes, draws 0 and 1 expect
        // 1, draws 2 and 3 expect 2, and draws 4 and 5 expect 3.
        EXPECT_EQ(worldX[i], static_cast<float>(i / passes + 1)) << c.name << " draw " << i;
    }
}

// With one pass, a changed world needs CommitChanges because the pass is already open. With two
// passes each item has its own Begin and End, so its world is set beforehand and no commit
// appears.
INSTANTIATE_TEST_SUITE_P(
    Passes, EffectSeriesTest,
    testing::Values(
        SeriesCase{"OnePass",
                   "technique T { pass P { PixelShader = compile ps_2_0 F(); } }\n",
                   {"Begin", "BeginPass", "draw 0", "CommitChanges", "draw 1", "CommitChanges", "draw 2",
                    "EndPass", "End"}},
        SeriesCase{"TwoPasses",
                   "technique T { pass P { PixelShader = compile ps_2_0 F(); }\n"
                   "            pass Q { PixelShader = compile ps_2_0 F(); Lighting = TRUE; } }\n",
                   {"Begin", "BeginPass", "draw 0", "EndPass", "BeginPass", "draw 0", "EndPass", "End",
                    "Begin", "BeginPass", "draw 1", "EndPass", "BeginPass", "draw 1", "EndPass", "End",
                    "Begin", "BeginPass", "draw 2", "EndPass", "BeginPass", "draw 2", "EndPass", "End"}}),
    [](const testing::TestParamInfo<SeriesCase>& info) { return std::string(info.param.name); });

// The id in the effect leads to the display's environment map, that map to a texture handle, and
// the handle to the cube texture bound to the effect.
TEST_F(EffectMaterialTest, TheEnvironmentMapChainResolvesThroughTheDisplaysHolders) {
    WriteEffect("env.fx", Effect("float Id : EnvMapId = 2; textureCUBE E : EnvMapTex;\n"
                                 "samplerCUBE S = sampler_state { Texture = <E>; };\n",
                                 "technique T { pass P { Sampler[0] = <S>; } }"));
    testsupport::WriteFile(folder() / "assets/textures/sky.dds", CubeDds(0xFF2040C0u));
    Start();
    NamedFileRecord record = Record("env", "env.fx");
    ResourceHandle handle;
    // No map with id 2 has been parsed yet. The same record loads further down, so this failure
    // must not be remembered.
    EXPECT_FALSE(manager->LoadMaterial(handle, record));
    EXPECT_EQ(log.CountOf(client::kLogEffectEnvironmentMap), 1u);
    log.Take();
    ASSERT_TRUE(
        display->ParseEnvironmentMap(R"(id: 2 type: "cubic_static" texture: "assets\textures\sky.dds")"));
    ASSERT_TRUE(manager->LoadMaterial(handle, record)) << log.Codes().size();
    EffectMaterial& material = *manager->GetMaterial(handle);
    EXPECT_EQ(material.EnvMapTextureCount(), 1);
    std::shared_ptr<Direct3DBaseTexture9> cube;
    material.Effect()->GetTexture(material.Parameter(client::kSemEnvMapTex), cube);
    // Compares the texture objects themselves: the effect must hold the texture manager's own
    // cube, not a second copy of the file.
    EXPECT_EQ(cube, client::TheTextureManager()->GetTexture(display->GetEnvironmentMap(2)->texture));
}

TEST_F(EffectMaterialTest, LostAndResetReachEveryEffect) {
    WriteEffect("plain.fx", Effect(""));
    Start();
    NamedFileRecord record = Record("one", "plain.fx");
    ResourceHandle handle;
    ASSERT_TRUE(manager->LoadMaterial(handle, record));
    // Uses the same file as the material above but has an effect of its own, so both must be told
    // about the device.
    ASSERT_TRUE(manager->LoadBuiltIn(2, "Assets\\Effects\\plain.fx"));
    backend.log().Clear();
    manager->OnLostDevice();
    manager->OnResetDevice();
    std::vector<std::string> names;
    for (const EffectCall& call : backend.log().Of<EffectCall>()) {
        names.emplace_back(call.name);
    }
    // Two calls of each kind, one for the material and one for the built-in. A single effect left
    // out would shorten the list.
    EXPECT_EQ(names,
              (std::vector<std::string>{"OnLostDevice", "OnLostDevice", "OnResetDevice", "OnResetDevice"}));
}

}  // namespace
