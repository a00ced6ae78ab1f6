// The display object's mesh entry points: culling, the level-of-detail
// distance, object-type meshes, the bounding-sphere overlay and the marker.
#include <array>
#include <cmath>
#include <numbers>

#include "client/display/DisplayLogCodes.h"
#include "client/display/DisplaySystem.h"
#include "core/ClientMessageLog.h"
#include "platform/gfx/Math.h"

namespace client {

using namespace platform;

namespace {

// Shared by the static and animated paths, whose messages differ in wording.
constexpr std::uint32_t kLogMeshNotLoaded = 0x10402;
constexpr std::uint32_t kOverlayFlags = 6;
constexpr std::uint32_t kObjectTypeFlags = 8;
// Compared with an estimated radius in pixels, not a diameter.
constexpr float kMinimumPixels = 4.0f;
// At this distance and beyond, the marker's grey level reaches zero.
constexpr float kMarkerFadeDistance = 1520.0f;
// The grey level at distance zero, out of 255, so the marker is dim even when close.
constexpr float kMarkerBrightest = 48.0f;

// Static ids run from 0 up to but not including kMeshIdCount. Negative ids fail here: -1 stands
// for no mesh, and lower values name animated meshes in IsMeshAvailable.
bool IsStaticId(std::int32_t id) {
    return id >= 0 && id < MeshLibrary::kMeshIdCount;
}

// The upper 3x3 part times `factor`.
D3DXMATRIX ScaledRotation(const D3DXMATRIX& world, float factor) {
    // The copy keeps the fourth row and column as they are, so scaling never moves the mesh.
    D3DXMATRIX scaled = world;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            scaled.m[row][column] *= factor;
        }
    }
    return scaled;
}

// Matrices here follow the Direct3D row-vector layout, which holds the position in the fourth row.
D3DXVECTOR3 Translation(const D3DXMATRIX& world) {
    return D3DXVECTOR3(world.m[3][0], world.m[3][1], world.m[3][2]);
}

}  // namespace

// Object types -2 to -9 pick from the table and any other type gets mesh 26. Type -2 gives index 0
// and mesh 54; type -9 gives index 7 and mesh 68; type 3 gives index -5 and so falls back to 26.
std::int32_t DisplaySystem::MeshIdForObjectType(std::int32_t objectType) {
    constexpr std::array<std::int32_t, 8> kMeshes = {54, 55, 56, 57, 58, 59, 67, 68};
    const std::int32_t index = -objectType - 2;
    return index >= 0 && index < static_cast<std::int32_t>(kMeshes.size())
               ? kMeshes[static_cast<std::size_t>(index)]
               : 26;
}

// Zooming in makes a mesh count as nearer, so the library is handed a shorter distance: 100 units
// at zoom 2 become 50. A zoom of 0 is left out because it would divide by zero, and 1 because it
// changes nothing.
float DisplaySystem::MeshViewDistance(const D3DXVECTOR3& position) const {
    const float distance = Distance(camera_.Eye(), position);
    return zoomCurrent_ != 1.0f && zoomCurrent_ != 0.0f ? distance / zoomCurrent_ : distance;
}

// Estimates the on-screen size as radius times screen width over view depth. With a width of 1024
// and a radius of 1, depth 256 gives exactly 4 and is kept, while depth 300 gives about 3.4 and is
// dropped. The estimate takes no account of the field of view or zoom.
bool DisplaySystem::MeshTooSmall(const D3DXVECTOR3& centre, float radius) const {
    D3DXVECTOR4 inView;
    D3DXVec3Transform(&inView, &centre, &camera_.View());
    // A centre level with the eye has no usable depth. Answering false keeps the mesh and avoids
    // the division by zero.
    if (inView.z == 0.0f) {
        return false;
    }
    // The absolute value lets a centre behind the eye be measured too; rejecting what lies out of
    // view is the frustum test's work.
    const float size = std::fabs(radius * static_cast<float>(width_) / inView.z);
    return size < kMinimumPixels;
}

// Builds the world matrix as rotation, then scale, then translation, and queues the mesh with it.
// Nothing is checked here except the library pointer, so callers test the id, the loading and the
// culling first.
bool DisplaySystem::QueueMeshRotated(std::int32_t id, const D3DXVECTOR3& position, const D3DXVECTOR3& axis,
                                     float angle, float scale, std::uint32_t flags) {
    if (!meshes_) {
        return false;
    }
    D3DXMATRIX world;
    D3DXMatrixRotationAxis(&world, &axis, angle);
    if (scale != 1.0f) {
        D3DXMATRIX scaling;
        D3DXMatrixScaling(&scaling, scale, scale, scale);
        D3DXMatrixMultiply(&world, &world, &scaling);
    }
    D3DXMATRIX translation;
    D3DXMatrixTranslation(&translation, position.x, position.y, position.z);
    // Translation has to come last: multiplied in earlier, the position would itself be rotated
    // and scaled.
    D3DXMatrixMultiply(&world, &world, &translation);
    return meshes_->QueueMesh(id, world, MeshViewDistance(position), flags, nullptr);
}

