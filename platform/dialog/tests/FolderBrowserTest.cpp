// The folder browser run by the headless backend's script: where it opens,
// what a typed path gives, picking, Up and New Folder.
#include "platform/dialog/FolderBrowser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/dialog/Dialog.h"
#include "platform/dialog/HeadlessDialogSystem.h"
#include "tests/support/TempDir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Drives FolderBrowser with scripted input over a small folder tree built under root_. A test
// queues its steps first and then calls Browse, since the modal run takes its input from that
// queue. Failures reported by the dialog system become test failures, so a step that cannot be
// carried out does not pass unnoticed.
class FolderBrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        system_.SetFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
        fs::create_directories(root_.path() / "Games" / "Old");
        fs::create_directories(root_.path() / "Music");
        fs::create_directories(root_.path() / ".hidden");
    }

    // Gives a folder only when the dialog ends with IDOK. The queue must be empty afterwards: a
    // step left over would otherwise be played into the next Browse on the same system_.
    std::optional<std::string> Browse(FolderBrowser& browser) {
        const std::int32_t result = system_.RunModal(browser.Description(), browser);
        EXPECT_EQ(system_.PendingSteps(), 0u);
        return result == IDOK ? browser.Chosen() : std::nullopt;
    }

    std::string Root() const { return root_.path().string(); }

    testsupport::TempDir root_;
    HeadlessDialogSystem system_;
};

TEST_F(FolderBrowserTest, OpensAtTheNearestFolderThatExists) {
    // Two levels are missing here, "Not yet" and "Orvandel", so the search climbs twice before it
    // reaches Games.
    const std::string missing = Root() + "/Games/Not yet/Orvandel";
    EXPECT_EQ(FolderBrowser::NearestExistingFolder(missing), Root() + "/Games");
    EXPECT_EQ(FolderBrowser::NearestExistingFolder(Root() + "/Music/"), Root() + "/Music");
    EXPECT_EQ(FolderBrowser::NearestExistingFolder("/no such folder/at all"), "/");

    FolderBrowser browser("Select a folder", missing);
    std::string field;
    std::vector<std::string> rows;
    // The rows exist only while the dialog is open, so a call step copies them out before the
    // click on OK ends the run.
    system_
        .QueueCall([&](Dialog& dialog) {
            field = dialog.Text(FolderBrowser::kPath);
            for (const ListItem& item : dialog.ListViewOf(FolderBrowser::kFolders)->items) {
                rows.push_back(item.cells.at(0));
            }
        })
        .QueueClick(IDOK);
    EXPECT_EQ(Browse(browser), Root() + "/Games");
    EXPECT_EQ(field, Root() + "/Games");
    EXPECT_EQ(rows, std::vector<std::string>{"Old"});
}

TEST_F(FolderBrowserTest, ATypedPathIsTakenAsItStands) {
    const struct {
        std::string typed;
        std::string chosen;
    } cases[] = {
        {Root() + "/Games/Not yet/Orvandel", Root() + "/Games/Not yet/Orvandel"},
        {Root() + "/Games/New//", Root() + "/Games/New"},
        {"Orvandel", Root() + "/Games/Orvandel"},  // a bare name: inside the folder shown
        {"/", "/"},
    };
    // A new browser for each case starts again in Games, which the bare name needs: "Orvandel" is
    // joined to the folder shown.
    for (const auto& c : cases) {
        FolderBrowser browser("Select a folder", Root() + "/Games");
        system_.QueueType(FolderBrowser::kPath, c.typed).QueueClick(IDOK);
        EXPECT_EQ(Browse(browser), c.chosen) << c.typed;
    }
    // The typed path must not come through when the dialog is cancelled.
    FolderBrowser cancelled("Select a folder", Root());
    system_.QueueType(FolderBrowser::kPath, "/tmp").QueueClick(IDCANCEL);
    EXPECT_EQ(Browse(cancelled), std::nullopt);
}

TEST_F(FolderBrowserTest, PickingUpAndNewFolderMoveThroughTheFolders) {
    FolderBrowser browser("Select a folder", Root());
    std::vector<std::string> rows;
    system_
        .QueueSelect(FolderBrowser::kFolders, 0)  // Games (hidden folders are not listed)
        .QueueCall([&](Dialog& dialog) { EXPECT_EQ(dialog.Text(FolderBrowser::kPath), Root() + "/Games"); })
        .QueueClick(FolderBrowser::kUp)
        .QueueCall([&](Dialog& dialog) {
            for (const ListItem& item : dialog.ListViewOf(FolderBrowser::kFolders)->items) {
                rows.push_back(item.cells.at(0));
            }
        })
        .QueueClick(FolderBrowser::kNewFolder)
        .QueueClick(IDOK);
    // Up has gone back to the root before New Folder is clicked, so the folder is made beside
    // Games and not in it. OK then returns it with nothing typed, so the browser has moved into
    // the folder it made.
    EXPECT_EQ(Browse(browser), Root() + "/New Folder");
    // Read before New Folder was clicked, hence just two rows; their order is what makes row 0
    // Games above.
    EXPECT_EQ(rows, (std::vector<std::string>{"Games", "Music"}));
    EXPECT_TRUE(fs::is_directory(root_.path() / "New Folder"));
}

}  // namespace
}  // namespace platform
