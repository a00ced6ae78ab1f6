/*
 * Checks the camera side of DisplaySystem: projection and zoom, the transforms sent to the device,
 * frustum tests, conversion between world and screen, mesh picking and the small geometry helpers.
 * The fixture builds a display on a recording backend with scripted seams and sets the camera at
 * the origin looking along +y, so a point's y is its depth and expected values can be worked out
 * by hand. Device calls are read from the backend's log, mesh requests from the scripted record,
 * and errors from the captured log, which the fixture empties before each test.
 */
#include "client/display/DisplaySystem.h"

#include <gtest/gtest.h>

#include <cmath>

#include "client/display/DisplayLogCodes.h"
#include "client/display/tests/DisplayTestSupport.h"
#include "client/display/tests/ScriptedSeams.h"
#include "platform/gfx/Math.h"

namespace {

using namespace platform;
using client::DisplaySystem;
using client::Frustum;
using client::FrustumPlane;

class ViewTransformsTest : public testing::Test, public displaytest::DisplayFixture {
protected:
    ViewTransformsTest() {
        // Set before Make, which takes no arguments, so that the display is built with the
        // scripted seams.
        seams = &scripted;
        display = Make();
        // An EXPECT because the ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_FALSE(display->NotInitialised());
        // At the origin, looking along +y, upright.
        display->SetCameraPosition(D3DXVECTOR3(0, 0, 0));
        display->FaceCameraTowards(D3DXVECTOR3(0, 10, 0), false);
        // The stored frustum has to be brought up to date after the camera is moved; the sphere
        // tests read it as it stands.
        display->UpdateViewFrustum();
        log.Take();
    }