// The overlay shape: the teapot in teapot mode when it has a slot.
std::int32_t DisplaySystem::OverlayMeshId(bool teapotAllowed) const {
    // The three callers check boundingSphereMeshId_ against -1 before they ask, so the fallback is
    // never the unset value. Animated meshes pass false and keep the sphere even in teapot mode.
    return teapotAllowed && teapotMode_ && IsStaticId(teapotMeshId_) ? teapotMeshId_ : boundingSphereMeshId_;
}

// Checks readiness, id and loading, then culls, then queues. A culled mesh returns true, because
// having nothing to draw isn't a failure; a caller can't tell from the result whether the mesh was
// queued.
bool DisplaySystem::RenderMesh(std::int32_t id, const D3DXVECTOR3& position, const D3DXVECTOR3& axis,
                               float angle, float scale, std::uint32_t flags) {
    if (NotReady("RenderMesh") || !IsStaticId(id) || !meshes_) {
        return false;
    }
    if (!meshes_->IsLoaded(id)) {
        // The miss is counted before the early return, so the library learns of the request
        // although nothing is drawn.
        meshes_->CountMiss(id);
        return core::ClientMessageLog::Log(core::TheLog(), kLogMeshNotLoaded, 0, "mesh %ld not loaded",
                                           static_cast<long>(id));
    }
    const float meshRadius = meshes_->GetRadius(id);
    const D3DXVECTOR3 centre = meshes_->GetCentre(id) + position;
    const float radius = meshRadius * scale;
    // The frustum test runs first, and the size test is skipped for a sphere already outside the
    // view.
    if (!SphereInFrustum(viewFrustum_, centre, radius, true) || MeshTooSmall(centre, radius)) {
        return true;
    }
    if (QueueMeshRotated(id, position, axis, angle, scale, flags) && showBoundingSpheres_ &&
        boundingSphereMeshId_ != -1) {
        QueueMeshRotated(OverlayMeshId(true), position, axis, angle, meshRadius, kOverlayFlags);
    }
    return true;
}

// The variant of RenderMesh for callers that already hold a world matrix. It follows the same
// order of checks and also returns true for a culled mesh, but it reports a refusal by the queue
// as false, where RenderMesh ignores it.
bool DisplaySystem::RenderMeshMatrix(std::int32_t id, const D3DXMATRIX& world, std::uint32_t flags,
                                     float scale, const std::uint32_t* extra) {
    if (!IsStaticId(id) || !meshes_) {
        return false;
    }
    if (!meshes_->IsLoaded(id)) {
        meshes_->CountMiss(id);
        return core::ClientMessageLog::Log(core::TheLog(), kLogMeshNotLoaded, 0, "mesh %ld not loaded",
                                           static_cast<long>(id));
    }
    D3DXVECTOR3 centre;
    const D3DXVECTOR3 meshCentre = meshes_->GetCentre(id);
    // The mesh's own centre is in model space, so it has to go through the world matrix before it
    // can be compared with the frustum.
    D3DXVec3TransformCoord(&centre, &meshCentre, &world);
    const float radius = meshes_->GetRadius(id) * scale;
    if (!SphereInFrustum(viewFrustum_, centre, radius, true) || MeshTooSmall(centre, radius)) {
        return true;
    }
    // The scale touches just the upper 3x3 part, so the distance on the next line can be taken
    // from the unscaled matrix: both hold the same position.
    const D3DXMATRIX scaled = scale != 1.0f ? ScaledRotation(world, scale) : world;
    if (!meshes_->QueueMesh(id, scaled, MeshViewDistance(Translation(world)), flags, extra)) {
        return false;
    }
    if (showBoundingSpheres_ && boundingSphereMeshId_ != -1) {
        // The radius already includes the scale, so a mesh of radius 3 drawn at scale 2 gets an
        // overlay matrix scaled by 6. The translation is then replaced, because the sphere belongs
        // at the mesh's centre, which may differ from its origin.
        D3DXMATRIX overlay = ScaledRotation(world, radius);
        overlay.m[3][0] = centre.x;
        overlay.m[3][1] = centre.y;
        overlay.m[3][2] = centre.z;
        meshes_->QueueMesh(OverlayMeshId(true), overlay, MeshViewDistance(centre), kOverlayFlags, nullptr);
    }
    return true;
}

