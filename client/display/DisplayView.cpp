/*
 * Turns camera, zoom and viewport into the matrices, frustum planes and rays that decide what is
 * visible or picked. UpdateViewFrustum has the camera build its view, then fills fieldOfView_,
 * projection_ and viewProjection_, and last the planes. Selection frusta and mesh picking invert
 * viewProjection_, and ProjectToScreen reads projection_, so after a camera, zoom or viewport
 * change they need ApplyCameraTransforms to run first. The remaining methods hand requests to
 * camera_ or do small vector work.
 */
#include <cmath>
#include <limits>

#include "client/display/DisplayLogCodes.h"
#include "client/display/DisplaySystem.h"
#include "core/ClientMessageLog.h"
#include "platform/gfx/Math.h"

namespace client {

using namespace platform;

namespace {

// A multiplier, not a distance: a near-plane point 0.5 units from the eye gives a 500-unit ray.
constexpr float kPickRayLength = 1000.0f;

// Nothing is on the inner side of this plane, whatever the margin.
constexpr FrustumPlane kExcludingPlane{0.0f, 0.0f, 0.0f, -std::numeric_limits<float>::max()};

Frustum& EmptyFrustum(Frustum& frustum) {
    frustum.planes.fill(kExcludingPlane);
    return frustum;
}

}  // namespace

void DisplaySystem::ApplyCameraTransforms() {
    camera_.BuildView();
    camera_.ApplyView(*device_);
    BuildProjection(projection_);
    device_->SetTransform(D3DTS_PROJECTION, projection_);
    D3DXMatrixMultiply(&viewProjection_, &camera_.View(), &projection_);
}

// Zoom narrows the angle: 2 halves the base field of view. The result stays in fieldOfView_, which
// RadiansPerPixel reads. Without a usable viewport the aspect ratio is 1; if the matrix can't be
// built, the projection is the identity.
void DisplaySystem::BuildProjection(D3DXMATRIX& projection) {
    fieldOfView_ = kBaseFieldOfView;
    // A zoom of 0 would divide by zero; it keeps the base field of view.
    if (zoomCurrent_ != 1.0f && zoomCurrent_ != 0.0f) {
        fieldOfView_ = kBaseFieldOfView / zoomCurrent_;
    }
    D3DVIEWPORT9 viewport;
    float aspect = 1.0f;
    if (SUCCEEDED(device_->GetViewport(viewport)) && viewport.Height != 0) {
        aspect = static_cast<float>(viewport.Width) / static_cast<float>(viewport.Height);
    }
    if (D3DXMatrixPerspectiveFovLH(&projection, fieldOfView_, aspect, nearPlane_, kFarPlane) == nullptr) {
        D3DXMatrixIdentity(&projection);
    }
}

void DisplaySystem::UpdateViewFrustum() {
    ApplyCameraTransforms();
    BuildSelectionFrustum(viewFrustum_, 0, 0, width_, height_);
}

// The order of the points picks the side the normal faces. For a point p, the dot product of
// normal and p, minus d, is then the signed distance from the plane.
FrustumPlane& DisplaySystem::BuildFrustumPlane(FrustumPlane& plane, const D3DXVECTOR3& a,
                                               const D3DXVECTOR3& b, const D3DXVECTOR3& c) {
    const D3DXVECTOR3 ab = b - a;
    const D3DXVECTOR3 ac = c - a;
    D3DXVECTOR3 normal;
    D3DXVec3Cross(&normal, &ab, &ac);
    // Three points on one line give the zero normal (no NaN).
    D3DXVec3Normalize(&normal, &normal);
    plane.nx = normal.x;
    plane.ny = normal.y;
    plane.nz = normal.z;
    plane.d = D3DXVec3Dot(&normal, &a);
    return plane;
}

// Takes the rectangle's corners to device space, then through the inverse view-projection to world
// space, and lays planes through them. Expects left < right and top < bottom, since a swapped pair
// reverses normals. Each successful build rewrites viewVolumeMin_ and viewVolumeMax_, for a small
// selection too; early returns leave them alone.
Frustum& DisplaySystem::BuildSelectionFrustum(Frustum& frustum, std::int32_t left, std::int32_t top,
                                              std::int32_t right, std::int32_t bottom) {
    D3DXMATRIX inverse;
    D3DVIEWPORT9 viewport;
    if (D3DXMatrixInverse(&inverse, nullptr, &viewProjection_) == nullptr ||
        FAILED(device_->GetViewport(viewport))) {
        return EmptyFrustum(frustum);
    }
    const auto halfWidth = static_cast<std::int32_t>(viewport.Width >> 1);
    const auto halfHeight = static_cast<std::int32_t>(viewport.Height >> 1);
    // An empty rectangle (or a viewport too small to halve) selects nothing
    // instead of dividing by zero.
    if (halfWidth == 0 || halfHeight == 0 || left == right || top == bottom) {
        return EmptyFrustum(frustum);
    }
    const auto hw = static_cast<float>(halfWidth);
    const auto hh = static_cast<float>(halfHeight);
    const auto x = static_cast<float>(viewport.X);
    const auto y = static_cast<float>(viewport.Y);
    // Pixels map to -1..1 with y flipped: in an 800 by 600 viewport at 0,0, left = 200 gives (200
    // - 400) / 400 = -0.5 and top = 150 gives -(150 - 300) / 300 = 0.5.
    const float xl = (static_cast<float>(left) - x - hw) / hw;
    const float xr = (static_cast<float>(right) - x - hw) / hw;
    const float yt = -(static_cast<float>(top) - y - hh) / hh;
    const float yb = -(static_cast<float>(bottom) - y - hh) / hh;

    // Bit 0 of the index selects top, bit 1 right and bit 2 the far plane.
    const D3DXVECTOR3 device[8] = {{xl, yb, 0.0f}, {xl, yt, 0.0f}, {xr, yb, 0.0f}, {xr, yt, 0.0f},
                                   {xl, yb, 1.0f}, {xl, yt, 1.0f}, {xr, yb, 1.0f}, {xr, yt, 1.0f}};
    D3DXVECTOR3 corner[8];
    for (int i = 0; i < 8; ++i) {
        D3DXVec3TransformCoord(&corner[i], &device[i], &inverse);
    }
    // Each triple is wound so that its normal points out of the volume; PlaneSphereTest relies on
    // that.
    BuildFrustumPlane(frustum.planes[Frustum::kNear], corner[2], corner[0], corner[3]);
    BuildFrustumPlane(frustum.planes[Frustum::kFar], corner[4], corner[6], corner[5]);
    BuildFrustumPlane(frustum.planes[Frustum::kLeft], corner[1], corner[0], corner[5]);
    BuildFrustumPlane(frustum.planes[Frustum::kRight], corner[7], corner[6], corner[3]);
    BuildFrustumPlane(frustum.planes[Frustum::kTop], corner[1], corner[5], corner[3]);
    BuildFrustumPlane(frustum.planes[Frustum::kBottom], corner[0], corner[2], corner[4]);

    viewVolumeMin_ = corner[0];
    viewVolumeMax_ = corner[0];
    for (const D3DXVECTOR3& point : corner) {
        D3DXVec3Minimize(&viewVolumeMin_, &viewVolumeMin_, &point);
        D3DXVec3Maximize(&viewVolumeMax_, &viewVolumeMax_, &point);
    }
    return frustum;
}

// With radius 5, a centre 3 units outside the plane passes and one 5 units outside fails, as the
// comparison is strict.
bool DisplaySystem::PlaneSphereTest(const D3DXVECTOR3& point, float radius, const FrustumPlane& plane) {
    return plane.nx * point.x + plane.ny * point.y + plane.nz * point.z - plane.d < radius;
}

// Conservative: a large sphere beyond a corner can pass all planes without touching the volume,
// but one that fails a plane has no part inside. With testFar false, spheres beyond the far plane
// pass.
bool DisplaySystem::SphereInFrustum(const Frustum& frustum, const D3DXVECTOR3& centre, float radius,
                                    bool testFar) {
    if (!PlaneSphereTest(centre, radius, frustum.planes[Frustum::kNear])) {
        return false;
    }
    if (testFar && !PlaneSphereTest(centre, radius, frustum.planes[Frustum::kFar])) {
        return false;
    }
    for (const std::size_t plane : {Frustum::kTop, Frustum::kBottom, Frustum::kLeft, Frustum::kRight}) {
        if (!PlaneSphereTest(centre, radius, frustum.planes[plane])) {
            return false;
        }
    }
    return true;
}

// A dot product of 0 or more means at most 90 degrees off the view direction. A point at the eye
// gives the zero vector and counts as in front.
bool DisplaySystem::IsInFrontOfCamera(const D3DXVECTOR3& point) const {
    const D3DXVECTOR3 toPoint = point - camera_.Eye();
    D3DXVECTOR3 direction;
    D3DXVec3Normalize(&direction, &toPoint);
    const D3DXVECTOR3 forward = camera_.GetDirection();
    return D3DXVec3Dot(&direction, &forward) >= 0.0f;
}

// Replaces point with its pixel position, even when it lies outside the viewport; only a failed
// viewport query leaves it unchanged. Right and bottom edges are exclusive. Depth stays in
// point.z, untested.
bool DisplaySystem::ProjectToScreen(D3DXVECTOR3& point) {
    D3DVIEWPORT9 viewport;
    const HRESULT result = device_->GetViewport(viewport);
    if (FAILED(result)) {
        return core::ClientMessageLog::Log(core::TheLog(), kLogProjectViewport,
                                           static_cast<std::uint32_t>(result), "(3d-2d): %08x",
                                           static_cast<std::uint32_t>(result));
    }
    D3DXMATRIX world;
    D3DXMatrixIdentity(&world);
    const D3DXVECTOR3 source = point;
    D3DXVec3Project(&point, &source, &viewport, &projection_, &camera_.View(), &world);
    const auto left = static_cast<float>(viewport.X);
    const auto top = static_cast<float>(viewport.Y);
    return point.x >= left && point.x < left + static_cast<float>(viewport.Width) && point.y >= top &&
           point.y < top + static_cast<float>(viewport.Height);
}

// Narrows in steps: valid and loaded id, cursor ray from the eye, bounding sphere, then the mesh's
// own test. The ray is moved into mesh space, so the mesh data needs no transform.
bool DisplaySystem::IntersectMesh(float screenX, float screenY, std::int32_t meshId, const D3DXMATRIX& world,
                                  float scale, MeshHitResult& result) {
    if (meshId < 0 || meshId >= MeshLibrary::kMeshIdCount || !meshes_) {
        return false;
    }
    if (!meshes_->IsLoaded(meshId)) {
        meshes_->CountMiss(meshId);
        return false;
    }
    D3DVIEWPORT9 viewport;
    D3DXMATRIX inverseViewProjection;
    // An empty viewport has no point under the cursor.
    if (FAILED(device_->GetViewport(viewport)) || viewport.Width == 0 || viewport.Height == 0 ||
        D3DXMatrixInverse(&inverseViewProjection, nullptr, &viewProjection_) == nullptr) {
        return false;
    }
    // The pixel mapping reversed, at depth 0: x = 600 in an 800-wide viewport at 0 gives 600 / 400
    // - 1 = 0.5.
    const D3DXVECTOR3 screen(
        (screenX - static_cast<float>(viewport.X)) / (static_cast<float>(viewport.Width) * 0.5f) - 1.0f,
        (static_cast<float>(viewport.Y) - screenY) / (static_cast<float>(viewport.Height) * 0.5f) + 1.0f,
        0.0f);
    D3DXVECTOR3 nearPoint;
    D3DXVec3TransformCoord(&nearPoint, &screen, &inverseViewProjection);
    const D3DXVECTOR3 eye = camera_.Eye();
    const D3DXVECTOR3 direction = nearPoint - eye;

    const D3DXVECTOR3 centre =
        meshes_->GetCentre(meshId) * scale + D3DXVECTOR3(world.m[3][0], world.m[3][1], world.m[3][2]);
    const float radius = meshes_->GetRadius(meshId) * scale;
    if (!D3DXSphereBoundProbe(&centre, radius, &eye, &direction)) {
        return false;
    }
    D3DXMATRIX scaled = world;
    // Scaling just the upper 3 by 3 part sizes the mesh around its own origin and keeps the
    // translation row.
    if (scale != 1.0f) {
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                scaled.m[row][column] *= scale;
            }
        }
    }
    D3DXMATRIX toMesh;
    if (D3DXMatrixInverse(&toMesh, nullptr, &scaled) == nullptr) {
        return false;
    }
    D3DXVECTOR3 origin;
    D3DXVECTOR3 nearInMesh;
    D3DXVec3TransformCoord(&origin, &eye, &toMesh);
    D3DXVec3TransformCoord(&nearInMesh, &nearPoint, &toMesh);
    // Both ends were transformed as points, so the translation cancels in the difference.
    const D3DXVECTOR3 ray = (nearInMesh - origin) * kPickRayLength;
    return meshes_->Intersect(meshId, origin, ray, result);
}

