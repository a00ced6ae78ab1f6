#pragma once

// Narrow stand-ins for what the display object creates and calls but later
// work builds: the scene managers (sky, static and animated meshes, particle
// systems) and the widget toolkit's root. Each
// interface holds only the operations the display calls today; the minimal
// implementations do the least those operations promise. The real
// components replace them one by one. The 2D and 3D primitive queues and
// the view overlay are real; their makers stay here so that a construction
// that fails can be stood in for.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "client/display/AssetLineSource.h"
#include "client/display/AtmosphereInterface.h"
#include "client/display/ParticleSystemInterface.h"
#include "client/display/PrimitiveBatcher.h"
#include "client/display/ResourceHandle.h"
#include "client/display/TargetOverlay.h"
#include "client/display/ThreeDee.h"
#include "client/display/TwoDee.h"
#include "platform/gfx/Direct3DDevice9.h"
#include "platform/gfx/MathTypes.h"

namespace client {

// What a pick ray found on a mesh.
struct MeshHitResult {
    float distance = 0.0f;
    std::uint32_t face = 0;
};

// The static mesh library.
class MeshManagerSeam {
public:
    static constexpr std::int32_t kMeshIdCount = 255;

    virtual ~MeshManagerSeam() = default;
    virtual void SetBestEffectLevel(std::int32_t level) = 0;
    virtual void DisableAutoSpecular(bool disable) = 0;
    virtual void DisableAutoBump(bool disable) = 0;
    virtual void DisableAutoBumpAlt(bool disable) = 0;
    // Draws and empties the render queue (end of frame).
    virtual void Flush() = 0;
    virtual void Teardown() = 0;
    virtual bool IsLoaded(std::int32_t id) const = 0;
    // A request for an id 0..254 that is not loaded.
    virtual void CountMiss(std::int32_t id) = 0;
    virtual platform::D3DXVECTOR3 GetCentre(std::int32_t id) const = 0;
    virtual float GetRadius(std::int32_t id) const = 0;
    // Ray test in the mesh's own coordinates.
    virtual bool Intersect(std::int32_t id, const platform::D3DXVECTOR3& origin,
                           const platform::D3DXVECTOR3& direction, MeshHitResult& result) = 0;
    // Meshes and their triangles drawn this frame; read and reset once a frame.
    virtual void TakeFrameCounters(std::int32_t& meshes, std::int32_t& triangles) = 0;
    // Reads one mesh definition (after its `mesh` line) into slot `id`.
    virtual bool LoadConfig(AssetLineSource& source, std::int32_t id) = 0;
    // A built-in shape (1 sphere, 2 teapot) in slot `id`.
    virtual bool LoadShapeConfig(std::int32_t shape, std::int32_t id) = 0;
    virtual std::int32_t GetLodCount(std::int32_t id) const = 0;
    virtual std::int32_t GetTriangleCount(std::int32_t id) const = 0;
    // The largest number of meshes queued in one flush.
    virtual std::int32_t PeakSubsets() const = 0;
    virtual void Snapshot() = 0;
    virtual void LogContents() = 0;
};

// The animated-mesh library.
class AnimMeshManagerSeam {
public:
    virtual ~AnimMeshManagerSeam() = default;
    virtual void Destroy() = 0;
    // Reads one animated-mesh definition (after its `mesh -n` line) into slot `slot`.
    virtual bool LoadConfig(AssetLineSource& source, std::int32_t slot) = 0;
    virtual void LogContents() = 0;
};

// The widget toolkit's root, skin factory and mouse record.
class UiToolkitSeam {
public:
    virtual ~UiToolkitSeam() = default;
    [[nodiscard]] virtual bool CreateComponentManager(std::int32_t width, std::int32_t height) = 0;
    virtual void DestroyComponentManager() = 0;
    // False when a factory exists already.
    [[nodiscard]] virtual bool CreateOvlUIFactory() = 0;
    virtual void DestroyOvlUIFactory() = 0;
    // The pointer in client coordinates after refreshing the mouse record;
    // nothing while there is no mouse record.
    virtual std::optional<platform::POINT> UpdateMouseState() = 0;
    // The pointer as last read; nothing without a mouse record.
    virtual std::optional<platform::POINT> MousePosition() const = 0;
    virtual platform::POINT ClientToScreen(platform::POINT point) const = 0;
    virtual platform::POINT ScreenToClient(platform::POINT point) const = 0;
};

// Makes the stand-ins. A maker that answers null stands for a construction
// that failed. The defaults make the minimal implementations.
class DisplaySeams {
public:
    virtual ~DisplaySeams() = default;

    virtual std::unique_ptr<ThreeDee> MakeThreeDee();
    // The scene library's managers come from the program's seams; these
    // defaults draw no sky and hold no particle templates.
    virtual std::unique_ptr<ParticleSystemInterface> MakeParticleSystemManager();
    virtual std::unique_ptr<AtmosphereInterface> MakeAtmosphereManager();
    virtual std::unique_ptr<MeshManagerSeam> MakeMeshManager(platform::Direct3DDevice9& device, bool meshFlag,
                                                             bool bumpEnvMaps, bool bumpEnvMapsLuminance);
    virtual std::unique_ptr<AnimMeshManagerSeam> MakeAnimMeshManager(platform::Direct3DDevice9& device);
    virtual std::unique_ptr<TwoDee> MakeTwoDee(ScreenBatcher& batcher);
    virtual std::unique_ptr<TargetOverlay> MakeTargetOverlay();
    virtual UiToolkitSeam& UiToolkit();

private:
    std::unique_ptr<UiToolkitSeam> uiToolkit_;
};

}  // namespace client
