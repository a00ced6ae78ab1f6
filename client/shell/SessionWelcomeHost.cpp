#include "client/shell/SessionWelcomeHost.h"

#include "client/display/DisplaySystem.h"
#include "client/shell/GameSession.h"
#include "client/shell/SessionServices.h"
#include "client/shell/ShellSeams.h"
#include "client/shell/views/SessionViews.h"
#include "platform/gfx/Math.h"

namespace client {

bool SessionWelcomeHost::GetCameraPosition(platform::D3DXVECTOR3& position) {
    const DisplaySystem* display = TheDisplay();
    return display != nullptr && display->GetCameraPosition(position);
}

void SessionWelcomeHost::StartCameraSweep(const platform::D3DXVECTOR3& position,
                                          const platform::D3DXVECTOR3& target, float bound,
                                          float rotationSpeed) {
    DisplaySystem* display = TheDisplay();
    if (display == nullptr) {
        return;
    }
    display->ResetCamera();
    display->SetCameraPosition(position);
    display->FaceCameraTowards(target, false);
    display->SetCameraBounds({-bound, -bound, -bound}, {bound, bound, bound});
    display->SetCameraAutoAdvance(true, rotationSpeed);
}

void SessionWelcomeHost::StopCameraRotation() {
    if (DisplaySystem* display = TheDisplay()) {
        display->SetCameraAutoAdvance(false, 0.0f);
    }
}

void SessionWelcomeHost::RenderBackdrop(const platform::D3DXVECTOR3& camera) {
    DisplaySystem* display = TheDisplay();
    if (display == nullptr) {
        return;
    }
    display->RenderZiredSphere(camera);
    platform::D3DXMATRIX identity;
    platform::D3DXMatrixIdentity(&identity);
    display->RenderMeshMatrix(0, identity, 0, 1.0f, nullptr);
    display->FlushMeshQueue();
}

void SessionWelcomeHost::Rectangle(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                                   std::uint32_t colour) {
    if (DisplaySystem* display = TheDisplay()) {
        display->Rectangle(x0, y0, x1, y1, colour);
    }
}

void SessionWelcomeHost::Triangle(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                                  std::int32_t x2, std::int32_t y2, std::uint32_t colour) {
    if (DisplaySystem* display = TheDisplay()) {
        display->Triangle(x0, y0, x1, y1, x2, y2, colour);
    }
}

void SessionWelcomeHost::Flush2D() {
    if (DisplaySystem* display = TheDisplay()) {
        display->Flush2D();
    }
}

void SessionWelcomeHost::ShowInGameUI(bool shown) {
    session_.ShowInGameUI(shown);
}

bool SessionWelcomeHost::CameraToIsland(std::int32_t island) {
    return session_.Views().CameraToIsland(island);
}

bool SessionWelcomeHost::RequestViewChange(std::int32_t view, std::int32_t value) {
    return session_.Views().RequestViewChange(view, value);
}

std::string SessionWelcomeHost::ClassHelpText(std::int32_t classId) {
    HelpSeam* help = session_.Services().help.get();
    return help != nullptr ? help->GetHelpText(classId) : std::string();
}

MeshViewHost* SessionWelcomeHost::MeshHost() {
    HelpSeam* help = session_.Services().help.get();
    return help != nullptr ? help->MeshHost() : nullptr;
}

}  // namespace client