void DisplaySystem::SetWorldTransform(const D3DXMATRIX& matrix) {
    device_->SetTransform(D3DTS_WORLD, matrix);
}

float DisplaySystem::Distance(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    const D3DXVECTOR3 difference = b - a;
    return D3DXVec3Length(&difference);
}

D3DXVECTOR3 DisplaySystem::Normalize(const D3DXVECTOR3& vector, D3DXVECTOR3& unit, float& length) {
    length = D3DXVec3Length(&vector);
    // The zero vector stays zero instead of becoming NaN.
    D3DXVec3Normalize(&unit, &vector);
    return unit;
}

// Exact halves go down: 2.5 gives 2, 2.6 gives 3 and -2.5 gives -3. Values must fit a 32-bit
// integer.
void DisplaySystem::RoundToPixels(float x, float y, std::int32_t& ix, std::int32_t& iy) {
    const auto round = [](float value) {
        const float floor = std::floor(value);
        return static_cast<std::int32_t>(value - floor > 0.5f ? floor + 1.0f : floor);
    };
    ix = round(x);
    iy = round(y);
}

void DisplaySystem::AddCameraTurnRates(float z, float x, float y) {
    if (z != 0.0f) {
        camera_.AddTurnRateZ(z);
    }
    if (x != 0.0f) {
        camera_.AddTurnRateX(x);
    }
    if (y != 0.0f) {
        camera_.AddTurnRateY(y);
    }
}

