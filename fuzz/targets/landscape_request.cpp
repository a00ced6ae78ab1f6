// Landscape requests (0x30D0): a read request has a finite placement and a
// name that was terminated inside the message.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "client/world/LandscapeRequestMsg.h"
#include "fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto request = client::LandscapeRequestMsg::Read(fuzz::AsBytes(data, size));
    if (!request) {
        return 0;
    }
    fuzz::Check(std::isfinite(request->x) && std::isfinite(request->y) && std::isfinite(request->z),
                "a placement not finite");
    fuzz::Check(client::LandscapeRequestMsg::kNameOffset + request->fileName.size() < size,
                "a name read past the message");
    fuzz::Check(request->fileName.find('\0') == std::string::npos, "a name holding its terminator");
    return 0;
}
