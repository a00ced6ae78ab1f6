// The render queue of the static mesh library: records per subset, sorted
// and drawn once a frame.
#include <algorithm>

#include "client/display/DisplaySystem.h"
#include "client/display/EffectMaterialManager.h"
#include "client/display/RenderStateBlock.h"
#include "client/scene/MeshManager.h"
#include "platform/gfx/Math.h"

namespace client {

using namespace platform;

namespace {

// Bits of the flags argument of MeshObject::Queue. This one outranks kFlagEffect4: with both set
// (value 3) the records get effect 3.
constexpr std::uint32_t kFlagEffect3 = 1;
constexpr std::uint32_t kFlagEffect4 = 2;
constexpr std::uint32_t kFlagFixedLight = 4;

// Rows (D, 0), (axis x D, 0), (axis, 0), (0, 0, 0, 1): the model's x axis
// turned towards the camera about `axis`. The cross product is left as it is.
D3DXMATRIX TurnTowards(const D3DXVECTOR3& toCamera, const D3DXVECTOR3& axis) {
    // With `axis` (0, 0, 1) and a camera at (0, -5, 0) from the mesh, d is (0, -1, 0) and side is
    // (1, 0, 0), so a model point (1, 0, 0) turns to (0, -1, 0). For a unit axis the length of
    // side is the sine of the angle between axis and d, so it is one only when they are at right
    // angles.
    D3DXVECTOR3 d;
    D3DXVec3Normalize(&d, &toCamera);
    D3DXVECTOR3 side;
    D3DXVec3Cross(&side, &axis, &d);
    D3DXMATRIX turn;
    D3DXMatrixIdentity(&turn);
    turn.m[0][0] = d.x;
    turn.m[0][1] = d.y;
    turn.m[0][2] = d.z;
    turn.m[1][0] = side.x;
    turn.m[1][1] = side.y;
    turn.m[1][2] = side.z;
    turn.m[2][0] = axis.x;
    turn.m[2][1] = axis.y;
    turn.m[2][2] = axis.z;
    return turn;
}

void DrawRecordSubset(void* data) {
    // The untyped pointer must be a MeshRenderRecord; Flush puts the record's address into each
    // EffectSeriesItem for this purpose.
    const auto* record = static_cast<const MeshRenderRecord*>(data);
    (void)record->mesh->DrawSubset(static_cast<std::uint32_t>(record->subset));
}

}  // namespace

bool MeshManager::CameraPosition(D3DXVECTOR3& position) const {
    // A hook set in view_ replaces the display altogether: when it returns false, the display is
    // not asked instead.
    if (view_.cameraPosition) {
        return view_.cameraPosition(position);
    }
    const DisplaySystem* display = TheDisplay();
    return display != nullptr && display->GetCameraPosition(position);
}

D3DXVECTOR3 MeshManager::CameraUp() const {
    if (view_.cameraUp) {
        return view_.cameraUp();
    }
    const DisplaySystem* display = TheDisplay();
    return display != nullptr ? display->GetCameraUp() : D3DXVECTOR3(0.0f, 0.0f, -1.0f);
}

bool MeshObject::Queue(MeshManager& manager, const D3DXMATRIX& world, float distance, std::uint32_t flags,
                       const std::uint32_t* colour) {
    if (!mesh_ || subsets_.empty()) {
        return false;
    }
    D3DXMATRIX matrix = world;
    // Mode 1 turns the mesh about the world's z axis and mode 2 about the camera's up vector. Any
    // other mode keeps the world matrix as given.
    if (billboard_ == 1 || billboard_ == 2) {
        D3DXVECTOR3 camera(0.0f, 0.0f, 0.0f);
        manager.CameraPosition(camera);
        // Row 3 of the matrix holds the translation, which is the mesh's position.
        const D3DXVECTOR3 toCamera(camera.x - world.m[3][0], camera.y - world.m[3][1],
                                   camera.z - world.m[3][2]);
        const D3DXVECTOR3 axis = billboard_ == 1 ? D3DXVECTOR3(0.0f, 0.0f, 1.0f) : manager.CameraUp();
        const D3DXMATRIX turn = TurnTowards(toCamera, axis);
        // Vectors are rows here, so the turn on the left acts first, in model space, and the scale
        // and position of `world` follow.
        D3DXMatrixMultiply(&matrix, &turn, &world);
    }
    MeshRenderRecord record;
    // The record keeps plain pointers to the mesh and to materials inside subsets_, so this object
    // must live, and its subsets stay unchanged, until Flush has drawn the queue.
    record.mesh = mesh_.get();
    record.lighting = (flags & kFlagFixedLight) != 0 ? 0 : 1;
    record.distance = distance;
    record.world = matrix;
    record.hasColour = colour != nullptr;
    record.colour = colour != nullptr ? *colour : 0;
    // One record serves the whole loop: mesh, matrix, lighting and colour are set once above, and
    // only the fields that differ by subset are replaced.
    for (std::size_t i = 0; i < subsets_.size(); ++i) {
        const MeshSubset& subset = subsets_[i];
        record.effect = (flags & kFlagEffect3) != 0 ? 3 : (flags & kFlagEffect4) != 0 ? 4 : subset.effect;
        record.texture = subset.texture;
        record.bumpMap = subset.bumpMap;
        record.material = &subset.material;
        record.subset = static_cast<std::int32_t>(i);
        manager.AppendRecord(record);
    }
    return true;
}

bool MeshManager::QueueMesh(std::int32_t id, const D3DXMATRIX& world, float distance, std::uint32_t flags,
                            const std::uint32_t* colour) {
    if (id < 0 || id >= kMeshIdCount) {
        return false;
    }
    MeshEntry* entry = EntryCounting(id);
    if (entry == nullptr || !entry->Queue(world, distance, trianglesQueued_, flags, colour)) {
        return false;
    }
    // Counted only after the entry has accepted the mesh, so refused ids and failed entries leave
    // the total alone.
    ++meshesQueued_;
    return true;
}

bool MeshManager::DrawsBefore(const MeshRenderRecord& a, const MeshRenderRecord& b) {
    // Effect comes first, then texture slot, and distance decides only within one texture: effect
    // 3 at distance 90 is drawn before effect 7 at distance 5. This brings records that can share
    // a series next to each other.
    if (a.effect != b.effect) {
        return a.effect < b.effect;
    }
    if (a.texture.slot != b.texture.slot) {
        return a.texture.slot < b.texture.slot;
    }
    return a.texture.serial == b.texture.serial && a.distance < b.distance;
}

bool MeshManager::SharesEffectState(const MeshRenderRecord& a, const MeshRenderRecord& b) {
    // Materials are compared by address, so equal colours in two different subsets do not match.
    // The colour value counts only when both records carry one.
    return a.effect == b.effect && a.texture == b.texture && a.bumpMap == b.bumpMap &&
           a.material == b.material && a.lighting == b.lighting && a.hasColour == b.hasColour &&
           (!a.hasColour || a.colour == b.colour);
}

void MeshManager::Flush() {
    if (renderQueue_.empty()) {
        return;
    }
    if (view_.applyStateBlock) {
        view_.applyStateBlock(device_);
    } else if (DisplaySystem* display = TheDisplay();
               display != nullptr && display->DefaultStateBlock() != nullptr) {
        (void)display->DefaultStateBlock()->Apply(device_);
    }
    // The stable sort keeps records that compare equal in the order in which they were queued.
    std::stable_sort(renderQueue_.begin(), renderQueue_.end(), &DrawsBefore);
    if (EffectMaterialManager* effects = TheEffectMaterialManager()) {
        // Records next to each other that differ only in mesh and world (a
        // crowd of one kind) go to the effect as one series.
        for (std::size_t first = 0; first < renderQueue_.size();) {
            const MeshRenderRecord& lead = renderQueue_[first];
            series_.clear();
            std::size_t end = first;
            // The lead always matches itself, so end moves past first and the outer loop is sure
            // to advance. The series holds pointers into renderQueue_, so nothing may be appended
            // to the queue while it is drawn.
            for (; end < renderQueue_.size() && SharesEffectState(lead, renderQueue_[end]); ++end) {
                series_.push_back(EffectSeriesItem{&renderQueue_[end].world, &renderQueue_[end]});
            }
            effects->RenderBuiltInSeries(lead.effect, series_, lead.texture, lead.bumpMap, *lead.material,
                                         lead.lighting, lead.hasColour ? &lead.colour : nullptr,
                                         &DrawRecordSubset);
            first = end;
        }
        series_.clear();
    }
    // Measured before the clear. The queue is emptied even without an effect manager, so undrawn
    // records do not pile up into the next frame.
    peakRecords_ = std::max(peakRecords_, static_cast<std::int32_t>(renderQueue_.size()));
    renderQueue_.clear();
}

}  // namespace client
