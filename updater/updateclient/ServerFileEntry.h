#pragma once

#include <cstdint>
#include <string>

namespace updater {

// One line of the server's file list, kept in the server's order.
struct ServerFileEntry {
    std::string path;  // relative to the installation, '\' between folders
    std::uint32_t size = 0;
    std::uint32_t crc = 0;  // TreeCrc32 of the file
    bool upToDate = false;  // the installed file has the same size and CRC
    bool inUse = false;     // installed under its ".inuse" name
};

}  // namespace updater
