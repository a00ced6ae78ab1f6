// The game-server stand-in's reading of the client's notification choices
// (0x3025): any bytes read or are refused, only a whole record of its own
// length, parameter and count is read, and the masks read are the ones a
// record built from them carries.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "fuzz/support/FuzzSupport.h"
#include "tests/peers/game_server/StatusWire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto bytes = fuzz::AsBytes(data, size);
    const auto masks = peers::ReadNotificationSettings(bytes);
    if (!masks) {
        return 0;
    }
    fuzz::Check(size == peers::kNotificationSettingsLength, "a record of another length read");
    const peers::Bytes built = peers::NotificationSettings(*masks);
    fuzz::Check(std::equal(built.begin(), built.begin() + 24, data), "masks read from other bytes");
    fuzz::Check(peers::ReadNotificationSettings(built) == masks, "a built record reads otherwise");
    return 0;
}
