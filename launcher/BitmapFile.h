#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/dialog/DialogTypes.h"

namespace launcher {

// Reads the launcher's Windows bitmap files (".bmp"): uncompressed 1, 4, 8,
// 24 or 32 bits a pixel, rows bottom-up or top-down. Anything else, a file
// larger than kMaxFileBytes, or a picture beyond the dialog layer's extent
// gives nothing.
class BitmapFile {
public:
    static constexpr std::size_t kMaxFileBytes = 4 * 1024 * 1024;

    static std::optional<platform::Picture> Load(const std::string& path);
    static std::optional<platform::Picture> Decode(std::span<const std::uint8_t> bytes);
    // A 24-bit bottom-up file of the picture (for tests and tools).
    static std::string Encode(const platform::Picture& picture);
};

}  // namespace launcher
