#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/SystemHelpers.h"
#include "platform/window/HeadlessClipboard.h"
#include "tests/support/PrivateDesktop.h"
#include "tests/support/TempDir.h"

namespace core {
namespace {

namespace fs = std::filesystem;

// The scope refers to the board, so it is declared after it and destroyed before it.
class ClipboardHelpersTest : public ::testing::Test {
protected:
    platform::HeadlessClipboard board;
    platform::ScopedClipboard scope{board};
};

TEST_F(ClipboardHelpersTest, BothFormsThroughTheWindowLayer) {
    // An empty clipboard is a failure that leaves the caller's buffer alone, unlike
    // ChooseOpenFile, which empties it.
    char narrow[16] = "keep";
    EXPECT_FALSE(GetClipboardText(narrow, sizeof narrow));
    EXPECT_STREQ(narrow, "keep");

    // The narrow form is a single-byte encoding in which E9 is U+00E9, so the text must be
    // converted and not just widened from UTF-8.
    ASSERT_TRUE(SetClipboardText("caf\xE9"));
    char16_t wide[16] = {};
    ASSERT_TRUE(GetClipboardTextW(wide, 16));
    EXPECT_EQ(std::u16string(wide), u"caf\u00E9");

    // U+0416 has no narrow equivalent and becomes '?'. With a size of 8, six characters remain: "?
    // long".
    ASSERT_TRUE(SetClipboardTextW(u"\u0416 long text here"));
    ASSERT_TRUE(GetClipboardText(narrow, 8));
    EXPECT_STREQ(narrow, "? long");  // zcpy keeps size-2 characters
    // The wide size counts characters, not bytes, and has the same bound: 4 leaves two characters,
    // the letter and the space.
    ASSERT_TRUE(GetClipboardTextW(wide, 4));
    EXPECT_EQ(std::u16string(wide), u"\u0416 ");

    EXPECT_FALSE(SetClipboardText(nullptr));
    board.SetUnavailable(true);
    EXPECT_FALSE(SetClipboardText("x"));
    EXPECT_FALSE(GetClipboardTextW(wide, 16));
}

// The part after the last backslash is taken as a file name and not created. A path that ends in a
// backslash has no such part, so "LDB" itself counts as a folder.
TEST(CreateDirectoryPathTest, CreatesFoldersButNotTheFile) {
    testsupport::TempDir dir;
    fs::create_directories(dir / "Assets");
    ASSERT_TRUE(CreateDirectoryPath(dir.str() + "\\assets\\LDB\\Sub\\file.midb"));
    // The existing folder is found without regard to case; new ones keep their case.
    EXPECT_TRUE(fs::is_directory(dir / "Assets" / "LDB" / "Sub"));
    EXPECT_FALSE(fs::exists(dir / "assets"));
    EXPECT_FALSE(fs::exists(dir / "Assets" / "LDB" / "Sub" / "file.midb"));
    EXPECT_TRUE(CreateDirectoryPath(dir.str() + "\\Assets\\LDB\\"));  // all there already
}

TEST(CreateDirectoryPathTest, FailuresAreCountedAndLongPathsRefused) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir / "blocker", "a file where a folder should be");
    // A plain file stands where the second-last folder is needed, so the folder below it can't be
    // made.
    EXPECT_FALSE(CreateDirectoryPath(dir.str() + "\\blocker\\inner\\file"));
    // Over 259 characters: refused whole, so not even its first folders appear.
    std::string part(100, 'd');
    // Each part is 100 characters, short enough for a folder name by itself, so only the total of
    // more than 300 can be the cause of the refusal.
    std::string deep = dir.str() + "\\" + part + "\\" + part + "\\" + part + "\\file";
    EXPECT_FALSE(CreateDirectoryPath(deep));
    EXPECT_FALSE(fs::exists(dir / part));
}

// The desktop's own answer, from XDG folders of the test's own: its temporary
// page goes to a private TMPDIR, so one left behind shows.
class FindDefaultBrowserTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so temp_ already exists when TMPDIR is pointed
    // at it.
    FindDefaultBrowserTest() {
        if (const char* previous = std::getenv("TMPDIR")) {
            previousTemp_ = previous;
        }
        ::setenv("TMPDIR", temp_.str().c_str(), 1);
    }
    // Restores the variable before the members are destroyed, so TMPDIR never names a folder that
    // is already gone.
    ~FindDefaultBrowserTest() override {
        if (previousTemp_) {
            ::setenv("TMPDIR", previousTemp_->c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }

    testsupport::TempDir temp_;
    // Empty means that TMPDIR was not set at all, which must be restored by unsetting it and not
    // by setting an empty text.
    std::optional<std::string> previousTemp_;
    testsupport::PrivateDesktop desktop_;
};

TEST_F(FindDefaultBrowserTest, TheProgramThatOpensWebPagesIsTheBrowser) {
    platform::BrowserCommand browser{"old", "old"};
    EXPECT_FALSE(FindDefaultBrowser(browser));  // no program for web pages at all
    EXPECT_EQ(browser.program, "");

    // An entry in a vendor folder, as packages install them.
    const std::string script = desktop_.AddBrowser("vendor-browser.desktop", "--new-window %U");
    const fs::path applications = desktop_.dataHome() / "applications";
    fs::create_directories(applications / "vendor");
    // The desktop's rules turn a subfolder into a prefix with a dash, so vendor/browser.desktop
    // keeps the identity vendor-browser.desktop and is still the chosen program.
    fs::rename(applications / "vendor-browser.desktop", applications / "vendor" / "browser.desktop");
    ASSERT_TRUE(FindDefaultBrowser(browser));
    EXPECT_EQ(browser.program, script);
    // The %U of the entry is replaced by the address as an argument of its own.
    EXPECT_EQ(browser.ArgumentsFor("https://example.org/"),
              (std::vector<std::string>{"--new-window", "https://example.org/"}));

    // A hidden entry counts as deleted.
    const std::string entry = testsupport::ReadFile(applications / "vendor" / "browser.desktop");
    testsupport::WriteFile(applications / "vendor" / "browser.desktop", entry + "Hidden=true\n");
    EXPECT_FALSE(FindDefaultBrowser(browser));
    EXPECT_EQ(browser.program, "");
    // Checked after three searches, two failed and one successful, so the temporary page must be
    // removed on both paths.
    EXPECT_TRUE(fs::is_empty(temp_.path()));
}

TEST_F(FindDefaultBrowserTest, WithoutATemporaryFolderThereIsNoAnswer) {
    // A browser is present, so the missing temporary folder is the only reason for the failure
    // below.
    desktop_.AddBrowser();
    ::setenv("TMPDIR", (temp_ / "missing").c_str(), 1);
    platform::BrowserCommand browser;
    EXPECT_FALSE(FindDefaultBrowser(browser));
}

TEST(OpenFileTest, FilterListIsSplitBounded) {
    // Descriptions and patterns alternate, and an empty string ends the list, so "ignored" is
    // never reached.
    const char filter[] = "Text files\0*.txt\0All files\0*.*\0\0ignored\0";
    auto filters = ParseFileFilter(filter);
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[1].description, "All files");
    EXPECT_EQ(filters[1].pattern, "*.*");
    EXPECT_TRUE(ParseFileFilter(nullptr).empty());
    EXPECT_TRUE(ParseFileFilter("odd\0\0").empty());  // a description without its pattern
}

