#include "setup/installer/SystemCheck.h"

#include <array>

#include "core/SystemInfo.h"
#include "core/TextEdit.h"
#include "core/WideFormat.h"
#include "platform/sysinfo/GraphicsInfoSource.h"
#include "setup/installer/InstallerTextTable.h"

namespace setup {
namespace {

std::u16string Widen(std::string_view narrow) {
    std::u16string wide;
    for (const char c : narrow) {
        wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    }
    return wide;
}

template <typename... Args>
std::u16string Format(std::u16string_view format, const Args&... args) {
    const std::array<core::WideFormatArg, sizeof...(Args)> list{core::WideFormatArg(args)...};
    return core::FormatWide(format, list);
}

// Installs one probed answer as the graphics source for the length of a reading.
class ScopedGraphicsSource {
public:
    explicit ScopedGraphicsSource(std::optional<platform::GraphicsInfo> graphics) {
        platform::SetGraphicsInfoSource([graphics] { return graphics; });
    }
    ~ScopedGraphicsSource() { platform::SetGraphicsInfoSource({}); }
    ScopedGraphicsSource(const ScopedGraphicsSource&) = delete;
    ScopedGraphicsSource& operator=(const ScopedGraphicsSource&) = delete;
};

}  // namespace

void DirectXFromGraphics(const std::optional<platform::GraphicsInfo>& graphics, SystemFacts& facts) {
    facts.glVersion = graphics ? graphics->version : std::string();
    facts.directXRead = false;
    facts.directXMajor = 0;
    facts.directXMinor = 0;
    facts.directXLetter = 0;
    if (!graphics) {
        return;
    }
    ScopedGraphicsSource source(graphics);
    std::int32_t major = 0;
    std::int32_t minor = 0;
    char letter = ' ';
    if (core::GetDirectXVersionDxDiag(major, minor, letter)) {
        facts.directXRead = true;
        facts.directXMajor = major;
        facts.directXMinor = minor;
        facts.directXLetter = core::LetterNumber(letter);
    }
}

SystemFacts GatherSystemFacts(const GlProbe& probe) {
    SystemFacts facts;
    facts.cpuMHz = core::GetCpuSpeedMHz();
    facts.windowsOk = core::GetWindowsVersionName(5, 0, facts.windowsName);
    std::uint32_t available = 0;
    core::CheckPhysicalMemory(available, facts.memoryTotalMB, 0, 0);
    DirectXFromGraphics(probe ? probe() : std::nullopt, facts);
    return facts;
}

bool SystemCheckText(const SystemFacts& facts, const InstallerTextTable& texts, std::u16string& report) {
    const std::u16string& product = texts.productNameW();
    const std::size_t start = report.size();
    bool ok = true;
    if (facts.cpuMHz < kSlowCpuMHz) {
        report += Format(
            u"%s requires at least a 500Mhz CPU, and I've calculated yours as approximately "
            u"%-ldMhz. I'll run anyway, but performance may be severely degraded.\n\n",
            product, facts.cpuMHz);
    }
    if (!facts.windowsOk) {
        report += Format(
            u"%s requires Windows 98 or higher in order to\nrun, which I've not detected on your "
            u"system. We recommend\nWindows 2000 or Windows XP.\n\n",
            product);
        ok = false;
    }
    if (!facts.directXRead) {
        report += Format(
            u"%s requires a working installation of Microsoft's\nDirectX. I could not correctly "
            u"read your system's DirectX\nversion. This could mean a corrupted installation. "
            u"Please\nreinstall DirectX (%s)\n\n",
            product, Widen(kGraphicsDownloadAddress));
        ok = false;
    } else if (facts.directXMajor < 9) {
        std::u16string version = Format(u"%-ld.%-ld", facts.directXMajor, facts.directXMinor);
        std::u16string second = texts.TextW(36);
        core::ReplaceTextW(u"*.*", version, second, false);
        report += texts.TextW(35) + u" " + second;
        ok = false;
    }
    if (report.size() == start) {
        const char16_t letter =
            facts.directXLetter >= 1 && facts.directXLetter <= 26 ? u'A' + facts.directXLetter - 1 : u' ';
        const std::u16string gl =
            facts.glVersion.empty() ? u"" : u" (OpenGL " + Widen(facts.glVersion) + u")";
        report += Format(u"%s\n\n%s %s\n%s %-ld.%-ld%c%s\n%s ~%-ld Mhz\nMemory: %-ld MB\n\n%s",
                         texts.TextW(37), texts.TextW(38), facts.windowsName, texts.TextW(39),
                         facts.directXMajor, facts.directXMinor, static_cast<std::int32_t>(letter), gl,
                         texts.TextW(40), facts.cpuMHz, facts.memoryTotalMB, texts.TextW(41));
    } else if (!ok) {
        report += texts.TextW(42);
    }
    return ok;
}

}  // namespace setup
