/*
 * Turns mouse and key events into action records for the server or into local changes of the
 * display, and places the camera on each fixed step. A button press becomes an input event, the
 * interaction packages are searched for a matching action, and SendAction either carries it out
 * here or sends it. Mouse motion gathers in pitch_ and yawDelta_, which UpdateCamera and
 * SendAction read later. Opening the options window switches mouse look off and keeps the player's
 * choice in savedMouseLook_ until the window closes.
 */
#include <algorithm>
#include <cmath>

#include "client/hunting/ARManager.h"
#include "client/hunting/HuntingHost.h"
#include "client/hunting/HuntingRecords.h"
#include "client/ingame/InGameHost.h"
#include "client/world/Agent.h"
#include "platform/gfx/Math.h"

namespace client {

bool ARManager::OnMouseButton(std::int32_t button) {
    // With this leave request pending, a press of any button ends the mode and is not looked up as
    // an action.
    if (leaveRequest_ == 1) {
        state_ = kInactive;
        return true;
    }
    // Other buttons count as handled, so the caller gets true although nothing happens.
    if (button < 0 || button > 2) {
        return true;
    }
    // Button events number their keys from 1: button 0 is looked up as key 1, button 2 as key 3.
    return OnInputEvent(ARInputEvent::kButton, button + 1, false, false, true);
}

// Searches the packages in a fixed order, parent, children, player, so the same key can mean
// something else while a parent or child is attached. The result is that of SendAction: once an
// action is chosen, a failed send returns false and no further package is tried.
bool ARManager::OnInputEvent(std::int32_t kind, std::int32_t key, bool control, bool shift, bool firstPress) {
    const ARInputEvent event{kind,
                             (control ? ARInputEvent::kCtrl : 0) | (shift ? ARInputEvent::kShift : 0) |
                                 (firstPress ? ARInputEvent::kFirstPress : 0),
                             key};
    InteractionPackage::Found found;
    const Agent* own = FindAgent(ownAgent_);
    // The parent's actions count only while the own agent is really hosted by the parent package's
    // agent; otherwise the search goes on with the children.
    if (parentPackage_ && parentPackage_->FindAction(event, found) && own != nullptr &&
        HostIs(*own, parentPackage_->GetAgent())) {
        return SendAction(found.actionId, found.dataKind, ARActionMsg::kSourceParent, AgentId{});
    }
    for (const PackagePtr& child : childPackages_) {
        if (!child || !child->FindAction(event, found)) {
            continue;
        }
        const Agent* agent = FindAgent(child->GetAgent());
        // The reverse of the parent test: here the child must be hosted by the own agent. A
        // package whose agent cannot be found or sits elsewhere is passed over.
        if (agent != nullptr && HostIs(*agent, ownAgent_)) {
            return SendAction(found.actionId, found.dataKind, ARActionMsg::kSourceChild, child->GetAgent());
        }
    }
    if (playerPackage_ && playerPackage_->FindAction(event, found)) {
        return SendAction(found.actionId, found.dataKind, ARActionMsg::kSourcePlayer, AgentId{});
    }
    return false;
}

bool ARManager::SendAction(std::int32_t actionId, std::int32_t dataKind, std::int32_t source, AgentId child) {
    if (actionId == kActionNothing) {
        return true;
    }
    // Ids below kActionNothing are carried out on the client and never reach the server, so they
    // leave sequence_ and outstanding_ alone.
    if (actionId < kActionNothing) {
        switch (actionId) {
            case kActionOptionsWindowToggle:
                SetOptionsWindowShown(!optionsShown_);
                break;
            case kActionMousePointerToggle:
                // Flips the choice and not mouseLook_ itself, which is forced off while the
                // options window is open.
                SetMouseLook(!GetMouseLookChoice());
                break;
            case kActionChatToggle:
                if (hud_) {
                    hud_->FocusChat();
                }
                break;
            case kActionZoomToggle: {
                if (!view_) {
                    break;
                }
                // The cast drops the fraction, so 1.7 counts as 1. The steps run 1 to 2, 2 to 4,
                // and from 4 or any other value back to 1; only zooming in closes the options
                // window.
                const auto zoom = static_cast<std::int32_t>(view_->ZoomCurrent());
                if (zoom == 1 || zoom == 2) {
                    view_->SetZoom(zoom == 1 ? 2.0f : 4.0f, 0.1f);
                    CloseOptionsWindow();
                } else {
                    view_->SetZoom(1.0f, 0.1f);
                }
                break;
            }
            default:
                break;
        }
        return true;
    }
    ARActionMsg message;
    message.source = source;
    message.sequence = sequence_;
    message.action = actionId;
    if (source == ARActionMsg::kSourceChild) {
        // A child action without a child is refused before anything is sent or counted.
        if (child.IsNone()) {
            return false;
        }
        message.child = child;
    }
    if (dataKind == kDataPointerAgent || dataKind == kDataPointerAgentAndCameraLook) {
        message.targetSlot = static_cast<float>(target_.id);
        message.targetCheck = target_.IsNone() ? 0.0f : static_cast<float>(target_.rev);
    }
    if ((dataKind == kDataCameraLook || dataKind == kDataPointerAgentAndCameraLook) && view_) {
        const platform::D3DXVECTOR3 direction = view_->GetCameraDirection();
        message.direction = {direction.x, direction.y, direction.z};
    }
    // A yaw action carries its angle in the first component of the direction, so yaw and camera
    // look cannot travel in the same record.
    if (dataKind == kDataYaw && source == ARActionMsg::kSourcePlayer && FindAgent(ownAgent_) != nullptr) {
        message.direction[0] = yawDelta_;
    }
    // The counters move only after a successful send; after a failure the next action uses the
    // same sequence number again.
    if (!host_.Core().SendToServer(message.Build())) {
        return false;
    }
    ++outstanding_;
    ++sequence_;
    return true;
}

bool ARManager::OnMouseMove(std::int32_t dx, std::int32_t dy, std::int32_t, std::int32_t buttons) {
    constexpr std::int32_t kMiddleButton = 4;
    const std::int32_t width = host_.ScreenWidth();
    // A screen narrower than five pixels has no unit to turn by.
    if (width / 5 <= 0) {
        return true;
    }
    // A fifth of the screen width is one unit of pitch: at 1024 pixels that is 204 pixels from
    // level to the limit of 1.
    const float unit = 1.0f / static_cast<float>(width / 5);
    if (mouseLook_) {
        pitch_ = std::clamp(pitch_ + static_cast<float>(dy) * unit, -1.0f, 1.0f);
        const float fieldOfView = view_ ? view_->FieldOfView() : 0.0f;
        // Moving across the whole screen turns by one field of view, so a narrower view turns more
        // slowly. Without a view the step is 0 and the yaw stays.
        const float step = static_cast<float>(dx) * (fieldOfView / static_cast<float>(width));
        if (step != 0.0f) {
            yawDelta_ += step;
        }
    } else if ((buttons & kMiddleButton) != 0 && view_) {
        view_->TurnCamera(static_cast<float>(dx) * unit, static_cast<float>(dy) * unit);
    }
    return true;
}

void ARManager::UpdateCamera() {
    if (state_ != kRunning || !view_) {
        return;
    }
    Agent* own = FindAgent(ownAgent_);
    if (own == nullptr) {
        return;
    }
    // The camera rides on the parent's agent when there is one, and on the own agent otherwise.
    Agent* base = parentPackage_ ? FindAgent(parentPackage_->GetAgent()) : nullptr;
    if (base == nullptr) {
        base = own;
    }
    const ARConfigurationDepot::Vector& offset = config_->GetVector(ARConfigurationDepot::kMeCameraOffset);
    const platform::D3DXVECTOR3 local(offset[0], offset[1], offset[2]);
    platform::D3DXVECTOR3 p;
    // The offset is given in the agent's own space; the world matrix makes it turn and move with
    // the agent.
    platform::D3DXVec3TransformCoord(&p, &local, &base->GetWorldMatrix());
    view_->SetCameraPosition(p);
    switch (config_->GetInt(ARConfigurationDepot::kCameraOperationMode)) {
        case 0: {
            const float h = base->GetHeading();
            // Looks one unit ahead along the heading, raised by pitch_ on the third axis: a pitch
            // of 1 gives a slope of 45 degrees.
            view_->FaceCameraTowards(p + platform::D3DXVECTOR3(std::sin(h), std::cos(h), pitch_));
            break;
        }
        case 1:
            view_->FaceCameraTowards(p + base->GetVelocity());
            break;
        case 2: {
            const Quaternion q = base->GetOrientation();
            view_->SetCameraOrientation(q.x, q.y, q.z, q.w);
            break;
        }
        default:
            break;
    }
}

void ARManager::CloseOptionsWindow() {
    // Restores the saved choice only if the window was open; otherwise an old savedMouseLook_
    // would overwrite the current setting.
    if (optionsShown_) {
        mouseLook_ = savedMouseLook_;
        optionsShown_ = false;
        if (mouseLook_) {
            WarpToCentre();
            pitch_ = 0.0f;
        }
    }
    if (hud_) {
        hud_->ShowOptionsWindow(false);
    }
}

void ARManager::SetOptionsWindowShown(bool show) {
    if (!hud_) {
        return;
    }
    if (optionsShown_ && !show) {
        CloseOptionsWindow();
        return;
    }
    if (!optionsShown_ && show) {
        // The order matters: the caption and the saved copy must take mouseLook_ before it is
        // cleared.
        hud_->SetOptionsModes(mouseLook_);
        savedMouseLook_ = mouseLook_;
        mouseLook_ = false;
        optionsShown_ = true;
    }
    hud_->ShowOptionsWindow(optionsShown_);
}

void ARManager::SetMouseLook(bool on) {
    // While the window is open only the caption and the saved choice change; CloseOptionsWindow
    // puts the choice into effect.
    if (optionsShown_ && hud_) {
        hud_->SetOptionsModes(on);
        savedMouseLook_ = on;
        return;
    }
    mouseLook_ = on;
    WarpToCentre();
}

void ARManager::SetHudVisible(bool on) {
    // Closing the window first gives mouse look back before the panels disappear.
    if (optionsShown_ && !on) {
        CloseOptionsWindow();
    }
    if (hud_) {
        hud_->SetPanelsVisible(on);
    }
}

void ARManager::WarpToCentre() {
    host_.WarpCursor(host_.ScreenWidth() / 2, host_.ScreenHeight() / 2);
}

}  // namespace client
