/*
 * Stands in for a real system probe with plain stored values: setters fill the optionals and the
 * library map, and the overrides return copies of them. There is no lock, so setting and querying
 * from different threads needs outside ordering.
 */
#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/sysinfo/SystemProbe.h"

namespace platform {

// A probe that answers what the test told it; everything is absent until set.
class InjectedSystemProbe final : public SystemProbe {
public:
    void SetCpu(std::optional<CpuInfo> cpu) { cpu_ = std::move(cpu); }
    void SetMemory(std::optional<MemoryInfo> memory) { memory_ = memory; }
    void SetOs(std::optional<OsInfo> os) { os_ = std::move(os); }
    void SetGraphics(std::optional<GraphicsInfo> graphics) { graphics_ = std::move(graphics); }
    // Setting the same soname again replaces its version.
    void SetLibraryVersion(const std::string& soname, FileVersion version) { libraries_[soname] = version; }
    // Removing a name that was not set does nothing.
    void RemoveLibrary(const std::string& soname) { libraries_.erase(soname); }

    std::optional<CpuInfo> Cpu() override { return cpu_; }
    std::optional<MemoryInfo> Memory() override { return memory_; }
    std::optional<OsInfo> Os() override { return os_; }
    std::optional<GraphicsInfo> Graphics() override { return graphics_; }
    std::optional<FileVersion> LibraryVersion(const std::string& soname) override {
        // Uses find because operator[] would insert a default version and make an absent library
        // look present.
        auto found = libraries_.find(soname);
        if (found == libraries_.end()) {
            return std::nullopt;
        }
        return found->second;
    }

private:
    std::optional<CpuInfo> cpu_;
    std::optional<MemoryInfo> memory_;
    std::optional<OsInfo> os_;
    std::optional<GraphicsInfo> graphics_;
    std::map<std::string, FileVersion> libraries_;
};

}  // namespace platform
