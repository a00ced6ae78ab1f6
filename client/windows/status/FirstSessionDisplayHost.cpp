/*
 * Each call fetches the display anew through the subclass's Display() and forwards to it, so no
 * pointer is kept between calls. On a null display the calls return without effect, and
 * GetCameraPosition returns false, which callers must check before using the position.
 */
#include "client/windows/status/FirstSessionDisplayHost.h"

#include "client/display/DisplaySystem.h"
#include "platform/gfx/Math.h"

namespace client {

bool FirstSessionDisplayHost::GetCameraPosition(platform::D3DXVECTOR3& position) {
    const DisplaySystem* display = Display();
    return display != nullptr && display->GetCameraPosition(position);
}

// The reset comes first, so the position, facing and bounds that follow are set on a freshly reset
// camera. The bounds form a cube about the origin: a bound of 50 allows -50 to 50 on each axis.
// Movement is switched on last, when the rest is in place.
void FirstSessionDisplayHost::StartCameraSweep(const platform::D3DXVECTOR3& position,
                                               const platform::D3DXVECTOR3& target, float bound,
                                               float rotationSpeed) {
    DisplaySystem* display = Display();
    if (display == nullptr) {
        return;
    }
    display->ResetCamera();
    display->SetCameraPosition(position);
    display->FaceCameraTowards(target, false);
    display->SetCameraBounds({-bound, -bound, -bound}, {bound, bound, bound});
    display->SetCameraAutoAdvance(true, rotationSpeed);
}

void FirstSessionDisplayHost::StopCameraRotation() {
    if (DisplaySystem* display = Display()) {
        display->SetCameraAutoAdvance(false, 0.0f);
    }
}

void FirstSessionDisplayHost::RenderBackdrop(const platform::D3DXVECTOR3& camera) {
    DisplaySystem* display = Display();
    if (display == nullptr) {
        return;
    }
    display->RenderZiredSphere(camera);
    // The mesh is placed with an identity matrix, so it stays at its own coordinates. The flush
    // ends the call, so the queued mesh is drawn as part of the backdrop.
    platform::D3DXMATRIX identity;
    platform::D3DXMatrixIdentity(&identity);
    display->RenderMeshMatrix(0, identity, 0, 1.0f, nullptr);
    display->FlushMeshQueue();
}

void FirstSessionDisplayHost::Rectangle(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                                        std::uint32_t colour) {
    if (DisplaySystem* display = Display()) {
        display->Rectangle(x0, y0, x1, y1, colour);
    }
}

void FirstSessionDisplayHost::Triangle(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                                       std::int32_t x2, std::int32_t y2, std::uint32_t colour) {
    if (DisplaySystem* display = Display()) {
        display->Triangle(x0, y0, x1, y1, x2, y2, colour);
    }
}

void FirstSessionDisplayHost::Flush2D() {
    if (DisplaySystem* display = Display()) {
        display->Flush2D();
    }
}

}  // namespace client
