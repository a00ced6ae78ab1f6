// Interaction packages read from a small installation folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "client/hunting/HuntingLogCodes.h"
#include "client/hunting/InteractionPackage.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace client {
namespace {

// Checks how the text lines of a package file become actions and how input events find those
// actions again. Load writes the text under the fixture's temporary folder and builds a package
// from it; Maps and MapsNothing then look an event up in the result. An event is written as {kind,
// modifier bits, key}, where kind 0 is a key down, 1 a key up, 2 a mouse button and 3 a mouse
// move. TakeCodes drains the captured log, so a check of the codes covers just what was logged
// since the previous call.
constexpr AgentId kAgent{7, 3};

class PackageFixture : public ::testing::Test {
protected:
    // Writes M4IP_1_2.mips with the lines and loads it.
    InteractionPackage Load(const std::string& text) {
        // create_directories accepts folders that already exist, so one test can call Load many
        // times, each call replacing the same file.
        std::filesystem::create_directories(folder_ / "Assets" / "Binaries");
        testsupport::WriteFile(folder_ / "Assets" / "Binaries" / "M4IP_1_2.mips", text);
        return InteractionPackage(1, 2, kAgent, folder_.str());
    }
    // Leaving out the data argument still demands kDataNone, so the check fails if the action
    // carries a data kind.
    static bool Maps(const InteractionPackage& package, ARInputEvent event, std::int32_t action,
                     std::int32_t data = kDataNone) {
        InteractionPackage::Found found;
        return package.FindAction(event, found) && found.actionId == action && found.dataKind == data &&
               found.agent == kAgent;
    }
    static bool MapsNothing(const InteractionPackage& package, ARInputEvent event) {
        InteractionPackage::Found found;
        return !package.FindAction(event, found);
    }

