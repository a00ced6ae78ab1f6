#pragma once

// A small client theatre in a fresh folder for the world model's targets:
// a class file of one class, an LDB folder, and the given grid.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "client/world/ClientTheatre.h"
#include "fuzz/support/FuzzSupport.h"

namespace fuzz {

// A class file with room for one class, which is in use.
inline std::string OneClassFile() {
    std::string file(88 + 948, '\0');
    std::memcpy(file.data(), "_MAL", 4);
    file[4] = 4;
    file[40] = 1;
    std::memcpy(file.data() + 84, "_END", 4);
    file[88] = 1;
    return file;
}

// A fresh folder holding the class file and an LDB folder.
inline std::filesystem::path WorldFolder(const std::string& name) {
    const std::filesystem::path folder = FreshFolder(name);
    WriteFile(folder / "Assets" / "client.MAL", OneClassFile());
    std::filesystem::create_directories(folder / "LDB");
    return folder;
}

// Server 1, customer 2, player 3 of 8, 100 agent slots, squares of 1000 units.
inline client::TheatreSetup SmallTheatreSetup(std::int32_t width, std::int32_t height, std::int32_t islands) {
    client::TheatreSetup setup;
    setup.gridWidth = width;
    setup.gridHeight = height;
    setup.islandTableSize = islands;
    setup.agentTableSize = 100;
    setup.playerTableSize = 8;
    setup.squareSize = 1000.0f;
    setup.scale = 1.0f;
    setup.server = 1;
    setup.customer = 2;
    setup.ownPlayer = 3;
    return setup;
}

}  // namespace fuzz
