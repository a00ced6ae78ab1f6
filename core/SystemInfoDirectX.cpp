/*
 * Works out a DirectX version in two ways. GetDirectXVersion asks GetDirectXVersionParts, which
 * takes the answer from the OpenGL context's version or, when that is not known, from a table of
 * file-version rules, then packs it and writes it as text. ProbeDirectXByLoading is separate: it
 * walks an ordered list of components and reports the level reached before the first one that is
 * absent. File versions are compared as single 64-bit numbers with the first part on top, so plain
 * integer order is version order.
 */
#include <array>
#include <cstdio>

#include "core/BoundedString.h"
#include "core/SystemInfo.h"
#include "platform/sysinfo/GraphicsInfoSource.h"
#include "platform/sysinfo/LinuxSystemProbe.h"
#include "platform/sysinfo/SystemProbe.h"

namespace core {
namespace {

std::uint64_t FromParts(const platform::FileVersion& version) {
    return MakeVersion64(version.parts[0], version.parts[1], version.parts[2], version.parts[3]);
}

std::uint16_t MajorOf(std::uint64_t version) {
    return static_cast<std::uint16_t>(version >> 48);
}

// One file rule: the file's version is at least `minimum`, or, for the rules
// that differ between the 4.x and 5.x file lines, at least the minimum of its own line.
struct FileRule {
    const char* file;
    std::uint64_t minimum;
    std::uint64_t minimumMajor5;  // 0: the rule does not split by line
    std::int32_t major;
    std::int32_t minor;
    char letter;
};

// Each part is widened before the shift, since shifting a promoted 16-bit value by 48 would be
// undefined. V(4, 8, 0, 400) is 0x0004000800000190.
constexpr std::uint64_t V(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
    return (static_cast<std::uint64_t>(a) << 48) | (static_cast<std::uint64_t>(b) << 32) |
           (static_cast<std::uint64_t>(c) << 16) | d;
}

// The order matters: GetDirectXVersionFromFiles keeps the last rule that passes, so later releases
// must stand further down. The array size must match the rows, because a row left out would be
// zero-filled and have a null file name.
constexpr std::array<FileRule, 16> kFileRules = {{
    {"ddraw.dll", V(4, 2, 0, 95), 0, 1, 0, ' '},
    {"ddraw.dll", V(4, 3, 0, 1096), 0, 2, 0, ' '},
    {"ddraw.dll", V(4, 4, 0, 68), 0, 3, 0, ' '},
    {"d3drg8x.dll", V(4, 4, 0, 70), 0, 3, 0, 'a'},
    {"ddraw.dll", V(4, 5, 0, 155), 0, 5, 0, ' '},
    {"ddraw.dll", V(4, 6, 0, 318), 0, 6, 0, ' '},
    {"ddraw.dll", V(4, 6, 0, 436), 0, 6, 1, ' '},
    {"dplayx.dll", V(4, 6, 3, 518), 0, 6, 1, 'a'},
    {"ddraw.dll", V(4, 7, 0, 700), 0, 7, 0, ' '},
    {"dinput.dll", V(4, 7, 0, 716), 0, 7, 0, 'a'},
    {"ddraw.dll", V(4, 8, 0, 400), V(5, 1, 2258, 400), 8, 0, ' '},
    {"d3d8.dll", V(4, 8, 1, 881), V(5, 1, 2600, 881), 8, 1, ' '},
    {"d3d8.dll", V(4, 8, 1, 901), V(5, 1, 2600, 901), 8, 1, 'a'},
    {"mpg2splt.ax", V(6, 3, 1, 885), 0, 8, 1, 'b'},
    {"dpnet.dll", V(4, 9, 0, 134), V(5, 2, 3677, 134), 8, 2, ' '},
    // Any readable version of d3d9.dll means 9.0.
    {"d3d9.dll", 0, 0, 9, 0, ' '},
}};

bool RulePasses(const FileRule& rule, std::uint64_t version) {
    // A rule without a second minimum compares the whole number, whatever the major part; a
    // minimum of 0 passes for any version.
    if (rule.minimumMajor5 == 0) {
        return version >= rule.minimum;
    }
    return (MajorOf(version) == 4 && version >= rule.minimum) ||
           (MajorOf(version) == 5 && version >= rule.minimumMajor5);
}

// The loading steps of the older detection, in order: the level reached when
// a step passes (0 keeps the level) and the line written when it fails.
struct LoadStep {
    const char* component;
    std::int32_t level;
    const char* failure;
};

// The walk stops at the first failure, so a level also means that every earlier step passed.
// Moving a row changes what the levels after it stand for.
constexpr std::array<LoadStep, 11> kLoadSteps = {{
    {"DDRAW.DLL", 0, "Couldn't LoadLibrary DDraw\r\n"},
    {"DirectDraw", 0x100, "Couldn't create DDraw\r\n"},
    {"DirectDraw2", 0x200, "Couldn't QI DDraw2\r\n"},
    {"DINPUT.DLL", 0x300, "Couldn't LoadLibrary DInput\r\n"},
    {"PrimarySurface", 0, "Couldn't create a primary surface\r\n"},
    {"DirectDrawSurface3", 0x500, "Couldn't QI DDS3\r\n"},
    {"DirectDrawSurface4", 0x600, "Couldn't QI DDS4\r\n"},
    {"DirectMusic", 0x601, "Couldn't create DirectMusic\r\n"},
    {"DirectDrawCreateEx", 0x700, "Couldn't GetProcAddress DirectDrawCreateEx\r\n"},
    {"D3D8.DLL", 0x800, "Couldn't LoadLibrary D3D8.DLL\r\n"},
    {"dpnhpast.dll", 0x801, "Couldn't LoadLibrary dpnhpast.dll\r\n"},
}};

}  // namespace

std::uint64_t MakeVersion64(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
    return V(a, b, c, d);
}

std::int32_t CompareVersion64(std::uint64_t first, std::uint64_t second) {
    return first < second ? -1 : (first > second ? 1 : 0);
}

// The two outputs are written only when the result is Ok.
FileVersionResult GetFileVersion(std::string_view path, std::uint32_t* mostSignificant,
                                 std::uint32_t* leastSignificant) {
    if (path.empty() || path.find('\0') != std::string_view::npos || mostSignificant == nullptr ||
        leastSignificant == nullptr) {
        return FileVersionResult::InvalidArgument;
    }
    auto version = platform::SharedObjectVersion(std::string(path));
    if (!version) {
        return FileVersionResult::Failed;
    }
    std::uint64_t packed = FromParts(*version);
    *mostSignificant = static_cast<std::uint32_t>(packed >> 32);
    *leastSignificant = static_cast<std::uint32_t>(packed);
    return FileVersionResult::Ok;
}

std::optional<std::uint64_t> LinuxSystemFileVersion(std::string_view fileName) {
    // The comparison is exact, so the name must be in lower case, as kFileRules spells it. With
    // this lookup only the d3d9.dll rule can pass, which makes the file answer either 9.0 or 0.0.
    if (fileName != "d3d9.dll") {
        return std::nullopt;
    }
    // The first library with a version decides; the second is asked only when the first has none.
    for (const char* soname : {"libGL.so.1", "libOpenGL.so.0"}) {
        if (auto version = platform::systemProbe().LibraryVersion(soname)) {
            return FromParts(*version);
        }
    }
    return std::nullopt;
}

// On false the outputs are untouched, so the caller must fill them some other way, as
// GetDirectXVersionParts does.
bool GetDirectXVersionDxDiag(std::int32_t& major, std::int32_t& minor, char& letter) {
    auto graphics = platform::systemProbe().Graphics();
    if (!graphics) {
        return false;
    }
    auto gl = platform::ParseGlVersion(graphics->version);
    if (!gl) {
        return false;
    }
    // The minor number counts only for major 3: 4.0 passes and 3.2 does not. OpenGL ES takes the
    // other branch at any version.
    if (!gl->es && (gl->major > 3 || (gl->major == 3 && gl->minor >= 3))) {
        major = 9;
        minor = 0;
        letter = 'c';
    } else {
        major = 8;
        minor = 0;
        letter = ' ';
    }
    return true;
}

bool GetDirectXVersionFromFiles(const SystemFileVersion& files, std::int32_t& major, std::int32_t& minor,
                                char& letter) {
    major = 0;
    minor = 0;
    letter = ' ';
    for (const auto& rule : kFileRules) {
        // The lookup runs anew for each rule, so ddraw.dll is asked for several times. An empty
        // function counts as no file at all.
        auto version = files ? files(rule.file) : std::nullopt;
        if (version && RulePasses(rule, *version)) {
            major = rule.major;
            minor = rule.minor;
            letter = rule.letter;
        }
    }
    // True even when no rule passed; the caller can tell that case by version 0.0.
    return true;
}

bool GetDirectXVersionFromFiles(std::int32_t& major, std::int32_t& minor, char& letter) {
    return GetDirectXVersionFromFiles(LinuxSystemFileVersion, major, minor, letter);
}

// 'c' and 'C' give 3; the blank that stands for no letter gives 0.
std::int32_t LetterNumber(char letter) {
    if (letter >= 'a' && letter <= 'z') {
        return letter - 'a' + 1;
    }
    if (letter >= 'A' && letter <= 'Z') {
        return letter - 'A' + 1;
    }
    return 0;
}

bool GetDirectXVersionParts(std::int32_t& major, std::int32_t& minor, std::int32_t& letterNumber) {
    char letter = ' ';
    if (!GetDirectXVersionDxDiag(major, minor, letter)) {
        // Sets all three values itself, so nothing depends on what the first attempt left.
        GetDirectXVersionFromFiles(major, minor, letter);
    }
    letterNumber = LetterNumber(letter);
    return true;
}

std::uint32_t PackDirectXVersion(std::int32_t major, std::int32_t minor, std::int32_t letterNumber) {
    // 9.0 with letter number 3 gives (9 x 256 + 0) x 256 + 3 = 589827, or 0x90003. Packed values
    // order like versions while minor and letter number stay below 256.
    return (static_cast<std::uint32_t>(major) * 256 + static_cast<std::uint32_t>(minor)) * 256 +
           static_cast<std::uint32_t>(letterNumber);
}

std::string DirectXVersionText(std::int32_t major, std::int32_t minor, std::int32_t letterNumber) {
    std::string text = std::to_string(major) + "." + std::to_string(minor);
    // The reverse of LetterNumber: 3 adds 'c', and a number outside 1 to 26 adds nothing.
    if (letterNumber >= 1 && letterNumber <= 26) {
        text.push_back(static_cast<char>('a' + letterNumber - 1));
    }
    return text;
}

bool GetDirectXVersion(std::uint32_t* packed, char* text, std::int32_t textSize) {
    if (packed != nullptr) {
        *packed = 0;
    }
    if (text != nullptr && textSize > 0) {
        text[0] = '\0';
    }
    std::int32_t major = 0;
    std::int32_t minor = 0;
    std::int32_t letterNumber = 0;
    GetDirectXVersionParts(major, minor, letterNumber);
    if (packed != nullptr) {
        *packed = PackDirectXVersion(major, minor, letterNumber);
    }
    if (text != nullptr && textSize > 0) {
        // Formatted into a string first and then bounded to the buffer, so textSize limits only
        // the text and not the packed value.
        BoundedPrintf(text, textSize, "%s", DirectXVersionText(major, minor, letterNumber).c_str());
    }
    return true;
}

std::int32_t ProbeDirectXByLoading(const DirectXComponentPresent& present, std::string* failureLine) {
    std::int32_t level = 0;
    for (const auto& step : kLoadSteps) {
        // An empty function fails the first step and gives level 0. If DINPUT.DLL is the first
        // absent component, the result is 0x200 from the step before it.
        if (!present || !present(step.component)) {
            std::fputs(step.failure, stderr);
            if (failureLine != nullptr) {
                *failureLine = step.failure;
            }
            break;
        }
        // A step with level 0 must pass for the walk to go on but earns nothing: after
        // PrimarySurface the level is still 0x300.
        if (step.level != 0) {
            level = step.level;
        }
    }
    return level;
}

// Fails at the first step, so it returns 0 and writes the DDRAW.DLL line to stderr on each call.
std::int32_t ProbeDirectXByLoading() {
    // None of the DirectX libraries exists here.
    return ProbeDirectXByLoading([](std::string_view) { return false; });
}

}  // namespace core
