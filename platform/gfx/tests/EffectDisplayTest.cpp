// Effects on the GL device: every shipped effect links, and a lit textured
// cube, a fogged landscape batch and an environment-mapped quad drawn through
// the shipped effects match colours computed here.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/gfx/D3DXEffect.h"
#include "platform/gfx/GlDevice.h"
#include "platform/gfx/Math.h"
#include "tests/support/TempDir.h"
#include "tests/support/display/DisplayTestHarness.h"

namespace platform {
namespace {

using testsupport::DisplayTestHarness;
using testsupport::PixelIs;

constexpr std::uint32_t kBackground = 0xFF000080u;

// The field order is the one D3DFVF_XYZ, NORMAL and TEX1 prescribe, and the device reads the
// memory by those flags, so fields must not be moved.
struct LitVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
// As above with D3DFVF_DIFFUSE added, which puts the colour between the normal and the texture
// coordinates.
struct GroundVertex {
    float x, y, z;
    float nx, ny, nz;
    D3DCOLOR colour;
    float u, v;
};
// Six floats, a 4-byte colour and two floats. Draw passes sizeof(Vertex) as the stride, so padding
// would shift every later vertex.
static_assert(sizeof(GroundVertex) == 36);

// Turns a computed colour into the opaque ARGB that PixelIs compares. Values are clamped and then
// rounded, so 0.5 becomes 128 and a sum above 1 saturates instead of spilling into the next
// channel.
std::uint32_t Pack(float r, float g, float b) {
    const auto c = [](float v) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    return 0xFF000000u | (c(r) << 16) | (c(g) << 8) | c(b);
}

// Starts a new device for each test. A drawing test loads an effect, sets its technique and
// parameters, then calls Begin, Draw and Finish in that order.
class EffectDisplayTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so tests may use the device without
    // checking it.
    void SetUp() override { ASSERT_TRUE(harness_.Start()) << harness_.failure(); }
    Direct3DDevice9& device() { return harness_.device(); }

    // Compiles an effect straight from the source tree's assets. A failure is only recorded, since
    // a function that returns a value cannot use ASSERT; callers therefore check the pointer
    // before using it.
    std::unique_ptr<D3DXEffect> Load(const char* name) {
        const std::string text = testsupport::ReadFile(testsupport::SourceDir() / "assets/Effects" / name);
        std::unique_ptr<D3DXEffect> effect;
        std::string errors;
        EXPECT_EQ(D3DXCreateEffect(device(), text.data(), text.size(), name, effect, errors), D3D_OK)
            << errors;
        return effect;
    }

