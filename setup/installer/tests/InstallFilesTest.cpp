// The installer list and the copy of single files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "setup/installer/FileCopier.h"
#include "setup/installer/InstallFileList.h"
#include "tests/support/TempDir.h"

namespace setup {
namespace {

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// Collects the names as the list spells them, in the order they were read, so a test can compare
// content and order at once.
std::vector<std::string> Listed(const InstallFileList& list) {
    std::vector<std::string> out;
    for (const InstallFile& file : list.files) {
        out.push_back(file.listed);
    }
    return out;
}

TEST(InstallFileListTest, TheListRunsFromItsLastLineAndSkipsTheInstallersOwnFiles) {
    TempDir source;
    // The installer's own files are created on disk too, so their absence from the result comes
    // from the skipping and not from a missing source.
    for (const char* file : {"Startwick", "Assets/_build_version", "Setup.exe", "ShFolder.exe", "Setup",
                             "Launcher/KeskLauncher"}) {
        WriteFile(source / file, "x");
    }
    WriteFile(source / "_install_dat.idata",
              "Startwick\r\nSetup.exe\r\nassets\\_BUILD_VERSION\r\nShFolder."
              "exe\r\nSetup\r\nLauncher\\KeskLauncher\r\n");
    const InstallFileList list = InstallFileList::Read(source.str());
    ASSERT_TRUE(list.opened);
    EXPECT_EQ(Listed(list),
              (std::vector<std::string>{"Launcher\\KeskLauncher", "assets\\_BUILD_VERSION", "Startwick"}));
    // The total counts three of the six lines: skipped files of the installer are neither in the
    // total nor among the missing.
    EXPECT_EQ(list.total, 3);
    EXPECT_EQ(list.missing, 0);
    EXPECT_EQ(list.files[1].source, (source / "Assets/_build_version").string())
        << "the source is found without regard to case; the listed name is kept for the destination";
}

// Lines that are refused still count in the total, so one accepted file and six missing ones make
// 7.
TEST(InstallFileListTest, MissingAndUnconfinedLinesCountAsMissing) {
    TempDir root;
    const auto source = root / "source";
    WriteFile(source / "Startwick", "x");
    // This file exists beside the source folder, so "..\secret" is refused for leaving the folder
    // and not because nothing is there.
    WriteFile(root / "secret", "x");
    std::filesystem::create_directories(source / "Folder");
    // Besides the absent Gone.txt, the refused lines are a parent path, an absolute path, a drive
    // path, a folder and a path with a leading ".\". The last is refused even though it names the
    // same file as the accepted first line.
    WriteFile(source / "_install_dat.idata",
              "Startwick\nGone.txt\n..\\secret\n/etc/passwd\nC:\\Startwick\nFolder\n.\\Startwick\n");
    const InstallFileList list = InstallFileList::Read(source.string());
    EXPECT_EQ(Listed(list), std::vector<std::string>{"Startwick"});
    EXPECT_EQ(list.missing, 6);
    EXPECT_EQ(list.total, 7);

    // A folder that does not exist gives a list that was not opened, which differs from an opened
    // list without files.
    EXPECT_FALSE(InstallFileList::Read((root / "nowhere").string()).opened);
}

TEST(FileCopierTest, ACopyKeepsTheSourcesModeAndReplacesAReadOnlyFile) {
    TempDir temp;
    WriteFile(temp / "src/Startwick", "program");
    ::chmod((temp / "src/Startwick").c_str(), 0755);
    // None of the three folders above the destination exists yet, so CopyOne has to make them.
    const std::string destination = (temp / "dest/deep/folder/Startwick").string();
    FileCopier::Attempt attempt = FileCopier::CopyOne((temp / "src/Startwick").string(), destination);
    ASSERT_TRUE(attempt.ok) << attempt.message;
    EXPECT_EQ(ReadFile(destination), "program");
    struct stat info {};
    ::stat(destination.c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0755u);

    // The destination becomes read-only with older content. Opening it for writing would fail for
    // an ordinary user, so this shows that a repeated installation can still replace such a file.
    WriteFile(temp / "src/Startwick", "newer");
    ::chmod(destination.c_str(), 0444);
    attempt = FileCopier::CopyOne((temp / "src/Startwick").string(), destination);
    ASSERT_TRUE(attempt.ok) << attempt.message;
    EXPECT_EQ(ReadFile(destination), "newer");
    EXPECT_EQ(std::filesystem::directory_iterator(temp / "dest/deep/folder")->path().filename(), "Startwick")
        << "no temporary file is left behind";
}

// The logged flag separates failures before the copy, where it is false, from a failure of the
// copy itself, where it is true and a message comes with it.
TEST(FileCopierTest, FailuresSayWhetherTheCopyItselfFailed) {
    TempDir temp;
    WriteFile(temp / "src/a", "a");
    const std::string source = (temp / "src/a").string();

    // With the leading slash the path is one character longer than kMaxDestinationLength, and it
    // is refused before any copying.
    const FileCopier::Attempt tooLong =
        FileCopier::CopyOne(source, "/" + std::string(kMaxDestinationLength, 'x'));
    EXPECT_FALSE(tooLong.ok);
    EXPECT_FALSE(tooLong.logged);

    // A plain file stands where the destination's parent folder should be, so the folder cannot be
    // made and the copy never begins.
    WriteFile(temp / "blocker", "a file where a folder should be");
    const FileCopier::Attempt noFolder = FileCopier::CopyOne(source, (temp / "blocker/a").string());
    EXPECT_FALSE(noFolder.ok);
    EXPECT_FALSE(noFolder.logged);

    // Here the parent folder is fine but the destination name is itself a folder, so the failure
    // comes from the copy step.
    std::filesystem::create_directories(temp / "dest/a");
    const FileCopier::Attempt intoFolder = FileCopier::CopyOne(source, (temp / "dest/a").string());
    EXPECT_FALSE(intoFolder.ok);
    EXPECT_TRUE(intoFolder.logged);
    EXPECT_FALSE(intoFolder.message.empty());

    const FileCopier::Attempt itself = FileCopier::CopyOne(source, source);
    EXPECT_FALSE(itself.ok) << "copying a file over itself would empty it";
    // The content is read again because a false result alone would not show that the source
    // survived.
    EXPECT_EQ(ReadFile(source), "a");
}

}  // namespace
}  // namespace setup
