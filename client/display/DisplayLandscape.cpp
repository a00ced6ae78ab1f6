// Landscape drawing: one shared vertex buffer of 1,000 triangles serves every
// batch the landscapes hand over; it lives while at least one landscape is
// prepared, and is made again after a device reset.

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
static_assert(kSharedBufferBytes == 108000, "1,000 triangles of three 36-byte vertices");

bool IsSet(const ResourceHandle& handle) {
    return handle.slot != -1 && handle.serial != -1;
}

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

bool DisplaySystem::LSPrep(std::span<const LandscapeSurface> surfaces) {
    if (surfaces.data() == nullptr) {
        return core::ClientMessageLog::Log(core::TheLog(), kLogLandscapeNoSurfaces, 0, "%s", "");
    }
    if (landscapeUses_ > 0) {
        ++landscapeUses_;
        landscapeSurfaces_ = surfaces;
        return true;
    }
    if (!IsSet(simpleLandscapeMaterial_) && landscapeMaterialCount_ == 0) {
        return core::ClientMessageLog::Log(core::TheLog(), kLogLandscapeNoMaterial, 0, "%s", "");
    }
    if (!CreateSharedTriangleBuffer()) {
        return false;
    }
    landscapeUses_ = 1;
    landscapeSurfaces_ = surfaces;
    core::ClientMessageLog::Log(core::TheLog(), 0, 0, "RU4:LSPrep OK (simple=%s, complex=%s)",
                                IsSet(simpleLandscapeMaterial_) ? "YES" : "NO",
                                landscapeMaterialCount_ > 0 ? "YES" : "NO - WARN!");
    return true;
}

void DisplaySystem::LSRelease() {
    if (landscapeUses_ == 0) {
        return;
    }
    if (--landscapeUses_ == 0) {
        sharedTriangleBuffer_.reset();
        landscapeSurfaces_ = {};
    }
}

LandscapeDrawCallback DisplaySystem::GetTriangleBatchCallback() const {
    return &LandscapeBatchCallback;
}

bool DisplaySystem::IsLandscapeMaterialLoaded(std::int32_t id) const {
    return id >= 0 && id < kLandscapeMaterialCount &&
           IsSet(landscapeMaterials_[static_cast<std::size_t>(id)]);
}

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

void DisplaySystem::ReleaseSharedTriangleBuffer() {
    sharedTriangleBuffer_.reset();
}

bool DisplaySystem::RecreateSharedTriangleBuffer() {
    return landscapeUses_ > 0 ? CreateSharedTriangleBuffer() : true;
}

void DisplaySystem::DrawLandscapeBatch(std::uint32_t id, const LandscapeVertex* vertices,
                                       std::uint32_t triangleCount) {
    const std::span<const LandscapeSurface> surfaces =
        drawingSurfaces_.data() != nullptr ? drawingSurfaces_ : landscapeSurfaces_;
    if (!sharedTriangleBuffer_ || surfaces.data() == nullptr || vertices == nullptr || !device_) {
        return;
    }
    EffectMaterialManager* effects = TheEffectMaterialManager();
    if (effects == nullptr) {
        return;
    }
    EffectMaterial* material = nullptr;
    if (id < kLandscapeMaterialCount && IsLandscapeMaterialLoaded(static_cast<std::int32_t>(id))) {
        material = effects->GetMaterial(landscapeMaterials_[id]);
    }
    const bool simple = material == nullptr;
    if (simple) {
        material = effects->GetMaterial(simpleLandscapeMaterial_);
    }
    if (material == nullptr || material->Effect() == nullptr) {
        return;
    }
    // A batch larger than the buffer is drawn in buffer-sized parts.
    for (std::uint32_t done = 0; done < triangleCount;) {
        const std::uint32_t part = std::min(triangleCount - done, kSharedTriangleCapacity);
        void* data = nullptr;
        if (FAILED(sharedTriangleBuffer_->Lock(0, 0, &data, 0)) || data == nullptr) {
            return;
        }
        std::memcpy(data, vertices + static_cast<std::size_t>(done) * 3u,
                    static_cast<std::size_t>(part) * 3u * sizeof(LandscapeVertex));
        sharedTriangleBuffer_->Unlock();
        if (defaultStateBlock_) {
            (void)defaultStateBlock_->Apply(*device_);
        }
        D3DXMATRIX identity;
        platform::D3DXMatrixIdentity(&identity);
        material->SetAutoParameters(identity);
        platform::D3DXEffect& effect = *material->Effect();
        std::uint32_t passes = 0;
        if (FAILED(effect.Begin(passes, 0))) {
            return;
        }
        device_->SetStreamSource(0, sharedTriangleBuffer_, 0, sizeof(LandscapeVertex));
        device_->SetFVF(LandscapeVertex::kFvf);
        if (simple) {
            // The surface record is read only for an id the landscape has.
            device_->SetMaterial(id < surfaces.size() ? surfaces[id].material : PlainMaterial());
        }
        for (std::uint32_t pass = 0; pass < passes; ++pass) {
            if (SUCCEEDED(effect.BeginPass(pass))) {
                device_->DrawPrimitive(platform::D3DPT_TRIANGLELIST, 0, part);
                effect.EndPass();
            }
        }
        effect.End();
        done += part;
    }
}

void DisplaySystem::CullLandscape(std::span<const LandscapeSurface> surfaces, LandscapeWalk walk,
                                  void* landscape) {
    LandscapeView view;
    if (walk == nullptr || !GetCameraPosition(view.camera)) {
        return;
    }
    view.boxMin = viewVolumeMin_;
    view.boxMax = viewVolumeMax_;
    for (std::size_t i = 0; i < view.planes.size(); ++i) {
        const FrustumPlane& plane = viewFrustum_.planes[Frustum::kFar + i];
        view.planes[i] = LandscapePlane{plane.nx, plane.ny, plane.nz, static_cast<double>(plane.d)};
    }
    drawingSurfaces_ = surfaces;
    walk(view, landscape);
    drawingSurfaces_ = {};
}

}  // namespace client