    // Declared before display, so it outlives the display that is using it.
    displaytest::ScriptedSeams scripted;
    std::unique_ptr<DisplaySystem> display;
};

TEST_F(ViewTransformsTest, ZoomNarrowsTheFieldOfView) {
    struct Case {
        float zoom;
        float fov;
    };
    // The angle is divided by the zoom: 0.9519978 at 1 becomes 0.4759989 at 2. A zoom of 0 acts as
    // 1 instead of dividing by zero.
    for (const Case c : {Case{1.0f, 0.9519978f}, Case{2.0f, 0.4759989f}, Case{0.0f, 0.9519978f}}) {
        display->SetZoom(c.zoom, c.zoom, 1.0f);
        D3DXMATRIX projection;
        display->BuildProjection(projection);
        EXPECT_FLOAT_EQ(display->FieldOfView(), c.fov) << c.zoom;
        D3DXMATRIX expected;
        ASSERT_NE(D3DXMatrixPerspectiveFovLH(&expected, c.fov, 1024.0f / 768.0f, 0.3f, 1600.0f), nullptr);
        EXPECT_EQ(projection, expected) << c.zoom;
    }
}

TEST_F(ViewTransformsTest, TransformsReachTheDevice) {
    backend.log().Clear();
    display->ApplyCameraTransforms();
    bool view = false;
    bool projection = false;
    // The matches are gathered over all calls, so neither their order nor further transforms
    // matter.
    for (const SetTransformCall& call : backend.log().Of<SetTransformCall>()) {
        view |= call.state == D3DTS_VIEW && D3DXMATRIX(call.matrix) == display->GetCamera().View();
        projection |= call.state == D3DTS_PROJECTION && D3DXMATRIX(call.matrix) == display->Projection();
    }
    EXPECT_TRUE(view);
    EXPECT_TRUE(projection);
    D3DXMATRIX world;
    D3DXMatrixTranslation(&world, 1, 2, 3);
    display->SetWorldTransform(world);
    EXPECT_EQ(backend.log().Last<SetTransformCall>()->state, D3DTS_WORLD);
}

TEST_F(ViewTransformsTest, SpheresAgainstTheViewFrustum) {
    const Frustum& frustum = display->ViewFrustum();
    struct Case {
        const char* what;
        D3DXVECTOR3 centre;
        float radius;
        bool testFar;
        bool inside;
    };
    // The far plane is at 1600, so a depth of 2000 fails only when the far test is on. At depth
    // 100 the view reaches about 100 x tan(0.476) x 4/3 = 69 units to each side: a centre 500 to
    // the side is outside, but a radius of 1000 reaches back in.
    const Case cases[] = {
        {"ahead", {0, 100, 0}, 1, true, true},
        {"behind", {0, -100, 0}, 1, true, false},
        {"far away without the far test", {0, 2000, 0}, 1, false, true},
        {"far away with the far test", {0, 2000, 0}, 1, true, false},
        {"far left", {-5000, 100, 0}, 1, true, false},
        {"far left but huge", {-500, 100, 0}, 1000, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DisplaySystem::SphereInFrustum(frustum, c.centre, c.radius, c.testFar), c.inside) << c.what;
    }
}

TEST_F(ViewTransformsTest, ThePlaneTestIsStrict) {
    // The plane is y = 5 and the inner side is the one below it. The cases fit n.c - d < radius:
    // at y = 5 the distance is 0, which fails for radius 0 and passes for 0.001, while at y = 4 it
    // is -1 and passes with no radius at all.
    const FrustumPlane plane{0.0f, 1.0f, 0.0f, 5.0f};
    EXPECT_FALSE(DisplaySystem::PlaneSphereTest(D3DXVECTOR3(3, 5, 0), 0.0f, plane));
    EXPECT_TRUE(DisplaySystem::PlaneSphereTest(D3DXVECTOR3(3, 5, 0), 0.001f, plane));
    EXPECT_TRUE(DisplaySystem::PlaneSphereTest(D3DXVECTOR3(3, 4, 0), 0.0f, plane));
}

TEST_F(ViewTransformsTest, FrustumPlanesThroughThreePoints) {
    FrustumPlane plane;
    DisplaySystem::BuildFrustumPlane(plane, D3DXVECTOR3(0, 0, 2), D3DXVECTOR3(1, 0, 2), D3DXVECTOR3(0, 1, 2));
    // The edges from the first point are (1,0,0) and (0,1,0), whose cross product is (0,0,1); d is
    // the normal times a point on the plane, here 2. Swapping the last two points would turn the
    // normal round.
    EXPECT_FLOAT_EQ(plane.nz, 1.0f);
    EXPECT_FLOAT_EQ(plane.d, 2.0f);
    // Points on one line: a zero normal, not NaN.
    DisplaySystem::BuildFrustumPlane(plane, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1), D3DXVECTOR3(2, 2, 2));
    EXPECT_EQ(plane.nx, 0.0f);
    EXPECT_EQ(plane.ny, 0.0f);
    EXPECT_EQ(plane.nz, 0.0f);
    EXPECT_FALSE(std::isnan(plane.d));
}

TEST_F(ViewTransformsTest, SelectionFrustumOfAScreenRectangle) {
    // A point straight ahead projects to the middle of the screen.
    D3DXVECTOR3 ahead(0, 100, 0);
    // The point is overwritten with its screen position, so it no longer holds world coordinates
    // afterwards.
    ASSERT_TRUE(display->ProjectToScreen(ahead));
    EXPECT_NEAR(ahead.x, 512.0f, 0.01f);
    EXPECT_NEAR(ahead.y, 384.0f, 0.01f);

    Frustum around;
    // This rectangle contains (512, 384), where the point projects; the next one starts at x 700
    // and leaves it out.
    display->BuildSelectionFrustum(around, 500, 370, 530, 400);
    EXPECT_TRUE(DisplaySystem::SphereInFrustum(around, D3DXVECTOR3(0, 100, 0), 0.01f, true));
    Frustum aside;
    display->BuildSelectionFrustum(aside, 700, 370, 760, 400);
    EXPECT_FALSE(DisplaySystem::SphereInFrustum(aside, D3DXVECTOR3(0, 100, 0), 0.01f, true));
    // The corner box of the view volume encloses what it sees.
    EXPECT_LT(display->ViewVolumeMin().y, 1.0f);
    EXPECT_GT(display->ViewVolumeMax().y, 100.0f);

    // An empty rectangle selects nothing rather than dividing by zero.
    for (const auto& [left, top, right, bottom] :
         {std::tuple{512, 370, 512, 400}, std::tuple{500, 384, 530, 384}}) {
        Frustum empty;
        display->BuildSelectionFrustum(empty, left, top, right, bottom);
        // The planes are checked on their own because comparisons with NaN are false, so the
        // sphere test could come out false by accident.
        for (const FrustumPlane& plane : empty.planes) {
            EXPECT_FALSE(std::isnan(plane.nx) || std::isnan(plane.d));
        }
        // Both rectangles, one without width and one without height, run through the point's
        // screen position, and the sphere has a radius of 5; even so nothing may be selected.
        EXPECT_FALSE(DisplaySystem::SphereInFrustum(empty, D3DXVECTOR3(0, 100, 0), 5.0f, true));
    }
}

