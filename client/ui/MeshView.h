#pragma once

#include <cstdint>

#include "client/ui/Widget.h"
#include "platform/gfx/MathTypes.h"

namespace client {

// What the mesh view calls of the display engine and its static mesh library:
// the device's viewport and depth clear, the camera and the mesh queue. The
// display object answers it (DisplayMeshViewHost); tests record it.
class MeshViewHost {
public:
    struct Viewport {
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::int32_t width = 0;
        std::int32_t height = 0;
        float minZ = 0.0f;
        float maxZ = 1.0f;
    };

    virtual ~MeshViewHost() = default;
    virtual bool GetViewport(Viewport& viewport) = 0;
    virtual void SetViewport(const Viewport& viewport) = 0;
    // Depth only, to 1.0; colour and stencil untouched.
    virtual void ClearDepth(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) = 0;
    virtual bool GetCameraPosition(platform::D3DXVECTOR3& position) = 0;
    virtual platform::D3DXVECTOR3 GetCameraDirection() = 0;
    virtual void SetCameraPosition(const platform::D3DXVECTOR3& position) = 0;
    // Turns the camera at once (up (0, 0, -1)).
    virtual void FaceCameraTowards(const platform::D3DXVECTOR3& point) = 0;
    // The whole camera (its target, offset and pending turns with the eye) is
    // kept before a view points it at its own scene and put back after: the
    // game's view under the window steers that camera and must find it as it
    // left it. Nothing to keep where there is no camera.
    virtual void KeepCamera() {}
    virtual void RestoreCamera() {}
    virtual void UpdateViewFrustum() = 0;
    virtual bool IsMeshAvailable(std::int32_t mesh) = 0;
    virtual float GetMeshRadius(std::int32_t mesh) = 0;
    virtual platform::D3DXVECTOR3 GetMeshCentre(std::int32_t mesh) = 0;
    // Queues the mesh at a position, turned by angle about axis.
    virtual void RenderMesh(std::int32_t mesh, const platform::D3DXVECTOR3& position,
                            const platform::D3DXVECTOR3& axis, float angle, float scale,
                            std::int32_t flags) = 0;
    virtual void FlushMeshQueue() = 0;
};

// One static mesh drawn as a small model inside the widget's rectangle, over
// the interface drawn so far: the camera looks at it from a fixed diagonal,
// the viewport covers only the widget, and both are put back afterwards.
class MeshView : public Widget {
public:
    static constexpr std::int32_t kFlagFixedLight = 4;
    static constexpr std::int32_t kFlagHighlight = 2;

    // host may be null: the view then draws nothing.
    explicit MeshView(MeshViewHost* host = nullptr) : host_(host) {}

    void SetHost(MeshViewHost* host) { host_ = host; }
    void SetMesh(std::int32_t mesh) { mesh_ = mesh; }
    void SetPose(std::int32_t pose) { pose_ = pose; }
    void SetHighlight(bool highlight) { highlight_ = highlight; }
    void SetCloseUp(bool closeUp) { closeUp_ = closeUp; }
    void SetOrientation(const platform::D3DXQUATERNION& orientation) { orientation_ = orientation; }
    std::int32_t GetMesh() const { return mesh_; }
    std::int32_t GetPose() const { return pose_; }
    const platform::D3DXQUATERNION& GetOrientation() const { return orientation_; }
    // The host has the mesh loaded: only then is the view worth showing.
    bool HasModel() const { return host_ != nullptr && mesh_ >= 0 && host_->IsMeshAvailable(mesh_); }

    void SetOpacity(float) override {}
    void Draw(ClipRect clip) override;

private:
    MeshViewHost* host_;
    std::int32_t mesh_ = -1;
    bool highlight_ = false;
    bool closeUp_ = false;
    std::int32_t pose_ = 0;
    platform::D3DXQUATERNION orientation_{0.0f, 0.0f, 0.0f, 1.0f};
};

}  // namespace client
