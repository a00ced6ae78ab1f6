#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace launcher {

// The installation's build-version file, relative to the launcher's folder.
inline constexpr std::string_view kBuildVersionPath = "..\\Assets\\_build_version";

// What the launcher takes from the build-version file.
struct BuildVersion {
    std::string productName;               // $installProductName
    std::string configurationFile;         // $installConfigurationFile
    std::string version;                   // $Version
    std::int32_t connectToChatServer = 0;  // $LauncherConnectToChatServer

    bool operator==(const BuildVersion&) const = default;
};

// Reads the four keys, each looked for anywhere in every line (case
// included); a later value replaces an earlier one. True only when exactly
// four values were found in the whole file; the values found stay set
// either way.
[[nodiscard]] bool ReadBuildVersion(const std::string& path, BuildVersion& values);
// The same over text already in memory.
[[nodiscard]] bool ParseBuildVersion(std::string_view text, BuildVersion& values);

}  // namespace launcher
