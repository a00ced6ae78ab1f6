/*
 * Checks the text parsers on literal fixtures, the Linux probe on a small directory tree, and the
 * swapping of the current probe. The parser tests need no files, while the FakeRootTest cases
 * write theirs under a temporary root and hand that root to the probe. Table-driven tests name the
 * failing input through SCOPED_TRACE. Only the last test depends on the machine it runs on, so it
 * checks bounds instead of exact values.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/sysinfo/GraphicsInfoSource.h"
#include "platform/sysinfo/InjectedSystemProbe.h"
#include "platform/sysinfo/LinuxSystemProbe.h"
#include "platform/sysinfo/ProcParsers.h"
#include "tests/support/TempDir.h"

namespace platform {
namespace {

// The two processors differ only in number and clock, so a parser that took the last clock instead
// of the first would show 1800.
constexpr const char* kX86CpuInfo =
    "processor\t: 0\n"
    "vendor_id\t: GenuineIntel\n"
    "model name\t: Intel(R) Xeon(R) CPU @ 2.20GHz\n"
    "cpu MHz\t\t: 2199.998\n"
    "flags\t\t: fpu vme de\n"
    "\n"
    "processor\t: 1\n"
    "vendor_id\t: GenuineIntel\n"
    "model name\t: Intel(R) Xeon(R) CPU @ 2.20GHz\n"
    "cpu MHz\t\t: 1800.000\n";

// The count covers both blocks, while the clock must be the first block's 2199.998.
TEST(ProcParsersTest, CpuInfoTakesTheFirstProcessorAndCountsAll) {
    auto info = ParseCpuInfo(kX86CpuInfo);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->vendor, "GenuineIntel");
    EXPECT_EQ(info->modelName, "Intel(R) Xeon(R) CPU @ 2.20GHz");
    EXPECT_DOUBLE_EQ(info->megahertz, 2199.998);
    EXPECT_EQ(info->logicalProcessors, 2);
}

TEST(ProcParsersTest, CpuInfoWithoutClockOrProcessors) {
    // Arm kernels give no "cpu MHz"; a garbled value must not be taken either.
    auto arm = ParseCpuInfo("processor\t: 0\nBogoMIPS\t: 48.00\n\nprocessor\t: 1\n");
    ASSERT_TRUE(arm);
    EXPECT_EQ(arm->megahertz, 0.0);
    EXPECT_EQ(arm->logicalProcessors, 2);
    // The processor line still counts, so the result exists and only its clock stays 0.
    auto garbled = ParseCpuInfo("processor : 0\ncpu MHz : fast\n");
    ASSERT_TRUE(garbled);
    EXPECT_EQ(garbled->megahertz, 0.0);
    EXPECT_FALSE(ParseCpuInfo(""));
    // A model name alone is not enough: without a "processor" line the count stays 0 and the
    // parser returns nothing.
    EXPECT_FALSE(ParseCpuInfo("model name : nothing else"));
}

// The rows cover a normal file, the fallback sum, the clamp to the total, and totals that are
// missing or unreadable. In the first row MemFree is only 100 kB, which proves that MemAvailable
// wins when both are there. The two huge totals fail at different steps: 18446744073709551615
// still fits 64 bits and is refused before the multiplication by 1024, while the longer number
// already fails in from_chars.
TEST(ProcParsersTest, MemInfoReadsTotalAndAvailable) {
    struct Case {
        const char* text;
        bool ok;
        std::uint64_t total;
        std::uint64_t available;
    };
    const Case cases[] = {
        {"MemTotal:       16318536 kB\nMemFree:  100 kB\nMemAvailable:   8159268 kB\n", true,
         16318536ULL * 1024, 8159268ULL * 1024},
        // Old kernels: free + buffers + cached.
        {"MemTotal: 1000 kB\nMemFree: 100 kB\nBuffers: 20 kB\nCached: 300 kB\n", true, 1000 * 1024,
         420 * 1024},
        // Never more available than total.
        {"MemTotal: 10 kB\nMemAvailable: 20 kB\n", true, 10 * 1024, 10 * 1024},
        {"MemFree: 100 kB\n", false, 0, 0},
        {"MemTotal: lots kB\n", false, 0, 0},
        // A count that overflows when turned into bytes is refused.
        {"MemTotal: 18446744073709551615 kB\n", false, 0, 0},
        {"MemTotal: 99999999999999999999999 kB\n", false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto info = ParseMemInfo(c.text);
        // An assertion, so a row with the wrong outcome ends the test here; the values are
        // compared only where a result exists.
        ASSERT_EQ(info.has_value(), c.ok);
        if (info) {
            EXPECT_EQ(info->totalBytes, c.total);
            EXPECT_EQ(info->availableBytes, c.available);
        }
    }
}

TEST(ProcParsersTest, OsReleasePrettyName) {
    // NAME comes first in the text, yet PRETTY_NAME is chosen, so the order of the lines does not
    // decide.
    EXPECT_EQ(ParseOsReleasePrettyName(
                  "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"),
              "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(ParseOsReleasePrettyName("PRETTY_NAME='Single quoted'\n"), "Single quoted");
    // After the C++ escapes the file's text is "Say \"hi\"" with its outer quotes; the parser
    // removes those and the two backslashes.
    EXPECT_EQ(ParseOsReleasePrettyName("PRETTY_NAME=\"Say \\\"hi\\\"\"\n"), "Say \"hi\"");
    EXPECT_EQ(ParseOsReleasePrettyName("# comment\nNAME=Plain\n"), "Plain");
    // The line has no '=', so neither name is set and the default is returned.
    EXPECT_EQ(ParseOsReleasePrettyName("garbage without equals\n"), "Linux");
}

// The limit is inclusive: 100 bytes pass a limit of 100 and are refused at 99. A missing file
// gives the same empty result as one that is too large.
TEST(ProcParsersTest, ReadSmallFileRefusesOversizedFiles) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir / "f", std::string(100, 'x'));
    EXPECT_EQ(ReadSmallFile(dir / "f", 100).value_or(""), std::string(100, 'x'));
    EXPECT_FALSE(ReadSmallFile(dir / "f", 99));
    EXPECT_FALSE(ReadSmallFile(dir / "missing"));
}

// A version needs both a major and a minor number, so "4" is refused, and a sign is not accepted.
// What follows the minor number is ignored, as in "3.3.0", and the "OpenGL ES" prefix sets the es
// flag.
TEST(GraphicsInfoSourceTest, ParsesGlVersions) {
    struct Case {
        const char* text;
        bool ok;
        std::int32_t major;
        std::int32_t minor;
        bool es;
    };
    const Case cases[] = {
        {"4.5 (Core Profile) Mesa 22.3.6", true, 4, 5, false},
        {"3.3.0 NVIDIA 535.0", true, 3, 3, false},
        {"OpenGL ES 3.2 Mesa 22.3.6", true, 3, 2, true},
        {"", false, 0, 0, false},
        {"four.five", false, 0, 0, false},
        {"4", false, 0, 0, false},
        {"-1.2", false, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto version = ParseGlVersion(c.text);
        ASSERT_EQ(version.has_value(), c.ok);
        if (version) {
            EXPECT_EQ(version->major, c.major);
            EXPECT_EQ(version->minor, c.minor);
            EXPECT_EQ(version->es, c.es);
        }
    }
}

// The probe is built before the source is installed and still sees it, so Graphics() asks for the
// source at each call and does not keep the one found at construction.
TEST(GraphicsInfoSourceTest, NothingUntilTheDisplayInstallsASource) {
    LinuxSystemProbe probe;
    EXPECT_FALSE(probe.Graphics());
    SetGraphicsInfoSource([] { return GraphicsInfo{"Mesa", "llvmpipe", "4.5 (Core Profile) Mesa", "4.50"}; });
    ASSERT_TRUE(probe.Graphics());
    EXPECT_EQ(probe.Graphics()->renderer, "llvmpipe");
    // The source outlives the probe and is shared by the process, so it is cleared here; this also
    // shows that an empty source gives nothing again.
    SetGraphicsInfoSource({});
    EXPECT_FALSE(probe.Graphics());
}

// Gives each test a fresh temporary directory to stand in for "/".
class FakeRootTest : public ::testing::Test {
protected:
    testsupport::TempDir root;
};

TEST_F(FakeRootTest, ReadsProcAndOsReleaseUnderTheRoot) {
    testsupport::WriteFile(root / "proc/cpuinfo", kX86CpuInfo);
    testsupport::WriteFile(root / "proc/meminfo", "MemTotal: 2048 kB\nMemAvailable: 1024 kB\n");
    // Only the second location is written at first, so the name found must come from the fallback.
    testsupport::WriteFile(root / "usr/lib/os-release", "PRETTY_NAME=\"Fallback OS\"\n");
    LinuxSystemProbe probe(root.path());
    ASSERT_TRUE(probe.Cpu());
    EXPECT_EQ(probe.Cpu()->logicalProcessors, 2);
    ASSERT_TRUE(probe.Memory());
    EXPECT_EQ(probe.Memory()->totalBytes, 2048u * 1024);
    auto os = probe.Os();
    ASSERT_TRUE(os);
    // The system name comes from the running kernel, not from the fake tree.
    EXPECT_EQ(os->systemName, "Linux");
    EXPECT_EQ(os->prettyName, "Fallback OS");
    // The same probe now answers differently although usr/lib/os-release is still there:
    // etc/os-release has precedence, and the file is read again at each call.
    testsupport::WriteFile(root / "etc/os-release", "PRETTY_NAME=\"Main OS\"\n");
    EXPECT_EQ(probe.Os()->prettyName, "Main OS");
}

TEST_F(FakeRootTest, MissingFilesGiveNothing) {
    LinuxSystemProbe probe(root.path());
    EXPECT_FALSE(probe.Cpu());
    EXPECT_FALSE(probe.Memory());
    // Os() still answers because uname needs no file. The name stays empty, unlike the "Linux" the
    // parser gives for a text that holds no name.
    ASSERT_TRUE(probe.Os());
    EXPECT_EQ(probe.Os()->prettyName, "");
    EXPECT_FALSE(probe.LibraryVersion("libGL.so.1"));
}

TEST_F(FakeRootTest, LibraryVersionFollowsTheLinkToTheRealName) {
    auto folder = root / "usr/lib";
    testsupport::WriteFile(folder / "libGL.so.1.7.0", "elf");
    std::filesystem::create_symlink("libGL.so.1.7.0", folder / "libGL.so.1");
    testsupport::WriteFile(folder / "libplain.so", "elf");
    std::filesystem::create_symlink("nowhere.so.3", folder / "libdangling.so.3");
    // This file exists and carries a valid version one level above usr/lib, so the lookup of
    // "../secret.so.9" below would succeed if the name were simply appended to the folder.
    testsupport::WriteFile(root / "usr/secret.so.9", "elf");
    LinuxSystemProbe probe(root.path());

    auto gl = probe.LibraryVersion("libGL.so.1");
    ASSERT_TRUE(gl);
    EXPECT_EQ(gl->parts, (std::array<std::uint16_t, 4>{1, 7, 0, 0}));
    EXPECT_FALSE(probe.LibraryVersion("libplain.so"));
    EXPECT_FALSE(probe.LibraryVersion("libdangling.so.3"));
    // Only plain names: nothing outside the library folders is looked at.
    EXPECT_FALSE(probe.LibraryVersion("../secret.so.9"));
    EXPECT_FALSE(probe.LibraryVersion(""));
}

// Missing parts become 0 and a fifth is dropped, so 2.3.4.5.6 gives 2.3.4.5. The part 99999 does
// not fit 16 bits, whose maximum is 65535, and the whole version is refused.
TEST(SharedObjectVersionTest, ReadsUpToFourParts) {
    testsupport::TempDir dir;
    struct Case {
        const char* name;
        bool ok;
        std::array<std::uint16_t, 4> parts;
    };
    const Case cases[] = {
        {"liba.so.1", true, {1, 0, 0, 0}},
        {"libb.so.2.3.4.5.6", true, {2, 3, 4, 5}},
        {"libc.so.0.7400.6", true, {0, 7400, 6, 0}},
        {"libd.so.x", false, {}},
        {"libe.so.99999", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::WriteFile(dir / c.name, "elf");
        auto version = SharedObjectVersion(dir / c.name);
        ASSERT_EQ(version.has_value(), c.ok);
        if (version) {
            EXPECT_EQ(version->parts, c.parts);
        }
    }
}

TEST(SystemProbeTest, ScopedProbeIsInstalledAndRestored) {
    SystemProbe* before = &systemProbe();
    {
        // Declared before the scope, so it is destroyed after it: the current pointer is put back
        // while the injected probe still exists.
        InjectedSystemProbe injected;
        injected.SetMemory(MemoryInfo{10, 5});
        ScopedSystemProbe scope(injected);
        EXPECT_EQ(&systemProbe(), &injected);
        EXPECT_EQ(systemProbe().Memory()->availableBytes, 5u);
        // Only the memory was set, so the injected probe has no answer for the processor.
        EXPECT_FALSE(systemProbe().Cpu());
    }
    EXPECT_EQ(&systemProbe(), before);
}

// Uses the default root, so it needs a Linux machine with a readable /proc.
TEST(SystemProbeTest, RealMachineAnswers) {
    LinuxSystemProbe probe;
    auto memory = probe.Memory();
    ASSERT_TRUE(memory);
    EXPECT_GT(memory->totalBytes, 0u);
    EXPECT_LE(memory->availableBytes, memory->totalBytes);
    ASSERT_TRUE(probe.Cpu());
    EXPECT_GE(probe.Cpu()->logicalProcessors, 1);
    ASSERT_TRUE(probe.Os());
    EXPECT_FALSE(probe.Os()->release.empty());
}

}  // namespace
}  // namespace platform
