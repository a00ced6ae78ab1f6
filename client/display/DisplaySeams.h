#pragma once

// Narrow stand-ins for what the display object creates and calls but later
// work builds: the scene managers (sky and particle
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
#include "client/display/MeshLibrary.h"
#include "client/display/ParticleSystemInterface.h"
#include "client/display/PrimitiveBatcher.h"
#include "client/display/ResourceHandle.h"
#include "client/display/TargetOverlay.h"
#include "client/display/ThreeDee.h"
#include "client/display/TwoDee.h"
#include "platform/gfx/Direct3DDevice9.h"
#include "platform/gfx/MathTypes.h"

namespace client {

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
    // defaults draw no sky, hold no particle templates and no meshes.
    virtual std::unique_ptr<ParticleSystemInterface> MakeParticleSystemManager();
    virtual std::unique_ptr<AtmosphereInterface> MakeAtmosphereManager();
    virtual std::unique_ptr<MeshLibrary> MakeMeshManager(platform::Direct3DDevice9& device, bool meshFlag,
                                                         bool bumpEnvMaps, bool bumpEnvMapsLuminance);
    virtual std::unique_ptr<AnimMeshLibrary> MakeAnimMeshManager(platform::Direct3DDevice9& device);
    virtual std::unique_ptr<TwoDee> MakeTwoDee(ScreenBatcher& batcher);
    virtual std::unique_ptr<TargetOverlay> MakeTargetOverlay();
    virtual UiToolkitSeam& UiToolkit();

private:
    std::unique_ptr<UiToolkitSeam> uiToolkit_;
};

}  // namespace client