TEST_F(ViewTransformsTest, ProjectionToTheScreenEdges) {
    // World points found by unprojecting screen points: the right edge itself is outside.
    D3DVIEWPORT9 viewport{0, 0, 1024, 768, 0.0f, 1.0f};
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    for (const auto& [screenX, inside] : {std::pair{1023.5f, true}, std::pair{1024.0f, false}}) {
        D3DXVECTOR3 world;
        // A depth of 0.5 gives a point between the near and far planes, so only the x position
        // decides the outcome.
        const D3DXVECTOR3 screen(screenX, 384.0f, 0.5f);
        ASSERT_NE(D3DXVec3Unproject(&world, &screen, &viewport, &display->Projection(),
                                    &display->GetCamera().View(), &identity),
                  nullptr);
        D3DXVECTOR3 point = world;
        EXPECT_EQ(display->ProjectToScreen(point), inside) << screenX << " -> " << point.x;
    }
}

TEST_F(ViewTransformsTest, ViewportFailureIsLogged) {
    // The fault is narrowed by name, since GetViewport is recorded as a QueryCall and other
    // queries must go on working.
    backend.Fail(RecordingFault{CallKindOf<QueryCall>(), D3DERR_INVALIDCALL, 1, 0, [](const CallArgs& args) {
                                    return std::get<QueryCall>(args).name == "GetViewport";
                                }});
    D3DXVECTOR3 point(0, 100, 0);
    EXPECT_FALSE(display->ProjectToScreen(point));
    EXPECT_EQ(log.Take(),
              (std::vector<displaytest::LogCapture::Entry>{
                  {client::kLogProjectViewport, static_cast<std::uint32_t>(D3DERR_INVALIDCALL)}}));
}

TEST_F(ViewTransformsTest, InFrontOfTheCamera) {
    EXPECT_TRUE(display->IsInFrontOfCamera(D3DXVECTOR3(0, 5, 0)));
    // A point exactly to the side counts as in front, and so does the eye itself: the boundary
    // plane is included, and the field of view plays no part.
    EXPECT_TRUE(display->IsInFrontOfCamera(D3DXVECTOR3(5, 0, 0)));
    EXPECT_FALSE(display->IsInFrontOfCamera(D3DXVECTOR3(0, -5, 0)));
    EXPECT_TRUE(display->IsInFrontOfCamera(D3DXVECTOR3(0, 0, 0)));
}

TEST_F(ViewTransformsTest, PickingAMesh) {
    D3DXMATRIX world;
    D3DXMatrixTranslation(&world, 0, 100, 0);
    client::MeshHitResult hit;
    // An id outside the library: no miss counted.
    EXPECT_FALSE(display->IntersectMesh(512, 384, 255, world, 1.0f, hit));
    EXPECT_EQ(scripted.record.misses, 0);
    // Id 3 is accepted but no mesh is loaded for it yet, which is what counts as a miss.
    EXPECT_FALSE(display->IntersectMesh(512, 384, 3, world, 1.0f, hit));
    EXPECT_EQ(scripted.record.misses, 1);

    scripted.record.loadedMesh = 3;
    scripted.record.meshRadius = 5.0f;
    // Off to the side the bounding sphere is missed.
    EXPECT_FALSE(display->IntersectMesh(10, 10, 3, world, 1.0f, hit));
    // The bounding sphere is tested first, and the mesh itself is not asked when the ray passes it
    // by.
    EXPECT_EQ(scripted.record.intersectCalls, 0);

    ASSERT_TRUE(display->IntersectMesh(512, 384, 3, world, 2.0f, hit));
    EXPECT_EQ(scripted.record.intersectCalls, 1);
    // In the mesh's space (scaled by 2, moved by 100): the eye is 50 units before it.
    EXPECT_NEAR(scripted.record.rayOrigin.y, -50.0f, 1e-3f);
    EXPECT_NEAR(scripted.record.rayOrigin.x, 0.0f, 1e-3f);
    // The direction is the ray to the near plane, 1000 times over.
    EXPECT_NEAR(scripted.record.rayDirection.y, 0.3f / 2.0f * 1000.0f, 0.5f);
    EXPECT_NEAR(scripted.record.rayDirection.x, 0.0f, 0.5f);
}

