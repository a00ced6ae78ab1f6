#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace client {

// Reads at most `limit` bytes of a file; false only when it cannot be opened.
// `truncated` (when given) tells whether the file held more.
bool ReadWholeFile(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& out,
                   bool* truncated = nullptr);

}  // namespace client
