/*
 * Moves an agent one step at a time and keeps the matrix that places it in the world. A free agent
 * is carried by its motion or, without one, by its dynamics body; a docked one is placed by its
 * offset turned through the host's world matrix. DockTo and Undock switch between the two states
 * through host_. GetWorldMatrix rebuilds the matrix on demand, so code that changes position or
 * orientation has to see worldMatrixValid_ cleared.
 */
#include <cmath>

#include "client/world/Agent.h"
#include "client/world/ClientTheatre.h"
#include "platform/base/Clock.h"
#include "platform/gfx/Math.h"

namespace client {

void Agent::OnBodyEvent(AgentId, float, void* context) {
    ++static_cast<Agent*>(context)->impacts_;
}

void Agent::Step(float bound, ClientTheatre& theatre, const LandscapeQuery* landscape) {
    if (host_.IsNone()) {
        if (motion_ != nullptr) {
            bool arrived = false;
            motion_->Step(position_, squareX_, squareY_, arrived);
            hidden_ = false;
            // A bound of 0 turns the check off.
            if (bound != 0.0f && (position_[0] < -bound || position_[0] > bound || position_[1] < -bound ||
                                  position_[1] > bound)) {
                removalRequested_ = true;
            }
        } else if (body_ != nullptr) {
            body_->Step(landscape, &Agent::OnBodyEvent, this,
                        material_ != nullptr ? *material_ : PhysicalMaterial{}, position_);
            orientation_ = body_->orientation;
        }
    } else {
        Agent* host = theatre.FindAgent(host_);
        // host_ is kept, so a later Step shows the agent again once the host is found.
        if (host == nullptr) {
            hidden_ = true;
        } else {
            const Vector3 at = host->GetPosition();
            position_[0] = at.x;
            position_[1] = at.y;
            position_[2] = at.z;
            FollowHost(*host);
            hidden_ = false;
        }
    }
    Invalidate();
}

void Agent::FollowHost(Agent& host) {
    if ((dockFlags_ & 4u) != 0) {
        // Bits 16 to 19 set the pace: 0 adds 1/32 a step and arrives in 32 steps, 15 adds 1/2 and
        // arrives in 2.
        easeFraction_ += static_cast<float>(((dockFlags_ >> 16) & 15u) + 1u) * 0.0625f * 0.5f;
        if (easeFraction_ >= 1.0f) {
            for (int i = 0; i < 3; ++i) {
                dockOffset_[i] = dockTarget_[i];
            }
            dockFlags_ &= ~4u;
        } else {
            for (int i = 0; i < 3; ++i) {
                dockOffset_[i] = easeFraction_ * dockTarget_[i];
            }
        }
    }
    if ((dockFlags_ & 16u) != 0) {
        // From identity, the multiplication below leaves just the host's orientation, unless bit 0
        // puts a yaw in between.
        orientation_ = kIdentityQuaternion;
    }
    if ((dockFlags_ & 1u) != 0) {
        // Milliseconds are taken as radians: 100 gives 100 - 16 * 6.2 = 0.8.
        const float yaw = std::fmod(static_cast<float>(platform::clock().MilliTime() & 511u), 6.2f);
        platform::D3DXQuaternionRotationYawPitchRoll(&orientation_, yaw, 0.0f, 0.0f);
    }
    const Vector3 offset(dockOffset_[0], dockOffset_[1], dockOffset_[2]);
    Vector3 placed;
    platform::D3DXVec3TransformCoord(&placed, &offset, &host.GetWorldMatrix());
    position_[0] = placed.x;
    position_[1] = placed.y;
    position_[2] = placed.z;
    const Quaternion hostOrientation = host.GetOrientation();
    platform::D3DXQuaternionMultiply(&orientation_, &orientation_, &hostOrientation);
    if (motion_ != nullptr) {
        motion_->orientation = orientation_;
    } else if (body_ != nullptr) {
        body_->orientation = orientation_;
        body_->UpdateAxes();
    }
    host.worldMatrixValid_ = false;
}

void Agent::DockTo(AgentId host, const Vector3& offset, std::uint32_t dockingFlags) {
    host_ = host;
    dockFlags_ = dockingFlags;
    dockTarget_[0] = offset.x;
    dockTarget_[1] = offset.y;
    dockTarget_[2] = offset.z;
    // Stays hidden until Step has found the host and placed the agent.
    hidden_ = true;
    if ((dockingFlags & 4u) != 0) {
        easeFraction_ = 0.0f;
        for (float& v : dockOffset_) {
            v = 0.0f;
        }
    } else {
        for (int i = 0; i < 3; ++i) {
            dockOffset_[i] = dockTarget_[i];
        }
    }
}

void Agent::Undock(Agent* host) {
    host_ = AgentId{0, AgentId::kNone};
    if (body_ != nullptr) {
        body_->SetOrientation(orientation_);
        body_->SetPosition({position_[0], position_[1], position_[2]});
        // Without a host the body keeps its own velocity; from a host that has no body it takes a
        // default vector.
        if (host != nullptr) {
            body_->velocity = host->Body() != nullptr ? host->Body()->velocity : DoubleVector{};
        }
    } else if (motion_ != nullptr) {
        motion_->orientation = orientation_;
    }
    worldMatrixValid_ = false;
    meshCentreValid_ = false;
}

void Agent::UpdateWorldMatrix() {
    const Quaternion q = GetOrientation();
    // The rotation fills the whole matrix, so the position goes into its last row afterwards.
    platform::D3DXMatrixRotationQuaternion(&worldMatrix_, &q);
    worldMatrix_.m[3][0] = position_[0];
    worldMatrix_.m[3][1] = position_[1];
    worldMatrix_.m[3][2] = position_[2];
    meshCentreValid_ = false;
}

const platform::D3DXMATRIX& Agent::GetWorldMatrix() {
    if (!worldMatrixValid_) {
        UpdateWorldMatrix();
        worldMatrixValid_ = true;
    }
    return worldMatrix_;
}

}  // namespace client
