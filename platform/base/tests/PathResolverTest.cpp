/*
 * Checks that Windows-style paths are matched to real files whose names may differ in case, and
 * that known program names lose their ".exe". Each test gets a fresh folder tree from the fixture
 * and compares the resolved path with one below that tree. Resolution goes component by component,
 * and an exact name is preferred to one that differs in case.
 */
#include "platform/base/PathResolver.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/TempDir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// An installation as it lands on disk: case differs from what the data says.
class PathResolverTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The pairs that differ only in case need a case-sensitive file system; elsewhere the
        // second write would hit the first file.
        testsupport::WriteFile(dir_ / "Assets/Textures/UI.png", "png");
        testsupport::WriteFile(dir_ / "Assets/Textures/ui.PNG", "other");
        testsupport::WriteFile(dir_ / "Assets/Sounds/click.wav", "wav");
        // Each sound folder holds a differently cased file, so the result shows which of the two
        // folders was entered.
        testsupport::WriteFile(dir_ / "Assets/sounds/CLICK.wav", "variant");
        testsupport::WriteFile(dir_ / "MirelClient", "program");
        fs::create_directories(dir_ / "Launcher");
    }

    std::string base() const { return dir_.str(); }
    std::string at(const std::string& relative) const { return dir_.str() + "/" + relative; }

    testsupport::TempDir dir_;
};

TEST_F(PathResolverTest, MatchesComponentsWithoutRegardToCase) {
    struct Case {
        const char* given;
        const char* expected;  // relative to the base folder
    };
    const Case cases[] = {
        {"Assets\\Textures\\UI.png", "Assets/Textures/UI.png"},  // exact
        {"assets\\textures\\ui.png", "Assets/Textures/UI.png"},  // byte order: "UI.png" < "ui.PNG"
        {"ASSETS\\TEXTURES\\ui.PNG", "Assets/Textures/ui.PNG"},  // an exact component wins
        {"Assets\\SOUNDS\\Click.WAV",
         "Assets/Sounds/click.wav"},  // "Sounds" < "sounds"; the match goes on inside it
        {"Assets\\\\Textures\\\\UI.png", "Assets/Textures/UI.png"},  // doubled separators
        {"launcher\\", "Launcher/"},
        {"Launcher\\..\\assets\\textures\\UI.png", "Launcher/../Assets/Textures/UI.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        std::string resolved = PathResolver::Resolve(c.given, base());
        // Every case here names something that is on disk, including the ones that pass through
        // "..".
        EXPECT_TRUE(fs::exists(resolved));
        EXPECT_EQ(resolved, at(c.expected));
    }
}

TEST_F(PathResolverTest, MissingPartsKeepTheCaseTheyWereGiven) {
    // The folders are still corrected although the last part does not exist, which gives a usable
    // path for a new file.
    EXPECT_EQ(PathResolver::Resolve("assets\\textures\\New.png", base()), at("Assets/Textures/New.png"));
    // "Cache" is the first missing part; from there on only the separators change.
    EXPECT_EQ(PathResolver::Resolve("ASSETS\\Cache\\Sub\\file.TXT", base()), at("Assets/Cache/Sub/file.TXT"));
    // Matching stops at the first missing part, even if a later name exists somewhere.
    EXPECT_EQ(PathResolver::Resolve("Nothing\\Assets", base()), at("Nothing/Assets"));
}

TEST_F(PathResolverTest, AbsoluteAndCurrentFolderPaths) {
    std::string absolute = base() + "\\ASSETS\\Textures\\ui.png";
    // An absolute path ignores the base folder, which does not even have to exist.
    EXPECT_EQ(PathResolver::Resolve(absolute, "/somewhere/else"), at("Assets/Textures/UI.png"));

    // The current folder belongs to the whole process, so it is put back at the end for the tests
    // that follow.
    std::string previous = fs::current_path();
    ASSERT_EQ(::chdir(base().c_str()), 0);
    // Without a base the result stays relative to the current folder.
    EXPECT_EQ(PathResolver::Resolve("assets\\sounds\\click.wav"), "Assets/sounds/CLICK.wav");
    // The leading "." stays in the result as "./".
    EXPECT_EQ(PathResolver::Resolve(".\\assets\\new"), "./Assets/new");
    ASSERT_EQ(::chdir(previous.c_str()), 0);
}

TEST_F(PathResolverTest, RefusesPathsThatCannotBeOne) {
    EXPECT_EQ(PathResolver::Resolve("", base()), "");
    // The length 10 carries the NUL into the call; as a plain C string the path would end after
    // "Assets".
    EXPECT_EQ(PathResolver::Resolve(std::string_view("Assets\0\\..", 10), base()), "");
}

TEST_F(PathResolverTest, ProgramsLoseTheirExeSuffix) {
    struct Case {
        const char* given;
        const char* stripped;
    };
    // Name and suffix are compared without regard to case, and the folder in front plays no part.
    // What remains keeps its given spelling: "mirelclient.exe" becomes "mirelclient".
    const Case cases[] = {
        {"..\\mirelclient.exe", "..\\mirelclient"},
        {"Launcher\\KeskLauncher.EXE", "Launcher\\KeskLauncher"},
        {"KeskUpdateDemon.exe", "KeskUpdateDemon"},
        {"Assets/Uninstall.exe", "Assets/Uninstall"},
        {"ShFolder.exe", "ShFolder.exe"},    // not one of ours
        {"Setup.exe.bak", "Setup.exe.bak"},  // not at the end
        {".exe", ".exe"},
        {"Lunetra", "Lunetra"},
        {"MirelClientX.exe", "MirelClientX.exe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(PathResolver::StripProgramExe(c.given), c.stripped);
    }
    // The suffix goes first, and then matching without case finds the file "MirelClient".
    EXPECT_EQ(PathResolver::ResolveProgram("Launcher\\..\\mirelclient.exe", base()),
              at("Launcher/../MirelClient"));
}

}  // namespace
}  // namespace platform
