// The hunting mode's configuration file: every line of any text leaves a
// loaded depot with a finite camera offset.
#include <cmath>
#include <cstdint>

#include "client/hunting/ARConfigurationDepot.h"
#include "fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto file = fuzz::FreshFolder("hunting_config") / "hunting_mode.config";
    fuzz::WriteFile(file, fuzz::AsText(data, size));
    client::ARConfigurationDepot depot(file.string());
    fuzz::Check(depot.IsLoaded(), "a file that is there always loads");
    for (float value : depot.GetVector(client::ARConfigurationDepot::kMeCameraOffset)) {
        fuzz::Check(std::isfinite(value), "a camera offset that is not finite");
    }
    for (std::int32_t id = -1; id <= 6; ++id) {
        (void)depot.GetBool(id);
        (void)depot.GetString(id);
        (void)depot.GetInt(id);
    }
    return 0;
}
