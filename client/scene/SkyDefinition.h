#pragma once

// The sky definition file: lines of "$Key = value" that tune the sky's
// sizes, key-point colours, fog, textures and the planet and moon.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/gfx/MathTypes.h"

namespace client {

// The nine key-point colour tables, in the manager's order.
enum SkyTable : std::size_t {
    kSkyAbove,
    kSkyBelow,
    kSkyHorizon,
    kSkyHorizonPM,
    kSkyAmbientLight,
    kSkySunDirect,
    kSkySunDiffuse,
    kSkySunColour,
    kSkyStarColour,
    kSkyTableCount,
};

inline constexpr std::size_t kSkyKeyPoints = 8;
inline constexpr std::uint32_t kSkyMinResolution = 1;
inline constexpr std::uint32_t kSkyMaxResolution = 180;
// A file name value is read from at most this many characters.
inline constexpr std::size_t kSkyFileNameChars = 259;

using SkyKeyColours = std::array<platform::D3DXVECTOR4, kSkyKeyPoints>;

// Every value the file can set, at its defaults.
struct SkySettings {
    SkySettings();

    float sphereRadius = 200.0f;
    std::uint32_t sphereResolution = 10;
    std::int32_t horizonExtents = 15;
    std::array<SkyKeyColours, kSkyTableCount> tables;
    std::array<float, kSkyKeyPoints> fogDensities;
    std::string sunTexture;
    std::string topCapTexture;
    std::string bottomCapTexture;
    std::int32_t planetMeshId = -1;
    std::int32_t planetAtmosphereMeshId = -1;
    std::int32_t moonMeshId = -1;
    std::int32_t moonAtmosphereMeshId = -1;
    float planetScale = 1.0f;
    float planetAtmosphereScale = 1.1f;
    float moonScale = 1.0f;
    float moonAtmosphereScale = 1.1f;
    float planetRotationCoefficient = 1.0f;
    float moonOrbitCoefficient = 1.0f;
    float moonOrbitRadius = 20.0f;
};

struct SkyReadResult {
    std::int32_t lines = 0;
    std::int32_t errors = 0;
};

// Reads the text of a sky file over `settings` (each line may replace one
// value). `fileName` names the file in messages. Values that do not parse
// are logged (0x15100) and left alone; unknown keys and empty values count
// as errors.
SkyReadResult ReadSkyDefinition(std::string_view text, std::string_view fileName, SkySettings& settings);

// 0xAARRGGBB from a colour, each channel clamped to 0..1 and rounded.
std::uint32_t PackClampedColour(const platform::D3DXVECTOR4& colour);

}  // namespace client