    testsupport::LogCapture log_;
    testsupport::TempDir folder_;
};

// The first-press bit shares one field with shift and ctrl; a key-down event without it is an
// auto-repeat.
constexpr std::int32_t kFirst = ARInputEvent::kFirstPress;
constexpr std::int32_t kShift = ARInputEvent::kShift;
constexpr std::int32_t kCtrl = ARInputEvent::kCtrl;

TEST_F(PackageFixture, QuotedKeysMatchTheirModifiersExactly) {
    // Either quote character works. A leading s asks for shift and cs for ctrl and shift together.
    const InteractionPackage package = Load("#keydown 5 'a'\n#keydown 6 s\"b\"\n#keydown 8 cs'c'\n");
    ASSERT_TRUE(package.IsLoaded());
    EXPECT_TRUE(Maps(package, {0, kFirst, 'a'}, 5));
    EXPECT_TRUE(MapsNothing(package, {0, kFirst | kShift, 'a'}));
    EXPECT_TRUE(Maps(package, {0, kFirst | kShift, 'b'}, 6));
    EXPECT_TRUE(MapsNothing(package, {0, kFirst, 'b'}));
    EXPECT_TRUE(Maps(package, {0, kFirst | kShift | kCtrl, 'c'}, 8));
    EXPECT_TRUE(MapsNothing(package, {1, kFirst, 'a'})) << "a key-down line does not map the release";
}

TEST_F(PackageFixture, OnlyRepeatMarkedActionsAnswerAutoRepeat) {
    const InteractionPackage package = Load("#keydown 5 'w'\n#keydown 6 *'s'\n#keydown 9 ^'d'\n");
    EXPECT_TRUE(Maps(package, {0, kFirst, 'w'}, 5));
    // No bits set means a repeat with no modifier held, which the unmarked 'w' must not answer.
    EXPECT_TRUE(MapsNothing(package, {0, 0, 'w'}));
    EXPECT_TRUE(Maps(package, {0, 0, 's'}, 6));
    EXPECT_TRUE(Maps(package, {0, kFirst, 's'}, 6));
    EXPECT_TRUE(Maps(package, {0, kFirst, 'd'}, 9)) << "the mark is kept but not matched";
    EXPECT_EQ(package.Actions().front().modifiers, 0);
    EXPECT_EQ(package.Actions().back().modifiers, InteractionPackage::kMark);
}

TEST_F(PackageFixture, KeyNumberFormsAcceptedAndRefused) {
    struct Case {
        const char* line;
        bool accepted;
        std::int32_t key;
    };
    // Hexadecimal 0x1b and octal 033 (3 * 8 + 3) both give 27, while plain decimal 27 is refused.
    // Arrow names give negative keys, so they can't collide with characters. Key lines refuse a
    // mouse button name, and button lines refuse quoted characters and arrows.
    const Case cases[] = {
        {"#keydown 3 0x1b", true, 27},
        {"#keydown 3 033", true, 27},
        {"#keydown 3 27", false, 0},
        {"#keydown 3 $leftarrow", true, -3},
        {"#keydown 3 $uparrow", true, -1},
        {"#keydown 3 $lmb", false, 0},
        {"#keydown 3 'a", false, 0},
        {"#keydown 3 'a\"", false, 0},
        {"#keydown 3", false, 0},
        {"#keydown x 'a'", false, 0},
        {"#keydown $nosuch 'a'", false, 0},
        {"#keydown $zoomtoggle 'z'", true, 'z'},
        {"#keyup -1 'q'", true, 'q'},
        {"#specialbutton 4 'a'", false, 0},
        {"#specialbutton 4 0$rmb", true, 2},
        {"#specialbutton 4 $leftarrow", false, 0},
    };
    for (const Case& c : cases) {
        // The extra 'k' line always parses, so the package is never empty and the count is 2 when
        // the line under test is accepted, 1 when it is refused.
        const InteractionPackage package = Load(std::string(c.line) + "\n#keydown 1 'k'\n");
        SCOPED_TRACE(c.line);
        EXPECT_EQ(package.Actions().size(), c.accepted ? 2u : 1u);
        EXPECT_EQ(package.Warnings(), c.accepted ? 0 : 1);
        if (c.accepted) {
            // Actions keep the order of the file, so the line under test is at the front.
            EXPECT_EQ(package.Actions().front().key, c.key);
        }
    }
}

TEST_F(PackageFixture, SpecialActionsAndDataWords) {
    const InteractionPackage package = Load(
        "#specialbutton 12 $lmb %ptragent\n"
        "#specialbutton 13 $rmb %camlookdir more\n"
        "#keydown $toggleoptionswindow 0x1b\n"
        "#keydown 14 'f' %PtrAgentAndCamLookDir\n"
        "#mousemoveyaw 40\n"
        "#mousemovepitch 41\n");
    EXPECT_TRUE(Maps(package, {2, kFirst, 1}, 12, kDataPointerAgent));
    EXPECT_TRUE(Maps(package, {2, kFirst, 2}, 13, kDataNone)) << "a data word with more text is no data word";
    EXPECT_TRUE(Maps(package, {0, kFirst, 27}, kActionOptionsWindowToggle));
    EXPECT_TRUE(Maps(package, {0, kFirst, 'f'}, 14, kDataPointerAgentAndCameraLook));
    EXPECT_TRUE(Maps(package, {3, kFirst, 0}, 40, kDataYaw));
    // Six lines give five actions; the pitch line adds neither an action nor a warning.
    EXPECT_EQ(package.Actions().size(), 5u) << "pitch lines are accepted and ignored";
    EXPECT_EQ(package.Warnings(), 0);
}

TEST_F(PackageFixture, CapitalsReadAsLowerCaseAndTheLaterLineWins) {
    const InteractionPackage package = Load("#KEYDOWN 5 'A'   // the rifle\n#keydown 6 'a'\n");
    EXPECT_TRUE(Maps(package, {0, kFirst, 'a'}, 6));
    // The earlier line stays in the list; it is the lookup that prefers the later one.
    EXPECT_EQ(package.Actions().size(), 2u);
}

TEST_F(PackageFixture, LogCodesOfLinesAndFiles) {
    (void)log_.TakeCodes();
    const InteractionPackage package =
        Load("x\nkeydown 5 'a'\n#keydown\n#jump 5 'a'\n#keydown 5 27\n#keyup 5 'a'\n");
    EXPECT_TRUE(package.IsLoaded());
    // The one warning is the decimal key 27. Malformed lines are logged as bad lines instead and
    // don't count as warnings.
    EXPECT_EQ(package.Warnings(), 1);
    EXPECT_EQ(log_.TakeCodes(),
              (std::vector<std::uint32_t>{kLogPackageBadLine, kLogPackageBadLine, kLogPackageBadLine}));

    const InteractionPackage empty = Load("// nothing here\n#keydown 5 27\n");
    // A file that exists but yields no action counts as not loaded, with a log code different from
    // that of a missing file.
    EXPECT_FALSE(empty.IsLoaded());
    EXPECT_EQ(log_.TakeCodes(), std::vector<std::uint32_t>{kLogPackageEmpty});

    const InteractionPackage missing(9, 9, kAgent, folder_.str());
    EXPECT_FALSE(missing.IsLoaded());
    EXPECT_EQ(log_.TakeCodes(), std::vector<std::uint32_t>{kLogPackageMissing});
}

TEST_F(PackageFixture, UnloadForgetsEveryAction) {
    InteractionPackage package = Load("#keydown 5 'a'\n");
    package.Unload();
    EXPECT_FALSE(package.IsLoaded());
    EXPECT_TRUE(MapsNothing(package, {0, kFirst, 'a'}));
}

TEST_F(PackageFixture, PathNamesBothNumbers) {
    // Path is relative to the installation folder and keeps its backslashes and a negative number
    // as they are; no such file has to exist.
    EXPECT_EQ(InteractionPackage(-3, 12, kAgent, folder_.str()).Path(), "Assets\\Binaries\\M4IP_-3_12.mips");
}

TEST_F(PackageFixture, ShippedPackagesLoadWithoutWarnings) {
    const std::string assets = testsupport::SourceDir().string();
    for (std::int32_t first = 1; first <= 3; ++first) {
        const InteractionPackage package(first, 1, kAgent, assets);
        SCOPED_TRACE(package.Path());
        EXPECT_TRUE(package.IsLoaded());
        EXPECT_EQ(package.Warnings(), 0);
    }
    // The log is not drained inside the loop, so this covers all three packages.
    EXPECT_TRUE(log_.TakeCodes().empty());
}

}  // namespace
}  // namespace client
