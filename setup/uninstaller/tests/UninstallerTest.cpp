// Uninstall after a real (headless) installation: it removes exactly what
// Setup made, counts as its summary says, and leaves the player's files and
// everything outside the installation alone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/process/InstanceLock.h"
#include "platform/process/PosixProcessLauncher.h"
#include "setup/installer/tests/InstallerFixture.h"
#include "setup/uninstaller/UninstallCommandLine.h"
#include "setup/uninstaller/UninstallList.h"
#include "setup/uninstaller/UninstallerApp.h"
#include "tests/support/PrivateDesktop.h"

namespace setup {
namespace {

using platform::Dialog;
using testsupport::ReadFile;
using testsupport::WriteFile;
namespace fs = std::filesystem;

// What the desktop answers when it has a browser.
const platform::BrowserCommand kBrowser{"/opt/browser/bin/browser", "browser --new-window %u"};

// Runs UninstallerApp inside the test process against scripted dialogs, then compares the disk,
// the registry and the summary with what should be left. A removal goes through Install,
// ScriptRemoval and RunUninstaller in that order, because clicks and answers must be queued before
// Run starts to use them up. Result and Counts then read what the run left behind. Tests with a
// table of cases call SetUp and TearDown again around each case, so that no case sees another's
// files. The summary and list tests need no fixture and call the functions directly.
class UninstallerTest : public testing::InstallerFixture {
protected:
    std::string Folder() const { return DefaultFolder(); }
    fs::path InFolder(const std::string& relative) const { return fs::path(Folder()) / relative; }
    // Both the folder and the product stand in quotes, since the parser refuses an unquoted
    // product as incomplete.
    std::string CommandLine() const { return "\"" + Folder() + "\" -p \"Orvandel\""; }

    void Install() {
        ScriptFreshInstall();
        // Ticks the desktop option before the last click, so that the installation also has a
        // desktop entry for the removal to take away.
        dialogs_.QueueClick(control::kDesktop);
        ClickFinish();
        ASSERT_EQ(RunInstaller(), 0);
        ASSERT_TRUE(fs::exists(InFolder("Assets/_uninstall.sequence")));
        ASSERT_TRUE(fs::exists(DesktopEntry()));
        // The installer ran on the same dialogs and launcher. Dropping its events and replacing
        // the launcher leaves just the uninstaller's own texts, boxes and requests for the tests
        // to count.
        dialogs_.ClearEvents();
        launcher_ = std::make_unique<platform::RecordingProcessLauncher>();
    }

    std::int32_t RunUninstaller(const std::string& commandLine, bool browser = false) {
        // The lambda names its return type because its two returns, nullopt and kBrowser, have
        // different types and none could be deduced.
        return RunUninstaller(commandLine, *launcher_,
                              [browser]() -> std::optional<platform::BrowserCommand> {
                                  if (!browser) {
                                      return std::nullopt;
                                  }
                                  return kBrowser;
                              });
    }
    std::int32_t RunUninstaller(const std::string& commandLine, platform::ProcessLauncher& launcher,
                                UninstallerApp::BrowserFinder findBrowser) {
        // Services and app live in members, not locals, so that the dialog and its counts can
        // still be read after Run returns. The services are declared before the app, so the app is
        // destroyed first.
        uninstallServices_ = std::make_unique<UninstallerServices>(UninstallerServices{
            dialogs_,
            launcher,
            *registry_,
            (DataHome() / "applications").string(),
            (Home() / "Desktop").string(),
            selfPath_.empty() ? InFolder("Assets/Uninstall").string() : selfPath_,
        });
        uninstaller_ = std::make_unique<UninstallerApp>(*uninstallServices_, std::move(findBrowser));
        return uninstaller_->Run(commandLine);
    }

    // Ticks the program's removal (and the options asked for), confirms, then Done.
    void ScriptRemoval(bool databases = false, bool logs = false) {
        // The order matters: Start and the two options are disabled until the program's box is
        // ticked, so this click has to come first.
        dialogs_.QueueClick(uninstall::kRemoveProgram);
        if (databases) {
            dialogs_.QueueClick(uninstall::kRemoveDatabases);
        }
        if (logs) {
            dialogs_.QueueClick(uninstall::kRemoveLogs);
        }
        dialogs_.QueueClick(uninstall::kStart);
        dialogs_.AnswerBox(platform::IDYES,
                           "Are you sure that you wish to uninstall these items from\ncomputer?",
                           "Removal Confirmation");
        dialogs_.QueueClick(uninstall::kDone);
    }

