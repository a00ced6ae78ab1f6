// The local databases saved in the background: images taken when the save
// starts, files written by a worker, the console lines given on the main
// thread when the save is finished.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "client/world/ClientTheatre.h"
#include "client/world/WorldLogCodes.h"
#include "client/world/tests/WorldFixtures.h"
#include "platform/base/PathResolver.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace {

using Lines = std::vector<std::pair<std::string, std::int32_t>>;

// Holds a theatre over its own folder and collects the console lines a save prints, as pairs of
// text and kind. In these tests kind 0 goes with a success line and kind 2 with a failure line.
class LocalDatabaseSaveTest : public testing::Test {
protected:
    LocalDatabaseSaveTest() : theatre(world.Make()) {}

    // The callback writes into this fixture, so the fixture has to outlive a save that was started
    // with it.
    client::LocalDatabaseSave::Print Printer() {
        return [this](const std::string& line, std::int32_t kind) { lines.emplace_back(line, kind); };
    }
    client::ClientDatabase& Database() { return *theatre->Database(); }
    // The database gives its own path, which is resolved against the world folder. It needs a live
    // theatre, so a test that destroys the theatre must ask for the path first.
    std::filesystem::path ClientFile() {
        return platform::PathResolver::Resolve(Database().Path(), world.path().string());
    }
    std::filesystem::path IslandFile() { return world.path() / "LDB" / "_idb_0003_0001234_0000007.midb"; }
    // Adding a marker is how these tests make the client database count as changed.
    bool AddMarker(const char* text) {
        client::TheatrePosition at;
        at.squareX = 1;
        at.squareY = 2;
        return Database().AddMarker(&at, 0, text, 0);
    }
    client::IslandListRecord Island(std::int32_t index) {
        client::IslandListRecord island;
        island.index = index;
        island.owner = 7;
        island.name = "Isle";
        island.squareX = 1;
        island.squareY = 1;
        return island;
    }

    // The order matters: the theatre is built from the folder, and it must be destroyed first
    // because its teardown still writes files there.
    worldtest::WorldFolder world;
    std::unique_ptr<client::ClientTheatre> theatre;
    Lines lines;
};

// SaveLocalDatabases starts the work, and FinishLocalDatabaseSave prints the lines and gives the
// overall result.
TEST_F(LocalDatabaseSaveTest, TheLinesComeWhenTheSaveIsFinished) {
    ASSERT_TRUE(theatre->CreateIslandFS(Island(2)));
    ASSERT_TRUE(AddMarker("harbour"));
    ASSERT_TRUE(theatre->SaveLocalDatabases("Autosave", Printer()));
    // Whatever the worker has done so far, only the main thread reports.
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(theatre->FinishLocalDatabaseSave());
    EXPECT_EQ(lines, (Lines{{"Autosave: Island database saved OK", 0},
                            {"Autosave: Unsaved markers and/or player information saved OK", 0}}));
    // The exact size is checked, so a file cut short would fail here.
    EXPECT_EQ(testsupport::ReadFile(IslandFile()).size(), 404u);
    EXPECT_NE(testsupport::ReadFile(ClientFile()).find("harbour"), std::string::npos);
    // The changed mark is what decides whether the next save writes the markers at all.
    EXPECT_FALSE(Database().Changed());

    // Nothing changed since: the island database alone.
    lines.clear();
    // The island database is written on every save, but the markers only when changed, so one line
    // comes instead of two.
    ASSERT_TRUE(theatre->SaveLocalDatabases("Note", Printer()));
    EXPECT_TRUE(theatre->FinishLocalDatabaseSave());
    EXPECT_EQ(lines, (Lines{{"Note: Island database saved OK", 0}}));
}

