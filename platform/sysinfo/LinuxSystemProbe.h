#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/sysinfo/SystemProbe.h"

namespace platform {

// The real probe: /proc/cpuinfo, /proc/meminfo, uname(2), os-release, the
// library folders, and the GL strings of the installed graphics source.
// root replaces "/" for the files (tests build a small tree); uname is always
// the running kernel's.
class LinuxSystemProbe final : public SystemProbe {
public:
    explicit LinuxSystemProbe(std::filesystem::path root = "/");

    std::optional<CpuInfo> Cpu() override;
    std::optional<MemoryInfo> Memory() override;
    std::optional<OsInfo> Os() override;
    std::optional<GraphicsInfo> Graphics() override;
    std::optional<FileVersion> LibraryVersion(const std::string& soname) override;

    // The folders searched for libraries, in order, under the root.
    std::vector<std::filesystem::path> LibraryFolders() const;

private:
    std::filesystem::path root_;
};

// The version a shared object carries in its real file name: the link is
// followed, and "libGL.so.1.7.0" gives 1.7.0.0. Nothing when the path does not
// name a regular file or the name has no ".so." version.
std::optional<FileVersion> SharedObjectVersion(const std::filesystem::path& path);

}  // namespace platform