    // The control's text may be set several times in a run, and the last one is the summary. Needs
    // a run that set it at least once, as back() on an empty list is undefined.
    std::string Result() const { return dialogs_.TextsSet(uninstall::kResult).back(); }
    // Needs a run that got as far as its dialog: after a refused command line dialog() is null.
    const UninstallCounts& Counts() const { return uninstaller_->dialog()->counts(); }

    // While this is empty, RunUninstaller passes the installed copy, Assets/Uninstall, as the
    // program's own path.
    std::string selfPath_;
    std::unique_ptr<UninstallerServices> uninstallServices_;
    std::unique_ptr<UninstallerApp> uninstaller_;
};

TEST_F(UninstallerTest, ItRemovesExactlyWhatTheInstallerMade) {
    Install();
    WriteFile(InFolder("LDB/_cdb_0001_0000001_0000002.mcdb"), "player");
    WriteFile(InFolder("chat_history.txt"), "chat");
    WriteFile(InFolder("Assets/Textures/UI.dds"), "texture cache");
    platform::RegKey other;
    // Two neighbouring keys that Setup did not write, one in each hive. They show that the removal
    // takes its own key and not the parent above it.
    ASSERT_EQ(
        registry_->CreateKey(platform::reg::HKEY_CURRENT_USER, "Software\\Hollowmere\\Other (CLIENT)", other),
        0);
    ASSERT_EQ(registry_->CreateKey(platform::reg::HKEY_LOCAL_MACHINE, "Software\\Varnholt\\Orvandel", other),
              0);

    ScriptRemoval();
    ASSERT_EQ(RunUninstaller(CommandLine()), 0);

    // The source list may use backslashes, so each name is turned to slashes before it is looked
    // up on disk.
    for (const auto& [listed, content] : testing::SourceFiles()) {
        EXPECT_FALSE(fs::exists(InFolder(platform::PathResolver::ToSlashes(listed)))) << listed;
    }
    EXPECT_FALSE(fs::exists(InFolder("Assets/Textures/UI.dds")))
        << "the texture cache beside a listed picture";
    EXPECT_FALSE(fs::exists(InFolder("Assets/_uninstall.sequence")));
    EXPECT_EQ(ReadFile(InFolder("LDB/_cdb_0001_0000001_0000002.mcdb")), "player");
    EXPECT_EQ(ReadFile(InFolder("chat_history.txt")), "chat");
    EXPECT_FALSE(fs::exists(InFolder("Assets")));
    EXPECT_FALSE(fs::exists(InFolder("Launcher")));
    EXPECT_TRUE(fs::exists(Folder())) << "it still holds the player's files";

    // Two folders stay, the installation folder and LDB, yet one is counted as kept: here LDB
    // holds nothing but the player's file. Where a listed file lies in LDB too, as in the
    // bottom-up test below, both are counted.
    EXPECT_EQ(
        Result(),
        "Uninstallation complete. No errors:\n\n> 7 file(s) removed with 0 error(s)\n> 1 run-time generated "
        "data file(s) removed\n> 0 user data file(s) removed\n> 4 folder(s) removed (0 could not be "
        "removed, 1 kept)\n\nSettings removed...\n\nMenu entries removed...");
    EXPECT_EQ(dialogs_.TextsSet(uninstall::kStatus).back(), "Finished; click 'Done' to exit.");

    EXPECT_FALSE(Setting("InstallationFolder").has_value());
    EXPECT_FALSE(UninstallValue("DisplayName").has_value());
    platform::RegKey kept;
    EXPECT_EQ(registry_->OpenKey(platform::reg::HKEY_CURRENT_USER, "Software\\Hollowmere\\Other (CLIENT)",
                                 platform::reg::KEY_READ, kept),
              0);
    EXPECT_EQ(registry_->OpenKey(platform::reg::HKEY_LOCAL_MACHINE, "Software\\Varnholt\\Orvandel",
                                 platform::reg::KEY_READ, kept),
              0)
        << "a tree the installer never wrote";
    EXPECT_FALSE(fs::exists(MenuFolder()));
    EXPECT_FALSE(fs::exists(DesktopEntry()));
    // The menu folder inside it goes, but the applications folder itself belongs to the desktop
    // and stays.
    EXPECT_TRUE(fs::exists(DataHome() / "applications"));
}

// Every copy of the product shares the settings key: removing one copy keeps
// the key while another copy that still holds its installation uses it, and
// the uninstall entry goes only with the copy it names.
TEST_F(UninstallerTest, RemovingOneCopyKeepsWhatAnotherCopyUses) {
    struct Case {
        const char* name;
        bool otherNamedLast;    // the key names the other copy again (as the local realm does)
        bool otherGone;         // the other copy was deleted by hand
        bool entriesNameOther;  // the uninstall entry and two menu entries are the other copy's
    };
    const Case cases[] = {
        {"installed last", false, false, false},
        {"other named last", true, false, true},
        {"other copy gone", false, true, false},
    };
    for (const Case& c : cases) {
        // Runs on top of the SetUp gtest has already made, to give each case an installation and
        // registry of its own; the TearDown at the loop's end matches it.
        SetUp();
        // The other copy is the source, run in place as the local realm runs
        // out/install: the key names it, so Setup installs anew beside it.
        const fs::path other = source_;
        platform::RegKey key;
        ASSERT_EQ(registry_->CreateKey(platform::reg::HKEY_CURRENT_USER, SettingsKey(), key), 0);
        ASSERT_EQ(key.SetString("InstallationFolder", other.string()), 0);
        // Setup does not write this value, so its presence after the removal tells whether the
        // whole key was kept or deleted.
        ASSERT_EQ(key.SetString("LauncherLoginCID", "1000001"), 0);  // the player's own
        Install();
        // The list holds one folder to a line, the older copy first. The removal later has to take
        // out its own line and leave the other.
        EXPECT_EQ(Setting("InstalledCopies"), testing::Text(other.string() + "\n" + Folder())) << c.name;
        if (c.otherNamedLast) {
            // Setup has just made the key name the new copy, so the other has to be written back
            // after Install.
            ASSERT_EQ(key.SetString("InstallationFolder", other.string()), 0);
        }
        const fs::path run = MenuFolder() / "Run Orvandel.desktop";
        if (c.entriesNameOther) {
            for (const fs::path& made : {run, DesktopEntry()}) {
                std::string text = ReadFile(made);
                // The line breaks on both sides tie the match to a whole Path line, so a longer
                // path that merely begins with the folder is not changed.
                const std::string path = "\nPath=" + Folder() + "\n";
                ASSERT_NE(text.find(path), std::string::npos) << made;
                text.replace(text.find(path), path.size(), "\nPath=" + other.string() + "\n");
                WriteFile(made, text);
            }
            platform::RegKey entry;
            ASSERT_EQ(registry_->OpenKey(platform::reg::HKEY_LOCAL_MACHINE, UninstallKeyPath("Orvandel"),
                                         platform::reg::KEY_WRITE, entry),
                      0);
            // The entry's command now names the other copy, so removing this one must leave the
            // entry in place.
            ASSERT_EQ(entry.SetString("UninstallString", UninstallCommand(other.string(), "Orvandel")), 0);
        }
        if (c.otherGone) {
            // Has to wait until after Install, which copies from this very folder. The key still
            // lists the copy, but a listed folder that no longer exists must not keep the settings
            // alive.
            fs::remove_all(other);
        }

        ScriptRemoval();
        ASSERT_EQ(RunUninstaller(CommandLine()), 0) << c.name;
        EXPECT_FALSE(fs::exists(InFolder("Assets"))) << c.name;
        if (c.otherGone) {
            EXPECT_FALSE(Setting("LauncherLoginCID").has_value()) << c.name << ": no copy uses the key";
            EXPECT_NE(Result().find("\n\nSettings removed..."), std::string::npos) << c.name;
        } else {
            EXPECT_EQ(Setting("LauncherLoginCID"), testing::Text("1000001")) << c.name;
            // In the "installed last" case the key named the removed copy, so the uninstaller has
            // to point it at the one that remains.
            EXPECT_EQ(Setting("InstallationFolder"), testing::Text(other.string())) << c.name;
            EXPECT_EQ(Setting("InstalledCopies"), testing::Text(other.string())) << c.name;
            EXPECT_NE(Result().find("\n\nSettings kept: the copy in " + other.string() + " uses them..."),
                      std::string::npos)
                << c.name << ": " << Result();
        }
        // An entry stays exactly when it was rewritten to name the other copy. In the "installed
        // last" case the settings are therefore kept while the entries still go.
        EXPECT_EQ(UninstallValue("DisplayName").has_value(), c.entriesNameOther) << c.name;
        EXPECT_EQ(fs::exists(run), c.entriesNameOther) << c.name;
        EXPECT_EQ(fs::exists(DesktopEntry()), c.entriesNameOther) << c.name;
        // This entry was not rewritten in any case, so it goes even where its neighbour in the
        // same folder stays.
        EXPECT_FALSE(fs::exists(MenuFolder() / "Show Start Guide.desktop")) << c.name;
        TearDown();
    }
}

TEST_F(UninstallerTest, TheOptionsRemoveThePlayersDatabasesAndLogs) {
    Install();
    for (const char* file :
         {"LDB/_cdb_0001.mcdb", "LDB/_idb_0001.MIDB", "chat_history.txt", "HardwareCaps.log",
          "Assets/client.LOG", "Assets/run.status", "LDB/keep.bak", "notes.doc"}) {
        WriteFile(InFolder(file), "x");
    }
    // A folder whose name ends like a log, to show that the extension alone does not decide.
    fs::create_directories(InFolder("folder.log"));

    ScriptRemoval(true, true);
    ASSERT_EQ(RunUninstaller(CommandLine()), 0);
    // Six of the eight files match: the two databases, whose extensions differ in case,
    // chat_history.txt, HardwareCaps.log, client.LOG and run.status. keep.bak and notes.doc do
    // not.
    EXPECT_EQ(Counts().userDataRemoved, 6);
    for (const char* file :
         {"LDB/_cdb_0001.mcdb", "LDB/_idb_0001.MIDB", "chat_history.txt", "HardwareCaps.log"}) {
        EXPECT_FALSE(fs::exists(InFolder(file))) << file;
    }
    EXPECT_TRUE(fs::exists(InFolder("LDB/keep.bak")));
    EXPECT_TRUE(fs::exists(InFolder("notes.doc")));
    EXPECT_TRUE(fs::is_directory(InFolder("folder.log"))) << "only files are removed by extension";
    EXPECT_FALSE(fs::exists(InFolder("Assets"))) << "its logs went, so it could go too";
}

TEST_F(UninstallerTest, OnlyLinesEndingInOkThatNameFilesInsideTheFolderCount) {
    const fs::path outside = Root() / "outside";
    WriteFile(outside / "victim.txt", "keep");
    fs::create_directories(Folder());
    // A path through this link begins with the installation folder and still ends outside it, so
    // comparing the beginning of the text is not enough to accept a line.
    fs::create_directory_symlink(outside, InFolder("link"));
    for (const char* file : {"a.txt", "b-OK.txt", "c.txt", "sub/d.txt"}) {
        WriteFile(InFolder(file), "x");
    }
    const std::string f = Folder();
    // Ten lines: two files are removed (a.txt and sub/d.txt) and five paths are refused. The other
    // three count as neither: b-OK.txt, the FAIL line and the 300-letter name. Line ends are mixed
    // on purpose, CR LF and LF. The last piece gives its length, 11, because a plain literal would
    // stop at the NUL and leave just "/".
    WriteFile(InFolder("Assets/_uninstall.sequence"),
              f + "/a.txt-OK\r\n" + f + "/b-OK.txt-OK\r\n" + f + "/c.txt-FAIL\r\n" + outside.string() +
                  "/victim.txt-OK\r\n" + f + "/../outside/victim.txt-OK\r\n" + f + "/link/victim.txt-OK\n" +
                  "victim.txt-OK\n" + f + "/sub/" + std::string(300, 'x') + "-OK\n" + f + "/sub/d.txt-OK\n" +
                  f + std::string("/\0a.txt-OK\n", 11));

    ScriptRemoval();
    ASSERT_EQ(RunUninstaller(CommandLine()), 0);
    EXPECT_FALSE(fs::exists(InFolder("a.txt")));
    EXPECT_FALSE(fs::exists(InFolder("sub")));
    EXPECT_TRUE(fs::exists(InFolder("b-OK.txt"))) << "its first \"-OK\" does not end the line";
    EXPECT_TRUE(fs::exists(InFolder("c.txt")));
    EXPECT_EQ(ReadFile(outside / "victim.txt"), "keep");
    EXPECT_EQ(Counts().filesRemoved, 2);
    EXPECT_EQ(Counts().refusedLines, 5) << "outside, climbing, linked, relative and NUL-holding paths";
    EXPECT_EQ(Counts().foldersRemoved, 1) << "sub; the installation folder still holds files";
}

// Folders that hold only folders (Assets/Textures/Extras here) go once their
// sub-folders have gone; what still holds the player's files stays and is
// counted as kept.
TEST_F(UninstallerTest, FoldersThatHoldOnlyFoldersAreRemovedBottomUp) {
    // Beside the four folders a plain removal takes, these files add six: Extras, Extras/Pictures,
    // Meshes, Meshes/Extras, brackenfell and brackenfell/Square. That makes the 10 expected below.
    // Readme.txt makes LDB a folder of the list, so it is counted as kept when the player's
    // database holds it.
    for (const char* listed :
         {"Assets\\Textures\\Extras\\Pictures\\a.png", "Assets\\Textures\\Meshes\\Extras\\b.x",
          "Assets\\brackenfell\\Square\\c.bin", "LDB\\Readme.txt"}) {
        AddSourceFile(listed, "x", true);
    }
    Install();
    WriteFile(InFolder("LDB/_cdb_0001_0000001_0000002.mcdb"), "player");

    ScriptRemoval();
    ASSERT_EQ(RunUninstaller(CommandLine()), 0);
    EXPECT_FALSE(fs::exists(InFolder("Assets")));
    EXPECT_EQ(ReadFile(InFolder("LDB/_cdb_0001_0000001_0000002.mcdb")), "player");
    // Launcher and the nine folders of Assets go; LDB and the installation folder stay.
    EXPECT_EQ(Counts().foldersRemoved, 10);
    EXPECT_EQ(Counts().foldersKept, 2);
    EXPECT_EQ(Counts().foldersNotRemoved, 0);
    // rfind with position 0 can match at the very start and nowhere else, so this asks whether the
    // summary begins with the heading.
    EXPECT_EQ(Result().rfind("Uninstallation complete. No errors:", 0), 0u) << Result();
    EXPECT_NE(Result().find("> 10 folder(s) removed (0 could not be removed, 2 kept)"), std::string::npos)
        << Result();
}

TEST(UninstallSummaryTest, TheHeadingSaysErrorsExactlyWhenAFileOrAFolderFailed) {
    struct Case {
        std::int32_t errors;
        bool ownFileFailed;
        std::int32_t notRemoved;
        std::int32_t kept;
        const char* heading;
    };
    for (const Case c :
         {Case{0, false, 0, 3, "No errors"}, Case{1, true, 0, 1, "No errors"},
          Case{0, false, 1, 0, "Errors during uninstall"}, Case{1, false, 0, 0, "Errors during uninstall"}}) {
        UninstallCounts counts;
        // The errors include the uninstaller's own file. With errors 1 and ownFileFailed set
        // nothing is left to report, so the heading says "No errors"; the same 1 without the flag
        // is an error. Kept folders do not change the heading, however many there are, but a
        // folder that could not be removed does.
        counts.errors = c.errors;
        counts.ownFileFailed = c.ownFileFailed;
        counts.foldersNotRemoved = c.notRemoved;
        counts.foldersKept = c.kept;
        const std::string summary = UninstallerDialog::Summary(counts);
        EXPECT_EQ(summary.rfind(std::string("Uninstallation complete. ") + c.heading + ":", 0), 0u)
            << summary;
        EXPECT_NE(summary.find("(" + std::to_string(c.notRemoved) + " could not be removed, " +
                               std::to_string(c.kept) + " kept)"),
                  std::string::npos)
            << summary;
    }
}

TEST_F(UninstallerTest, OnlyTheUninstallersOwnFileMayFailUnnoticed) {
    struct Case {
        const char* name;
        std::vector<std::string> undeletable;
        const char* heading;
        // The failures the summary admits to, without the own file: two undeletable files, one of
        // them Assets/Uninstall, show as 1.
        std::int32_t errorsShown;
    };
    const Case cases[] = {
        {"own file", {"Assets/Uninstall"}, "No errors", 0},
        {"own file and another", {"Assets/Uninstall", "Startwick"}, "Errors during uninstall", 1},
        {"another", {"Startwick"}, "Errors during uninstall", 1},
    };
    for (const Case& c : cases) {
        SetUp();
        Install();
        for (const std::string& file : c.undeletable) {
            // A folder in the file's place cannot be unlinked.
            fs::remove(InFolder(file));
            // The inner folder keeps the replacement from being empty, so removing it as an empty
            // folder would fail as well.
            fs::create_directories(InFolder(file) / "inside");
        }
        ScriptRemoval();
        ASSERT_EQ(RunUninstaller(CommandLine()), 0) << c.name;
        // An undisturbed removal takes 7 files, the own file among them. Each undeletable one
        // lowers that, so the second case expects 5 removed while it shows 1 error.
        const std::string removed = std::to_string(7 - c.undeletable.size());
        EXPECT_EQ(Result().rfind(std::string("Uninstallation complete. ") + c.heading + ":\n\n> " + removed +
                                     " file(s) removed with " + std::to_string(c.errorsShown) + " error(s)",
                                 0),
                  0u)
            << c.name << ": " << Result();
        TearDown();
    }
}

TEST_F(UninstallerTest, AMissingListOffersOnlyCancel) {
    // Assets exists but holds no list, so the fault is found after the confirmation and not at the
    // start.
    fs::create_directories(InFolder("Assets"));
    dialogs_.QueueClick(uninstall::kRemoveProgram).QueueClick(uninstall::kStart);
    dialogs_.AnswerBox(platform::IDYES, "Are you sure");
    // Runs between the failed removal and the closing click, the one moment at which the buttons
    // can be seen in this state. Cancel has to work, or the dialog could not be left.
    dialogs_.QueueCall([](Dialog& d) {
        EXPECT_FALSE(d.IsEnabled(uninstall::kDone));
        EXPECT_TRUE(d.IsEnabled(uninstall::kCancel));
        EXPECT_FALSE(d.IsVisible(uninstall::kStart));
    });
    dialogs_.QueueClick(uninstall::kCancel);
    // The missing list is told in the dialog, not by the exit code: Run still returns 0.
    ASSERT_EQ(RunUninstaller(CommandLine()), 0);
    EXPECT_EQ(Result(),
              "A fatal error occurred. I cannot find my list of Orvandel files on this system.\n\nPlease try "
              "re-installing and trying this option again.");
    EXPECT_EQ(dialogs_.TextsSet(uninstall::kStatus).back(), "Finished; click 'Cancel' to exit.");
}

TEST_F(UninstallerTest, NothingCanBeRemovedUntilTheProgramBoxIsTicked) {
    std::vector<bool> states;
    auto record = [&states](Dialog& d) {
        // True needs all three controls enabled at once; a single disabled one makes it false.
        states.push_back(d.IsEnabled(uninstall::kStart) && d.IsEnabled(uninstall::kRemoveDatabases) &&
                         d.IsEnabled(uninstall::kRemoveLogs));
    };
    dialogs_.QueueCall(record).QueueClick(uninstall::kRemoveProgram).QueueCall(record);
    // The second click on the same box unticks it, and the controls have to go back to disabled.
    dialogs_.QueueClick(uninstall::kRemoveProgram).QueueCall(record).QueueClick(uninstall::kCancel);
    ASSERT_EQ(RunUninstaller(CommandLine()), 0);
    EXPECT_EQ(states, (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(uninstaller_->dialog()->removalRan());
    EXPECT_EQ(dialogs_.EventsOf(platform::HeadlessEventKind::CaptionSet).back().text,
              "Orvandel uninstaller v2.05");
    EXPECT_EQ(dialogs_.TextsSet(uninstall::kStatus).back(), "Uninstall from: " + Folder());
}

TEST_F(UninstallerTest, BadCommandLinesAndARunningClientStopTheStart) {
    struct Case {
        std::string commandLine;
        // A part of the box's text is enough for a match, as "incomplete" shows.
        const char* text;
    };
    // A line that is empty or as short as the second, 11 characters, is treated as a direct start.
    // The longer ones fail on one point each: a wrong product, a missing -p, an unquoted product,
    // a relative folder, a product that climbs, and a folder path of 260 characters (the slash and
    // 259 letters).
    const Case cases[] = {
        {"", "Sorry, this application cannot be run directly."},
        {"\"/a\" -p \"b\"", "cannot be run directly"},
        {"\"/games/Orvandel\" -p \"Orva\"",
         "Sorry, this application has been started with incomplete\nparameters."},
        {"\"/games/Orvandel\" \"Orvandel\"", "incomplete"},
        {"\"/games/Orvandel\" -p Orvandel", "incomplete"},
        {"\"games/Orvandel\" -p \"Orvandel\"", "incomplete"},
        {"\"/games/Orvandel\" -p \"../../../etc\"", "incomplete"},
        {"\"/" + std::string(259, 'g') + "\" -p \"Orvandel\"", "incomplete"},
    };
    for (const Case& c : cases) {
        dialogs_.AnswerBox(platform::IDOK, c.text, "Uninstallation Error");
        EXPECT_EQ(RunUninstaller(c.commandLine), -1) << c.commandLine;
        // The refusal comes before the dialog is made, which is why the box is all the player
        // sees.
        EXPECT_EQ(uninstaller_->dialog(), nullptr);
    }
    EXPECT_EQ(UninstallArguments::Parse("\"/ab\" -p \"Orvandel\"").error, UninstallArguments::Error::None)
        << "12 characters and a folder of three";

    // The test itself plays the running client by holding the lock it would hold. It has to stay
    // in scope until the run below is over.
    platform::InstanceLock running = platform::InstanceLock::Create("mirel_running");
    ASSERT_TRUE(running.held());
    dialogs_.AnswerBox(
        platform::IDOK,
        "Orvandel is currently running. Please quit Orvandel\nbefore attempting to uninstall it.",
        "Uninstallation Error");
    EXPECT_EQ(RunUninstaller(CommandLine()), -1);
    // Nothing left in the queue means that every expected box really appeared.
    EXPECT_EQ(dialogs_.PendingAnswers(), 0u);
}

TEST_F(UninstallerTest, ALaunchersArgumentsBecomeTheQuotedCommandLine) {
    // The launcher has already split and unquoted these, so the quotes are put back; without them
    // the space in "My Games" would cut the folder short.
    EXPECT_EQ(UninstallArguments::CommandLineFrom({"/My Games/Orvandel", "-p", "Orvandel"}),
              "\"/My Games/Orvandel\" -p \"Orvandel\"");
    // A single argument that already is the whole quoted line passes unchanged and is not quoted a
    // second time.
    EXPECT_EQ(UninstallArguments::CommandLineFrom({"\"/g/Orvandel\" -p \"Orvandel\""}),
              "\"/g/Orvandel\" -p \"Orvandel\"");
    const UninstallArguments parsed = UninstallArguments::Parse(
        UninstallArguments::CommandLineFrom({"/My Games/Orvandel", "-p", "Orvandel"}));
    EXPECT_EQ(parsed.folder, "/My Games/Orvandel");
    EXPECT_EQ(parsed.product, "Orvandel");
}

TEST_F(UninstallerTest, TheFeedbackPageOpensOnlyAsAWebAddress) {
    struct Case {
        const char* name;
        bool browser;
        std::int32_t answer;
        std::optional<std::string> stored;
        // The address the browser should get; without a value no process may be started at all.
        std::optional<std::string> opened;
        bool errorBox;
    };
    const std::string fallback(UninstallerApp::kDefaultFeedbackAddress);
    const Case cases[] = {
        {"stored address", true, platform::IDYES, "http://feedback.example/form",
         "http://feedback.example/form", false},
        {"too short", true, platform::IDYES, "http://x/", fallback, false},
        {"nothing stored", true, platform::IDYES, std::nullopt, fallback, false},
        {"not a web address", true, platform::IDYES, "javascript:alert(document.cookie)", std::nullopt, true},
        {"declined", true, platform::IDNO, std::nullopt, std::nullopt, false},
        {"no browser", false, 0, std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SetUp();
        if (c.stored) {
            platform::RegKey key;
            ASSERT_EQ(registry_->CreateKey(platform::reg::HKEY_CURRENT_USER, SettingsKey(), key), 0);
            ASSERT_EQ(key.SetString("FeedbackWebAddress", *c.stored), 0);
        }
        if (c.browser) {
            // The question is expected only where a browser was found, so the case without one
            // queues no answer for it.
            dialogs_.AnswerBox(c.answer, "Would you like to provide us with some feedback?",
                               "Feedback request");
        }
        if (c.errorBox) {
            dialogs_.AnswerBox(platform::IDOK,
                               "Could not open browser for feedback form.\nThe complete URL is:\n\n",
                               "Error opening web browser");
        }
        dialogs_.QueueClick(uninstall::kCancel);
        ASSERT_EQ(RunUninstaller(CommandLine(), c.browser), 0) << c.name;
        const auto requests = launcher_->requests();
        if (c.opened) {
            ASSERT_EQ(requests.size(), 1u) << c.name;
            // The desktop's browser itself, with its entry's own arguments.
            EXPECT_EQ(requests[0].program, kBrowser.program) << c.name;
            // The entry's command is "browser --new-window %u": its first word gives way to the
            // program's full path, and %u becomes the address as one argument.
            EXPECT_EQ(requests[0].arguments, (std::vector<std::string>{"--new-window", *c.opened})) << c.name;
        } else {
            EXPECT_TRUE(requests.empty()) << c.name;
        }
        EXPECT_EQ(dialogs_.PendingAnswers(), 0u) << c.name;
        TearDown();
    }
}

// The program's own wiring: the desktop's answer, through the real search,
// decides whether the page is offered, and its browser gets the address.
TEST_F(UninstallerTest, TheDesktopsBrowserReceivesTheFeedbackPage) {
    for (const bool browser : {true, false}) {
        SCOPED_TRACE(browser ? "a browser" : "no browser");
        SetUp();
        // The case without a browser checks that no box was shown at all, so nothing recorded
        // earlier may remain.
        dialogs_.ClearEvents();
        {
            // After SetUp: it points the XDG folders somewhere else again.
            testsupport::PrivateDesktop desktop;
            if (browser) {
                desktop.AddBrowser("testbrowser.desktop", "--new-window %u");
                dialogs_.AnswerBox(platform::IDYES, "Would you like to provide us with some feedback?",
                                   "Feedback request");
            }
            dialogs_.QueueClick(uninstall::kCancel);
            // Uses the real launcher and the real search instead of the recording ones, so a
            // process is truly started when a browser is found.
            ASSERT_EQ(RunUninstaller(CommandLine(), platform::SystemProcessLauncher(),
                                     UninstallerApp::DesktopBrowser),
                      0);
            if (browser) {
                // The browser is a separate process that may still be running when Run returns, so
                // its arguments have to be waited for.
                EXPECT_EQ(desktop.WaitForArguments(),
                          (std::vector<std::string>{"--new-window",
                                                    std::string(UninstallerApp::kDefaultFeedbackAddress)}))
                    << "the stand-in browser was not given the page";
            } else {
                EXPECT_TRUE(dialogs_.MessageBoxes().empty())
                    << "the page was offered with no browser to open it";
                EXPECT_FALSE(fs::exists(desktop.ArgumentsFile()));
            }
            EXPECT_EQ(dialogs_.PendingAnswers(), 0u);
        }
        TearDown();
    }
}

TEST(UninstallListTest, FoldersComeOutDeepestFirstAndListsIgnoreCase) {
    std::vector<std::string> folders = {"/g/O", "/g/O/Assets", "/g/O/Assets/Textures/Logos", "/g/O/Launcher",
                                        "/g/O/Assets/Textures"};
    std::vector<std::string> order;
    std::string folder;
    // Each call takes one folder out, and the call on the emptied list returns false and ends the
    // loop. More separators mean deeper: Logos has five, Textures four. Assets and Launcher both
    // have three and come out in the order they were listed.
    while (PopDeepestFolder(folders, folder)) {
        order.push_back(folder);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"/g/O/Assets/Textures/Logos", "/g/O/Assets/Textures",
                                               "/g/O/Assets", "/g/O/Launcher", "/g/O"}));
    // A name without a separator is no folder to pop: the call returns false and leaves the list
    // as it was.
    std::vector<std::string> flat = {"nothing"};
    EXPECT_FALSE(PopDeepestFolder(flat, folder));
    EXPECT_EQ(flat.size(), 1u);

    EXPECT_TRUE(FolderListContains({"/g/O/Assets"}, "/G/o/ASSETS"));
    // The whole path has to match; the beginning of a listed one does not count.
    EXPECT_FALSE(FolderListContains({"/g/O/Assets"}, "/g/O/Asset"));
}

TEST(UninstallListTest, DeletingByExtensionCountsWhatWentAndReportsAnUnreadableFolder) {
    testsupport::TempDir folder;
    for (const char* file : {"a.log", "b.LOG", "c.logs", "log", "d.txt"}) {
        WriteFile(folder / file, "x");
    }
    // Starts at 10 to show that the function adds to the counter and does not reset it: a.log and
    // b.LOG make it 12. "c.logs" and "log" do not have the extension.
    std::int32_t counter = 10;
    EXPECT_TRUE(DeleteFilesByExtension(folder.str(), ".log", counter));
    EXPECT_EQ(counter, 12);
    EXPECT_TRUE(fs::exists(folder / "c.logs"));
    EXPECT_TRUE(fs::exists(folder / "log"));
    // A folder that cannot be read gives false and leaves the counter alone, so a caller can tell
    // it from a folder with nothing to delete.
    EXPECT_FALSE(DeleteFilesByExtension((folder / "missing").string(), ".log", counter));
    EXPECT_EQ(counter, 12);
}

}  // namespace
}  // namespace setup
