// Desktop entries as the installer writes them: a launcher must hand each
// program exactly the arguments we meant, whatever the folder holds.
#include "setup/DesktopEntry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/TempDir.h"

namespace setup {
namespace {

TEST(DesktopEntryTest, ExecArgumentsAreQuotedAndEscapedForBothLayers) {
    struct Case {
        const char* argument;
        const char* exec;
    };
    // Traced for a\b: quoting makes two backslashes of the one, and the string type doubles these
    // to four. For a"b, quoting gives \" and the string type \\". Even plain arguments such as -p
    // get the quotes.
    const Case cases[] = {
        {"/home/p/Orvandel", "\"/home/p/Orvandel\""},
        {"/home/p/My Games/Orvandel", "\"/home/p/My Games/Orvandel\""},
        {"-p", "\"-p\""},
        // Quoting rules first ("\"", "`", "$", "\\" get a backslash), then the
        // string type doubles every backslash, and field codes double '%'.
        {"a\"b", "\"a\\\\\"b\""},
        {"$HOME", "\"\\\\$HOME\""},
        {"`id`", "\"\\\\`id\\\\`\""},
        {"a\\b", "\"a\\\\\\\\b\""},
        {"100%", "\"100%%\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DesktopEntryWriter::ExecArgument(c.argument), c.exec) << c.argument;
    }
}

TEST(DesktopEntryTest, TheEntryNamesItsProgramFolderAndTexts) {
    DesktopEntry entry;
    entry.name = "Uninstall Orvandel";
    // The Latin-1 byte E9 must come out as UTF-8 C3 A9. The line break must become a backslash and
    // an n, or "line two" would stand in the file as a line of its own.
    entry.comment = "Caf\xE9 notes\nline two";
    entry.command = {"/games/Orvandel/Assets/Uninstall", "/games/Orvandel", "-p", "Orvandel"};
    entry.workingFolder = "/games/Orvandel";
    EXPECT_EQ(DesktopEntryWriter::Text(entry),
              "[Desktop Entry]\nType=Application\nVersion=1.0\nName=Uninstall Orvandel\n"
              "Comment=Caf\xC3\xA9 notes\\nline two\n"
              "Exec=\"/games/Orvandel/Assets/Uninstall\" \"/games/Orvandel\" \"-p\" \"Orvandel\"\n"
              "Path=/games/Orvandel\nCategories=Game;StrategyGame;\nTerminal=false\n");
    // The text compared above has no Icon line, because an empty icon leaves the key out.
    entry.icon = "/games/Orvandel/Assets/Icons/Orvandel.png";
    EXPECT_NE(DesktopEntryWriter::Text(entry).find("\nIcon=/games/Orvandel/Assets/Icons/Orvandel.png\n"),
              std::string::npos);
}

TEST(DesktopEntryTest, ControlCharactersInTheCommandOrFolderRefuseTheEntry) {
    DesktopEntry entry;
    entry.name = "Run";
    // In a name or comment a line break is escaped, but in a path the whole entry is refused, and
    // empty text is the sign of that.
    entry.command = {"/games/Orv\nandel"};
    EXPECT_EQ(DesktopEntryWriter::Text(entry), "");
    entry.command = {"/games/Orvandel"};
    entry.workingFolder = "/games\r";
    EXPECT_EQ(DesktopEntryWriter::Text(entry), "");
    // With the folder cleared, the empty command is the only reason left to refuse.
    entry.workingFolder.clear();
    entry.command.clear();
    EXPECT_EQ(DesktopEntryWriter::Text(entry), "");

    testsupport::TempDir temp;
    // The command is still empty here, so Write must return an error instead of creating a useless
    // launcher. A true value means failure.
    EXPECT_TRUE(DesktopEntryWriter::Write((temp / "x.desktop").string(), entry));
}

TEST(DesktopEntryTest, WriteUsesTheModeAskedFor) {
    testsupport::TempDir temp;
    DesktopEntry entry;
    entry.name = "Orvandel";
    entry.command = {"/games/Orvandel/Orvandel"};
    const std::string path = (temp / "Orvandel.desktop").string();
    // False means no error. ASSERT stops the test here, since the checks below need the file.
    ASSERT_FALSE(DesktopEntryWriter::Write(path, entry, 0755));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // st_mode also holds the file type, so only the nine permission bits are compared.
    EXPECT_EQ(info.st_mode & 0777, 0755u);
    EXPECT_EQ(testsupport::ReadFile(path), DesktopEntryWriter::Text(entry));
}

}  // namespace
}  // namespace setup
