#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace setup {

inline constexpr std::string_view kInstallListFile = "_install_dat.idata";

// One file to install: its path as the list names it (Windows-style,
// relative to the source and to the installation folder) and where it lies
// in the source.
struct InstallFile {
    std::string listed;
    std::string source;
};

// The installer list "_install_dat.idata" of the installation source.
struct InstallFileList {
    // Lines are read in pieces of this many characters.
    static constexpr std::size_t kMaxLine = 259;

    bool opened = false;
    // In copy order: the last line of the list first.
    std::vector<InstallFile> files;
    // Every line not skipped, missing ones included.
    std::int32_t total = 0;
    std::int32_t missing = 0;

    // Reads the list in the source folder. A line counts as missing when no
    // file of that path exists, or when it is not a plain relative path that
    // stays inside the source (absolute, "..", a drive); the installer's own
    // files ("Setup.exe", "ShFolder", our program Setup) are skipped.
    static InstallFileList Read(std::string_view sourceFolder);

    // Whether the list line names the installer or its redistributable.
    static bool IsInstallerOwnFile(std::string_view line);
    // Whether the list line may name a file under the installation folder.
    static bool IsConfinedRelativePath(std::string_view line);
};

}  // namespace setup