// The image is a snapshot. A marker added while the save runs must not slip into the file, and
// finishing the save must not clear the changed mark that this marker set.
TEST_F(LocalDatabaseSaveTest, ChangesAfterTheImageWaitForTheNextSave) {
    ASSERT_TRUE(AddMarker("first"));
    ASSERT_TRUE(theatre->SaveLocalDatabases("Autosave", Printer()));
    ASSERT_TRUE(AddMarker("second"));
    EXPECT_TRUE(theatre->FinishLocalDatabaseSave());
    const std::string saved = testsupport::ReadFile(ClientFile());
    EXPECT_NE(saved.find("first"), std::string::npos);
    EXPECT_EQ(saved.find("second"), std::string::npos);
    EXPECT_TRUE(Database().Changed()) << "the marker added after the image is not saved yet";

    ASSERT_TRUE(theatre->SaveLocalDatabases("Autosave", Printer()));
    EXPECT_TRUE(theatre->FinishLocalDatabaseSave());
    EXPECT_NE(testsupport::ReadFile(ClientFile()).find("second"), std::string::npos);
    EXPECT_FALSE(Database().Changed());
}

TEST_F(LocalDatabaseSaveTest, AFailedWriteIsReportedAndTriedAgain) {
    ASSERT_TRUE(AddMarker("kept"));
    // Without the LDB folder neither file can be written.
    std::filesystem::remove_all(world.path() / "LDB");
    testsupport::LogCapture log;
    // True means that the save was started. The failure to write is known only to
    // FinishLocalDatabaseSave.
    ASSERT_TRUE(theatre->SaveLocalDatabases("Autosave", Printer()));
    EXPECT_FALSE(theatre->FinishLocalDatabaseSave());
    EXPECT_EQ(
        lines,
        (Lines{{"Autosave: Island database save FAILED. File might be read only, or disc full?", 2},
               {"WARNING: I tried to save your unsaved markers, and it failed. File might be read only, or "
                "disk full?",
                2}}));
    EXPECT_EQ(log.CountOf(client::kLogIslandDatabase), 1u);
    EXPECT_EQ(log.CountOf(client::kLogClientDatabaseWrite), 1u);
    // The mark survives the failure, which is what makes the next save try the markers again.
    EXPECT_TRUE(Database().Changed());
    // The save doesn't create the folder itself, so the test has to put it back before the second
    // attempt.
    EXPECT_FALSE(std::filesystem::exists(world.path() / "LDB"));

    std::filesystem::create_directories(world.path() / "LDB");
    lines.clear();
    ASSERT_TRUE(theatre->SaveLocalDatabases("Autosave", Printer()));
    EXPECT_TRUE(theatre->FinishLocalDatabaseSave());
    // Two lines show that the markers were written again beside the island database.
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_NE(testsupport::ReadFile(ClientFile()).find("kept"), std::string::npos);
}

// Only one save runs at a time. Starting another one finishes the first, so its lines appear
// without a call to FinishLocalDatabaseSave.
TEST_F(LocalDatabaseSaveTest, ASecondSaveWaitsForTheFirstAndTheTeardownForBoth) {
    ASSERT_TRUE(AddMarker("one"));
    ASSERT_TRUE(theatre->SaveLocalDatabases("First", Printer()));
    ASSERT_TRUE(AddMarker("two"));
    // The first save ends and reports before the second takes its images.
    ASSERT_TRUE(theatre->SaveLocalDatabases("Second", Printer()));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().first, "First: Island database saved OK");
    ASSERT_TRUE(AddMarker("three"));
    // Taken now because the path comes from the theatre's database, which is gone after the reset.
    const std::filesystem::path file = ClientFile();
    // Marker three was added after the second image, so it can reach the file only through a write
    // made by the teardown itself.
    theatre.reset();
    // The teardown let the second save end, then wrote what came after it.
    const std::string saved = testsupport::ReadFile(file);
    for (const char* marker : {"one", "two", "three"}) {
        EXPECT_NE(saved.find(marker), std::string::npos) << marker;
    }
}

}  // namespace
