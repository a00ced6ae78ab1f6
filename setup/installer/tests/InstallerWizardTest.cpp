// Setup end to end on the headless dialogs: scripted wizard runs into
// private user folders, with the settings key, the uninstall entry, the menu
// entries, the sequence file and the finish's launch checked exactly.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/base/QuitSignal.h"
#include "platform/process/InstanceLock.h"
#include "setup/installer/FileCopier.h"
#include "setup/installer/tests/InstallerFixture.h"

namespace setup {
namespace {

using platform::Dialog;
using platform::HeadlessEventKind;
using testing::Number;
using testing::Text;
using testsupport::ReadFile;
using testsupport::WriteFile;

// Runs the installer against scripted dialogs, and then compares what it left behind with exact
// expectations. A test first prepares the source, registry or earlier files, then queues clicks,
// typed text and message box answers, and then calls RunInstaller, which plays the queue to its
// end. The order in the queue is the order in the wizard, so whatever is queued later meets a
// later page or box. The helpers read results back from the settings key, the texts set on the
// page, and the files in the private user folders. Most tests reach the wizard; the last two call
// RunAndWait directly.
class InstallerWizardTest : public testing::InstallerFixture {
protected:
    // An empty folder stands for the default one, so a test that installs elsewhere must pass its
    // folder, or it looks in the wrong place. The listed name keeps the backslashes of the
    // installation list; JoinInstallPath turns the pair into the path to open.
    std::string Dest(const std::string& listed, const std::string& folder = {}) const {
        return JoinInstallPath(folder.empty() ? DefaultFolder() : folder, listed);
    }

    // "-OK" lines of every listed file, in copy order (the list's last line first).
    std::string ExpectedSequence(const std::string& folder = {}) const {
        // The copy works from the end of the list, so a list of A, B, C gives C, B, A here. Tests
        // that block the list's last file rely on this: it is the first one tried.
        std::string text;
        for (auto it = listLines_.rbegin(); it != listLines_.rend(); ++it) {
            text += Dest(*it, folder) + "-OK\r\n";
        }
        return text;
    }

    // A key that cannot be opened gives an empty result, the same as a key without values. The
    // values keep the order in which the registry returns them, so a comparison with a whole list
    // also checks order and finds extra values.
    std::vector<std::pair<std::string, platform::RegValue>> SettingsValues() const {
        platform::RegKey key;
        std::vector<std::pair<std::string, platform::RegValue>> values;
        if (registry_->OpenKey(platform::reg::HKEY_CURRENT_USER, SettingsKey(), platform::reg::KEY_READ,
                               key) == platform::reg::ERROR_SUCCESS) {
            (void)key.Values(values);
        }
        return values;
    }

    std::vector<std::string> PageTexts() const { return dialogs_.TextsSet(control::kPageText); }

    // Looks through the texts set so far and not just the current one, so a page that the wizard
    // has already left still counts. Calling rfind with position 0 tests the start alone and does
    // not search the rest of the text.
    bool PageTextStartingWith(const std::string& start) const {
        for (const std::string& text : PageTexts()) {
            if (text.rfind(start, 0) == 0) {
                return true;
            }
        }
        return false;
    }

