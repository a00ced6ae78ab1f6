/*
 * Turns what platform::systemProbe() reports, and the measured cycle rate, into the figures and
 * texts of the start-up checks. Memory checks share ReadMemoryMB, which leaves zeros when the
 * probe fails. CurrentOsVersion builds an OsVersion whose platform is Linux, and the version rules
 * take such a value as a parameter, so their Windows branches can be run with made-up versions.
 * The overloads without an OsVersion pass the running system to the same rules.
 */
#include "core/SystemInfo.h"

#include <cmath>
#include <cstdio>

#include "platform/sysinfo/SystemProbe.h"

namespace core {
namespace {

constexpr std::size_t kMaxDescription = 200;

// Rounds down, so 1,073,741,823 bytes give 1023. Too large a value stays at the maximum instead of
// wrapping to a small one.
std::uint32_t ToMegabytes(std::uint64_t bytes) {
    std::uint64_t mb = bytes >> 20;
    return mb > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(mb);
}

// Both outputs are zeroed before the probe is asked, so a failed read never leaves old figures
// behind.
bool ReadMemoryMB(std::uint32_t& availableMB, std::uint32_t& totalMB) {
    availableMB = 0;
    totalMB = 0;
    auto memory = platform::systemProbe().Memory();
    if (!memory) {
        return false;
    }
    availableMB = ToMegabytes(memory->availableBytes);
    totalMB = ToMegabytes(memory->totalBytes);
    return true;
}

// Outside text for a narrow display: printable ASCII kept, one '?' for each
// other character (a UTF-8 sequence counts once), control characters dropped.
void AppendPrintable(std::string& out, std::string_view text) {
    // The limit is on the whole of out, not on this piece, so the successive appends for one
    // description share the 200 characters.
    for (std::size_t i = 0; i < text.size() && out.size() < kMaxDescription; ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte < 0x7F) {
            out.push_back(static_cast<char>(byte));
        } else if (byte >= 0xC0) {
            // Only the lead byte of a UTF-8 sequence is 0xC0 or above. Continuation bytes, 0x80 to
            // 0xBF, match neither branch and are dropped, so the bytes C3 A9 give one '?'.
            out.push_back('?');
        }
    }
}

const char* NtName(std::uint32_t major, std::uint32_t minor) {
    if (major == 5 && minor == 0) {
        return "2000";
    }
    if (major == 5 && minor == 1) {
        return "XP";
    }
    if (major >= 5) {
        return "XP or higher";
    }
    return "NT";
}

// (major, minor) compared as one version.
int CompareMajorMinor(std::uint32_t major, std::uint32_t minor, std::int32_t otherMajor,
                      std::int32_t otherMinor) {
    // The major number fills the upper 32 bits, so it outweighs any minor: 4.90 ranks below 5.0.
    auto left = static_cast<std::int64_t>(major) * 0x100000000LL + minor;
    auto right = static_cast<std::int64_t>(otherMajor) * 0x100000000LL + otherMinor;
    return left < right ? -1 : (left > right ? 1 : 0);
}

// "Service Pack 2" gives 2; an empty text or one in another form counts as service pack 0.
std::int32_t ServicePackNumber(const std::string& text) {
    int number = 0;
    if (std::sscanf(text.c_str(), "Service Pack %d", &number) != 1) {
        return 0;
    }
    return number;
}

}  // namespace

std::uint32_t CpuMHzFromCycleRate(std::uint64_t cyclesPerSecond) {
    // Whole MHz, rounded down: 2,399,999,999 cycles give 2399.
    const std::uint64_t mhz = cyclesPerSecond / 1'000'000;
    return mhz > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(mhz);
}

std::uint32_t GetCpuSpeedMHz(const ClockWaitStep& wait) {
    // Blocks while the quarter second is measured. A missing measurement becomes a rate of 0 and
    // so 0 MHz.
    return CpuMHzFromCycleRate(MeasureCycleRate(wait).value_or(0));
}

std::uint32_t GetReportedCpuMHz() {
    auto cpu = platform::systemProbe().Cpu();
    // Written as a negated comparison so that a NaN is refused along with zero and negative
    // values. The upper bound keeps the rounded value well inside the result type.
    if (!cpu || !(cpu->megahertz > 0.0) || cpu->megahertz > 1.0e6) {
        return 0;
    }
    return static_cast<std::uint32_t>(std::lround(cpu->megahertz));
}

bool CheckPhysicalMemory(std::uint32_t& availableMB, std::uint32_t& totalMB, std::uint32_t minimumAvailableMB,
                         std::uint32_t minimumTotalMB) {
    // The result can be ignored: after a failed read both figures are 0, and 0 is above no
    // unsigned minimum, so the check fails.
    ReadMemoryMB(availableMB, totalMB);
    return availableMB > minimumAvailableMB && totalMB > minimumTotalMB;
}

