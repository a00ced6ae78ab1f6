#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/sysinfo/SystemProbe.h"

namespace platform {

// Parsers of the kernel's and the distribution's text files. They take the
// text as read, so tests feed them fixtures; a malformed line is skipped.

// /proc/cpuinfo: nothing when it names no processor.
std::optional<CpuInfo> ParseCpuInfo(std::string_view text);

// /proc/meminfo: nothing without a MemTotal line. Kernels before 3.14 have no
// MemAvailable; then free + buffers + cached stands in for it.
std::optional<MemoryInfo> ParseMemInfo(std::string_view text);

// os-release: PRETTY_NAME, else NAME, else "Linux" (the file format's default).
std::string ParseOsReleasePrettyName(std::string_view text);

// A whole small file; nothing when it cannot be read or exceeds maxBytes
// (/proc files report size 0, so the size is known only by reading).
std::optional<std::string> ReadSmallFile(const std::filesystem::path& path,
                                         std::size_t maxBytes = 4 * 1024 * 1024);

}  // namespace platform
