// The names both programs build from the product name, and where the
// user's short-cut folders are.
#include "setup/SetupNames.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "setup/ShellFolders.h"
#include "tests/support/TempDir.h"

namespace setup {
namespace {

TEST(SetupNamesTest, KeysAreNamedAfterTheProduct) {
    // The "(CLIENT)" name is also the last part of both key paths below, so a change to it moves
    // the settings and the uninstall entry together.
    EXPECT_EQ(ProductKeyName("Orvandel"), "Orvandel (CLIENT)");
    EXPECT_EQ(ProductSettingsKeyPath("Orvandel"), "Software\\Hollowmere\\Orvandel (CLIENT)");
    EXPECT_EQ(UninstallKeyPath("Orvandel"),
              "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orvandel (CLIENT)");
}

TEST(SetupNamesTest, OnlyPlainProductNamesCanNameKeysAndFolders) {
    // A slash or ".." could lead out of the intended folder, and a backslash would split a
    // registry key in two. Blanks and Latin-1 letters are allowed. The last name is one character
    // over the limit.
    const struct {
        std::string name;
        bool usable;
    } cases[] = {
        {"Orvandel", true},
        {"Orvandel Empire", true},
        {"Orv\xE4ndel", true},
        {"", false},
        {"..", false},
        {"../../etc", false},
        {"a\\b", false},
        {"a/b", false},
        {"C:games", false},
        {"tab\there", false},
        {std::string(kMaxProductNameLength + 1, 'x'), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsUsableProductName(c.name), c.usable) << c.name;
    }
    EXPECT_EQ(ProductFileName("Orv\xE4ndel"), "Orv\xC3\xA4ndel") << "file names are UTF-8";
}

TEST(SetupNamesTest, InstallPathsJoinWithOneSlash) {
    // Listed files use backslashes, which become slashes in the joined path. A slash already at
    // the folder's end is not doubled, and an empty folder adds none, since "/Startwick" would
    // point at the root.
    EXPECT_EQ(JoinInstallPath("/games/Orvandel", "Assets\\Textures\\UI.png"),
              "/games/Orvandel/Assets/Textures/UI.png");
    EXPECT_EQ(JoinInstallPath("/games/Orvandel/", "Startwick"), "/games/Orvandel/Startwick");
    EXPECT_EQ(JoinInstallPath("", "Startwick"), "Startwick");
}

TEST(SetupNamesTest, TheDesktopComesFromUserDirsOrTheHome) {
    // No value means the line names no usable desktop: the path must be quoted and either absolute
    // or under $HOME. $HOMEX is another variable and must not be read as $HOME followed by X. A
    // slash at the end is dropped.
    const struct {
        const char* text;
        std::optional<std::string> desktop;
    } cases[] = {
        {"XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n", "/home/p/Schreibtisch"},
        {"# comment\n  XDG_DESKTOP_DIR=\"/data/desk/\"\n", "/data/desk"},
        {"XDG_DESKTOP_DIR=\"$HOME\"\n", "/home/p"},
        {"XDG_DESKTOP_DIR=\"relative\"\n", std::nullopt},
        {"XDG_DESKTOP_DIR=\"$HOMEX/d\"\n", std::nullopt},
        {"XDG_DESKTOP_DIR=unquoted\n", std::nullopt},
        {"XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShellFolders::DesktopFromUserDirs(c.text, "/home/p"), c.desktop) << c.text;
    }

    testsupport::TempDir config;
    testsupport::WriteFile(config / "user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n");
    // Copied into a string because the setenv below may invalidate the pointer getenv returned.
    // The old value is put back afterwards, as later tests share this process's environment.
    const std::string oldConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string home = std::getenv("HOME");
    ::setenv("XDG_CONFIG_HOME", config.str().c_str(), 1);
    EXPECT_EQ(ShellFolders::DesktopFolder(), home + "/Bureau");
    std::filesystem::remove(config / "user-dirs.dirs");
    // Without user-dirs.dirs the desktop falls back to the Desktop folder in the home.
    EXPECT_EQ(ShellFolders::DesktopFolder(), home + "/Desktop");
    ::setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
    EXPECT_EQ(ShellFolders::ApplicationsFolder(),
              std::string(std::getenv("XDG_DATA_HOME")) + "/applications");
}

}  // namespace
}  // namespace setup
