/*
 * Reads a file in steps of 64 KiB up to the caller's limit, so the buffer grows with the data
 * found and not with the limit.
 */
#include "client/world/WorldFiles.h"

#include <fstream>

namespace client {

bool ReadWholeFile(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& out,
                   bool* truncated) {
    out.clear();
    if (truncated != nullptr) {
        *truncated = false;
    }
    if (path.empty()) {
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    constexpr std::size_t kChunk = 64 * 1024;
    while (out.size() < limit) {
        const std::size_t want = std::min(kChunk, limit - out.size());
        const std::size_t had = out.size();
        out.resize(had + want);
        file.read(reinterpret_cast<char*>(out.data() + had), static_cast<std::streamsize>(want));
        // Cuts the buffer back to the bytes that arrived. A file of 100000 bytes gives 65536, then
        // 34464, and the short read ends the loop.
        out.resize(had + static_cast<std::size_t>(file.gcount()));
        if (!file) {
            return true;
        }
    }
    // Reached only when the limit is used up. A file of exactly that length has nothing left to
    // peek at and is not truncated.
    if (truncated != nullptr) {
        *truncated = file.peek() != std::char_traits<char>::eof();
    }
    return true;
}

}  // namespace client
