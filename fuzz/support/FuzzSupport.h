#pragma once

// Helpers the fuzz targets share: the input as text, a private scratch
// folder, private XDG folders, and a property check that fails loudly.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace fuzz {

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}
inline std::span<const std::uint8_t> AsBytes(const std::uint8_t* data, std::size_t size) {
    return {data, size};
}

// Points XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_RUNTIME_DIR and HOME into a
// private temporary root once per process, so a target never touches the
// real home. Returns that root.
const std::filesystem::path& PrivateRoot();

// An empty folder under the private root, emptied again on each call (its
// canonical path).
std::filesystem::path FreshFolder(const std::string& name);

// Writes bytes to a file, creating its folders.
void WriteFile(const std::filesystem::path& path, std::string_view bytes);
std::string ReadFile(const std::filesystem::path& path);

// Whether path, made absolute with its links followed as far as it exists,
// lies strictly below folder (a canonical path); IsWithin also accepts the
// folder itself. Never throws.
bool IsBelow(const std::filesystem::path& path, const std::filesystem::path& folder);
bool IsWithin(const std::filesystem::path& path, const std::filesystem::path& folder);

// A property the parser must keep: prints what broke and aborts, so both the
// fuzzer and the replay report it as a crash.
void Check(bool holds, const char* what);

}  // namespace fuzz