// Checks the loading itself before it calls RenderMesh, so a missing mesh is counted but doesn't
// write a log entry on each request.
bool DisplaySystem::RenderObjectTypeMesh(std::int32_t objectType, const D3DXVECTOR3& position) {
    const std::int32_t id = MeshIdForObjectType(objectType);
    if (!meshes_ || !meshes_->IsLoaded(id)) {
        if (meshes_) {
            meshes_->CountMiss(id);
        }
        return false;
    }
    // With an angle of zero the axis has no effect on the result, but it must not have zero
    // length, since the rotation is built from its direction.
    return RenderMesh(id, position, D3DXVECTOR3(0.0f, 0.0f, 1.0f), 0.0f, 1.0f, kObjectTypeFlags);
}

bool DisplaySystem::RenderMarkerMesh(const D3DXVECTOR3& position, const D3DXVECTOR3& axis, float angle,
                                     float scale) {
    return RenderMesh(markerMeshId_, position, axis, angle, scale, 0);
}

// Draws a spinning square, flat in z, around an object and dims it with distance. Its size comes
// from the object's mesh, so without a loaded mesh there is nothing to draw.
void DisplaySystem::DrawSelectionMarker(std::int32_t objectType, const D3DXVECTOR3& position,
                                        float spinRate) {
    const std::int32_t id = MeshIdForObjectType(objectType);
    if (!meshes_ || !meshes_->IsLoaded(id)) {
        if (meshes_) {
            meshes_->CountMiss(id);
        }
        return;
    }
    // This is the distance from the centre to a corner, not half a side: a mesh of radius 2 puts
    // the corners 8 units out.
    const float r = 4.0f * meshes_->GetRadius(id);
    // The clock starts with the first marker drawn and is shared by later ones, so markers with
    // the same spin rate turn in step.
    if (!markerClock_.IsRunning()) {
        markerClock_.Start();
    }
    constexpr float kTurn = 2.0f * std::numbers::pi_v<float>;
    float angle = static_cast<float>(markerClock_.Seconds()) * spinRate;
    // Wrapping keeps the angle small for the sine and cosine. A negative spin rate isn't wrapped,
    // which changes nothing in the direction of the turn.
    if (angle > kTurn) {
        angle = std::fmod(angle, kTurn);
    }
    // The fade falls in a straight line from 1 at the eye to 0 at 1520 units. The clamp matters
    // beyond that, where a negative value would not convert to an unsigned level. At 760 units the
    // fade is 0.5, the level 24 and the colour 0xFF181818.
    const float fade =
        std::max(0.0f, (kMarkerFadeDistance - Distance(camera_.Eye(), position)) / kMarkerFadeDistance);
    const auto level = static_cast<std::uint32_t>(fade * kMarkerBrightest);
    const std::uint32_t colour = 0xFF000000u | (level << 16) | (level << 8) | level;
    constexpr std::array<std::array<float, 2>, 4> kUv = {
        {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}}};
    std::array<WorldVertex, 4> corners;
    for (std::size_t k = 0; k < corners.size(); ++k) {
        // Corners lie a quarter turn apart. At angle 0 they fall on +y, +x, -y and -x, in that
        // order, which matches the order of the texture coordinates.
        const float a = angle + static_cast<float>(k) * std::numbers::pi_v<float> * 0.5f;
        corners[k] = WorldVertex{position.x + r * std::sin(a),
                                 position.y + r * std::cos(a),
                                 position.z,
                                 colour,
                                 kUv[k][0],
                                 kUv[k][1]};
    }
    AddWorldQuad(corners[0], corners[1], corners[2], corners[3]);
}

// Uses the same formula as DrawSelectionMarker, which works it out inline; a change to the fade
// has to be made in both.
std::uint32_t DisplaySystem::MarkerColour(float distance) {
    const float fade = std::max(0.0f, (kMarkerFadeDistance - distance) / kMarkerFadeDistance);
    const auto level = static_cast<std::uint32_t>(fade * kMarkerBrightest);
    return 0xFF000000u | (level << 16) | (level << 8) | level;
}

// Sorts an id by its range. The two overlay meshes and -1 are never offered, ids below -1 are
// looked up among the animated meshes under their positive value (-5 becomes entry 5), and the
// rest must be loaded static meshes.
bool DisplaySystem::IsMeshAvailable(std::int32_t id) {
    if (id == boundingSphereMeshId_ || id == teapotMeshId_ || id == -1) {
        return false;
    }
    if (id < -1) {
        return animatedMeshes_ && animatedMeshes_->HasEntry(-id);
    }
    if (!IsStaticId(id) || !meshes_) {
        return false;
    }
    if (!meshes_->IsLoaded(id)) {
        meshes_->CountMiss(id);
        return false;
    }
    return true;
}

