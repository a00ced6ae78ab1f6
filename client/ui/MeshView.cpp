/*
 * Draws a mesh as a small model in a widget by borrowing the display's viewport and camera. Draw
 * saves both, renders with its own settings and puts them back, so nothing between the saving and
 * the restoring may return early.
 */
#include "client/ui/MeshView.h"

#include "client/ui/UiRenderer.h"
#include "platform/gfx/Math.h"

namespace client {

void MeshView::Draw(ClipRect clip) {
    if (!IsVisible() || mesh_ == -1 || host_ == nullptr || !host_->IsMeshAvailable(mesh_)) {
        return;
    }
    TheUiRenderer().FlushQuads();  // what was drawn before lies below the model

    // Only the vertical extent is clipped.
    const std::int32_t x = GetAbsoluteX();
    std::int32_t y = GetAbsoluteY();
    const std::int32_t w = GetWidth();
    std::int32_t h = GetHeight();
    // With y 90, height 60 and a clip top of 100, this leaves y 100 and height 50.
    if (y < clip.y0) {
        h -= clip.y0 - y;
        y = clip.y0;
    }
    if (y + h > clip.y1) {
        h = clip.y1 - y;
    }
    if (y < 0 || x < 0 || h < 2 || w < 2) {
        return;
    }

    MeshViewHost::Viewport saved;
    const bool haveViewport = host_->GetViewport(saved);
    host_->SetViewport(MeshViewHost::Viewport{x, y, w, h, 0.0f, 1.0f});
    host_->ClearDepth(x, y, x + w, y + h);

    host_->KeepCamera();

    // The camera stands at (d, d, -d), so a radius of 2 gives d = 3, or 2 in close-up.
    const float d = host_->GetMeshRadius(mesh_) * (closeUp_ ? 1.0f : 1.5f);
    host_->SetCameraPosition(platform::D3DXVECTOR3{d, d, -d});
    host_->FaceCameraTowards(platform::D3DXVECTOR3{0.0f, 0.0f, 0.0f});
    const platform::D3DXVECTOR3 centre = host_->GetMeshCentre(mesh_);

    const platform::D3DXVECTOR3 xAxis{1.0f, 0.0f, 0.0f};
    platform::D3DXQUATERNION upright;
    platform::D3DXQuaternionRotationAxis(&upright, &xAxis, pose_ == 2 ? 0.0f : -1.5707964f);
    platform::D3DXQUATERNION turn;
    platform::D3DXQuaternionMultiply(&turn, &upright, &orientation_);
    platform::D3DXVECTOR3 axis{};
    float angle = 0.0f;
    platform::D3DXQuaternionToAxisAngle(&turn, &axis, &angle);

    host_->UpdateViewFrustum();
    host_->RenderMesh(mesh_, platform::D3DXVECTOR3{-centre.x, -centre.y, -centre.z}, axis, angle, 1.0f,
                      highlight_ ? kFlagFixedLight | kFlagHighlight : kFlagFixedLight);
    // The queue must be flushed before the restore, or the mesh would be drawn with the game's
    // camera.
    host_->FlushMeshQueue();

    host_->RestoreCamera();
    if (haveViewport) {
        host_->SetViewport(saved);
    }
    host_->UpdateViewFrustum();
}

}  // namespace client
