// Player-list records: any message is stored whole or changes nothing; a
// stored list never holds more than 32 players.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "client/world/ClientTheatre.h"
#include "client/world/PlayerListMsg.h"
#include "fuzz/support/FuzzSupport.h"

// Checks the reader and the consumer of the same bytes separately. PlayerListMsg::Read is held to
// the message's size, then a newly built theatre is given the raw bytes and its lists are
// inspected. The theatre needs a client.MAL under its base folder, so a minimal one is written
// first.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto message = client::PlayerListMsg::Read(fuzz::AsBytes(data, size));
    if (message) {
        // The sign is tested before the cast, since a negative count would turn into a huge size.
        // Three players need 16 + 4 * 3 = 28 bytes.
        fuzz::Check(message->count >= 0 &&
                        message->players.size() == static_cast<std::size_t>(message->count) &&
                        16 + 4 * message->players.size() <= size,
                    "a list read past its message");
    }
    // Built by the first input only; later inputs reuse the folder, which saves rewriting the file
    // each time.
    static const std::filesystem::path folder = [] {
        const std::filesystem::path f = fuzz::FreshFolder("player_list");
        std::string file(88 + 948, '\0');
        std::memcpy(file.data(), "_MAL", 4);
        file[4] = 4;
        file[40] = 1;
        std::memcpy(file.data() + 84, "_END", 4);
        fuzz::WriteFile(f / "Assets" / "client.MAL", file);
        return f;
    }();
    client::TheatreSetup setup;
    setup.gridWidth = setup.gridHeight = 2;
    setup.islandTableSize = 2;
    setup.agentTableSize = 100;
    setup.playerTableSize = 64;
    setup.squareSize = setup.scale = 1.0f;
    client::WorldServices services;
    services.base = folder.string();
    client::ClientTheatre theatre(setup, services);
    const bool stored = theatre.StorePlayerList(fuzz::AsBytes(data, size));
    for (std::int32_t list = 0; list < client::ClientTheatre::kPlayerLists; ++list) {
        fuzz::Check(theatre.ListCount(list) >= 0 && theatre.ListCount(list) <= 32, "a list past 32 players");
        std::int32_t seen = 0;
        theatre.ForEachListedPlayer(list, [&](std::int32_t, bool) {
            ++seen;
            return true;
        });
        // Counted apart from ListCount, so a walk that runs past a correct count still shows.
        fuzz::Check(seen <= 32, "more than 32 entries walked");
        // The theatre is new for each input, so zero means unchanged.
        if (!stored) {
            fuzz::Check(theatre.ListCount(list) == 0, "a refused message changed a list");
        }
    }
    return 0;
}
