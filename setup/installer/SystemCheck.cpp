/*
 * Gathers facts about the machine and judges whether the suite can run on it. GatherSystemFacts
 * reads processor, system and memory and passes the probe's answer to DirectXFromGraphics, which
 * has core read it as a DirectX version. SystemCheckText then works from the filled SystemFacts
 * and the text table alone, so it can judge facts from any source.
 */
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
        // Going through unsigned char keeps a byte such as 0xE9 at 0x00E9; where char is signed, a
        // direct cast would give 0xFFE9.
        wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    }
    return wide;
}

template <typename... Args>
std::u16string Format(std::u16string_view format, const Args&... args) {
    // The arguments, temporaries from Widen included, live until the caller's full expression
    // ends, so they outlast the FormatWide call.
    const std::array<core::WideFormatArg, sizeof...(Args)> list{core::WideFormatArg(args)...};
    return core::FormatWide(format, list);
}

// Installs one probed answer as the graphics source for the length of a reading.
class ScopedGraphicsSource {
public:
    explicit ScopedGraphicsSource(std::optional<platform::GraphicsInfo> graphics) {
        // The answer is captured by value, so the source does not depend on the caller's object.
        // The destructor sets an empty source instead of an earlier one, so these scopes must not
        // be nested.
        platform::SetGraphicsInfoSource([graphics] { return graphics; });
    }
    ~ScopedGraphicsSource() { platform::SetGraphicsInfoSource({}); }
    ScopedGraphicsSource(const ScopedGraphicsSource&) = delete;
    ScopedGraphicsSource& operator=(const ScopedGraphicsSource&) = delete;
};

// "3.2" of "3.2.0 NVIDIA", "ES 3.2" of an ES context; the text itself when it reads as neither.
std::string GlVersionNumber(const std::string& glVersion) {
    const std::optional<platform::GlVersion> gl = platform::ParseGlVersion(glVersion);
    if (!gl) {
        return glVersion;
    }
    return (gl->es ? "ES " : "") + std::to_string(gl->major) + "." + std::to_string(gl->minor);
}

}  // namespace

void DirectXFromGraphics(const std::optional<platform::GraphicsInfo>& graphics, SystemFacts& facts) {
    // All the graphics fields are reset first, so facts used a second time keep nothing from an
    // earlier probe.
    facts.glVersion = graphics ? graphics->version : std::string();
    facts.directXRead = false;
    facts.directXMajor = 0;
    facts.directXMinor = 0;
    facts.directXLetter = 0;
    if (!graphics) {
        return;
    }
    // Must be in place before the DirectX call below, which takes no graphics argument and gets
    // the probed answer through this source.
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
    // An empty probe function counts the same as a probe that found no context.
    DirectXFromGraphics(probe ? probe() : std::nullopt, facts);
    return facts;
}

bool SystemCheckText(const SystemFacts& facts, const InstallerTextTable& texts, std::u16string& report) {
    const std::u16string& product = texts.productNameW();
    // The report may already hold text, so its starting length tells later whether this check
    // added anything.
    const std::size_t start = report.size();
    bool ok = true;
    // A slow processor warns but leaves the verdict true: at 450 MHz with the rest in order, the
    // caller gets the warning, no summary and no closing text 42. At 490 MHz there is no warning.
    if (facts.cpuMHz < kSlowCpuMHz) {
        report += Format(
            u"%s requires at least a 500 MHz processor, and I've calculated yours as approximately "
            u"%-ld MHz. I'll run anyway, but performance may be severely degraded.\n\n",
            product, facts.cpuMHz);
    }
    if (!facts.windowsOk) {
        report += Format(u"%s runs on Linux, which I've not detected on your system.\n\n", product);
        ok = false;
    }
    // Tested before the version, because an unread version has major 0 and would otherwise be
    // reported as too old.
    if (!facts.directXRead) {
        report += Format(
            u"%s requires OpenGL version 3.3 or higher. I could not open\nan OpenGL context on this "
            u"display, so I could not read its\nversion. Please check that your graphics driver is "
            u"installed\n(%s)\n\n",
            product, Widen(kGraphicsDownloadAddress));
        ok = false;
    } else if (facts.directXMajor < 9) {
        std::u16string second = texts.TextW(36);
        // The "*.*" in text 36 gives way to the version number, such as "2.1" for a context that
        // reports "2.1 Mesa".
        core::ReplaceTextW(u"*.*", Widen(GlVersionNumber(facts.glVersion)), second, false);
        report += texts.TextW(35) + u" " + second;
        ok = false;
    }
    // The summary of the machine appears only when no paragraph was added above.
    if (report.size() == start) {
        report += Format(u"%s\n\n%s %s\n%s %s\n%s ~%-ld MHz\nMemory: %-ld MB\n\n%s", texts.TextW(37),
                         texts.TextW(38), facts.windowsName, texts.TextW(39), Widen(facts.glVersion),
                         texts.TextW(40), facts.cpuMHz, facts.memoryTotalMB, texts.TextW(41));
    } else if (!ok) {
        report += texts.TextW(42);
    }
    return ok;
}

}  // namespace setup
