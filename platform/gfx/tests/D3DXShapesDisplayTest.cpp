// The built-in shapes and a loaded .x mesh drawn through DrawSubset on the GL
// device with one directional light and back faces culled: each covers its
// place and is lit from the front (a shape wound the wrong way would show
// only its unlit inside or nothing).
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/gfx/D3DXMesh.h"
#include "platform/gfx/Math.h"
#include "platform/gfx/tests/XFileFixtures.h"
#include "tests/support/display/DisplayTestHarness.h"

namespace platform {
namespace {

using testsupport::DisplayTestHarness;

// Its red is 0x20, below the 0x60 that the pixel check demands, so a shape that was not drawn
// fails just as an unlit one does.
constexpr std::uint32_t kBackground = 0xFF202040u;

// One row of the table: how to make a mesh, where to stand it in the world and where to look for
// it in the picture. The drawing loop and the checking loop both read these rows, so a shape that
// moves takes its sample point along.
struct Placed {
    const char* name;
    std::function<HRESULT(Direct3DDevice9&, std::shared_ptr<D3DXMesh>&)> make;
    float x;
    float y;
    float scale;
    // In the file's own units, and subtracted before scaling and turning. Without it the cube
    // file, centred at z = 5, would swing round the origin instead of turning on the spot.
    D3DXVECTOR3 centreOfModel;  // moved to the place
    // In world units, so it is not scaled. The torus needs it because its middle is a hole: the
    // ring runs from 0.5 to 1.5 before scaling, or 0.35 to 1.05 at scale 0.7, and 0.6 falls inside
    // it.
    float sampleUp;             // where the shape is solid, above its place
};

TEST(D3DXShapesDisplayTest, ShapesAndALoadedMeshDrawLitFromTheFront) {
    DisplayTestHarness harness;
    ASSERT_TRUE(harness.Start()) << harness.failure();
    Direct3DDevice9& device = harness.device();

    const Placed shapes[] = {
        {"teapot", [](auto& d, auto& m) { return D3DXCreateTeapot(d, m); }, -2.4f, 1.1f, 1.1f, {}, 0.0f},
        {"sphere",
         [](auto& d, auto& m) { return D3DXCreateSphere(d, 1.0f, 12, 12, m); },
         0.0f,
         1.1f,
         0.8f,
         {},
         0.0f},
        {"torus",
         [](auto& d, auto& m) { return D3DXCreateTorus(d, 0.5f, 1.0f, 12, 24, m); },
         2.4f,
         1.1f,
         0.7f,
         {},
         0.6f},
        {"cylinder",
         [](auto& d, auto& m) { return D3DXCreateCylinder(d, 1.0f, 0.5f, 1.5f, 12, 3, m); },
         -2.4f,
         -1.3f,
         0.8f,
         {},
         0.0f},
        {"box",
         [](auto& d, auto& m) { return D3DXCreateBox(d, 1.5f, 1.0f, 1.2f, m); },
         0.0f,
         -1.3f,
         1.0f,
         {},
         0.0f},
        {"cube file",
         [](auto& d, auto& m) {
             // Only the mesh is asked for; the file's materials are not used, as every shape is
             // drawn with the one material set on the device.
             return D3DXLoadMeshFromXInMemory(testing::kCubeExporterA, D3DXMESH_MANAGED, d, nullptr, nullptr,
                                              nullptr, nullptr, m);
         },
         2.4f,
         -1.3f,
         0.3f,
         {0.0f, 0.0f, 5.0f},
         0.0f},
    };

    ASSERT_EQ(device.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device.BeginScene(), D3D_OK);
    D3DXMATRIX view;
    D3DXMATRIX projection;
    // The eye is about 8.14 from the origin, so the 45 degree view reaches some 3.4 up and 4.5
    // sideways there, which leaves room for the places at 2.4 and 1.3.
    const D3DXVECTOR3 eye(0.0f, 1.5f, -8.0f);
    const D3DXVECTOR3 at(0.0f, 0.0f, 0.0f);
    const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    ASSERT_NE(D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4, 640.0f / 480.0f, 1.0f, 50.0f), nullptr);
    ASSERT_EQ(device.SetTransform(D3DTS_VIEW, view), D3D_OK);
    ASSERT_EQ(device.SetTransform(D3DTS_PROJECTION, projection), D3D_OK);
    ASSERT_EQ(device.SetRenderState(D3DRS_LIGHTING, 1), D3D_OK);
    ASSERT_EQ(device.SetRenderState(D3DRS_ZENABLE, 1), D3D_OK);
    // With the white ambient material an unlit surface gets red 0x20, the same as the background.
    ASSERT_EQ(device.SetRenderState(D3DRS_AMBIENT, 0x00202020u), D3D_OK);
    D3DMATERIAL9 material;
    material.Diffuse = D3DCOLORVALUE{0.9f, 0.7f, 0.3f, 1.0f};
    material.Ambient = D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 1.0f};
    ASSERT_EQ(device.SetMaterial(material), D3D_OK);
    D3DLIGHT9 light;
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 1.0f};
    // This is the way the light travels: mostly along +z, away from the eye, so the sides that
    // face the camera are the lit ones.
    light.Direction = D3DVECTOR{0.3f, -0.4f, 1.0f};
    ASSERT_EQ(device.SetLight(0, light), D3D_OK);
    ASSERT_EQ(device.LightEnable(0, true), D3D_OK);

    for (const Placed& p : shapes) {
        SCOPED_TRACE(p.name);
        std::shared_ptr<D3DXMesh> mesh;
        ASSERT_EQ(p.make(device, mesh), D3D_OK);
        D3DXMATRIX centre;
        D3DXMATRIX scale;
        D3DXMATRIX turn;
        D3DXMATRIX place;
        D3DXMatrixTranslation(&centre, -p.centreOfModel.x, -p.centreOfModel.y, -p.centreOfModel.z);
        D3DXMatrixScaling(&scale, p.scale, p.scale, p.scale);
        D3DXMatrixRotationYawPitchRoll(&turn, 0.5f, -0.3f, 0.0f);
        D3DXMatrixTranslation(&place, p.x, p.y, 0.0f);
        // Vectors are rows, so the product applies from left to right. The place must come last,
        // or the scale and turn would move the shape away from the point sampled later.
        ASSERT_EQ(device.SetTransform(D3DTS_WORLD, centre * scale * turn * place), D3D_OK);
        // Both subsets must return D3D_OK for every mesh, including one that has no faces in
        // subset 1.
        for (std::uint32_t subset = 0; subset < 2; ++subset) {
            ASSERT_EQ(mesh->DrawSubset(subset), D3D_OK);
        }
    }
    ASSERT_EQ(device.EndScene(), D3D_OK);
    const testsupport::Picture picture = harness.Capture();
    DisplayTestHarness::SaveTestPng(picture);

    // The middle of each shape is lit: brighter than the ambient term alone.
    D3DVIEWPORT9 viewport;
    ASSERT_EQ(device.GetViewport(viewport), D3D_OK);
    for (const Placed& p : shapes) {
        const D3DXVECTOR3 centre(p.x, p.y + p.sampleUp, 0.0f);
        D3DXVECTOR3 screen;
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        // The sample point is already in world space, hence the identity world matrix; view and
        // projection must be the ones used for drawing.
        D3DXVec3Project(&screen, &centre, &viewport, &projection, &view, &identity);
        const auto x = static_cast<std::uint32_t>(screen.x);
        const auto y = static_cast<std::uint32_t>(screen.y);
        const std::uint32_t pixel = picture.pixels[y * picture.width + x];
        const std::uint32_t red = (pixel >> 16) & 0xFF;
        // Ambient gives 32 and full diffuse adds about 230, so passing 96 takes a surface that
        // catches at least some 0.28 of the light.
        EXPECT_GT(red, 0x60u) << p.name << " at " << x << "," << y << std::hex << " pixel " << pixel;
    }
}

}  // namespace
}  // namespace platform
