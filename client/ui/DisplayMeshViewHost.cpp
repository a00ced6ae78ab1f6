/*
 * Passes the mesh view's requests on to the display object, which is looked up again on every call
 * and not stored. When there is no display, actions do nothing and queries answer false, zero or a
 * zero vector, so callers need no check of their own. The one state kept here is the camera copy:
 * KeepCamera takes it, RestoreCamera writes it back and drops it, and a caller brackets its own
 * camera changes with the two.
 */
#include "client/ui/DisplayMeshViewHost.h"

#include "client/display/DisplaySystem.h"

namespace client {
namespace {

// Null covers both a missing display and a display without a device, so callers test once.
platform::Direct3DDevice9* DisplayDevice() {
    DisplaySystem* display = TheDisplay();
    return display == nullptr ? nullptr : display->Device();
}

}  // namespace

bool DisplayMeshViewHost::GetViewport(Viewport& viewport) {
    platform::Direct3DDevice9* device = DisplayDevice();
    platform::D3DVIEWPORT9 raw;
    // The raw record is read only after the device has filled it; on failure the caller's viewport
    // stays untouched.
    if (device == nullptr || device->GetViewport(raw) != platform::D3D_OK) {
        return false;
    }
    viewport = Viewport{static_cast<std::int32_t>(raw.X),
                        static_cast<std::int32_t>(raw.Y),
                        static_cast<std::int32_t>(raw.Width),
                        static_cast<std::int32_t>(raw.Height),
                        raw.MinZ,
                        raw.MaxZ};
    return true;
}

void DisplayMeshViewHost::SetViewport(const Viewport& viewport) {
    if (platform::Direct3DDevice9* device = DisplayDevice()) {
        platform::D3DVIEWPORT9 raw;
        raw.X = static_cast<std::uint32_t>(viewport.x);
        raw.Y = static_cast<std::uint32_t>(viewport.y);
        raw.Width = static_cast<std::uint32_t>(viewport.width);
        raw.Height = static_cast<std::uint32_t>(viewport.height);
        raw.MinZ = viewport.minZ;
        raw.MaxZ = viewport.maxZ;
        device->SetViewport(raw);
    }
}

void DisplayMeshViewHost::ClearDepth(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    if (platform::Direct3DDevice9* device = DisplayDevice()) {
        // The rectangle is given by its edges, not by a width and height. Only the depth buffer is
        // named in the flags, so the colour and stencil arguments have no effect, and 1.0 is the
        // farthest depth: whatever is drawn next in the rectangle starts in front.
        const platform::D3DRECT rect{x0, y0, x1, y1};
        device->Clear(1, &rect, platform::D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    }
}

bool DisplayMeshViewHost::GetCameraPosition(platform::D3DXVECTOR3& position) {
    const DisplaySystem* display = TheDisplay();
    return display != nullptr && display->GetCameraPosition(position);
}

platform::D3DXVECTOR3 DisplayMeshViewHost::GetCameraDirection() {
    const DisplaySystem* display = TheDisplay();
    return display == nullptr ? platform::D3DXVECTOR3{} : display->GetCameraDirection();
}

void DisplayMeshViewHost::SetCameraPosition(const platform::D3DXVECTOR3& position) {
    if (DisplaySystem* display = TheDisplay()) {
        display->SetCameraPosition(position);
    }
}

void DisplayMeshViewHost::FaceCameraTowards(const platform::D3DXVECTOR3& point) {
    if (DisplaySystem* display = TheDisplay()) {
        display->FaceCameraTowards(point, false);
    }
}

void DisplayMeshViewHost::KeepCamera() {
    if (const DisplaySystem* display = TheDisplay()) {
        // There is one slot, so a second keep before a restore replaces the first copy.
        kept_ = display->GetCamera();
    }
}

void DisplayMeshViewHost::RestoreCamera() {
    DisplaySystem* display = TheDisplay();
    // Without an earlier KeepCamera the display's camera is left as it is.
    if (display != nullptr && kept_) {
        display->GetCamera() = *kept_;
    }
    // The copy is dropped even when no display was there to take it, so an old camera cannot come
    // back in a later restore.
    kept_.reset();
}

void DisplayMeshViewHost::UpdateViewFrustum() {
    if (DisplaySystem* display = TheDisplay()) {
        display->UpdateViewFrustum();
    }
}

bool DisplayMeshViewHost::IsMeshAvailable(std::int32_t mesh) {
    DisplaySystem* display = TheDisplay();
    return display != nullptr && display->IsMeshAvailable(mesh);
}

float DisplayMeshViewHost::GetMeshRadius(std::int32_t mesh) {
    DisplaySystem* display = TheDisplay();
    return display != nullptr ? display->GetMeshRadius(mesh) : 0.0f;
}

platform::D3DXVECTOR3 DisplayMeshViewHost::GetMeshCentre(std::int32_t mesh) {
    // Starts at zero, which is the answer when no display is there to fill it in.
    platform::D3DXVECTOR3 centre{};
    if (DisplaySystem* display = TheDisplay()) {
        display->GetMeshCentre(centre, mesh);
    }
    return centre;
}

void DisplayMeshViewHost::RenderMesh(std::int32_t mesh, const platform::D3DXVECTOR3& position,
                                     const platform::D3DXVECTOR3& axis, float angle, float scale,
                                     std::int32_t flags) {
    if (DisplaySystem* display = TheDisplay()) {
        display->RenderMesh(mesh, position, axis, angle, scale, static_cast<std::uint32_t>(flags));
    }
}

void DisplayMeshViewHost::FlushMeshQueue() {
    if (DisplaySystem* display = TheDisplay()) {
        display->FlushMeshQueue();
    }
}

}  // namespace client