bool BuildMemoryWarnings(std::string& text, std::uint32_t& availableMB, std::uint32_t& totalMB,
                         std::uint32_t recommendedFreeMB, std::uint32_t recommendedTotalMB) {
    text.clear();
    // Without figures there is no warning, rather than one that claims 0MB.
    if (!ReadMemoryMB(availableMB, totalMB)) {
        return false;
    }
    // A figure equal to the recommendation gives no warning, whereas CheckPhysicalMemory fails on
    // a figure equal to its minimum.
    if (availableMB < recommendedFreeMB) {
        text += "* Available memory warning: You have " + std::to_string(availableMB) +
                "MB, we recommend\n  having " + std::to_string(recommendedFreeMB) + "MB free.\n";
    }
    if (totalMB < recommendedTotalMB) {
        text += "* Total memory warning: You have " + std::to_string(totalMB) +
                "MB total, we recommend\n  having " + std::to_string(recommendedTotalMB) +
                "MB of physical memory to run this product.\n";
    }
    return !text.empty();
}

OsVersion CurrentOsVersion() {
    OsVersion version;
    version.platform = OsPlatform::Linux;
    auto os = platform::systemProbe().Os();
    if (!os) {
        version.description = "Linux";
        return version;
    }
    std::string& text = version.description;
    if (!os->prettyName.empty()) {
        AppendPrintable(text, os->prettyName);
        AppendPrintable(text, ", ");
    }
    AppendPrintable(text,
                    os->systemName.empty() ? std::string_view("Linux") : std::string_view(os->systemName));
    if (!os->release.empty()) {
        AppendPrintable(text, " ");
        AppendPrintable(text, os->release);
    }
    if (!os->machine.empty()) {
        AppendPrintable(text, " (");
        AppendPrintable(text, os->machine);
        AppendPrintable(text, ")");
    }
    // Reads the leading numbers only: "6.1.0-18-amd64" gives 6 and 1. A number that cannot be read
    // keeps its default of 0.
    std::sscanf(os->release.c_str(), "%u.%u", &version.major, &version.minor);
    return version;
}

bool CheckWindowsVersion(const OsVersion& version, std::int32_t minimum9xMajor, std::int32_t minimum9xMinor,
                         std::int32_t minimumNtMajor, std::int32_t minimumNtMinor,
                         std::int32_t minimumNtServicePack, std::string& text) {
    // Remains the text for Win32s, which fails the check.
    text = "Unknown Windows Version";
    switch (version.platform) {
        case OsPlatform::Windows9x:
            text = "Windows " + std::to_string(version.major) + "." + std::to_string(version.minor);
            return CompareMajorMinor(version.major, version.minor, minimum9xMajor, minimum9xMinor) >= 0;
        case OsPlatform::WindowsNT: {
            text = std::string("Windows ") + NtName(version.major, version.minor) + " (" +
                   std::to_string(version.major) + "." + std::to_string(version.minor) + ")";
            int order = CompareMajorMinor(version.major, version.minor, minimumNtMajor, minimumNtMinor);
            // The service pack decides only when the version equals the minimum. With a minimum of
            // 5.0 SP 2, version 5.1 passes whatever its service pack, and 5.0 with SP 1 fails. The
            // text names the service pack only in that case.
            if (order != 0) {
                return order > 0;
            }
            std::int32_t servicePack = ServicePackNumber(version.servicePackText);
            text += " SP " + std::to_string(servicePack);
            return servicePack >= minimumNtServicePack;
        }
        case OsPlatform::Linux:
            text = version.description;
            return true;
        case OsPlatform::Win32s:
            break;
    }
    return false;
}

bool CheckWindowsVersion(std::int32_t minimum9xMajor, std::int32_t minimum9xMinor,
                         std::int32_t minimumNtMajor, std::int32_t minimumNtMinor,
                         std::int32_t minimumNtServicePack, std::string& text) {
    // CurrentOsVersion reports Linux, so this fills text with the description and returns true
    // whatever the minimums are.
    return CheckWindowsVersion(CurrentOsVersion(), minimum9xMajor, minimum9xMinor, minimumNtMajor,
                               minimumNtMinor, minimumNtServicePack, text);
}

bool GetWindowsVersionName(const OsVersion& version, std::int32_t minimumMajor, std::int32_t minimumMinor,
                           std::u16string& text) {
    std::string narrow = "Unknown Windows Version";
    bool result = false;
    switch (version.platform) {
        // Gets a name, but result stays false: the minimum here is for NT systems only.
        case OsPlatform::Windows9x:
            narrow = "Windows " + std::to_string(version.major) + "." + std::to_string(version.minor);
            break;
        case OsPlatform::WindowsNT:
            narrow = std::string("Windows ") + NtName(version.major, version.minor);
            // Uses the numeric field, not servicePackText as CheckWindowsVersion does, so a caller
            // that builds an OsVersion must fill both.
            if (version.servicePackMajor != 0) {
                narrow += " SP" + std::to_string(version.servicePackMajor);
            }
            result = CompareMajorMinor(version.major, version.minor, minimumMajor, minimumMinor) >= 0;
            break;
        case OsPlatform::Linux:
            narrow = version.description;
            result = true;
            break;
        case OsPlatform::Win32s:
            break;
    }
    // The texts are ASCII, so widening byte by byte is exact.
    text.assign(narrow.begin(), narrow.end());
    return result;
}

bool GetWindowsVersionName(std::int32_t minimumMajor, std::int32_t minimumMinor, std::u16string& text) {
    return GetWindowsVersionName(CurrentOsVersion(), minimumMajor, minimumMinor, text);
}

}  // namespace core
