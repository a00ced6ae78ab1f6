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
#include "client/display/MeshLibrary.h"
#include "client/display/PrimitiveBatcher.h"
#include "client/display/ResourceHandle.h"
#include "client/display/TargetOverlay.h"
#include "client/display/ThreeDee.h"
#include "client/display/TwoDee.h"
#include "platform/gfx/Direct3DDevice9.h"
#include "platform/gfx/MathTypes.h"

namespace client {

// The sky.
class AtmosphereSeam {
public:
    virtual ~AtmosphereSeam() = default;
    [[nodiscard]] virtual bool Create(std::string_view skyFile, platform::Direct3DDevice9& device) = 0;
    virtual void Release() = 0;
    // Builds the sky again from its file; false leaves it released.
    virtual bool Reload(platform::Direct3DDevice9& device) = 0;
    virtual float TimeOfDay() const = 0;
    virtual void SetTimeOfDay(float timeOfDay) = 0;
    virtual float FogDensity() const = 0;
    // The fog colour (r, g, b, a) seen at a world position.
    virtual platform::D3DXVECTOR4 FogColourAt(const platform::D3DXVECTOR3& position) const = 0;
};

// The particle systems.
class ParticleSystemSeam {
public:
    virtual ~ParticleSystemSeam() = default;
    [[nodiscard]] virtual bool LoadAll(platform::Direct3DDevice9& device) = 0;
    virtual void Teardown() = 0;
    // Particles emitted since the last call (the once-a-second statistics).
    virtual std::int32_t TakeParticleCount() = 0;
    virtual bool Reload(platform::Direct3DDevice9& device) = 0;
    virtual void ResetProfile() = 0;
    virtual void LogContents() = 0;
    // A new system of template `systemId`; its instance id comes back.
    virtual bool CreateSystem(std::int32_t systemId, std::int32_t& instanceId, std::int32_t owner) = 0;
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
    virtual std::unique_ptr<ParticleSystemSeam> MakeParticleSystemManager();
    virtual std::unique_ptr<AtmosphereSeam> MakeAtmosphereManager();
    // The mesh libraries live in the scene (client/scene's SceneSeams makes
    // them); the display has none of its own, so these answer null.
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