    // One colour in every texel, so neither filtering nor the texture coordinates can affect the
    // expected result.
    std::shared_ptr<Direct3DTexture9> Solid(D3DCOLOR colour) {
        std::shared_ptr<Direct3DTexture9> texture;
        EXPECT_EQ(device().CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture), D3D_OK);
        D3DLOCKED_RECT locked;
        EXPECT_EQ(texture->LockRect(0, locked, nullptr, 0), D3D_OK);
        for (int y = 0; y < 2; ++y) {
            // The pitch is in bytes and may be larger than the two pixels, so rows are stepped as
            // bytes and only then viewed as pixels.
            auto* row =
                reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch);
            row[0] = row[1] = colour;
        }
        texture->UnlockRect(0);
        return texture;
    }

    // Camera at the origin looking along +z; the scene sits in front of it.
    void SetCamera(D3DXEffect& effect, const D3DXMATRIX& world) {
        D3DXMATRIX view;
        D3DXMatrixIdentity(&view);
        // At 0.8 radians the view reaches z * tan(0.4) to each side: about 2.1 at z = 5 and 1.7 at
        // z = 4, so the quads below fill the picture.
        D3DXMATRIX projection;
        (void)D3DXMatrixPerspectiveFovLH(&projection, 0.8f, 1.0f, 0.5f, 100.0f);
        // Parameters are looked up by semantic and not by name, so one helper serves all the
        // effects drawn here.
        effect.SetMatrix(effect.GetParameterBySemantic("world"), world);
        effect.SetMatrix(effect.GetParameterBySemantic("view"), view);
        effect.SetMatrix(effect.GetParameterBySemantic("projection"), projection);
        effect.SetMatrix(effect.GetParameterBySemantic("worldview"), world * view);
    }

    template <class Vertex>
    void Draw(D3DXEffect& effect, std::uint32_t fvf, const std::vector<Vertex>& triangles) {
        ASSERT_EQ(device().SetFVF(fvf), D3D_OK);
        // Begin reports how many passes the technique has, and the whole triangle list is drawn
        // once in each. The vertex type must match the fvf given, which nothing here checks.
        std::uint32_t passes = 0;
        ASSERT_EQ(effect.Begin(passes, 0), D3D_OK);
        for (std::uint32_t pass = 0; pass < passes; ++pass) {
            ASSERT_EQ(effect.BeginPass(pass), D3D_OK);
            ASSERT_EQ(
                device().DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<std::uint32_t>(triangles.size() / 3),
                                         triangles.data(), sizeof(Vertex)),
                D3D_OK);
            ASSERT_EQ(effect.EndPass(), D3D_OK);
        }
        ASSERT_EQ(effect.End(), D3D_OK);
    }

    void Begin() {
        ASSERT_EQ(device().Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0),
                  D3D_OK);
        ASSERT_EQ(device().BeginScene(), D3D_OK);
    }

    // The scene has to end before the capture. The suffix goes into the saved picture's name.
    testsupport::Picture Finish(const std::string& suffix) {
        EXPECT_EQ(device().EndScene(), D3D_OK);
        testsupport::Picture picture = harness_.Capture();
        DisplayTestHarness::SaveTestPng(picture, suffix);
        return picture;
    }

    // Owns the device. Effects and textures are locals of the test bodies, so they are released
    // before it goes.
    DisplayTestHarness harness_;
};

TEST_F(EffectDisplayTest, EveryShippedShaderTechniqueLinks) {
    D3DCAPS9 caps;
    ASSERT_EQ(device().GetDeviceCaps(caps), D3D_OK);
    EXPECT_EQ(caps.VertexShaderVersion, D3DVS_VERSION(3, 0));
    // Walks the directory instead of a list, so a newly added effect is tested without a change
    // here, and it must offer all three techniques.
    for (const auto& entry :
         std::filesystem::directory_iterator(testsupport::SourceDir() / "assets/Effects")) {
        auto effect = Load(entry.path().filename().string().c_str());
        ASSERT_NE(effect, nullptr);
        for (const char* tier : {"TVertexAndPixelShader3_0", "TVertexAndPixelShader2_0", "TNoShader"}) {
            EXPECT_EQ(effect->ValidateTechnique(effect->GetTechniqueByName(tier)), D3D_OK)
                << entry.path().filename() << " " << tier;
        }
    }
}

// A unit cube's six faces, each two triangles with its outward normal.
std::vector<LitVertex> Cube() {
    std::vector<LitVertex> out;
    const float n[6][3] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    for (const auto& f : n) {
        // Two axes across the face.
        const float a[3] = {f[0] != 0 ? 0.0f : 1.0f, f[0] != 0 ? 1.0f : 0.0f, 0.0f};
        // For the faces along z the axes are x and y, for those along x they are y and z, and for
        // those along y they are x and z.
        const float b[3] = {0.0f, f[2] != 0 ? 1.0f : 0.0f, f[2] != 0 ? 0.0f : 1.0f};
        const auto corner = [&](float s, float t) {
            // Half the normal reaches the face and s and t move across it. On the face (0, 0, -1),
            // corner(1, -1) is (0.5, -0.5, -0.5) with texture coordinates (1, 0).
            return LitVertex{0.5f * f[0] + 0.5f * (s * a[0] + t * b[0]),
                             0.5f * f[1] + 0.5f * (s * a[1] + t * b[1]),
                             0.5f * f[2] + 0.5f * (s * a[2] + t * b[2]),
                             f[0],
                             f[1],
                             f[2],
                             (s + 1) / 2,
                             (t + 1) / 2};
        };
        const LitVertex c[4] = {corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1)};
        // Opposite faces share the same two axes, so seen from outside one of them winds the other
        // way. The cube can only be drawn whole with culling off.
        for (int k : {0, 1, 2, 0, 2, 3}) {
            out.push_back(c[k]);
        }
    }
    return out;
}

