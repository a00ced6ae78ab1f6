/*
 * Implements the mesh view's host interface by forwarding to the display object. The class holds
 * no pointer to the display, so an instance may be made before the display exists and may outlive
 * it. Its only state is the kept camera, which ties KeepCamera and RestoreCamera together as a
 * pair.
 */
#pragma once

#include <optional>

#include "client/display/Camera.h"
#include "client/ui/MeshView.h"

namespace client {

// The mesh view's host on the display object: its device's viewport and
// depth clear, its camera and its mesh library.
class DisplayMeshViewHost final : public MeshViewHost {
public:
    bool GetViewport(Viewport& viewport) override;
    void SetViewport(const Viewport& viewport) override;
    void ClearDepth(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) override;
    bool GetCameraPosition(platform::D3DXVECTOR3& position) override;
    platform::D3DXVECTOR3 GetCameraDirection() override;
    void SetCameraPosition(const platform::D3DXVECTOR3& position) override;
    void FaceCameraTowards(const platform::D3DXVECTOR3& point) override;
    void KeepCamera() override;
    void RestoreCamera() override;
    void UpdateViewFrustum() override;
    bool IsMeshAvailable(std::int32_t mesh) override;
    float GetMeshRadius(std::int32_t mesh) override;
    platform::D3DXVECTOR3 GetMeshCentre(std::int32_t mesh) override;
    void RenderMesh(std::int32_t mesh, const platform::D3DXVECTOR3& position,
                    const platform::D3DXVECTOR3& axis, float angle, float scale, std::int32_t flags) override;
    void FlushMeshQueue() override;

private:
    // Empty except between KeepCamera and RestoreCamera; it holds a copy, so camera changes in
    // between do not reach it.
    std::optional<Camera> kept_;
};

}  // namespace client
