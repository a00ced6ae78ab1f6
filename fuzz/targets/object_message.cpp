// Object messages (0x3050 and 0x30BF): a read message was long enough for its
// layout and holds only finite placements.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "client/world/AAOMsg.h"
#include "fuzz/support/FuzzSupport.h"

// The same bytes go to both readers independently, and each set of checks runs only if its reader
// accepts them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto bytes = fuzz::AsBytes(data, size);
    if (const auto aao = client::AAOMsg::Read(bytes)) {
        fuzz::Check(size >= client::AAOMsg::kLength, "an object read from a short message");
        fuzz::Check(std::isfinite(aao->position.x) && std::isfinite(aao->position.y) &&
                        std::isfinite(aao->position.z),
                    "an offset not finite");
        // The orientation is worked out by a call rather than read as a field, so it is checked
        // apart from the position.
        const client::Quaternion q = aao->Orientation();
        fuzz::Check(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w),
                    "an orientation not finite");
        // squareX must fit an unsigned byte, 0 to 255.
        fuzz::Check(aao->position.squareX >= 0 && aao->position.squareX < 256, "a square beyond a byte");
    }
    if (const auto extended = client::ExtendedAAOMsg::Read(bytes)) {
        fuzz::Check(size >= client::ExtendedAAOMsg::kLength, "an extended object read from a short message");
        for (double offset : extended->offsets) {
            // Tested after narrowing, because a finite double can be too large for a float: 1e39
            // passes as a double but exceeds the float maximum of about 3.4e38.
            fuzz::Check(std::isfinite(static_cast<float>(offset)), "an offset a float cannot hold");
        }
        fuzz::Check(std::isfinite(extended->scale), "a scale not finite");
    }
    return 0;
}
