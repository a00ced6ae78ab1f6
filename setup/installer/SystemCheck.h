#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/sysinfo/SystemProbe.h"

namespace setup {

class InstallerTextTable;

// What the system check judges. On this platform the graphics requirement is
// an OpenGL 3.3 context, which carries our Direct3D 9 layer and so reads as
// DirectX 9.0c; an older context reads as 8.0; none at all is unreadable.
struct SystemFacts {
    std::uint32_t cpuMHz = 0;
    bool windowsOk = false;
    std::u16string windowsName;
    bool directXRead = false;
    std::int32_t directXMajor = 0;
    std::int32_t directXMinor = 0;
    std::int32_t directXLetter = 0;  // 1 to 26 for 'a' to 'z', 0 for none
    std::string glVersion;           // the context's version text, empty without one
    std::uint32_t memoryTotalMB = 0;
};

// Asks the display for an OpenGL 3.3 core context and reads its strings;
// nothing when no such context can be made (no display, an older driver).
using GlProbe = std::function<std::optional<platform::GraphicsInfo>()>;

// The real probe: a hidden SDL2 window with a GL 3.3 core context.
std::optional<platform::GraphicsInfo> ProbeOpenGl33();

// The DirectX reading of a probed context (through the system-information
// rules): read, major, minor and letter filled.
void DirectXFromGraphics(const std::optional<platform::GraphicsInfo>& graphics, SystemFacts& facts);

// Gathers the facts of this machine: processor clock (measured), operating
// system, memory and the graphics probe's answer.
SystemFacts GatherSystemFacts(const GlProbe& probe);
using SystemFactsSource = std::function<SystemFacts()>;

// The processor clock below which the report warns (it names 500 MHz).
inline constexpr std::uint32_t kSlowCpuMHz = 480;

// SystemCheckText: the wide report of the system check; false when the
// operating system or the graphics version does not do.
bool SystemCheckText(const SystemFacts& facts, const InstallerTextTable& texts, std::u16string& report);

}  // namespace setup