    bool PageTextContaining(const std::string& part) const {
        for (const std::string& text : PageTexts()) {
            if (text.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    // Reads one value out of a desktop entry, or returns an empty string when the key is absent.
    // The search includes the newline before the key, so "Exec" cannot match inside "TryExec"; a
    // key on the file's very first line is therefore not found.
    static std::string EntryLine(const std::filesystem::path& entry, const std::string& key) {
        const std::string text = ReadFile(entry);
        const std::size_t at = text.find("\n" + key + "=");
        if (at == std::string::npos) {
            return {};
        }
        // The 2 covers the newline in front and the equals sign behind: with "\nExec=" found at
        // 20, the value starts at 20 + 4 + 2 = 26. On a last line without a newline, find gives
        // npos and substr stops at the end of the text.
        const std::size_t start = at + key.size() + 2;
        return text.substr(start, text.find('\n', start) - start);
    }

    // Checks the marks of a finished installation: recorded folder, uninstall entry, sequence
    // file, menu folder and launch. Files already copied are not looked at, because a copy that
    // failed halfway may leave some. The sequence file is sought in the default folder only.
    void ExpectNothingFinished() {
        EXPECT_FALSE(Setting("InstallationFolder").has_value());
        EXPECT_FALSE(UninstallValue("DisplayName").has_value());
        EXPECT_FALSE(std::filesystem::exists(Dest("Assets\\_uninstall.sequence")));
        EXPECT_FALSE(std::filesystem::exists(MenuFolder()));
        EXPECT_TRUE(launcher_->requests().empty());
    }
};

// Ties a language button to the number that must end up in the settings; the name serves only for
// test names and failure output.
struct LanguageCase {
    const char* name;
    std::int32_t button;
    std::int32_t language;
};

// GoogleTest finds this by the argument's namespace and prints the name in place of the raw bytes
// of the struct.
void PrintTo(const LanguageCase& c, std::ostream* out) {
    *out << c.name;
}

// Adds the parameter to the plain fixture by a second base, so the TEST_F tests on
// InstallerWizardTest stay free of parameters and the helpers are shared.
class InstallerLanguageTest : public InstallerWizardTest,
                              public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(InstallerLanguageTest, AFreshInstallationCopiesEverythingAndWritesWhatItMade) {
    const LanguageCase& c = GetParam();
    // Two of the documents the menu entries open, and the icon they show.
    AddSourceFile("Start Guide.rtf", "guide", true);
    // These files have to be in the source before the run: an entry for a document appears only
    // when the document is there, as the list of four entries below shows.
    AddSourceFile("Release Notes.rtf", "notes", true);
    AddSourceFile("Assets\\Icons\\Orvandel.png", "icon", true);
    ScriptFreshInstall(c.button);
    // The desktop box starts unticked, so one click ticks it. The click has to be queued between
    // the script that leads to the finish page and the click that closes that page.
    dialogs_.QueueClick(control::kDesktop);
    ClickFinish();
    ASSERT_EQ(RunInstaller(), 0);
    // RunInstaller gives 0 for a cancelled wizard too, so the wizard's own result is what tells a
    // launch at the end from none.
    EXPECT_EQ(app_->wizardResult(), platform::IDOK) << "launch was ticked";
    const std::string folder = DefaultFolder();

    for (const auto& [listed, content] : testing::SourceFiles()) {
        EXPECT_EQ(ReadFile(Dest(listed)), content) << listed;
    }
    EXPECT_EQ(ReadFile(Dest("Assets\\_uninstall.sequence")), ExpectedSequence());

    // The whole key in writing order. A value that is added, dropped or moved in the installer
    // makes the comparison fail, so this list has to change along with it.
    const std::vector<std::pair<std::string, platform::RegValue>> expected = {
        {"mc5LanguageCode", Number(c.language)},
        {"InstallationFolder", Text(folder)},
        {"InstalledCopies", Text(folder)},  // the only copy
        {"FirstRun", Text("1")},
        {"BoxedCopy", Number(0)},
        {"SkuProductName", Text("ORVANDEL")},
        {"SkuPublisherName", Text("HOLLOWMERE")},
        {"SkuVersion", Text("STANDARD")},
        {"SkuAffiliateCode", Text("AFF")},
        {"SkuSubscribeLink", Text("http://sub.example/")},
        {"InstallProductName", Text("Orvandel")},
        {"InstallPublisherName", Text("Hollowmere")},
        {"InstallConfigurationFile", Text("Assets\\mirel_client.config")},
        {"LauncherConnectToChatServer", Number(1)},
        {"LauncherChatServerAddress", Text("http://chat.example/")},
        {"LauncherRegistrationLink", Text("http://reg.example/")},
        {"LauncherHideAutoSpecular", Number(1)},
        {"UpdateServerAddress", Text("127.0.0.1")},
        {"GameServerAddress", Text("127.0.0.2")},
        {"AccountServiceAddress", Text("http://127.0.0.1:8080")},
        {"PublisherWebLink", Text("http://www.example/")},
        {"FeedbackWebAddress", Text("http://feedback.example/form")},
    };
    EXPECT_EQ(SettingsValues(), expected);

    EXPECT_EQ(UninstallValue("DisplayName"), Text("Orvandel"));
    EXPECT_EQ(UninstallValue("DisplayIcon"), Text(folder + "/Orvandel,0"));
    // Both paths are in quotes because an installation folder may contain spaces; without them the
    // command would split at the first one.
    EXPECT_EQ(UninstallValue("UninstallString"),
              Text("\"" + folder + "/Assets/Uninstall\" \"" + folder + "\" -p \"Orvandel\""));
    EXPECT_EQ(UninstallValue("Publisher"), Text("Hollowmere"));
    EXPECT_EQ(UninstallValue("VersionMajor"), Number(2));
    EXPECT_EQ(UninstallValue("VersionMinor"), Number(5));
    EXPECT_EQ(UninstallValue("DisplayVersion"), Text("2.5.7"));
    EXPECT_EQ(UninstallValue("HelpLink"), Text("http://www.example/"));

    // A directory iterator promises no order, so the names are sorted before they are compared
    // with a list in alphabetical order.
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(MenuFolder())) {
        entries.push_back(entry.path().filename().string());
    }
    std::sort(entries.begin(), entries.end());
    // The source holds no questions page and no home-page link: no entries that would open nothing.
    EXPECT_EQ(entries, (std::vector<std::string>{"Run Orvandel.desktop", "Show Release Notes.desktop",
                                                 "Show Start Guide.desktop", "Uninstall Orvandel.desktop"}));
    for (const std::string& entry : entries) {
        EXPECT_EQ(EntryLine(MenuFolder() / entry, "Icon"), folder + "/Assets/Icons/Orvandel.png") << entry;
        EXPECT_EQ(EntryLine(MenuFolder() / entry, "Categories"), "Game;StrategyGame;") << entry;
    }
    EXPECT_EQ(EntryLine(DesktopEntry(), "Icon"), folder + "/Assets/Icons/Orvandel.png");
    EXPECT_EQ(EntryLine(MenuFolder() / "Run Orvandel.desktop", "Exec"), "\"" + folder + "/Orvandel\"");
    EXPECT_EQ(EntryLine(MenuFolder() / "Run Orvandel.desktop", "Path"), folder);
    // The same command as the uninstall value, but here each argument has its own quotes, "-p"
    // included. The two strings are therefore not interchangeable in a comparison.
    EXPECT_EQ(EntryLine(MenuFolder() / "Uninstall Orvandel.desktop", "Exec"),
              "\"" + folder + "/Assets/Uninstall\" \"" + folder + "\" \"-p\" \"Orvandel\"");
    // Documents have no program of their own: the entry hands the file to xdg-open, which picks
    // the user's viewer. The starter's and uninstaller's entries name their program directly.
    EXPECT_EQ(EntryLine(MenuFolder() / "Show Start Guide.desktop", "Exec"),
              "\"xdg-open\" \"" + folder + "/Start Guide.rtf\"");
    EXPECT_EQ(EntryLine(MenuFolder() / "Show Start Guide.desktop", "Comment"), "Getting started");
    EXPECT_EQ(EntryLine(DesktopEntry(), "Exec"), "\"" + folder + "/Orvandel\"");

    const auto requests = launcher_->requests();
    // An assertion that stops the test, since the lines below read element 0 and would run past
    // the end of an empty list.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].program, folder + "/Orvandel");
    EXPECT_EQ(requests[0].workingFolder, folder);
    EXPECT_TRUE(requests[0].arguments.empty());
    EXPECT_EQ(requests[0].mode, platform::SpawnMode::Detached);

    // The wizard spoke the chosen language from the welcome page on.
    InstallerTextTable texts;
    // A second table, loaded with the same product name, supplies the expected wording, so the
    // same checks serve all four languages. The language has to be set before the texts are read.
    texts.Load("Orvandel");
    texts.SetLanguage(c.language);
    EXPECT_TRUE(PageTextStartingWith(texts.Text(1) + "\n\nThis will install Orvandel version 2.5.7 "));
    EXPECT_TRUE(PageTextStartingWith(texts.Text(34)));
    EXPECT_EQ(dialogs_.TextsSet(control::kNext).back(), texts.Text(25));
    EXPECT_EQ(dialogs_.TextsSet(control::kLaunch).back(), texts.Text(27));
    // Six pages come before the end mark in a fresh run: 0, 1, 4, 5, 6, 9. The finish page is at
    // position 5 counted from 0, which gives "5/6"; the last text set is taken because earlier
    // pages wrote their own.
    EXPECT_EQ(dialogs_.TextsSet(control::kStepLine).back(), texts.Text(45) + " 5/6, " + texts.Text(10));
}

// The lambda turns the case's name into the test's suffix. GoogleTest accepts only letters, digits
// and underscores there, and the names must differ.
INSTANTIATE_TEST_SUITE_P(Languages, InstallerLanguageTest,
                         ::testing::Values(LanguageCase{"English", control::kLanguage1, 1},
                                           LanguageCase{"German", control::kLanguage2, 2},
                                           LanguageCase{"French", control::kLanguage3, 3},
                                           LanguageCase{"Italian", control::kLanguage4, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

class InstallerNoLangTest : public InstallerWizardTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(InstallerNoLangTest, NoLangPicksEnglishAtOnceAndLocksTheWayBack) {
    // Starts as true, the value the test rejects, so the test also fails if the queued call is not
    // reached.
    bool backOnWelcome = true;
    WaitForNext();
    dialogs_.QueueCall([&backOnWelcome](Dialog& d) { backOnWelcome = d.IsEnabled(control::kBack); });
    // Three steps forward without a language click before them: from the welcome page, from the
    // system check and from the folder page, which starts the copy.
    Next();
    Next();
    Next();
    WaitForFinishPage();
    ClickFinish();
    ASSERT_EQ(RunInstaller(GetParam()), 0);
    EXPECT_FALSE(backOnWelcome);
    EXPECT_EQ(Setting("mc5LanguageCode"), Number(1));
    EXPECT_EQ(Setting("InstallationFolder"), Text(DefaultFolder()));
    // Goes through the recorded events and not the final state, so a language button that was
    // shown for a moment and then hidden would be caught as well.
    for (const auto& event : dialogs_.EventsOf(HeadlessEventKind::ControlShown)) {
        EXPECT_NE(event.control, control::kLanguage1);
        EXPECT_NE(event.control, control::kLanguage3);
    }
    EXPECT_TRUE(dialogs_.EventsOf(HeadlessEventKind::PictureSet).size() == 1u) << "only the page picture";
}

// The second line has a program name in front and a competing switch; /nolang must still win. No
// name generator is given, so the two tests are numbered, as slashes and spaces could not stand in
// a test name.
INSTANTIATE_TEST_SUITE_P(CommandLines, InstallerNoLangTest,
                         ::testing::Values("/nolang", "Setup.exe /englishandgerman /nolang"));

TEST_F(InstallerWizardTest, EnglishAndGermanOffersTwoLanguages) {
    bool twoOffered = false;
    // Read on the language page before the click that leaves it. Both the buttons and their
    // pictures are checked, because a hidden button could still have been given a picture.
    dialogs_.QueueCall([&twoOffered](Dialog& d) {
        twoOffered = d.IsVisible(control::kLanguage1) && d.IsVisible(control::kLanguage2) &&
                     !d.IsVisible(control::kLanguage3) && !d.IsVisible(control::kLanguage4) &&
                     d.PictureOf(control::kLanguage2) != nullptr &&
                     d.PictureOf(control::kLanguage3) == nullptr;
    });
    dialogs_.QueueClick(control::kLanguage2);
    WaitForNext();
    dialogs_.QueueClick(control::kCancel);
    // The expected question is German, so this answer matches only if the click on the second
    // button had already switched the language.
    dialogs_.AnswerBox(platform::IDYES, "Installation wirklich abbrechen", "Orvandel");
    ASSERT_EQ(RunInstaller("/englishandgerman"), 0);
    EXPECT_TRUE(twoOffered);
    EXPECT_EQ(app_->wizardResult(), platform::IDCANCEL);
    EXPECT_EQ(dialogs_.TextsSet(control::kNext).back(), "Weiter");
    // The language is stored as soon as it is chosen, not at the end of the installation, so it
    // outlives a cancelled wizard.
    EXPECT_EQ(SettingsValues().size(), 1u) << "only the language was written";
    EXPECT_FALSE(std::filesystem::exists(DefaultFolder()));
}

TEST_F(InstallerWizardTest, AnUpgradeGoesIntoTheFolderOfTheExistingInstallation) {
    const std::filesystem::path old = Root() / "games" / "Orvandel";
    // The existing version is read from this file in the recorded folder: "1.0.3" with "alpha"
    // must appear on the page as "1.0 (issue 3) Alpha".
    WriteFile(old / "Assets" / "_build_version", "$Version = \"1.0.3\"\n$Beta = \"alpha\"\n");
    WriteFile(old / "Startwick", "old starter");
    // This file is not in the installation list, so it shows that an upgrade overwrites listed
    // files and leaves others in the folder alone.
    WriteFile(old / "LDB" / "_cdb_0001_0000001_0000002.mcdb", "player data");
    platform::RegKey key;
    ASSERT_EQ(registry_->CreateKey(platform::reg::HKEY_CURRENT_USER, SettingsKey(), key), 0);
    ASSERT_EQ(key.SetString("InstallationFolder", old.string()), 0);

    dialogs_.QueueClick(control::kLanguage1);
    // Only two steps forward, from the welcome page and the system check, since an upgrade has no
    // folder page. A third would be played on a later page.
    Next();
    Next();
    WaitForFinishPage();
    ClickFinish();
    ASSERT_EQ(RunInstaller(), 0);

    // The page numbers in the order they follow each other, closed by -1. An upgrade replaces 1 by
    // 2 and goes on with 7 and 8 where a fresh run has 5, 6 and 9.
    EXPECT_EQ(app_->wizard()->sequence(), (std::vector<std::int32_t>{0, 2, 4, 7, 8, -1}));
    EXPECT_EQ(ReadFile(old / "Startwick"), "starter");
    EXPECT_EQ(ReadFile(old / "LDB" / "_cdb_0001_0000001_0000002.mcdb"), "player data");
    EXPECT_EQ(ReadFile(Dest("Assets\\_uninstall.sequence", old.string())), ExpectedSequence(old.string()));
    EXPECT_FALSE(Setting("FirstRun").has_value()) << "not a fresh installation";
    EXPECT_EQ(Setting("InstallationFolder"), Text(old.string()));
    EXPECT_TRUE(PageTextContaining("Your current version of Orvandel is 1.0 (issue 3) Alpha"));
    EXPECT_TRUE(
        PageTextContaining("\n\nUpgrade will be installed in:\n" + old.string() + "\n\nPress the 'Next'"));
    EXPECT_TRUE(dialogs_.TextsSet(control::kFolder).empty()) << "no folder step";
    EXPECT_EQ(launcher_->requests().size(), 1u);
}

// A copy run in place (the local realm runs the installation source) leaves
// the source as the recorded installation folder and a client version.
TEST_F(InstallerWizardTest, ASourceRecordedAsTheInstallationInstallsAsANewOne) {
    // The same folder spelled in two ways. With "/." at the end the text differs from the source
    // path, so a plain comparison of strings would take it for an installation elsewhere and offer
    // an upgrade.
    for (const char* recorded : {"", "/."}) {
        SCOPED_TRACE(std::string("recorded: the source") + recorded);
        SetUp();
        // Empties the recorded events, so that the page texts checked at the end of a pass belong
        // to that pass alone.
        dialogs_.ClearEvents();
        platform::RegKey key;
        ASSERT_EQ(registry_->CreateKey(platform::reg::HKEY_CURRENT_USER, SettingsKey(), key), 0);
        ASSERT_EQ(key.SetString("InstallationFolder", source_.string() + recorded), 0);
        // A client version without a usable folder would normally lead to page 3, as the test for
        // an older client shows. With the source recorded as the folder, the wizard must take page
        // 1 and ignore the version.
        ASSERT_EQ(key.SetString("Version Major", "4"), 0);
        key.Close();

        ScriptFreshInstall();
        ClickFinish();
        ASSERT_EQ(RunInstaller(), 0);
        EXPECT_EQ(app_->wizard()->sequence(), (std::vector<std::int32_t>{0, 1, 4, 5, 6, 9, -1}));
        EXPECT_EQ(ReadFile(Dest("Startwick", DefaultFolder())), "starter");
        EXPECT_EQ(Setting("InstallationFolder"), Text(DefaultFolder()));
        EXPECT_EQ(Setting("FirstRun"), Text("1"));
        EXPECT_TRUE(PageTextStartingWith("Installation complete."));
        EXPECT_FALSE(PageTextContaining("Upgrade"));
    }
}

// An installer killed while it wrote an entry left its temporary file; the
// next one clears its own, and another program's stay.
TEST_F(InstallerWizardTest, TheStartClearsEntriesAKilledInstallerLeftHalfWritten) {
    // The temporary names are a dot, the entry's file name and a six-character suffix. The third
    // file has the same form but another entry's name, so clearing by form alone would delete it.
    WriteFile(MenuFolder() / ".Run Orvandel.desktop.td6aFE", "[Desktop");
    WriteFile(Home() / "Desktop" / ".Orvandel.desktop.AbC123", "[Desktop");
    WriteFile(Home() / "Desktop" / ".Other.desktop.AbC123", "[Desktop");
    ScriptFreshInstall();
    ClickFinish();
    ASSERT_EQ(RunInstaller(), 0);
    EXPECT_FALSE(std::filesystem::exists(MenuFolder() / ".Run Orvandel.desktop.td6aFE"));
    // This run leaves the desktop box unticked, so the leftover has to be cleared even when no
    // desktop entry is going to be written.
    EXPECT_FALSE(std::filesystem::exists(Home() / "Desktop" / ".Orvandel.desktop.AbC123"));
    EXPECT_TRUE(std::filesystem::exists(Home() / "Desktop" / ".Other.desktop.AbC123"));
}

TEST_F(InstallerWizardTest, AnOlderClientWithoutAFolderGetsTheUntranslatedUpgradePage) {
    platform::RegKey key;
    ASSERT_EQ(registry_->CreateKey(platform::reg::HKEY_CURRENT_USER, SettingsKey(), key), 0);
    // A version with no folder beside it: the installer knows that a client exists but not where
    // it is, which selects page 3 and then the normal folder step.
    ASSERT_EQ(key.SetString("Version Major", "3"), 0);

    dialogs_.QueueClick(control::kLanguage3);
    Next();
    Next();
    Next();
    WaitForFinishPage();
    ClickFinish();
    ASSERT_EQ(RunInstaller(), 0);
    EXPECT_EQ(app_->wizard()->sequence(), (std::vector<std::int32_t>{0, 3, 4, 5, 6, 9, -1}));
    // French was chosen, yet the text is English: this page has no translation. The missing
    // FirstRun below shows that the run still counts as an upgrade, although it installs into the
    // default folder.
    EXPECT_TRUE(PageTextStartingWith("I can't find where your current version of Orvandel is installed."));
    EXPECT_FALSE(Setting("FirstRun").has_value());
    EXPECT_EQ(Setting("InstallationFolder"), Text(DefaultFolder()));
}

TEST_F(InstallerWizardTest, AnIgnoredCopyFailureEndsWithoutFinishing) {
    // A directory with the file's name makes the copy fail without touching permissions, so the
    // test behaves the same for root. Being last in the list, this file is tried first.
    std::filesystem::create_directories(Dest("Startwick"));
    dialogs_.AnswerBox(platform::IDIGNORE, "Error copying 'Startwick' to the destination",
                       "Error copying file");
    dialogs_.AnswerBox(platform::IDOK, "Installation did not proceed correctly", "Orvandel");
    dialogs_.QueueClick(control::kLanguage1);
    Next();
    Next();
    Next();
    // No finish page follows a failed copy, so the script waits for the wizard to end; waiting for
    // the finish page would wait for something that does not come.
    dialogs_.QueueWaitForEnd();
    ASSERT_EQ(RunInstaller(), 0);
    EXPECT_EQ(app_->wizardResult(), platform::IDCANCEL);
    EXPECT_EQ(ReadFile(Dest("Orvandel")), "starter under the product's name") << "the other files are copied";
    ExpectNothingFinished();
    // An installation that does not finish leaves its log in the temporary folder and no sequence
    // file at the destination. Position 0 proves that the failed file was the first one tried.
    EXPECT_EQ(ReadFile(std::filesystem::path(temporary_.path()) / kCopyLogName)
                  .find(Dest("Startwick") + "-FAIL\r\n"),
              0u);
}

TEST_F(InstallerWizardTest, ARetriedFileThatCopiesCountsNoErrorAndLogsItsFailures) {
    std::filesystem::create_directories(Dest("Startwick"));
    bool cancelWhileCopying = true;
    // The first box answers Retry while the directory is still in the way, so the copy fails again
    // and a second box appears. The answer is given from inside the copy, the one moment at which
    // the state of Cancel can be read.
    dialogs_.AnswerBoxBy([&](const std::string& text, const std::string&) {
        EXPECT_NE(text.find("Error copying 'Startwick'"), std::string::npos);
        Dialog* wizard = dialogs_.ActiveDialog();
        cancelWhileCopying = wizard->IsEnabled(control::kCancel);
        // The close box is ignored while the copy runs.
        dialogs_.Close(*wizard);
        return platform::IDRETRY;
    });
    // The second box removes the directory before it answers, so the third attempt succeeds. That
    // makes the log two FAIL lines followed by one OK line for the same file.
    dialogs_.AnswerBoxBy([&](const std::string&, const std::string&) {
        std::filesystem::remove_all(Dest("Startwick"));
        return platform::IDRETRY;
    });
    ScriptFreshInstall();
    ClickFinish();
    ASSERT_EQ(RunInstaller(), 0);
    EXPECT_FALSE(cancelWhileCopying);
    // Counts files that were given up, not failed attempts: two failures and a success give 0, and
    // the installation may finish.
    EXPECT_EQ(app_->wizard()->CopyErrors(), 0);
    EXPECT_EQ(ReadFile(Dest("Startwick")), "starter");
    const std::string sequence = ReadFile(Dest("Assets\\_uninstall.sequence"));
    EXPECT_EQ(sequence.find(Dest("Startwick") + "-FAIL\r\n" + Dest("Startwick") + "-FAIL\r\n" +
                            Dest("Startwick") + "-OK\r\n"),
              0u);
    EXPECT_EQ(Setting("InstallationFolder"), Text(DefaultFolder()));
}

TEST_F(InstallerWizardTest, ADestinationTooLongFailsAndIgnoringItEndsTheInstaller) {
    // 7 + 120 + 1 + 120 = 248 characters before the destination folder is added. Each single name
    // is well below the usual limit of 255 bytes, so the file can exist in the source, and it is
    // the length of the whole path that is refused.
    const std::string longPath = "Assets\\" + std::string(120, 'a') + "\\" + std::string(120, 'b');
    AddSourceFile(longPath, "deep", true);
    dialogs_.AnswerBox(platform::IDIGNORE, "File name too long", "Error copying file");
    dialogs_.AnswerBox(platform::IDOK, "Installation did not proceed correctly");
    dialogs_.QueueClick(control::kLanguage1);
    Next();
    Next();
    Next();
    dialogs_.QueueWaitForEnd();
    ASSERT_EQ(RunInstaller(), 0);
    ExpectNothingFinished();
    EXPECT_EQ(ReadFile(std::filesystem::path(temporary_.path()) / kCopyLogName).find("-FAIL"),
              std::string::npos)
        << "a destination that could not be tried writes no line";
}

TEST_F(InstallerWizardTest, AbortStopsTheCopyAtOnce) {
    std::filesystem::create_directories(Dest("Startwick"));
    // Unlike Ignore, which goes on with the next file, Abort ends the copy. The starter listed
    // before this one in the file, and so copied after it, must therefore be absent.
    dialogs_.AnswerBox(platform::IDABORT, "Startwick");
    dialogs_.AnswerBox(platform::IDOK, "Installation did not proceed correctly");
    dialogs_.QueueClick(control::kLanguage1);
    Next();
    Next();
    Next();
    dialogs_.QueueWaitForEnd();
    ASSERT_EQ(RunInstaller(), 0);
    EXPECT_FALSE(std::filesystem::exists(Dest("Orvandel"))) << "the first file of the copy failed";
    ExpectNothingFinished();
}

TEST_F(InstallerWizardTest, CancelAsksAndOnlyYesEndsTheWizard) {
    dialogs_.QueueClick(control::kLanguage1);
    Next();
    WaitForNext();
    dialogs_.QueueClick(control::kCancel);
    // The answers are used in order: No belongs to the Cancel button and keeps the wizard open,
    // Yes belongs to the Escape key, which asks the same question.
    dialogs_.AnswerBox(platform::IDNO, "Are you sure you wish to cancel installation?", "Orvandel");
    dialogs_.QueueEscape();
    dialogs_.AnswerBox(platform::IDYES, "Are you sure you wish to cancel installation?");
    ASSERT_EQ(RunInstaller(), 0);
    EXPECT_EQ(app_->wizardResult(), platform::IDCANCEL);
    // The index is a position in the sequence and not a page number: position 2 of 0, 1, 4, 5, 6,
    // 9 is page 4, the system check.
    EXPECT_EQ(app_->wizard()->currentIndex(), 2) << "cancelled on the system check";
    EXPECT_FALSE(std::filesystem::exists(DefaultFolder()));
    ExpectNothingFinished();
}

TEST_F(InstallerWizardTest, TheInstallerRefusesWhileTheClientRuns) {
    // Plays the running client by holding its lock. The variable has to live until RunInstaller
    // returns, and the assertion below stops the test if the lock was not obtained.
    platform::InstanceLock running = platform::InstanceLock::Create("mirel_running");
    ASSERT_TRUE(running.held());
    dialogs_.AnswerBox(platform::IDOK,
                       "Orvandel is already running. Please quit Orvandel\nbefore running this installation "
                       "program.",
                       "Orvandel");
    EXPECT_EQ(RunInstaller(), -1);
    EXPECT_EQ(app_->wizard(), nullptr);
    EXPECT_EQ(dialogs_.MessageBoxes().back().icon, platform::MessageBoxIcon::Error);
}

TEST_F(InstallerWizardTest, BadInstallationDataStopsTheStartUp) {
    // The caption differs by stage: data that cannot be parsed is reported under the publisher's
    // name, while the later checks on the list and its files use the product's.
    struct Case {
        const char* name;
        std::function<void()> spoil;
        const char* text;
        const char* caption;
    };
    const Case cases[] = {
        {"unknown key",
         [this] {
             WriteFile(source_ / "Assets/_build_version",
                       std::string(testing::kBuildVersion) + "$Colour = 1\n");
         },
         "Fatal error: Could not parse installation data. The installation data\nis probably corrupted.",
         "Hollowmere"},
        {"product name that is a path",
         [this] { WriteFile(source_ / "Assets/_build_version", "$installProductName = \"../Orvandel\"\n"); },
         "Could not parse installation data", "Hollowmere"},
        {"no list", [this] { std::filesystem::remove(source_ / "_install_dat.idata"); },
         "Fatal error: Cannot find installation data.", "Orvandel"},
        {"one missing file",
         [this] {
             // The list normally has 7 lines, so one more gives the 8 in the message and two more
             // give 9. The list must be written again afterwards, as the installer reads the file
             // and not this vector.
             listLines_.push_back("Gone.txt");
             WriteList();
         },
         "1 file is missing or cannot be read. I expected to find\n8 files in total.", "Orvandel"},
        {"two missing files",
         [this] {
             listLines_.push_back("Gone.txt");
             listLines_.push_back("Also\\Gone.txt");
             WriteList();
         },
         "2 files are missing or cannot be read. I expected to find\n9 files in total.", "Orvandel"},
    };
    for (const Case& c : cases) {
        // Restores a whole source before each case, so it has to come before spoil. Without it the
        // two missing files would add to the one before them, and the total would be 10 instead of
        // 9.
        SetUp();
        c.spoil();
        dialogs_.AnswerBox(platform::IDOK, c.text, c.caption);
        EXPECT_EQ(RunInstaller(), -1) << c.name;
        EXPECT_EQ(app_->wizard(), nullptr) << c.name;
        // A box that did not appear would leave its answer in the queue; this catches a start that
        // failed without telling the user.
        EXPECT_EQ(dialogs_.PendingAnswers(), 0u) << c.name;
        TearDown();
    }
}

TEST_F(InstallerWizardTest, RefusedFoldersLeadBackToTheFolderStep) {
    // The answers are listed in the order in which the boxes appear. A typed folder that does not
    // exist is first asked about, and only after Yes is it checked for validity; the source
    // exists, so it goes straight to the refusal.
    struct Case {
        std::string typed;
        std::vector<std::pair<std::int32_t, std::string>> answers;
    };
    const std::string missing = (Root() / "nowhere" / "Orvandel").string();
    const Case cases[] = {
        {missing,
         {{platform::IDNO, "You have manually edited the installation folder and chosen:\n\n" + missing}}},
        {source_.string(), {{platform::IDOK, "The installation folder you specified is invalid."}}},
        {"C:",
         {{platform::IDYES, "does not exist"}, {platform::IDOK, "The installation folder you specified"}}},
        {"games/Orvandel", {{platform::IDYES, "does not exist"}, {platform::IDOK, "is invalid"}}},
        // Only root may write there at all; anyone else is told it is invalid.
        {"/proc/Orvandel",
         {{platform::IDYES, "does not exist"},
          {platform::IDOK, ::geteuid() == 0 ? "/proc/Orvandel\n\ncannot be created: " : "is invalid"}}},
    };
    for (const Case& c : cases) {
        // A value that neither number takes, so a queued call that was not reached shows up as a
        // failure.
        std::int32_t indexAfter = -2;
        std::int32_t visibleAfter = -2;
        std::string fieldAfter;
        dialogs_.QueueClick(control::kLanguage1);
        Next();
        Next();
        WaitForNext();
        dialogs_.QueueType(control::kFolder, c.typed);
        for (const auto& [answer, text] : c.answers) {
            dialogs_.AnswerBox(answer, text);
        }
        Next();
        // The refused folder brings the folder page back, so Next has to be ready again before the
        // state is read. Reading earlier could catch the page in between.
        WaitForNext();
        dialogs_.QueueCall([&](Dialog& d) {
            indexAfter = app_->wizard()->currentIndex();
            visibleAfter = app_->wizard()->visibleStep();
            fieldAfter = d.Text(control::kFolder);
        });
        dialogs_.QueueClick(control::kCancel);
        dialogs_.AnswerBox(platform::IDYES, "cancel installation");
        ASSERT_EQ(RunInstaller(), 0) << c.typed;
        EXPECT_EQ(indexAfter, 3) << c.typed << ": back on the folder step";
        EXPECT_EQ(visibleAfter, 3) << c.typed << ": and the step list marks it";
        EXPECT_EQ(fieldAfter, DefaultFolder()) << c.typed << ": which shows the default again";
        EXPECT_EQ(dialogs_.PendingAnswers(), 0u) << c.typed;
    }
    ExpectNothingFinished();
}

TEST_F(InstallerWizardTest, ABrowsedFolderIsTakenWithoutAskingAgain) {
    const std::string chosen = (Root() / "Games" / "Orvandel").string();
    dialogs_.QueueClick(control::kLanguage1);
    Next();
    Next();
    WaitForNext();
    // Stands for a folder picker closed without a choice; the wizard must carry on. Each picker
    // answer is queued before the click that opens the picker.
    dialogs_.AnswerFolderBrowse(std::nullopt, "Select a folder to install 'Orvandel'");
    dialogs_.QueueClick(control::kChangeFolder);
    dialogs_.QueueType(control::kFolder, "/typed/then/browsed");
    // The typed path would need a confirmation, but the browsed one replaces it. The chosen folder
    // does not exist yet either, so the missing question comes from the way it was picked.
    dialogs_.AnswerFolderBrowse(chosen, "Select a folder");
    dialogs_.QueueClick(control::kChangeFolder);
    Next();
    WaitForFinishPage();
    ClickFinish();
    ASSERT_EQ(RunInstaller(), 0);
    EXPECT_EQ(Setting("InstallationFolder"), Text(chosen));
    EXPECT_EQ(ReadFile(Dest("Startwick", chosen)), "starter");
    EXPECT_EQ(dialogs_.TextsSet(control::kFolder).back(), chosen);
    for (const auto& box : dialogs_.MessageBoxes()) {
        EXPECT_NE(box.caption, "Folder confirmation");
    }
}

TEST_F(InstallerWizardTest, TheStepListMarksTheVisibleStep) {
    platform::Drawing drawing;
    std::string stepLine;
    dialogs_.QueueClick(control::kLanguage1);
    Next();
    WaitForNext();
    dialogs_.QueueCall([&](Dialog& d) {
        // Copied while the dialog is still alive, because the pointer belongs to it and the
        // comparison is made after the run.
        drawing = *d.DrawingOf(control::kStepList);
        stepLine = d.Text(control::kStepLine);
    });
    dialogs_.QueueClick(control::kCancel);
    dialogs_.AnswerBox(platform::IDYES);
    ASSERT_EQ(RunInstaller(), 0);

    using platform::DrawOp;
    // Rows are 30 apart, starting at 20, and the language page has no row. The current one gets a
    // triangle in the left margin and its text a second time one unit to the right, 31 instead of
    // 30, which makes it look bold.
    const platform::Drawing expected = {
        DrawOp::Text(30, 20, "Welcome - new install"),
        DrawOp::Text(30, 50, "System check"),
        DrawOp::Triangle({8, 50}, {8, 62}, {20, 56}),
        DrawOp::Text(31, 50, "System check"),
        DrawOp::Text(30, 80, "Pick installation folder and options"),
        DrawOp::Text(30, 110, "Installing Orvandel"),
        DrawOp::Text(30, 140, "Finish installation"),
    };
    EXPECT_EQ(drawing, expected);
    EXPECT_EQ(stepLine, "Step 2/6, System check");
}

TEST_F(InstallerWizardTest, TheSystemCheckPageShowsTheReport) {
    // Below the required 500 and set before the run, so that the check sees it. A slow processor
    // brings a warning only; the wizard goes on.
    facts_.cpuMHz = 470;
    dialogs_.QueueClick(control::kLanguage1);
    Next();
    WaitForNext();
    dialogs_.QueueClick(control::kCancel);
    dialogs_.AnswerBox(platform::IDYES);
    ASSERT_EQ(RunInstaller(), 0);
    EXPECT_TRUE(PageTextStartingWith("Checking your computer"));
    EXPECT_TRUE(
        PageTextStartingWith("Orvandel requires at least a 500 MHz processor, and I've calculated yours "
                             "as approximately 470 MHz. I'll run "
                             "anyway, but performance may be severely degraded.\n\n\n\nNo shell-folder "
                             "redistributable is needed on "
                             "this system."));
}

TEST_F(InstallerWizardTest, EveryWelcomeOfATestBuildWarns) {
    WriteFile(source_ / "Assets/_build_version",
              std::string(testing::kBuildVersion) + "$Beta = \"prototype\"\n");
    // Two answers, because going back and choosing a language again opens the welcome page a
    // second time, and the warning must come each time. The empty queue at the end proves that
    // both were used.
    dialogs_.AnswerBox(platform::IDOK, "This is a prototype pre-development build.",
                       "Orvandel: Prototype warning");
    dialogs_.AnswerBox(platform::IDOK, "prototype", "Prototype warning");
    dialogs_.QueueClick(control::kLanguage1);
    WaitForNext();
    dialogs_.QueueClick(control::kBack);
    dialogs_.QueueClick(control::kLanguage1);
    WaitForNext();
    dialogs_.QueueClick(control::kCancel);
    dialogs_.AnswerBox(platform::IDYES);
    ASSERT_EQ(RunInstaller(), 0);
    EXPECT_EQ(dialogs_.PendingAnswers(), 0u);
}

TEST_F(InstallerWizardTest, TheFinishLaunchesOnlyWhenTicked) {
    struct Case {
        const char* name;
        bool untick;
        bool spawnFails;
        std::int32_t result;
        // Counts attempts, so the failing case expects 1: the request is recorded although the
        // program does not start. Its result stays IDOK, since the user did ask for the launch.
        std::size_t launches;
    };
    const Case cases[] = {
        {"ticked", false, false, platform::IDOK, 1},
        {"unticked", true, false, platform::IDCANCEL, 0},
        {"failing", false, true, platform::IDOK, 1},
    };
    for (const Case& c : cases) {
        SetUp();
        launcher_->SetOutcome(
            {c.spawnFails ? std::make_error_code(std::errc::no_such_file_or_directory) : std::error_code(), 0,
             false});
        if (c.spawnFails) {
            dialogs_.AnswerBox(platform::IDOK, "Failed to launch Orvandel. Please try running\n", "Orvandel");
        }
        ScriptFreshInstall();
        if (c.untick) {
            // The box starts ticked, so a single click clears it. That changes the wizard's result
            // to IDCANCEL, while the installation itself is complete, as the sequence file shows.
            dialogs_.QueueClick(control::kLaunch);
        }
        ClickFinish();
        ASSERT_EQ(RunInstaller(), 0) << c.name;
        EXPECT_EQ(app_->wizardResult(), c.result) << c.name;
        EXPECT_EQ(launcher_->requests().size(), c.launches) << c.name;
        EXPECT_EQ(dialogs_.PendingAnswers(), 0u) << c.name;
        EXPECT_TRUE(std::filesystem::exists(Dest("Assets\\_uninstall.sequence"))) << c.name;
        EXPECT_FALSE(std::filesystem::exists(DesktopEntry()))
            << c.name << ": the desktop box stayed unticked";
        TearDown();
    }
}

// "Launch now" is ticked; a build without an account service makes a copy
// that cannot log on until it is pointed at a realm, and the page says so.
TEST_F(InstallerWizardTest, TheFinishPageSaysWhenTheCopyKnowsNoRealm) {
    struct Case {
        const char* name;
        bool namesService;
    };
    for (const Case c : {Case{"with a service", true}, Case{"without one", false}}) {
        SetUp();
        if (!c.namesService) {
            std::string build = testing::kBuildVersion;
            const std::string line = "$AccountServiceAddress = \"http://127.0.0.1:8080\"\r\n";
            // The text must match to the last character, line end included. If the build data
            // changes and the line is no longer found, erase throws and the test fails, instead of
            // running with the service still named.
            build.erase(build.find(line), line.size());
            WriteFile(source_ / "Assets/_build_version", build);
        }
        ScriptFreshInstall();
        ClickFinish();
        ASSERT_EQ(RunInstaller(), 0) << c.name;
        InstallerTextTable texts;
        texts.Load("Orvandel");
        const std::string note =
            "\n\nThis copy knows no game realm yet, so Orvandel cannot log on until it is "
            "pointed at one. To play it against the local realm, run\n\nHM_INSTALL='" +
            DefaultFolder() + "' scripts/local-realm run\n\nin the project's folder.";
        // A full comparison and not a search, so the case with a service also proves that no note
        // is added there.
        EXPECT_EQ(PageTexts().back(), c.namesService ? texts.Text(12) : texts.Text(12) + note) << c.name;
        TearDown();
    }
}

TEST_F(InstallerWizardTest, TheDiscTagAndABuildWithoutChatDecideTheirValues) {
    // Replaces the build data completely, so chat server, service addresses and the rest are
    // missing and the values must fall back to their defaults.
    WriteFile(source_ / "Assets/_build_version",
              "$Version = \"1.0.0\"\n$installProductName = \"Orvandel\"\n");
    // The tag is an empty file: its presence alone turns BoxedCopy from 0 to 1.
    AddSourceFile("Assets\\Extras\\_disc_tag", "", true);
    ScriptFreshInstall();
    ClickFinish();
    ASSERT_EQ(RunInstaller(), 0);
    EXPECT_EQ(Setting("BoxedCopy"), Number(1));
    // A build without chat stores -1 here and not 0, together with an empty address.
    EXPECT_EQ(Setting("LauncherConnectToChatServer"), Number(-1));
    EXPECT_EQ(Setting("LauncherChatServerAddress"), Text(""));
    EXPECT_EQ(Setting("LauncherHideAutoSpecular"), Number(0));
}

TEST_F(InstallerWizardTest, TheRedistributableRunsWhenTheSourceCarriesOne) {
    AddSourceFile("ShFolder.exe", "x", false);
    // The start is refused, so the file's content does not matter. The system check must then show
    // the error box, add its warning and still let the user go on.
    launcher_->SetOutcome({std::make_error_code(std::errc::permission_denied), 0, false});
    dialogs_.AnswerBox(platform::IDOK, "I cannot execute the program", "Error starting program");
    dialogs_.QueueClick(control::kLanguage1);
    Next();
    WaitForNext();
    dialogs_.QueueClick(control::kCancel);
    dialogs_.AnswerBox(platform::IDYES);
    ASSERT_EQ(RunInstaller(), 0);
    EXPECT_TRUE(
        PageTextContaining("\n\nAdditional warning: Required DLL (ShFolder.dll) could not be installed.\n"));
    ASSERT_EQ(launcher_->requests().size(), 1u);
    EXPECT_EQ(launcher_->requests()[0].program, (source_ / "ShFolder.exe").string());
}

TEST_F(InstallerWizardTest, RunAndWaitAsksAfterItsChecksAndWaitsOnlyWhenTold) {
    // The last field says that the program is still running, so each round of checks ends in the
    // question. Yes starts another round, No gives up and makes the call return false; hence two
    // boxes.
    launcher_->SetOutcome({{}, 0, true});
    dialogs_.AnswerBox(platform::IDYES, "has not finished executing, even after 30 seconds.",
                       "Waiting for program to finish");
    dialogs_.AnswerBox(platform::IDNO, "has not finished executing");
    EXPECT_FALSE(RunAndWait(Services(), nullptr, "/bin/true", "Checking required DLLs..."));
    EXPECT_EQ(dialogs_.PendingAnswers(), 0u);
    EXPECT_EQ(dialogs_.TextsSet(control::kWaitText).back(), "Checking required DLLs...");

    // Now the program counts as ended, so the call returns true. No answer is queued, because no
    // question may appear.
    launcher_->SetOutcome({{}, 0, false});
    EXPECT_TRUE(RunAndWait(Services(), nullptr, "/bin/true", "Checking"));
}

// A quit signal ends the wait at its next check, as the question's safe answer
// would, and asks nothing: the program is on its way out.
TEST_F(InstallerWizardTest, AQuitSignalEndsTheWaitForAProgramWithoutAsking) {
    // The quit signal is shared by the whole process, so it would end waits in later tests too.
    // The destructor clears it however the test is left, and the guard is set up before the signal
    // is raised.
    struct Cleared {
        ~Cleared() { platform::ClearQuitSignal(); }
    } cleared;
    // A program that does not end by itself: without the signal this would reach the question, for
    // which no answer is queued.
    launcher_->SetOutcome({{}, 0, true});
    platform::RequestQuitFromSignal();
    EXPECT_FALSE(RunAndWait(Services(), nullptr, "/bin/true", "Checking required DLLs..."));
    EXPECT_TRUE(dialogs_.MessageBoxes().empty());
}

}  // namespace
}  // namespace setup
