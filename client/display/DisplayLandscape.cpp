// Landscape drawing: one shared vertex buffer of 1,000 triangles serves every
// batch handed over outside a visible walk; it lives while at least one
// landscape is prepared, and is made again after a device reset. The batches
// of a visible walk are kept in a buffer of their own and drawn again while
// the landscape and the view stay as they were.

#include <algorithm>
#include <cstring>

#include "client/display/DisplayLogCodes.h"
#include "client/display/DisplaySystem.h"
#include "client/display/EffectMaterialManager.h"
#include "core/ClientMessageLog.h"
#include "platform/gfx/Math.h"

namespace client {

using platform::D3DXMATRIX;
using platform::FAILED;
using platform::SUCCEEDED;

namespace {

constexpr std::uint32_t kSharedBufferBytes =
    DisplaySystem::kSharedTriangleCapacity * 3u * sizeof(LandscapeVertex);
// Drawing passes sizeof(LandscapeVertex) as the stride together with kFvf, so a change to the
// vertex layout must be matched in both; this check stops the build if the size moves.
static_assert(kSharedBufferBytes == 108000, "1,000 triangles of three 36-byte vertices");

// A handle counts as set only if both its slot and its serial differ from -1.
bool IsSet(const ResourceHandle& handle) {
    return handle.slot != -1 && handle.serial != -1;
}

// A plain function, so that a walker can hold it as a pointer. The user value must be the
// DisplaySystem itself; null is ignored.
void LandscapeBatchCallback(std::uint32_t materialId, const LandscapeVertex* vertices,
                            std::uint32_t triangleCount, void* user) {
    if (user != nullptr) {
        static_cast<DisplaySystem*>(user)->DrawLandscapeBatch(materialId, vertices, triangleCount);
    }
}

// The device material of a batch whose surface record does not exist.
platform::D3DMATERIAL9 PlainMaterial() {
    platform::D3DMATERIAL9 material;
    material.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    material.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    return material;
}

}  // namespace

// Counts one use of the landscape drawing; each success needs one LSRelease. Only the span is
// stored, so the surface array must outlive the use. The test is on the pointer, so an empty span
// with a valid pointer passes and its batches get the plain material.
bool DisplaySystem::LSPrep(std::span<const LandscapeSurface> surfaces) {
    if (surfaces.data() == nullptr) {
        return core::ClientMessageLog::Log(core::TheLog(), kLogLandscapeNoSurfaces, 0, "%s", "");
    }
    // Another landscape may sit where a released one was: walk afresh.
    landscapeBatches_.Forget();
    // Later uses share the existing buffer, and the newest surfaces replace the earlier ones.
    if (landscapeUses_ > 0) {
        ++landscapeUses_;
        landscapeSurfaces_ = surfaces;
        return true;
    }
    // Without a simple or a loaded landscape material no batch could be drawn, so the first use is
    // refused.
    if (!IsSet(simpleLandscapeMaterial_) && landscapeMaterialCount_ == 0) {
        return core::ClientMessageLog::Log(core::TheLog(), kLogLandscapeNoMaterial, 0, "%s", "");
    }
    if (!CreateSharedTriangleBuffer()) {
        return false;
    }
    // Counted only once the buffer exists, so a failed call needs no release.
    landscapeUses_ = 1;
    landscapeSurfaces_ = surfaces;
    core::ClientMessageLog::Log(core::TheLog(), 0, 0, "RU4:LSPrep OK (simple=%s, complex=%s)",
                                IsSet(simpleLandscapeMaterial_) ? "YES" : "NO",
                                landscapeMaterialCount_ > 0 ? "YES" : "NO - WARN!");
    return true;
}

// A call with no use outstanding does nothing, which keeps the count from wrapping below zero. The
// kept batches are forgotten at every release, since they may belong to the landscape that is
// going; the buffers go only with the last use.
void DisplaySystem::LSRelease() {
    if (landscapeUses_ == 0) {
        return;
    }
    landscapeBatches_.Forget();
    if (--landscapeUses_ == 0) {
        sharedTriangleBuffer_.reset();
        landscapeBatches_.Release();
        landscapeSurfaces_ = {};
    }
}

LandscapeDrawCallback DisplaySystem::GetTriangleBatchCallback() const {
    return &LandscapeBatchCallback;
}

// The range test comes first so that a negative or too large id never reaches the array.
bool DisplaySystem::IsLandscapeMaterialLoaded(std::int32_t id) const {
    return id >= 0 && id < kLandscapeMaterialCount &&
           IsSet(landscapeMaterials_[static_cast<std::size_t>(id)]);
}

// The buffer sits in the default pool, so it must be released before a device reset. A missing
// device is turned into an error code so that it takes the same logged path as a failed creation.
bool DisplaySystem::CreateSharedTriangleBuffer() {
    sharedTriangleBuffer_.reset();
    const platform::HRESULT result =
        device_ ? device_->CreateVertexBuffer(kSharedBufferBytes, 0, LandscapeVertex::kFvf,
                                              platform::D3DPOOL_DEFAULT, sharedTriangleBuffer_)
                : platform::D3DERR_INVALIDCALL;
    if (FAILED(result) || !sharedTriangleBuffer_) {
        sharedTriangleBuffer_.reset();
        return core::ClientMessageLog::Log(core::TheLog(), kLogLandscapeBuffer,
                                           static_cast<std::uint32_t>(result), "%s", "");
    }
    return true;
}

// Leaves landscapeUses_ alone, which is how RecreateSharedTriangleBuffer knows after the reset
// whether a buffer is wanted. With no use outstanding that method makes nothing and reports
// success.
void DisplaySystem::ReleaseSharedTriangleBuffer() {
    sharedTriangleBuffer_.reset();
    landscapeBatches_.Release();
}

bool DisplaySystem::RecreateSharedTriangleBuffer() {
    return landscapeUses_ > 0 ? CreateSharedTriangleBuffer() : true;
}

// The surfaces given to CullLandscape take precedence while it runs; at other times those from
// LSPrep apply.
std::span<const LandscapeSurface> DisplaySystem::DrawingSurfaces() const {
    return drawingSurfaces_.data() != nullptr ? drawingSurfaces_ : landscapeSurfaces_;
}

// Picks the material loaded for this id, or else the simple one, and reports the fallback through
// simple. An id out of range also falls back. A material without an effect counts as none, so a
// caller that gets a pointer may use Effect() directly.
EffectMaterial* DisplaySystem::LandscapeBatchMaterial(std::uint32_t id, bool& simple) {
    EffectMaterialManager* effects = TheEffectMaterialManager();
    if (effects == nullptr) {
        return nullptr;
    }
    EffectMaterial* material = nullptr;
    if (id < kLandscapeMaterialCount && IsLandscapeMaterialLoaded(static_cast<std::int32_t>(id))) {
        material = effects->GetMaterial(landscapeMaterials_[id]);
    }
    simple = material == nullptr;
    if (simple) {
        material = effects->GetMaterial(simpleLandscapeMaterial_);
    }
    return material == nullptr || material->Effect() == nullptr ? nullptr : material;
}

// Has two roles. During a visible walk it only records the batch for CullLandscape; otherwise it
// draws at once through the shared buffer.
void DisplaySystem::DrawLandscapeBatch(std::uint32_t id, const LandscapeVertex* vertices,
                                       std::uint32_t triangleCount) {
    if (walkingLandscape_) {
        landscapeBatches_.Add(id, vertices, triangleCount);
        return;
    }
    const std::span<const LandscapeSurface> surfaces = DrawingSurfaces();
    if (!sharedTriangleBuffer_ || surfaces.data() == nullptr || vertices == nullptr || !device_) {
        return;
    }
    bool simple = false;
    EffectMaterial* material = LandscapeBatchMaterial(id, simple);
    if (material == nullptr) {
        return;
    }
    // A batch larger than the buffer is drawn in buffer-sized parts.
    for (std::uint32_t done = 0; done < triangleCount;) {
        // 2,500 triangles go out as 1,000, 1,000 and 500, the second part starting at source
        // vertex 3,000. Each part is written from the start of the buffer, so it must be drawn
        // before the next is copied in.
        const std::uint32_t part = std::min(triangleCount - done, kSharedTriangleCapacity);
        void* data = nullptr;
        if (FAILED(sharedTriangleBuffer_->Lock(0, 0, &data, 0)) || data == nullptr) {
            return;
        }
        std::memcpy(data, vertices + static_cast<std::size_t>(done) * 3u,
                    static_cast<std::size_t>(part) * 3u * sizeof(LandscapeVertex));
        sharedTriangleBuffer_->Unlock();
        if (!DrawLandscapeTriangles(*material, simple, id, surfaces, sharedTriangleBuffer_, 0, part)) {
            return;
        }
        done += part;
    }
}

// Shared by both paths: a part in the shared buffer starts at vertex 0, a kept batch at its own
// first vertex. Returns false only if the effect cannot begin, which makes DrawLandscapeBatch give
// up the remaining parts.
bool DisplaySystem::DrawLandscapeTriangles(EffectMaterial& material, bool simple, std::uint32_t id,
                                           std::span<const LandscapeSurface> surfaces,
                                           const std::shared_ptr<platform::Direct3DVertexBuffer9>& buffer,
                                           std::uint32_t firstVertex, std::uint32_t triangleCount) {
    // Starts from the default states, so that settings left by earlier drawing do not affect the
    // landscape.
    if (defaultStateBlock_) {
        (void)defaultStateBlock_->Apply(*device_);
    }
    D3DXMATRIX identity;
    platform::D3DXMatrixIdentity(&identity);
    material.SetAutoParameters(identity);
    platform::D3DXEffect& effect = *material.Effect();
    std::uint32_t passes = 0;
    if (FAILED(effect.Begin(passes, 0))) {
        return false;
    }
    device_->SetStreamSource(0, buffer, 0, sizeof(LandscapeVertex));
    device_->SetFVF(LandscapeVertex::kFvf);
    if (simple) {
        // The surface record is read only for an id the landscape has.
        device_->SetMaterial(id < surfaces.size() ? surfaces[id].material : PlainMaterial());
    }
    // Each pass draws the same triangles again. A pass that cannot begin is skipped without
    // EndPass, since that call must pair with a successful BeginPass.
    for (std::uint32_t pass = 0; pass < passes; ++pass) {
        if (SUCCEEDED(effect.BeginPass(pass))) {
            device_->DrawPrimitive(platform::D3DPT_TRIANGLELIST, firstVertex, triangleCount);
            effect.EndPass();
        }
    }
    effect.End();
    return true;
}

// Draws the visible part of a landscape, calling walk only when the kept batches do not match this
// landscape, revision and view. A change to the landscape must therefore come with a new revision,
// or the old triangles are drawn again. Without a camera position nothing is drawn.
void DisplaySystem::CullLandscape(std::span<const LandscapeSurface> surfaces, LandscapeWalk walk,
                                  void* landscape, std::uint32_t revision) {
    LandscapeView view;
    if (walk == nullptr || !GetCameraPosition(view.camera)) {
        return;
    }
    view.boxMin = viewVolumeMin_;
    view.boxMax = viewVolumeMax_;
    // Copying starts at kFar, so the far plane is view.planes[0]; frustum planes ahead of it are
    // not passed on.
    for (std::size_t i = 0; i < view.planes.size(); ++i) {
        const FrustumPlane& plane = viewFrustum_.planes[Frustum::kFar + i];
        view.planes[i] = LandscapePlane{plane.nx, plane.ny, plane.nz, static_cast<double>(plane.d)};
    }
    // Set for the length of this call only. Both ways out below clear it, or later batches would
    // go on using these surfaces instead of those from LSPrep.
    drawingSurfaces_ = surfaces;
    if (!landscapeBatches_.Holds(landscape, revision, view)) {
        landscapeBatches_.Begin(landscape, revision, view);
        // While this is set, batches arriving through DrawLandscapeBatch are collected instead of
        // drawn. It must be off again before the fallback loop below, which would otherwise add to
        // the very list it is reading.
        walkingLandscape_ = true;
        walk(view, landscape);
        walkingLandscape_ = false;
        if (!device_ || !landscapeBatches_.Finish(*device_)) {
            // Not kept: drawn through the shared buffer, and walked again next frame.
            for (const LandscapeBatchCache::Batch& batch : landscapeBatches_.Batches()) {
                DrawLandscapeBatch(batch.materialId, &landscapeBatches_.Vertices()[batch.firstVertex],
                                   batch.triangleCount);
            }
            // Forgotten only after the loop, which still reads the collected batches and vertices.
            landscapeBatches_.Forget();
            drawingSurfaces_ = {};
            return;
        }
    }
    DrawKeptLandscapeBatches();
    drawingSurfaces_ = {};
}

// Draws from the cache's own buffer; the shared buffer is tested only as the sign that a landscape
// is prepared. Materials are looked up at each draw, so one loaded since the walk is used without
// walking again, and a batch with no usable material is skipped while the rest are still drawn.
void DisplaySystem::DrawKeptLandscapeBatches() {
    const std::span<const LandscapeSurface> surfaces = DrawingSurfaces();
    // As a batch through the shared buffer: nothing while no landscape is prepared.
    if (!sharedTriangleBuffer_ || surfaces.data() == nullptr || !device_) {
        return;
    }
    for (const LandscapeBatchCache::Batch& batch : landscapeBatches_.Batches()) {
        bool simple = false;
        if (EffectMaterial* material = LandscapeBatchMaterial(batch.materialId, simple)) {
            (void)DrawLandscapeTriangles(*material, simple, batch.materialId, surfaces,
                                         landscapeBatches_.Buffer(), batch.firstVertex, batch.triangleCount);
        }
    }
}

}  // namespace client
