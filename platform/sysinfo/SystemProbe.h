#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

struct CpuInfo {
    std::string vendor;
    std::string modelName;
    // The clock the kernel reports for the first processor; 0 when it gives none.
    double megahertz = 0.0;
    std::int32_t logicalProcessors = 0;
};

struct MemoryInfo {
    std::uint64_t totalBytes = 0;
    std::uint64_t availableBytes = 0;
};

struct OsInfo {
    // uname(2) fields.
    std::string systemName;
    std::string release;
    std::string version;
    std::string machine;
    // PRETTY_NAME of os-release; empty when the file is missing.
    std::string prettyName;
};

// The strings a GL context reports. Only a live context knows them.
struct GraphicsInfo {
    std::string vendor;
    std::string renderer;
    std::string version;
    std::string shadingLanguageVersion;
};

// A four-part version a.b.c.d, as a version resource holds it.
struct FileVersion {
    std::array<std::uint16_t, 4> parts{};
};

// Read-only questions about the machine. The Linux probe reads /proc, uname
// and the library folders; tests install an injected probe.
class SystemProbe {
public:
    virtual ~SystemProbe() = default;

    virtual std::optional<CpuInfo> Cpu() = 0;
    virtual std::optional<MemoryInfo> Memory() = 0;
    virtual std::optional<OsInfo> Os() = 0;
    virtual std::optional<GraphicsInfo> Graphics() = 0;
    // Version of an installed shared library named by its soname
    // ("libGL.so.1"); nothing when the library is not installed.
    virtual std::optional<FileVersion> LibraryVersion(const std::string& soname) = 0;
};

// The probe everything reads. Never null: the Linux probe unless a test installed another.
SystemProbe& systemProbe();

// Installs a probe for the lifetime of the guard; restores the previous one after.
class ScopedSystemProbe {
public:
    explicit ScopedSystemProbe(SystemProbe& replacement);
    ~ScopedSystemProbe();
    ScopedSystemProbe(const ScopedSystemProbe&) = delete;
    ScopedSystemProbe& operator=(const ScopedSystemProbe&) = delete;

private:
    SystemProbe* previous_;
};

}  // namespace platform