// Also: validating a technique keeps no program; its first draw links the one it draws with.
TEST_F(EffectDisplayTest, ALitTexturedCubeMatchesTheLightingModel) {
    auto effect = Load("BuiltIn00_Default.fx");
    ASSERT_NE(effect, nullptr);
    const GlDevice* gl = GlDevice::From(device());
    ASSERT_NE(gl, nullptr);
    ASSERT_EQ(effect->ValidateTechnique(effect->GetTechniqueByName("TVertexAndPixelShader2_0")), D3D_OK);
    EXPECT_EQ(gl->counters().effectProgramsLinked, 0u);
    ASSERT_EQ(effect->SetTechnique(effect->GetTechniqueByName("TVertexAndPixelShader2_0")), D3D_OK);
    const float angle = 0.5f;
    D3DXMATRIX rotation;
    D3DXMATRIX translation;
    D3DXMatrixRotationY(&rotation, angle);
    D3DXMatrixTranslation(&translation, 0.0f, 0.0f, 3.0f);
    // Turns the cube about its own centre first and then moves it 3 away; the other order would
    // swing it round the camera.
    SetCamera(*effect, rotation * translation);
    // The light travels along +z, straight at the front face before it is turned.
    effect->SetVector(effect->GetParameterBySemantic("lightdirection"), D3DXVECTOR4(0, 0, 1, 1));
    effect->SetVector(effect->GetParameterBySemantic("lightdiffuse"), D3DXVECTOR4(0.6f, 0.6f, 0.6f, 1));
    effect->SetVector(effect->GetParameterBySemantic("lightambient"), D3DXVECTOR4(0.2f, 0.2f, 0.2f, 1));
    // The texel is (0.8, 0.4, 0.2), the factors used in the expected colour below.
    effect->SetTexture(effect->GetParameterBySemantic("effecttexture0"), Solid(0xFFCC6633u));
    device().SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    Begin();
    Draw(*effect, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, Cube());
    // The same draw again, so that the counter shows the linked program being reused: it must read
    // 1, not 2.
    Draw(*effect, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, Cube());
    EXPECT_EQ(gl->counters().effectProgramsLinked, 1u);
    const testsupport::Picture picture = Finish("cube");
    // The centre sees the front face, turned by the angle away from the light.
    const float lambert = std::cos(angle);
    // cos(0.5) is about 0.878, which gives a light of 0.727 and an expected pixel near (148, 74,
    // 37).
    const float light = 0.2f + 0.6f * lambert;
    EXPECT_TRUE(PixelIs(picture, 64, 64, Pack(0.8f * light, 0.4f * light, 0.2f * light), 3));
    // The cube does not reach the corner, so the clear colour must still be there.
    EXPECT_TRUE(PixelIs(picture, 2, 2, kBackground));
}

