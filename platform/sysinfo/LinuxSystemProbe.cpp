/*
 * Answers system queries from proc and etc files, uname, the graphics source and library file
 * names. File lookups start at root_, so a different tree can be examined. A library's version
 * comes from the name its link resolves to; the library is not loaded.
 */
#include "platform/sysinfo/LinuxSystemProbe.h"

#include <sys/utsname.h>

#include <charconv>

#include "platform/sysinfo/GraphicsInfoSource.h"
#include "platform/sysinfo/ProcParsers.h"

namespace platform {
namespace {

const char* MultiarchTriplet() {
#if defined(__x86_64__)
    return "x86_64-linux-gnu";
#elif defined(__aarch64__)
    return "aarch64-linux-gnu";
#elif defined(__i386__)
    return "i386-linux-gnu";
#elif defined(__arm__)
    return "arm-linux-gnueabihf";
#else
    // Empty means no multiarch folder is known, and LibraryFolders then leaves those two out.
    return "";
#endif
}

// A soname is a plain file name: it must not walk out of the library folders.
bool IsPlainLibraryName(const std::string& name) {
    // 255 bytes is the usual Linux limit for a file name. An embedded zero would cut the path
    // short in system calls.
    return !name.empty() && name.size() < 256 && name != "." && name != ".." &&
           name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

}  // namespace

LinuxSystemProbe::LinuxSystemProbe(std::filesystem::path root) : root_(std::move(root)) {}

std::optional<CpuInfo> LinuxSystemProbe::Cpu() {
    // The piece has no leading slash: an absolute right side would make operator/ discard root_.
    auto text = ReadSmallFile(root_ / "proc/cpuinfo");
    if (!text) {
        return std::nullopt;
    }
    return ParseCpuInfo(*text);
}

std::optional<MemoryInfo> LinuxSystemProbe::Memory() {
    auto text = ReadSmallFile(root_ / "proc/meminfo");
    if (!text) {
        return std::nullopt;
    }
    return ParseMemInfo(*text);
}

std::optional<OsInfo> LinuxSystemProbe::Os() {
    utsname names{};
    // Describes the running kernel, whatever root_ is.
    if (::uname(&names) != 0) {
        return std::nullopt;
    }
    OsInfo info;
    info.systemName = names.sysname;
    info.release = names.release;
    info.version = names.version;
    info.machine = names.machine;
    auto release = ReadSmallFile(root_ / "etc/os-release", 64 * 1024);
    if (!release) {
        release = ReadSmallFile(root_ / "usr/lib/os-release", 64 * 1024);
    }
    // With neither file present, the uname fields are still returned.
    if (release) {
        info.prettyName = ParseOsReleasePrettyName(*release);
    }
    return info;
}

std::optional<GraphicsInfo> LinuxSystemProbe::Graphics() {
    return QueryGraphicsInfo();
}

std::vector<std::filesystem::path> LinuxSystemProbe::LibraryFolders() const {
    std::vector<std::filesystem::path> folders;
    std::string triplet = MultiarchTriplet();
    if (!triplet.empty()) {
        folders.push_back(root_ / "usr/lib" / triplet);
        folders.push_back(root_ / "lib" / triplet);
    }
    for (const char* folder : {"usr/lib64", "lib64", "usr/lib", "lib", "usr/local/lib"}) {
        folders.push_back(root_ / folder);
    }
    return folders;
}

std::optional<FileVersion> LinuxSystemProbe::LibraryVersion(const std::string& soname) {
    if (!IsPlainLibraryName(soname)) {
        return std::nullopt;
    }
    for (const auto& folder : LibraryFolders()) {
        // The first folder that yields a version wins; a file without one in its name does not end
        // the search.
        if (auto version = SharedObjectVersion(folder / soname)) {
            return version;
        }
    }
    return std::nullopt;
}

std::optional<FileVersion> SharedObjectVersion(const std::filesystem::path& path) {
    std::error_code error;
    // Follows links, so libx.so.1 pointing to libx.so.1.2.3 is read as 1, 2, 3.
    std::filesystem::path real = std::filesystem::canonical(path, error);
    if (error || !std::filesystem::is_regular_file(real, error)) {
        return std::nullopt;
    }
    std::string name = real.filename().string();
    std::size_t at = name.find(".so.");
    if (at == std::string::npos) {
        return std::nullopt;
    }
    std::string_view rest = std::string_view(name).substr(at + 4);
    FileVersion version;
    for (std::size_t part = 0; part < version.parts.size() && !rest.empty(); ++part) {
        std::uint16_t number = 0;
        auto [next, failed] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
        // Also reached when a number exceeds 65535. A bad first part means no version; a later one
        // ends the reading and keeps what came before.
        if (failed != std::errc{}) {
            if (part == 0) {
                return std::nullopt;
            }
            break;
        }
        version.parts[part] = number;
        rest.remove_prefix(static_cast<std::size_t>(next - rest.data()));
        // A suffix ends the version: "1.2rc" gives 1 and 2.
        if (!rest.starts_with('.')) {
            break;
        }
        rest.remove_prefix(1);
    }
    return version;
}

}  // namespace platform
