#pragma once

// The sky as the display sees it. The display library sits below the scene
// library in the build order, so it owns this interface and client/scene's
// AtmosphereManager implements it.

#include <cstdint>
#include <string_view>

#include "platform/gfx/Direct3DDevice9.h"
#include "platform/gfx/MathTypes.h"

namespace client {

class DisplaySystem;

class AtmosphereInterface {
public:
    virtual ~AtmosphereInterface() = default;
    [[nodiscard]] virtual bool Create(std::string_view skyFile, platform::Direct3DDevice9& device) = 0;
    virtual void Release() = 0;
    // Builds the sky again from its file; false leaves it released.
    virtual bool Reload(platform::Direct3DDevice9& device) = 0;
    // Draws the whole sky around `position` and writes the frame's light and fog.
    virtual bool Render(DisplaySystem& display, float timeOfDay, const platform::D3DXVECTOR3& position) = 0;
    virtual float TimeOfDay() const = 0;
    virtual void SetTimeOfDay(float timeOfDay) = 0;
    virtual float FogDensity() const = 0;
    // The fog colour (r, g, b, a) seen at a world position.
    virtual platform::D3DXVECTOR4 FogColourAt(const platform::D3DXVECTOR3& position) const = 0;
    // The sky's light colour: its current sun diffuse colour (r, g, b, a).
    virtual platform::D3DXVECTOR4 LightColour() const = 0;
    // Cloud settings the display keeps for its options; the sky does not use them.
    virtual std::int32_t CloudDetail() const = 0;
    virtual void SetCloudDetail(std::int32_t detail) = 0;
    virtual bool CloudsEnabled() const = 0;
    virtual void SetCloudsEnabled(bool enabled) = 0;
};

}  // namespace client