// Returns the caller's own variable, so the call can be used inside an expression. Without a mesh
// library the centre is the origin.
D3DXVECTOR3& DisplaySystem::GetMeshCentre(D3DXVECTOR3& centre, std::int32_t id) {
    centre = meshes_ ? meshes_->GetCentre(id) : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    return centre;
}

float DisplaySystem::GetMeshRadius(std::int32_t id) {
    return meshes_ ? meshes_->GetRadius(id) : 0.0f;
}

// The library takes the matrix before the start index and the found index, so the arguments change
// order here. Negative ids are refused before the library sees them.
bool DisplaySystem::FindMeshNamedNode(std::int32_t id, std::string_view name, std::int32_t first,
                                      std::int32_t* index, D3DXMATRIX& matrix) {
    return id >= 0 && meshes_ && meshes_->FindNamedNode(id, name, matrix, first, index);
}

void DisplaySystem::FlushMeshQueue() {
    if (meshes_) {
        meshes_->Flush();
    }
}

// Passes placement and visibility to an instance instead of queueing the mesh. The drawing is
// asked for later, through UpdateAnimatedMeshes.
bool DisplaySystem::RenderAnimatedMesh(std::int32_t id, const D3DXMATRIX& world, const D3DXVECTOR3* velocity,
                                       std::int32_t state, std::int32_t, float scale,
                                       std::int32_t instanceId) {
    // Either sign of the id finds the same entry. INT32_MIN has no positive counterpart, so it is
    // turned into -1 instead of being passed to std::abs.
    const std::int32_t slot = id == INT32_MIN ? -1 : std::abs(id);
    if (!animatedMeshes_ || !animatedMeshes_->HasEntry(slot)) {
        return core::ClientMessageLog::Log(core::TheLog(), kLogMeshNotLoaded, 0,
                                           "animated mesh %ld not loaded", static_cast<long>(id));
    }
    // The instance must exist before its centre and radius are read below.
    animatedMeshes_->EnsureInstance(slot, instanceId);
    D3DXVECTOR3 centre;
    const D3DXVECTOR3 ownCentre = animatedMeshes_->GetInstanceCentre(slot, instanceId);
    D3DXVec3TransformCoord(&centre, &ownCentre, &world);
    const float radius = animatedMeshes_->GetInstanceRadius(slot, instanceId) * scale;
    // Visibility is stored before the size test, so an instance that is too small still has its
    // flag brought up to date, while its transform stays as last set. An instance outside the view
    // is not skipped: it still receives the new transform.
    animatedMeshes_->SetInstanceVisible(slot, SphereInFrustum(viewFrustum_, centre, radius, true),
                                        instanceId);
    if (MeshTooSmall(centre, radius)) {
        return true;
    }
    const D3DXMATRIX scaled = scale != 1.0f ? ScaledRotation(world, scale) : world;
    animatedMeshes_->SetInstanceTransform(slot, &scaled, velocity, state, instanceId);
    if (showBoundingSpheres_ && boundingSphereMeshId_ != -1 && meshes_) {
        D3DXMATRIX overlay = scaled;
        overlay.m[3][0] = centre.x;
        overlay.m[3][1] = centre.y;
        overlay.m[3][2] = centre.z;
        meshes_->QueueMesh(OverlayMeshId(false), overlay, MeshViewDistance(centre), kOverlayFlags, nullptr);
    }
    return true;
}

void DisplaySystem::UpdateAnimatedMeshes() {
    if (animatedMeshes_) {
        animatedMeshes_->UpdateAndRender();
    }
}

bool DisplaySystem::RemoveAnimatedMeshInstance(std::int32_t id, std::int32_t instanceId) {
    // INT32_MIN is excluded before the negation, which would overflow. The checks run left to
    // right, so RemoveInstance is reached only for an entry that exists.
    return id < -1 && id != INT32_MIN && animatedMeshes_ && animatedMeshes_->HasEntry(-id) &&
           animatedMeshes_->RemoveInstance(-id, instanceId);
}

bool DisplaySystem::ClearAnimatedMeshInstances() {
    return animatedMeshes_ && animatedMeshes_->ClearAllInstances();
}

// Tests against the object's mesh unrotated and at scale 1, the same placement that
// RenderObjectTypeMesh draws with. The two unnamed arguments play no part.
bool DisplaySystem::IntersectObjectTypeMesh(float screenX, float screenY, std::int32_t objectType,
                                            std::int32_t, std::int32_t, const D3DXVECTOR3& position,
                                            MeshHitResult& result) {
    D3DXMATRIX world;
    D3DXMatrixTranslation(&world, position.x, position.y, position.z);
    return IntersectMesh(screenX, screenY, MeshIdForObjectType(objectType), world, 1.0f, result);
}

}  // namespace client
