// Feeds effect text to the effect-language parser; a parse that succeeds
// must give techniques with passes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/gfx/EffectParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::EffectSource source;
    std::string error;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (platform::ParseEffect(text, "fuzz.fx", source, error)) {
        if (source.techniques.empty()) {
            std::abort();
        }
        for (const platform::EffectTechnique& technique : source.techniques) {
            if (technique.passes.empty()) {
                std::abort();
            }
        }
    } else if (error.empty()) {
        std::abort();
    }
    return 0;
}
