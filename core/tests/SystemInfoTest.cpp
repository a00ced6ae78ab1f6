/*
 * Feeds invented processor, memory, system, library and graphics data through an injected probe
 * and checks the figures, texts and verdicts derived from them. Version checks also take their
 * data directly, as an OsVersion, a file lookup or a component loader, so rules for systems other
 * than the running one can be tried from tables. Several expectations sit exactly on a limit,
 * because neighbouring functions differ on whether meeting a limit is enough.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/SystemInfo.h"
#include "platform/base/Clock.h"
#include "platform/sysinfo/InjectedSystemProbe.h"
#include "tests/support/TempDir.h"

namespace core {
namespace {

// The scope refers to the probe, so it is declared second and destroyed first. Tests change the
// probe while the scope is open, and the next call sees the change.
class SystemInfoTest : public ::testing::Test {
protected:
    platform::InjectedSystemProbe probe;
    platform::ScopedSystemProbe scope{probe};
};

TEST_F(SystemInfoTest, CpuSpeedCountsCyclesOverAQuarterSecond) {
    // At this rate one millisecond is 2,400,000 ticks. The 251 ms that pass are divided as if they
    // were 250, so the result is 2409 MHz, a little over the nominal 2400.
    platform::ManualClock clock(2'400'000'000ULL);
    platform::ScopedClock clockScope(clock);
    // The counter passes its target after 251 one-millisecond waits.
    EXPECT_EQ(GetCpuSpeedMHz([&] { clock.AdvanceMs(1); }), 251ULL * 2'400'000 / 250'000);
    // A rate measured before gives the same figure, saturated at the field's width.
    EXPECT_EQ(CpuMHzFromCycleRate(251ULL * 2'400'000 * 4), 251ULL * 2'400'000 / 250'000);
    // The conversion cuts off fractions: just under one million cycles a second is 0 MHz. The next
    // line would overflow 32 bits and stops at the largest value instead.
    EXPECT_EQ(CpuMHzFromCycleRate(999'999), 0u);
    EXPECT_EQ(CpuMHzFromCycleRate(UINT64_MAX), UINT32_MAX);

    // The reported speed is rounded, 2199.6 to 2200, whereas the measured one is cut. Without
    // processor data it is 0.
    probe.SetCpu(platform::CpuInfo{"GenuineIntel", "Test CPU", 2199.6, 4});
    EXPECT_EQ(GetReportedCpuMHz(), 2200u);
    probe.SetCpu(std::nullopt);
    EXPECT_EQ(GetReportedCpuMHz(), 0u);
}

TEST_F(SystemInfoTest, PhysicalMemoryMinimumsAreStrict) {
    // The total comes first, then the available amount, both in bytes; the shift by 20 turns
    // megabytes into bytes.
    probe.SetMemory(platform::MemoryInfo{512ULL << 20, 16ULL << 20});
    std::uint32_t available = 0;
    std::uint32_t total = 0;
    // Both amounts must be above their minimums, not equal to them. The outputs are filled on
    // refusal too, so the caller can report what was found.
    EXPECT_FALSE(CheckPhysicalMemory(available, total, 16, 64));  // exactly the minimum available
    EXPECT_EQ(available, 16u);
    EXPECT_EQ(total, 512u);
    EXPECT_TRUE(CheckPhysicalMemory(available, total, 15, 511));
    EXPECT_FALSE(CheckPhysicalMemory(available, total, 15, 512));

    probe.SetMemory(std::nullopt);
    // Without memory data the outputs are set to 0, and even minimums of 0 are not met.
    EXPECT_FALSE(CheckPhysicalMemory(available, total, 0, 0));
    EXPECT_EQ(total, 0u);
}

TEST_F(SystemInfoTest, MemoryWarnings) {
    std::string text = "old";
    std::uint32_t available = 0;
    std::uint32_t total = 0;
    probe.SetMemory(platform::MemoryInfo{256ULL << 20, 100ULL << 20});
    // True means that there is something to warn about, the reverse of CheckPhysicalMemory.
    ASSERT_TRUE(BuildMemoryWarnings(text, available, total, 128, 512));
    EXPECT_EQ(
        text,
        "* Available memory warning: You have 100MB, we recommend\n  having 128MB free.\n"
        "* Total memory warning: You have 256MB total, we recommend\n  having 512MB of physical memory to "
        "run this product.\n");
    // Here equality is enough, unlike in CheckPhysicalMemory: 100 MB free against 100 gives no
    // warning. The old text is cleared as well.
    EXPECT_FALSE(BuildMemoryWarnings(text, available, total, 100, 256));  // at the recommendation: no warning
    EXPECT_EQ(text, "");
    probe.SetMemory(std::nullopt);
    // Unknown memory gives no warning at all, rather than one that claims 0MB.
    EXPECT_FALSE(BuildMemoryWarnings(text, available, total, 128, 512));
    EXPECT_EQ(text, "");
}

// The service pack is given twice, as text and as number, so that a case can make the two
// disagree.
OsVersion Nt(std::uint32_t major, std::uint32_t minor, const char* servicePack,
             std::uint16_t servicePackMajor) {
    OsVersion version;
    version.platform = OsPlatform::WindowsNT;
    version.major = major;
    version.minor = minor;
    version.servicePackText = servicePack;
    version.servicePackMajor = servicePackMajor;
    return version;
}

TEST(WindowsVersionTest, CheckWindowsVersionWithTheStartUpMinimum) {
    OsVersion win98;
    win98.platform = OsPlatform::Windows9x;
    win98.major = 4;
    win98.minor = 10;
    OsVersion unknown;
    OsVersion linuxOs;
    linuxOs.platform = OsPlatform::Linux;
    linuxOs.description = "Debian GNU/Linux 12 (bookworm), Linux 6.1.0 (x86_64)";
    struct Case {
        OsVersion version;
        std::int32_t minimumServicePack;
        const char* text;
        bool ok;
    };
    // The text is filled for refused systems as well. Windows 2000 shows its service pack, even 0,
    // and is refused below the minimum pack: 1 against 2. The Linux case passes on its platform
    // with just a description set.
    const Case cases[] = {
        {Nt(5, 1, "Service Pack 2", 2), 0, "Windows XP (5.1)", true},
        {Nt(5, 0, "Service Pack 4", 4), 0, "Windows 2000 (5.0) SP 4", true},
        {Nt(5, 0, "", 0), 0, "Windows 2000 (5.0) SP 0", true},
        {Nt(5, 0, "Service Pack 1", 1), 2, "Windows 2000 (5.0) SP 1", false},
        {Nt(5, 2, "", 0), 0, "Windows XP or higher (5.2)", true},
        {Nt(6, 1, "", 0), 0, "Windows XP or higher (6.1)", true},
        {Nt(4, 0, "Service Pack 6", 6), 0, "Windows NT (4.0)", false},
        {win98, 0, "Windows 4.10", false},
        {unknown, 0, "Unknown Windows Version", false},
        {linuxOs, 0, "Debian GNU/Linux 12 (bookworm), Linux 6.1.0 (x86_64)", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text;
        // The first pair of numbers is the minimum for Windows 9x and the second the one for NT.
        // With 5.0 as the first, 4.10 fails.
        EXPECT_EQ(CheckWindowsVersion(c.version, 5, 0, 5, 0, c.minimumServicePack, text), c.ok);
        EXPECT_EQ(text, c.text);
    }
    OsVersion me = win98;
    me.minor = 90;
    std::string text;
    // 4.90 meets the first pair and would fail the second, which shows that a 9x system is
    // measured against the first only.
    EXPECT_TRUE(CheckWindowsVersion(me, 4, 90, 5, 0, 0, text));
}

TEST(WindowsVersionTest, WideVersionName) {
    OsVersion win95;
    win95.platform = OsPlatform::Windows9x;
    win95.major = 4;
    win95.minor = 0;
    struct Case {
        OsVersion version;
        const char16_t* text;
        bool ok;
    };
    // The wide name takes the service pack from the number: the NT 4.0 case has an empty text and
    // 3, and gives "SP3". A pack of 0 adds nothing, unlike in the narrow text.
    const Case cases[] = {
        {Nt(5, 1, "Service Pack 2", 2), u"Windows XP SP2", true},
        {Nt(5, 0, "", 0), u"Windows 2000", true},
        {Nt(4, 0, "", 3), u"Windows NT SP3", false},
        {win95, u"Windows 4.0", false},
        {OsVersion{}, u"Unknown Windows Version", false},
    };
    for (const auto& c : cases) {
        std::u16string text;
        EXPECT_EQ(GetWindowsVersionName(c.version, 5, 0, text), c.ok);
        EXPECT_EQ(text, c.text);
    }
}

TEST_F(SystemInfoTest, LinuxDescriptionFromTheProbe) {
    probe.SetOs(
        platform::OsInfo{"Linux", "6.1.0-18-amd64", "#1 SMP", "x86_64", "Debian GNU/Linux 12 (bookworm)"});
    OsVersion version = CurrentOsVersion();
    EXPECT_EQ(version.platform, OsPlatform::Linux);
    // Read from the start of the kernel release, "6.1.0-18-amd64"; the rest of it appears only in
    // the description.
    EXPECT_EQ(version.major, 6u);
    EXPECT_EQ(version.description, "Debian GNU/Linux 12 (bookworm), Linux 6.1.0-18-amd64 (x86_64)");
    std::u16string wide;
    // The overload without a version asks the probe itself. Linux passes the 5.0 minimum, and its
    // description stands in for a Windows name.
    EXPECT_TRUE(GetWindowsVersionName(5, 0, wide));
    EXPECT_EQ(wide, u"Debian GNU/Linux 12 (bookworm), Linux 6.1.0-18-amd64 (x86_64)");

    // Outside text: non-ASCII characters become one '?' each, controls go, the length is bounded.
    probe.SetOs(platform::OsInfo{"Linux", "6.1", "", "", "Caf\xC3\xA9\tOS" + std::string(500, 'x')});
    std::string text;
    EXPECT_TRUE(CheckWindowsVersion(5, 0, 5, 0, 0, text));
    // The two UTF-8 bytes of the accented letter give one '?' and the tab gives nothing, so "OS"
    // follows directly. The 500 letters after it are cut so that the whole text is 200 long.
    EXPECT_EQ(text.substr(0, 8), "Caf?OSxx");
    EXPECT_EQ(text.size(), 200u);
}

TEST(VersionNumberTest, PackingAndComparison) {
    // Each part takes 16 bits, the most significant first: 881 is 0x0371 and ends up lowest.
    EXPECT_EQ(MakeVersion64(4, 8, 1, 881), 0x0004000800010371ULL);
    EXPECT_EQ(CompareVersion64(MakeVersion64(5, 1, 2600, 881), MakeVersion64(5, 1, 2600, 901)), -1);
    // A higher first part outweighs the largest possible values in the other three, which holds
    // because no part can spill into its neighbour.
    EXPECT_EQ(CompareVersion64(MakeVersion64(6, 0, 0, 0), MakeVersion64(5, 65535, 65535, 65535)), 1);
    EXPECT_EQ(CompareVersion64(MakeVersion64(1, 2, 3, 4), MakeVersion64(1, 2, 3, 4)), 0);
}

// Rules run in order and each that passes replaces the whole result, letter included. A rule
// doesn't need the earlier ones to pass: mpg2splt.ax alone gives 8.1b.
TEST(DirectXVersionTest, FileRulesLastPassingRuleWins) {
    using Files = std::map<std::string, std::uint64_t>;
    struct Case {
        Files files;
        std::int32_t major;
        std::int32_t minor;
        char letter;
    };
    // Many cases sit on either side of a limit. For d3d8.dll, 5.1.2600.900 gives 8.1 without a
    // letter and 901 gives 8.1a; for ddraw.dll, 5.1.2258.400 gives 8.0 and 399 gives 7.0. A blank
    // letter means none.
    const Case cases[] = {
        {{}, 0, 0, ' '},
        {{{"ddraw.dll", MakeVersion64(4, 2, 0, 95)}}, 1, 0, ' '},
        {{{"ddraw.dll", MakeVersion64(4, 4, 0, 68)}, {"d3drg8x.dll", MakeVersion64(4, 4, 0, 70)}}, 3, 0, 'a'},
        {{{"ddraw.dll", MakeVersion64(4, 6, 0, 436)}, {"dplayx.dll", MakeVersion64(4, 6, 3, 518)}},
         6,
         1,
         'a'},
        // The 8.x rules split by file line: a 5.x file must meet the 5.x minimum.
        {{{"ddraw.dll", MakeVersion64(5, 1, 2258, 400)}}, 8, 0, ' '},
        {{{"ddraw.dll", MakeVersion64(5, 1, 2258, 399)}}, 7, 0, ' '},
        {{{"ddraw.dll", MakeVersion64(4, 8, 0, 400)}, {"d3d8.dll", MakeVersion64(5, 1, 2600, 901)}},
         8,
         1,
         'a'},
        {{{"d3d8.dll", MakeVersion64(5, 1, 2600, 900)}}, 8, 1, ' '},
        {{{"mpg2splt.ax", MakeVersion64(6, 3, 1, 885)}}, 8, 1, 'b'},
        {{{"dpnet.dll", MakeVersion64(5, 2, 3677, 134)}}, 8, 2, ' '},
        // d3d9.dll present: 9.0 without a letter, over everything before it.
        {{{"d3d8.dll", MakeVersion64(5, 1, 2600, 901)}, {"d3d9.dll", MakeVersion64(1, 7, 0, 0)}}, 9, 0, ' '},
        // A later rule that fails leaves the earlier result.
        {{{"ddraw.dll", MakeVersion64(4, 7, 0, 700)}, {"dinput.dll", MakeVersion64(4, 7, 0, 715)}},
         7,
         0,
         ' '},
    };
    for (const auto& c : cases) {
        // An absent file is reported as no value and not as version 0, so a rule can tell
        // "missing" from "old".
        auto files = [&](std::string_view name) -> std::optional<std::uint64_t> {
            auto found = c.files.find(std::string(name));
            return found == c.files.end() ? std::nullopt : std::optional(found->second);
        };
        // No case expects these starting values, so an output left unwritten would show.
        std::int32_t major = -1;
        std::int32_t minor = -1;
        char letter = '?';
        // Finding nothing is also a success: the empty file set returns true with 0.0.
        EXPECT_TRUE(GetDirectXVersionFromFiles(files, major, minor, letter));
        EXPECT_EQ(major, c.major);
        EXPECT_EQ(minor, c.minor);
        EXPECT_EQ(letter, c.letter);
    }
}

TEST_F(SystemInfoTest, DiagnosticsFromTheGlContextThenTheFiles) {
    std::uint32_t packed = 1;
    char text[16] = "junk";
    // No GL context and no GL library: nothing found, 0.0.
    EXPECT_TRUE(GetDirectXVersion(&packed, text, sizeof text));
    EXPECT_EQ(packed, 0u);
    EXPECT_STREQ(text, "0.0");

    // The GL library stands for d3d9.dll: 9.0 without a letter.
    probe.SetLibraryVersion("libGL.so.1", platform::FileVersion{{1, 7, 0, 0}});
    EXPECT_TRUE(GetDirectXVersion(&packed, text, sizeof text));
    // The major version sits in the upper 16 bits, so 9.0 without a letter leaves the lower half
    // 0.
    EXPECT_EQ(packed, 9u * 65536);
    EXPECT_STREQ(text, "9.0");

    // A GL 3.3+ context reads as 9.0c.
    probe.SetGraphics(platform::GraphicsInfo{"Mesa", "llvmpipe", "4.5 (Core Profile) Mesa 22.3.6", "4.50"});
    EXPECT_TRUE(GetDirectXVersion(&packed, text, sizeof text));
    // The letter goes into the lowest bits as its place in the alphabet, c being 3.
    EXPECT_EQ(packed, 9u * 65536 + 3);
    EXPECT_STREQ(text, "9.0c");
    std::int32_t major = 0;
    std::int32_t minor = 0;
    std::int32_t letterNumber = 0;
    EXPECT_TRUE(GetDirectXVersionParts(major, minor, letterNumber));
    EXPECT_EQ(letterNumber, 3);

    // Too old a GL reads as 8.0: the start-up refuses it.
    probe.SetGraphics(platform::GraphicsInfo{"Mesa", "old", "2.1 Mesa 10.0", "1.20"});
    EXPECT_TRUE(GetDirectXVersionParts(major, minor, letterNumber));
    // The library version set earlier is still there and alone would give 9, so this shows that a
    // context, once present, decides over the files.
    EXPECT_EQ(major, 8);
    EXPECT_EQ(letterNumber, 0);

    // Both outputs are optional; a short text buffer is cut, not overrun.
    EXPECT_TRUE(GetDirectXVersion(nullptr, nullptr, 0));
    // Two characters and the terminator fit, so "8.0" is cut to "8.".
    char tiny[3] = "xx";
    EXPECT_TRUE(GetDirectXVersion(nullptr, tiny, sizeof tiny));
    EXPECT_STREQ(tiny, "8.");
}

TEST(DirectXVersionTest, PackingAndLetters) {
    EXPECT_EQ(PackDirectXVersion(9, 0, LetterNumber('c')), 9u * 65536 + 3);
    EXPECT_EQ(DirectXVersionText(9, 0, 3), "9.0c");
    EXPECT_EQ(DirectXVersionText(8, 1, 0), "8.1");
    // Case doesn't matter, and anything that isn't a letter gives 0, which DirectXVersionText
    // shows as no letter.
    EXPECT_EQ(LetterNumber('C'), 3);
    EXPECT_EQ(LetterNumber('z'), 26);
    EXPECT_EQ(LetterNumber(' '), 0);
    EXPECT_EQ(LetterNumber('1'), 0);
}

TEST(DirectXVersionTest, ProbeByLoadingStopsAtTheFirstMissingStep) {
    std::string line;
    // A null loader counts as one that can load nothing, so the probe stops at its first step and
    // the line names that step.
    EXPECT_EQ(ProbeDirectXByLoading(nullptr, &line), 0);
    EXPECT_EQ(line, "Couldn't LoadLibrary DDraw\r\n");
    EXPECT_EQ(ProbeDirectXByLoading(), 0);

    // Builds a loader that succeeds up to and including the named component and then fails for
    // good. The flag lives inside the lambda, hence mutable, and each call to upTo starts a new
    // one.
    auto upTo = [](std::string_view last) {
        return [last, done = false](std::string_view component) mutable {
            if (done) {
                return false;
            }
            done = component == last;
            return true;
        };
    };
    // The result has the major version in the second byte and the minor in the lowest, unlike the
    // 16-bit packing used elsewhere: 0x601 is 6.1.
    EXPECT_EQ(ProbeDirectXByLoading(upTo("DINPUT.DLL"), &line), 0x300);
    // Getting further doesn't always raise the version: the steps after DINPUT.DLL up to the
    // primary surface still give 3.0.
    EXPECT_EQ(ProbeDirectXByLoading(upTo("PrimarySurface"), &line), 0x300);
    EXPECT_EQ(ProbeDirectXByLoading(upTo("DirectMusic"), &line), 0x601);
    // The line names the step that failed, here the one tried after DirectMusic had succeeded.
    EXPECT_EQ(line, "Couldn't GetProcAddress DirectDrawCreateEx\r\n");
    EXPECT_EQ(ProbeDirectXByLoading([](std::string_view) { return true; }), 0x801);
}

TEST(FileVersionTest, ReadsTheSharedObjectName) {
    testsupport::TempDir dir;
    // The content is no real library, so the version can only come from the file name.
    testsupport::WriteFile(dir / "libx.so.2.3.4", "elf");
    std::uint32_t most = 0;
    std::uint32_t least = 0;
    EXPECT_EQ(GetFileVersion((dir / "libx.so.2.3.4").string(), &most, &least), FileVersionResult::Ok);
    // Two parts share each number, 16 bits apiece: 2 and 3 here, then 4 and a missing fourth part
    // that counts as 0.
    EXPECT_EQ(most, 0x00020003u);
    EXPECT_EQ(least, 0x00040000u);
    EXPECT_EQ(GetFileVersion("", &most, &least), FileVersionResult::InvalidArgument);
    // Both outputs are required, unlike in GetDirectXVersion, where either may be null.
    EXPECT_EQ(GetFileVersion((dir / "libx.so.2.3.4").string(), nullptr, &least),
              FileVersionResult::InvalidArgument);
    // The file must exist: a version in the name alone is not enough, and this is told apart from
    // a bad argument.
    EXPECT_EQ(GetFileVersion((dir / "missing.so.1").string(), &most, &least), FileVersionResult::Failed);
}

}  // namespace
}  // namespace core