void DisplaySystem::TurnCamera(float heading, float pitch) {
    camera_.SetHeadingStep(heading);
    camera_.SetPitchStep(pitch);
}

bool DisplaySystem::SetCameraAutoAdvance(bool on, float speed) {
    camera_.SetAutoAdvance(on, speed);
    return true;
}

bool DisplaySystem::GetCameraPosition(D3DXVECTOR3& position) const {
    position = camera_.Eye();
    return true;
}

bool DisplaySystem::SetCameraPosition(const D3DXVECTOR3& position) {
    camera_.SetPosition(position);
    return true;
}

bool DisplaySystem::FaceCameraTowards(const D3DXVECTOR3& point, bool smooth) {
    camera_.FaceTowards(point, Camera::kWorldUp, !smooth, true, true, true);
    return true;
}

bool DisplaySystem::FaceCameraTowardsWithUp(const D3DXVECTOR3& point, const D3DXVECTOR3& up, bool smooth) {
    camera_.FaceTowards(point, up, !smooth, true, true, true);
    return true;
}

bool DisplaySystem::LookAt(const D3DXVECTOR3& eye, const D3DXVECTOR3& target) {
    camera_.LookAt(eye, target);
    return true;
}

void DisplaySystem::SetCameraBounds(const D3DXVECTOR3& minimum, const D3DXVECTOR3& maximum) {
    camera_.SetBounds(minimum, maximum);
}

}  // namespace client
