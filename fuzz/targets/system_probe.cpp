// The system probes' inputs: /proc/cpuinfo, /proc/meminfo, os-release, GL
// version strings, user-dirs.dirs and the mount table. Each reads any text;
// the numbers it gives stay in range and the folders it names are absolute.
#include <cmath>
#include <cstdint>

#include "fuzz/support/FuzzSupport.h"
#include "launcher/TutorialsDialog.h"
#include "platform/sysinfo/GraphicsInfoSource.h"
#include "platform/sysinfo/ProcParsers.h"
#include "setup/ShellFolders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text = fuzz::AsText(data, size);
    if (auto cpu = platform::ParseCpuInfo(text)) {
        fuzz::Check(std::isfinite(cpu->megahertz) && cpu->megahertz >= 0, "a clock is a finite number");
        fuzz::Check(cpu->logicalProcessors >= 0, "a processor count is not negative");
    }
    if (auto memory = platform::ParseMemInfo(text)) {
        (void)memory->availableBytes;
    }
    (void)platform::ParseOsReleasePrettyName(text);
    if (auto version = platform::ParseGlVersion(text)) {
        fuzz::Check(version->major >= 0 && version->minor >= 0, "a GL version is not negative");
    }
    if (auto desktop = setup::ShellFolders::DesktopFromUserDirs(text, "/home/player")) {
        fuzz::Check(!desktop->empty() && desktop->front() == '/', "the desktop is an absolute folder");
    }
    for (const std::string& root : launcher::MediaRootsFromMountTable(text)) {
        fuzz::Check(!root.empty() && root.front() == '/', "a medium's root is an absolute folder");
    }
    return 0;
}