TEST_F(EffectDisplayTest, AFoggedLandscapeBatchFadesTowardsTheFogColour) {
    auto effect = Load("LandscapeOne.fx");
    ASSERT_NE(effect, nullptr);
    ASSERT_EQ(effect->SetTechnique(effect->GetTechniqueByName("TVertexAndPixelShader2_0")), D3D_OK);
    D3DXMATRIX world;
    D3DXMatrixIdentity(&world);
    SetCamera(*effect, world);
    effect->SetVector(effect->GetParameterBySemantic("lightdirection"), D3DXVECTOR4(0, 0, 1, 1));
    effect->SetVector(effect->GetParameterBySemantic("lightdiffuse"), D3DXVECTOR4(0.5f, 0.5f, 0.5f, 1));
    effect->SetVector(effect->GetParameterBySemantic("lightambient"), D3DXVECTOR4(0.3f, 0.3f, 0.3f, 1));
    effect->SetVector(effect->GetParameterBySemantic("fogcolour"), D3DXVECTOR4(0.5f, 0.6f, 0.7f, 1));
    effect->SetFloat(effect->GetParameterBySemantic("fogdensity"), 0.2f);
    effect->SetTexture(effect->GetParameterBySemantic("loadtexture0"), Solid(0xFF40C020u));
    const float z = 5.0f;
    // White leaves the lit texture as it is, so the vertex colour does not appear in the expected
    // value.
    const D3DCOLOR white = 0xFFFFFFFFu;
    // The corners run clockwise as the camera sees them. Culling keeps its default here, which
    // drops counter-clockwise triangles, so the order a, b, c, d matters.
    const GroundVertex a{-3, -3, z, 0, 0, -1, white, 0, 1};
    const GroundVertex b{-3, 3, z, 0, 0, -1, white, 0, 0};
    const GroundVertex c{3, 3, z, 0, 0, -1, white, 1, 0};
    const GroundVertex d{3, -3, z, 0, 0, -1, white, 1, 1};
    Begin();
    Draw(*effect, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1,
         std::vector<GroundVertex>{a, b, c, a, c, d});
    const testsupport::Picture picture = Finish("landscape");
    // Fog falls off exponentially with depth: 5 * 0.2 = 1, so about 0.37 of the lit colour
    // remains.
    const float fog = std::exp(-z * 0.2f);
    const float light = 0.3f + 0.5f;
    const auto channel = [&](float texel, float fogColour) {
        // For red, 0.251 * 0.8 is 0.201, and 0.5 + (0.201 - 0.5) * 0.368 gives 0.39, or 99 of 255.
        return fogColour + (texel * light - fogColour) * fog;
    };
    EXPECT_TRUE(PixelIs(
        picture, 64, 64,
        Pack(channel(0x40 / 255.0f, 0.5f), channel(0xC0 / 255.0f, 0.6f), channel(0x20 / 255.0f, 0.7f)), 3));
}

TEST_F(EffectDisplayTest, AnEnvironmentMappedQuadReflectsTheCubeFaceBehindTheCamera) {
    auto effect = Load("EnvironmentMap.fx");
    ASSERT_NE(effect, nullptr);
    ASSERT_EQ(effect->SetTechnique(effect->GetTechniqueByName("TVertexAndPixelShader2_0")), D3D_OK);
    D3DXMATRIX world;
    D3DXMatrixIdentity(&world);
    SetCamera(*effect, world);
    // At full specular the expected colour is the cube face's own, with no part of the grey base
    // texture in it.
    effect->SetVector(effect->GetParameterBySemantic("materialspecular"), D3DXVECTOR4(1, 1, 1, 1));
    std::shared_ptr<Direct3DCubeTexture9> cube;
    // A single texel per face, so the exact direction within a face does not matter, only which
    // face is hit.
    ASSERT_EQ(device().CreateCubeTexture(1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, cube), D3D_OK);
    // In the order of D3DCUBEMAP_FACES: +X, -X, +Y, -Y, +Z, -Z. All six differ, so a wrong pixel
    // tells which face was sampled.
    const D3DCOLOR faces[6] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u, 0xFF00FFFFu, 0xFFFF8000u};
    for (std::uint32_t face = 0; face < 6; ++face) {
        D3DLOCKED_RECT locked;
        ASSERT_EQ(cube->LockRect(static_cast<D3DCUBEMAP_FACES>(face), 0, locked, nullptr, 0), D3D_OK);
        *static_cast<std::uint32_t*>(locked.pBits) = faces[face];
        cube->UnlockRect(static_cast<D3DCUBEMAP_FACES>(face), 0);
    }
    effect->SetTexture(effect->GetParameterBySemantic("envmaptex"), cube);
    effect->SetTexture(effect->GetParameterBySemantic("effecttexture0"), Solid(0xFF808080u));
    const LitVertex a{-2, -2, 4, 0, 0, -1, 0, 1};
    const LitVertex b{-2, 2, 4, 0, 0, -1, 0, 0};
    const LitVertex c{2, 2, 4, 0, 0, -1, 1, 0};
    const LitVertex d{2, -2, 4, 0, 0, -1, 1, 1};
    Begin();
    Draw(*effect, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, std::vector<LitVertex>{a, b, c, a, c, d});
    const testsupport::Picture picture = Finish("envmap");
    // Looking along +z at a mirror facing back: the reflection points along -z, the sixth face.
    EXPECT_TRUE(PixelIs(picture, 64, 64, faces[5], 3));
}

}  // namespace
}  // namespace platform
