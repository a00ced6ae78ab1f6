// The game-server stand-in's own reading of the class file it serves: any
// bytes read or fail cleanly, only classes the file has room for come back,
// and each build time it finds is the one the client reads from the same file.
#include <cstddef>
#include <cstdint>

#include "client/world/MalClassTable.h"
#include "fuzz/support/FuzzSupport.h"
#include "tests/peers/game_server/ClassFileWire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto bytes = fuzz::AsBytes(data, size);
    const auto seconds = peers::ClassBuildSeconds(bytes);
    if (!seconds) {
        return 0;
    }
    const std::size_t room = (size - peers::kClassFileHeader) / peers::kClassRecord;
    client::MalClassTable table;
    const bool loaded = table.LoadBytes(bytes);
    for (const auto& [id, time] : *seconds) {
        fuzz::Check(id >= 0 && static_cast<std::size_t>(id) < room, "a class the file has no room for");
        std::int32_t client = 0;
        fuzz::Check(!loaded || (table.GetIntProperty(id, peers::kBuildTimeKey, client) && client == time),
                    "a build time the client reads otherwise");
    }
    return 0;
}
