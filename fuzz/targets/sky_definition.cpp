// The sky definition file: any text is read line by line over the defaults;
// whatever it says, the values stay drawable (resolution 1..180, horizon
// band below 90 degrees, finite sizes) and the lines are all counted.
#include <cmath>
#include <cstdint>

#include "client/scene/SkyDefinition.h"
#include "fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    client::SkySettings settings;
    const client::SkyReadResult result =
        client::ReadSkyDefinition(fuzz::AsText(data, size), "fuzz.ru4", settings);
    fuzz::Check(result.lines >= 0 && result.errors <= result.lines, "errors are counted lines");
    fuzz::Check(settings.sphereResolution >= 1 && settings.sphereResolution <= 180,
                "resolution stays 1..180");
    fuzz::Check(settings.horizonExtents >= 0 && settings.horizonExtents < 90,
                "horizon band below 90 degrees");
    fuzz::Check(std::isfinite(settings.sphereRadius) && std::isfinite(settings.moonOrbitRadius),
                "finite sizes");
    fuzz::Check(settings.sunTexture.size() <= 259 && settings.topCapTexture.size() <= 259,
                "file names bounded");
    return 0;
}
