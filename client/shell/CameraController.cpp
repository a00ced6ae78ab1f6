#include "client/shell/CameraController.h"

#include <algorithm>
#include <cstdlib>

#include "client/display/DisplaySystem.h"

namespace client {
namespace {

constexpr float kLevelStep = 8.0f;
constexpr float kTurnStep = 0.05f;
constexpr float kForwardStep = 16.0f;
constexpr float kSideStep = 8.0f;
constexpr float kWheelDetail = 150.0f;
constexpr float kWheelEmpire = 50.0f;

}  // namespace

CameraController::CameraController() {
    ResetTarget();
}

float CameraController::DragScale(std::int32_t screenWidth) {
    const std::int32_t fifth = screenWidth / 5;
    return fifth > 0 ? 1.0f / static_cast<float>(fifth) : 0.0f;
}

void CameraController::ResetTarget() {
    mode_ = 0;
    lookFlags_ = 0;
    currentSquare_ = -1;
    cameraPlaced_ = false;
    dragging_ = false;
    orbitDragged_ = false;
    focusIsland_ = -1;
    idleClock_.Restart();
}

void CameraController::ClearFollow() {
    mode_ = 0;
    cameraPlaced_ = false;
}

bool CameraController::HandleKeyCommand(std::int32_t command, bool, bool shift, bool, bool) {
    DisplaySystem* display = TheDisplay();
    if (display == nullptr) {
        return false;
    }
    Camera& camera = display->GetCamera();
    switch (command) {
        case 1:
            shift ? camera.AddTurnRateX(kTurnStep) : camera.MoveForwardLevel(kLevelStep);
            break;
        case 2:
            shift ? camera.AddTurnRateX(-kTurnStep) : camera.MoveForwardLevel(-kLevelStep);
            break;
        case 3:
            shift ? camera.AddTurnRateZ(kTurnStep) : camera.MoveSidewaysLevel(-kLevelStep);
            break;
        case 4:
            shift ? camera.AddTurnRateZ(-kTurnStep) : camera.MoveSidewaysLevel(kLevelStep);
            break;
        case 8:
        case 23:
            camera.AddVelocityZ(-kForwardStep);
            break;
        case 13:
        case 22:
            camera.AddVelocityZ(kForwardStep);
            break;
        case 9:
            camera.AddVelocityX(-kSideStep);
            break;
        case 11:
            camera.AddVelocityX(kSideStep);
            break;
        case 18:
            camera.AddVelocityY(kSideStep);
            break;
        case 19:
            camera.AddVelocityY(-kSideStep);
            break;
        case 10:
            camera.AddTurnRateX(-kTurnStep);
            break;
        case 16:
            camera.AddTurnRateX(kTurnStep);
            break;
        case 12:
            camera.AddTurnRateZ(kTurnStep);
            break;
        case 14:
            camera.AddTurnRateZ(-kTurnStep);
            break;
        case 15:
            camera.AddTurnRateY(-kTurnStep);
            break;
        case 17:
            camera.AddTurnRateY(kTurnStep);
            break;
        default:
            return false;
    }
    idleClock_.Restart();
    return true;
}

bool CameraController::HandleMouseDrag(std::int32_t view, std::int32_t dx, std::int32_t dy,
                                       std::int32_t wheel, std::int32_t buttons) {
    DisplaySystem* display = TheDisplay();
    if (display == nullptr || (view != 2 && view != 3 && view != 7)) {
        return false;
    }
    orbitDragged_ = false;
    const float scale = DragScale(display->Width());
    if ((buttons & (kLeft | kRight | kMiddle)) != 0) {
        if (!dragging_) {
            dragX_ = 0;
            dragY_ = 0;
            dragging_ = true;
        }
        // Sums saturate far below overflow: only the dead zone reads them.
        dragX_ = std::min(dragX_ + std::min(std::abs(dx), 1 << 20), 1 << 24);
        dragY_ = std::min(dragY_ + std::min(std::abs(dy), 1 << 20), 1 << 24);
        if (dragX_ < kDeadZone && dragY_ < kDeadZone) {
            return false;
        }
    } else {
        dragging_ = false;
    }
    if ((buttons & kMiddle) != 0) {
        display->TurnCamera(static_cast<float>(dx) * scale, static_cast<float>(dy) * scale);
        idleClock_.Restart();
        return true;
    }
    if (view == 7) {
        return false;
    }
    bool result = false;
    if (wheel != 0) {
        display->AddCameraVelocityZ(static_cast<float>(wheel) * (view == 3 ? kWheelDetail : kWheelEmpire));
        result = true;
    }
    if (view == 3) {
        // Orbiting in the detail view needs a focus target in its square.
        if (mode_ != 2 && (buttons & kRight) != 0 && focusIsland_ != -1) {
            return Orbit(*display, static_cast<float>(dx) * scale, static_cast<float>(dy) * scale);
        }
        return result;
    }
    if ((buttons & kLeft) != 0) {
        // NOTE: the ground drag needs the picking ray of the world views; until
        // they are in place it moves nothing and says so.
        return false;
    }
    if ((buttons & kRight) != 0 && !offMap_) {
        return Orbit(*display, static_cast<float>(dx) * scale, static_cast<float>(dy) * scale);
    }
    return result;
}

bool CameraController::Orbit(DisplaySystem& display, float yaw, float pitch) {
    display.DragCameraYaw(yaw);
    display.DragCameraPitch(pitch);
    orbitDragged_ = true;
    return true;
}

bool CameraController::ApplyEdgeFlags(std::int32_t edges, float amount) {
    DisplaySystem* display = TheDisplay();
    if (display == nullptr) {
        return false;
    }
    if ((edges & kEdgeTop) != 0) {
        display->MoveCameraForwardLevel(amount);
    }
    if ((edges & kEdgeBottom) != 0) {
        display->MoveCameraForwardLevel(-amount);
    }
    if ((edges & kEdgeLeft) != 0) {
        display->MoveCameraSidewaysLevel(-amount);
    }
    if ((edges & kEdgeRight) != 0) {
        display->MoveCameraSidewaysLevel(amount);
    }
    return (edges & (kEdgeTop | kEdgeLeft | kEdgeRight | kEdgeBottom)) != 0;
}

}  // namespace client