TEST(OpenFileTest, ChosenFileMustExistAndFitWhole) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir / "chosen.txt", "x");
    HeadlessOpenFileChooser chooser;
    ScopedOpenFileChooser scope(chooser);
    std::string existing = (dir / "chosen.txt").string();
    // Each call to ChooseOpenFile uses up one answer, so the order here must match the calls
    // below: chosen, missing, too long for the small buffer, cancelled.
    chooser.QueueAnswer(existing);
    chooser.QueueAnswer((dir / "missing.txt").string());
    chooser.QueueAnswer(existing);
    chooser.QueueAnswer(std::nullopt);

    char buffer[260] = "old";
    ASSERT_TRUE(ChooseOpenFile(nullptr, "Open", dir.str().c_str(), "Text\0*.txt\0\0", buffer, sizeof buffer));
    EXPECT_EQ(std::string(buffer), existing);
    ASSERT_EQ(chooser.requests().size(), 1u);
    EXPECT_EQ(chooser.requests()[0].title, "Open");
    EXPECT_EQ(chooser.requests()[0].filters.size(), 1u);

    EXPECT_FALSE(ChooseOpenFile(nullptr, "Open", nullptr, nullptr, buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "");  // emptied first
    char small[8] = "old";
    // The path exists but needs more than 8 bytes. It is refused whole, since a cut path could
    // name another file.
    EXPECT_FALSE(ChooseOpenFile(nullptr, "Open", nullptr, nullptr, small, sizeof small));
    EXPECT_STREQ(small, "");
    EXPECT_FALSE(ChooseOpenFile(nullptr, "Open", nullptr, nullptr, buffer, sizeof buffer));  // cancelled
    EXPECT_FALSE(ChooseOpenFile(nullptr, "Open", nullptr, nullptr, buffer, sizeof buffer));  // nothing queued
}

// Starts with selection -1, so that selecting index 0 can be told from selecting nothing. The
// texts are copied, as a string_view doesn't own its characters.
class RecordingComboBox final : public ComboBoxTarget {
public:
    void AddString(std::string_view text) override { texts.emplace_back(text); }
    void SetCurSel(std::int32_t index) override { selected = index; }
    std::vector<std::string> texts;
    std::int32_t selected = -1;
};

TEST(FillComboBoxTest, AddsEveryTextAndSelectsTheFirst) {
    // The null pointer ends the list and is not added as an entry.
    const char* const texts[] = {"800 x 600", "1024 x 768", nullptr};
    RecordingComboBox box;
    ASSERT_TRUE(FillComboBox(&box, texts));
    EXPECT_EQ(box.texts, (std::vector<std::string>{"800 x 600", "1024 x 768"}));
    EXPECT_EQ(box.selected, 0);
    EXPECT_FALSE(FillComboBox(nullptr, texts));
}

// Linux names take at most 16 bytes with the terminator, so 32 is ample, and the zeroed buffer
// gives an empty name if the call fails.
std::string ThreadName(pthread_t thread) {
    char name[32] = {};
    pthread_getname_np(thread, name, sizeof name);
    return name;
}

TEST(SetThreadNameTest, NamesAreCutToFifteenCharacters) {
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        // Keeps the worker alive while it is named from outside; the handle must not be used after
        // the thread is joined.
        while (!stop) {
            std::this_thread::yield();
        }
    });
    ASSERT_TRUE(SetThreadName(worker.native_handle(), "DispatchThreadForExternals"));
    // Linux refuses a name longer than 15 characters, so the helper has to cut it before the call.
    EXPECT_EQ(ThreadName(worker.native_handle()), "DispatchThreadF");
    stop = true;
    worker.join();

    // This is the test runner's own thread, so its name is saved and put back at the end.
    std::string before = ThreadName(pthread_self());
    ASSERT_TRUE(SetCurrentThreadName("main"));
    EXPECT_EQ(ThreadName(pthread_self()), "main");
    EXPECT_FALSE(SetCurrentThreadName(nullptr));
    SetCurrentThreadName(before.c_str());
}

}  // namespace
}  // namespace core