TEST_F(ViewTransformsTest, SmallGeometryHelpers) {
    struct Round {
        float x, y;
        std::int32_t ix, iy;
    };
    // Halves go to the even neighbour: 2.5 gives 2, 0.5 gives 0 and -1.5 gives -2. Adding 0.5 and
    // rounding down would give 3, 1 and -1.
    for (const Round r : {Round{2.5f, 2.6f, 2, 3}, Round{-1.5f, 0.5f, -2, 0}, Round{-0.4f, 7.0f, 0, 7}}) {
        // Starts from a value no case expects, so an output left unwritten is noticed.
        std::int32_t ix = 99;
        std::int32_t iy = 99;
        DisplaySystem::RoundToPixels(r.x, r.y, ix, iy);
        EXPECT_EQ(ix, r.ix) << r.x;
        EXPECT_EQ(iy, r.iy) << r.y;
    }
    EXPECT_FLOAT_EQ(DisplaySystem::Distance(D3DXVECTOR3(1, 2, 3), D3DXVECTOR3(4, 6, 3)), 5.0f);
    D3DXVECTOR3 unit;
    float length = -1.0f;
    DisplaySystem::Normalize(D3DXVECTOR3(0, 3, 4), unit, length);
    EXPECT_FLOAT_EQ(length, 5.0f);
    EXPECT_FLOAT_EQ(unit.z, 0.8f);
    // unit still holds (0, 0.6, 0.8) from the call before, so the zero vector expected below must
    // have been written by this one.
    DisplaySystem::Normalize(D3DXVECTOR3(0, 0, 0), unit, length);
    EXPECT_EQ(length, 0.0f);
    EXPECT_EQ(unit, D3DXVECTOR3(0, 0, 0));
}

TEST_F(ViewTransformsTest, CameraRequestsPassThrough) {
    client::Camera& camera = display->GetCamera();
    display->AddCameraTurnRates(0.0f, 0.5f, 0.0f);
    // The second argument is the one that arrives as the X turn rate.
    EXPECT_FLOAT_EQ(camera.TurnRateX(), 0.5f);
    EXPECT_EQ(camera.TurnRateY(), 0.0f);

    display->AddCameraVelocityZ(4.0f);
    EXPECT_FLOAT_EQ(display->GetCameraForwardSpeed(), 0.4f * 50.0f);

    display->SetCameraOrientation(0.1f, 0.2f, 0.3f, 0.9f);
    // The components change places: the third becomes x, the first is negated into y, the second
    // becomes z, and w stays.
    EXPECT_EQ(camera.Orientation(), (D3DXQUATERNION{0.3f, -0.1f, 0.2f, 0.9f}));

    EXPECT_TRUE(display->SetCameraPosition(D3DXVECTOR3(1, 2, 3)));
    D3DXVECTOR3 position;
    EXPECT_TRUE(display->GetCameraPosition(position));
    EXPECT_EQ(position, D3DXVECTOR3(1, 2, 3));

    display->TurnCamera(0.25f, 0.0f);
    // The turn is held as a pending step, with the first argument as its heading part.
    EXPECT_TRUE(camera.StepsPending());
    EXPECT_FLOAT_EQ(camera.HeadingStep(), 0.25f);
}

}  // namespace
