#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/Stopwatch.h"

namespace core {

// Processor, memory, operating-system and graphics-version figures for the
// start-up checks and the hardware report. Nothing here changes the system,
// and nothing logs: every answer is a result. The Windows and DirectX rules
// are kept as designed and evaluated on what the Linux probes report
// (docs/system-information.md has the mapping).

// Processor clock in MHz, counted with the cycle counter over a quarter
// second of the performance counter; 0 without a performance counter.
std::uint32_t GetCpuSpeedMHz(const ClockWaitStep& wait = {});
// The same figure from a rate measured before (MeasureCycleRate).
std::uint32_t CpuMHzFromCycleRate(std::uint64_t cyclesPerSecond);
// The clock the kernel reports for the first processor, rounded; 0 when it gives none.
std::uint32_t GetReportedCpuMHz();

// Both values in MB (bytes / 2^20), 0 when the status cannot be read. True
// when available and total are each above their minimum (strictly).
bool CheckPhysicalMemory(std::uint32_t& availableMB, std::uint32_t& totalMB, std::uint32_t minimumAvailableMB,
                         std::uint32_t minimumTotalMB);
// A warning paragraph for each figure below its recommendation. True (and the
// text) only when at least one warning was written; text is emptied first.
bool BuildMemoryWarnings(std::string& text, std::uint32_t& availableMB, std::uint32_t& totalMB,
                         std::uint32_t recommendedFreeMB, std::uint32_t recommendedTotalMB);

// The operating system as the version rules see it. On this platform it is
// always Linux; the Windows kinds stay so the rules can be checked.
enum class OsPlatform : std::int32_t {
    Win32s = 0,
    Windows9x = 1,
    WindowsNT = 2,
    Linux = 0x100,
};

struct OsVersion {
    OsPlatform platform = OsPlatform::Win32s;
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    // The Windows service-pack text ("Service Pack 2") and its major number.
    std::string servicePackText;
    std::uint16_t servicePackMajor = 0;
    // Linux: the text shown in place of the Windows one (distribution, kernel, machine).
    std::string description;
};

// The running system: Linux, with "Debian GNU/Linux 12 (bookworm), Linux
// 6.1.0-18-amd64 (x86_64)" as its description (printable ASCII, '?' for
// anything else, at most 200 characters).
OsVersion CurrentOsVersion();

// Fills the version text and tells whether the system meets the minimum.
// Linux always meets it (the minimum names Windows releases).
bool CheckWindowsVersion(const OsVersion& version, std::int32_t minimum9xMajor, std::int32_t minimum9xMinor,
                         std::int32_t minimumNtMajor, std::int32_t minimumNtMinor,
                         std::int32_t minimumNtServicePack, std::string& text);
bool CheckWindowsVersion(std::int32_t minimum9xMajor, std::int32_t minimum9xMinor,
                         std::int32_t minimumNtMajor, std::int32_t minimumNtMinor,
                         std::int32_t minimumNtServicePack, std::string& text);
// The wide name for the hardware report; true only for an NT system at or
// above the minimum, or Linux.
bool GetWindowsVersionName(const OsVersion& version, std::int32_t minimumMajor, std::int32_t minimumMinor,
                           std::u16string& text);
bool GetWindowsVersionName(std::int32_t minimumMajor, std::int32_t minimumMinor, std::u16string& text);

// Version numbers a.b.c.d packed with a in the top 16 bits.
std::uint64_t MakeVersion64(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d);
// -1, 0 or 1.
std::int32_t CompareVersion64(std::uint64_t first, std::uint64_t second);

enum class FileVersionResult : std::int32_t { Ok = 0, InvalidArgument, OutOfMemory, Failed };
// A shared library's version from its real file name (libGL.so.1.7.0 gives
// 1.7.0.0), as two words: a.b in mostSignificant, c.d in leastSignificant.
FileVersionResult GetFileVersion(std::string_view path, std::uint32_t* mostSignificant,
                                 std::uint32_t* leastSignificant);

// The version of one system file by its Windows name, or nothing when the
// file has no readable version (the DirectX file rules read it).
using SystemFileVersion = std::function<std::optional<std::uint64_t>(std::string_view fileName)>;
// On Linux: d3d9.dll is the OpenGL library that our Direct3D 9 layer runs on
// (libGL.so.1, else libOpenGL.so.0); the other files do not exist.
std::optional<std::uint64_t> LinuxSystemFileVersion(std::string_view fileName);

// The "diagnostics provider": the installed GL context's version. GL 3.3 or
// later (desktop) carries our Direct3D 9 layer and reads as 9.0c; an older GL
// reads as 8.0 with a blank letter. False while no GL context is known.
bool GetDirectXVersionDxDiag(std::int32_t& major, std::int32_t& minor, char& letter);
// The file rules; the last passing rule wins, 0.0 with a blank letter when none does.
bool GetDirectXVersionFromFiles(const SystemFileVersion& files, std::int32_t& major, std::int32_t& minor,
                                char& letter);
bool GetDirectXVersionFromFiles(std::int32_t& major, std::int32_t& minor, char& letter);

// 'a'..'z' in either case as 1..26, anything else 0.
std::int32_t LetterNumber(char letter);
// The diagnostics provider first, then the files; always true.
bool GetDirectXVersionParts(std::int32_t& major, std::int32_t& minor, std::int32_t& letterNumber);
// Both outputs optional (null) and cleared first: (major x 256 + minor) x 256
// + letter number, and "9.0" or "9.0c" bounded to textSize.
bool GetDirectXVersion(std::uint32_t* packed, char* text, std::int32_t textSize);
// The packing and the text from given parts (what GetDirectXVersion reports).
std::uint32_t PackDirectXVersion(std::int32_t major, std::int32_t minor, std::int32_t letterNumber);
std::string DirectXVersionText(std::int32_t major, std::int32_t minor, std::int32_t letterNumber);

// The older detection by loading the DirectX libraries step by step. Whether
// a step's component can be loaded is asked of present(); on Linux none of
// them exists. The failing step's line goes to stderr (and to failureLine).
using DirectXComponentPresent = std::function<bool(std::string_view component)>;
std::int32_t ProbeDirectXByLoading(const DirectXComponentPresent& present,
                                   std::string* failureLine = nullptr);
std::int32_t ProbeDirectXByLoading();

}  // namespace core
