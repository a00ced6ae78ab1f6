/*
 * Checks how a theatre keeps its island table on disk: a four-byte version word followed by
 * 400-byte records. Most tests build a WorldFolder, put a file in place or create islands, then
 * let theatres load and save it. Making a theatre loads the file and destroying one saves it, so
 * the inner blocks decide when each happens. Any file must therefore be written before Make, and a
 * log capture that should see the load must also start before it. Sizes such as 4 and 404 bytes
 * stand for an empty table and one island.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "client/world/ClientTheatre.h"
#include "client/world/IslandDatabaseRecord.h"
#include "client/world/WorldLogCodes.h"
#include "client/world/tests/WorldFixtures.h"
#include "platform/base/ByteReader.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace {

using client::ClientTheatre;
using client::IslandDatabaseRecord;
using client::IslandListRecord;
using worldtest::Bytes;
using worldtest::WorldFolder;

// The name has to match the one the theatre forms for the fixture's world; otherwise files planted
// here would go unnoticed and saved ones would not be found.
std::filesystem::path DatabaseFile(const WorldFolder& world) {
    return world.path() / "LDB" / "_idb_0003_0001234_0000007.midb";
}

Bytes ReadAll(const std::filesystem::path& path) {
    const std::string text = testsupport::ReadFile(path);
    return Bytes(text.begin(), text.end());
}

// Gives a valid record whose index, owner and square the test picks. Owner 7 is the player's own
// island in these tests, and 8 is another player's.
IslandListRecord Record(std::int32_t index, std::int32_t owner, std::int32_t sx, std::int32_t sy) {
    IslandListRecord r;
    r.index = index;
    r.owner = owner;
    r.name = "Isle";
    r.islandType = 3;
    r.sizeValue = 40;
    r.furniture[0] = 9;
    r.x = 1.5f;
    r.y = -2.0f;
    r.z = 0.25f;
    r.squareX = sx;
    r.squareY = sy;
    return r;
}

// Lays the file out as the theatre reads it, with the records straight after the version word. Two
// records give 4 + 2 * 400 = 804 bytes, and an empty list gives the bare word.
Bytes DatabaseBytes(std::int32_t version, const std::vector<IslandDatabaseRecord>& records) {
    Bytes file(4, 0);
    worldtest::PutI32(file, 0, version);
    for (const auto& record : records) {
        const auto bytes = record.Write();
        file.insert(file.end(), bytes.begin(), bytes.end());
    }
    return file;
}

TEST(IslandDatabase, EmptyTableIsTheVersionWordAlone) {
    WorldFolder world;
    auto theatre = world.Make();
    ASSERT_TRUE(theatre->SaveIslandDatabase());
    // The version is 1 with its low byte first.
    EXPECT_EQ(ReadAll(DatabaseFile(world)), (Bytes{1, 0, 0, 0}));
    testsupport::LogCapture log;
    ASSERT_TRUE(theatre->LoadIslandDatabase());
    EXPECT_EQ(theatre->IslandTotal(), 0);
    EXPECT_TRUE(log.Codes().empty());
}

TEST(IslandDatabase, RecordsCarryTheIslandCutTextsAndTheFlagRule) {
    WorldFolder world;
    auto theatre = world.Make();
    IslandListRecord own = Record(2, 7, 1, 1);
    // Both texts are one character longer than what gets saved: 63 characters come back as 62 and,
    // for the notes below, 255 as 254.
    own.name = std::string(63, 'n');
    ASSERT_TRUE(theatre->CreateIslandFS(own));
    ASSERT_TRUE(theatre->CreateIslandFS(Record(5, 8, 2, 2)));
    theatre->GetIsland(2)->SetNotes(std::string(255, 'o'));
    theatre->GetIsland(2)->SetResource(1, 12.5f);
    theatre->GetIsland(2)->SetSurveyTime(123456);
    // Both squares were asked for; only the own island remembers it.
    ASSERT_TRUE(theatre->RequestGridSquare(1, 1));
    ASSERT_TRUE(theatre->RequestGridSquare(2, 2));
    ASSERT_TRUE(theatre->SaveIslandDatabase());

    const Bytes file = ReadAll(DatabaseFile(world));
    ASSERT_EQ(file.size(), 4u + 2 * 400u);
    // The first record starts right after the version word, at byte 4, and the second at 4 + 400 =
    // 404.
    const auto first = IslandDatabaseRecord::Read(std::span(file).subspan(4, 400));
    const auto second = IslandDatabaseRecord::Read(std::span(file).subspan(404, 400));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->island.index, 2);
    EXPECT_EQ(first->island.name.size(), 62u);
    EXPECT_EQ(first->notes.size(), 254u);
    EXPECT_EQ(first->island.islandType, 3);
    EXPECT_EQ(first->island.furniture[0], 9);
    EXPECT_EQ(first->surveyTime, 123456);
    EXPECT_FLOAT_EQ(first->amounts[1], 12.5f);
    // This amount was never set, and -1 is how the file marks it unknown.
    EXPECT_FLOAT_EQ(first->amounts[0], -1.0f);
    EXPECT_EQ(first->flag, 1);
    EXPECT_EQ(second->flag, 0) << "another player's island is saved with 0";
    // Raw offsets pin the layout apart from Read, which could otherwise share a mistake with
    // Write. The flag sits at 0x18C, or 396, four bytes before the record's end; the owner is at
    // 0x158.
    EXPECT_EQ(file[4 + 0x18C], 1);
    EXPECT_EQ(file[4 + 0x158], 7);
}

TEST(IslandDatabase, LoadKeepsTheFlagOnTheIslandAndTheSurveyRules) {
    WorldFolder world;
    // Of the five records only this one and the next load. Index 40, square (9, 9) and the NaN
    // coordinate each keep a record out, and the good ones are still taken.
    IslandDatabaseRecord surveyed;
    surveyed.island = Record(3, 7, 1, 2);
    surveyed.notes = "reef to the north";
    surveyed.surveyTime = 5000;
    surveyed.amounts[0] = 10.0f;
    surveyed.amounts[4] = 3.0f;
    surveyed.flag = 1;
    IslandDatabaseRecord unsurveyed;
    unsurveyed.island = Record(4, -1, 0, 0);
    unsurveyed.amounts[2] = 99.0f;
    IslandDatabaseRecord outside;
    outside.island = Record(40, -1, 0, 0);
    IslandDatabaseRecord badSquare;
    badSquare.island = Record(6, -1, 9, 9);
    IslandDatabaseRecord notFinite;
    notFinite.island = Record(7, -1, 0, 0);
    notFinite.island.x = std::numeric_limits<float>::quiet_NaN();
    Bytes file = DatabaseBytes(1, {surveyed, unsurveyed, outside, badSquare, notFinite});
    // The 123 extra bytes are less than one 400-byte record.
    file.resize(file.size() + 123, 0xEE);  // a cut last record is ignored
    worldtest::WriteBytes(DatabaseFile(world), file);

    testsupport::LogCapture log;
    auto theatre = world.Make();
    ASSERT_TRUE(theatre->IsReady());
    EXPECT_EQ(theatre->IslandTotal(), 2);
    // Three whole records drop out, yet each of these codes is expected just once for the load.
    EXPECT_EQ(log.CountOf(client::kLogIslandDatabaseRecords), 1u);
    EXPECT_EQ(log.CountOf(client::kLogIslandRecordRefused), 1u);
    const client::Island* island = theatre->GetIsland(3);
    ASSERT_NE(island, nullptr);
    EXPECT_EQ(island->Notes(), "reef to the north");
    EXPECT_EQ(island->SurveyTime(), 5000);
    float amount = 0.0f;
    EXPECT_TRUE(island->GetResource(4, amount));
    // Slot 1 was left at its default in the record, so it stays unknown although the island has
    // been surveyed.
    EXPECT_FALSE(island->GetResource(1, amount));
    EXPECT_EQ(island->FlagByte(), 1);
    EXPECT_EQ(theatre->SquareFlag(1, 2), 0) << "a loaded record never marks its square as requested";
    EXPECT_FALSE(theatre->GetIsland(4)->GetResource(2, amount)) << "survey time 0 leaves amounts unknown";
}

TEST(IslandDatabase, RefusedFilesAddNothing) {
    struct Case {
        const char* name;
        Bytes file;
    } cases[] = {
        {"version 2", DatabaseBytes(2, {})},
        {"no version word", Bytes{1, 0}},
    };
    for (const Case& c : cases) {
        WorldFolder world;
        IslandDatabaseRecord record;
        record.island = Record(3, 7, 1, 2);
        Bytes file = c.file;
        const auto bytes = record.Write();
        // A good record follows each bad start, so a loader that ignored the version would end up
        // with one island. In the second case the file is 402 bytes long, and the word's last two
        // bytes are taken from the record.
        file.insert(file.end(), bytes.begin(), bytes.end());
        worldtest::WriteBytes(DatabaseFile(world), file);
        testsupport::LogCapture log;
        auto theatre = world.Make();
        EXPECT_EQ(theatre->IslandTotal(), 0) << c.name;
        EXPECT_EQ(log.CountOf(client::kLogIslandDatabase), 1u) << c.name;
        // Asking again gives the same refusal; the log count is taken first because this call may
        // log too.
        EXPECT_FALSE(theatre->LoadIslandDatabase()) << c.name;
    }
}

// A file the theatre refused stays byte for byte: neither a save while the
// game runs (the autosave, the purge command) nor the teardown writes the
// table over it. Once the file is gone, saving goes on as before.
TEST(IslandDatabase, ARefusedFileIsNeverSavedOver) {
    IslandDatabaseRecord record;
    record.island = Record(3, 7, 1, 2);
    record.notes = "the player's own notes";
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"version 2", DatabaseBytes(2, {record})},
        {"no version word", Bytes{1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WorldFolder world;
        worldtest::WriteBytes(DatabaseFile(world), c.file);
        {
            auto theatre = world.Make();
            // Puts an island in the table, so a save that did go through would change the file.
            ASSERT_TRUE(theatre->CreateIslandFS(Record(5, 8, 2, 2)));
            testsupport::LogCapture log;
            EXPECT_FALSE(theatre->SaveIslandDatabase());
            EXPECT_EQ(log.CountOf(client::kLogIslandDatabaseKept), 1u);
            EXPECT_EQ(ReadAll(DatabaseFile(world)), c.file);
        }
        // The block has ended, so the theatre's destructor has already run.
        EXPECT_EQ(ReadAll(DatabaseFile(world)), c.file) << "the teardown kept it too";
        {
            auto theatre = world.Make();
            ASSERT_TRUE(theatre->CreateIslandFS(Record(5, 8, 2, 2)));
            // The file goes while the theatre that refused it is still alive, which shows that the
            // save is not blocked for the whole session.
            std::filesystem::remove(DatabaseFile(world));
            EXPECT_TRUE(theatre->SaveIslandDatabase());
        }
        // One record: island 5 alone, with nothing carried over from the refused file.
        EXPECT_EQ(ReadAll(DatabaseFile(world)).size(), 404u);
    }
}

// An empty file left where the database belongs (a transfer with nothing
// stored) is replaced by the first save, so notes typed in a session survive it.
TEST(IslandDatabase, AnEmptyFileIsReplacedAndTheNotesComeBack) {
    WorldFolder world;
    std::filesystem::create_directories(DatabaseFile(world).parent_path());
    testsupport::WriteFile(DatabaseFile(world), "");
    {
        testsupport::LogCapture log;
        auto theatre = world.Make();
        EXPECT_EQ(log.CountOf(client::kLogIslandDatabase), 1u) << "the empty file is still reported";
        ASSERT_TRUE(theatre->CreateIslandFS(Record(4, 8, 2, 2)));
        theatre->GetIsland(4)->SetNotes("met a trader here");
        theatre->GetIsland(4)->SetResource(2, 7.0f);
        EXPECT_TRUE(theatre->SaveIslandDatabase());
        EXPECT_EQ(ReadAll(DatabaseFile(world)).size(), 404u);
        // Changed after the explicit save, so only the teardown can bring this text to disk.
        theatre->GetIsland(4)->SetNotes("met a trader here, twice");
    }
    EXPECT_EQ(ReadAll(DatabaseFile(world)).size(), 404u) << "the teardown writes it too";
    auto theatre = world.Make();
    ASSERT_NE(theatre->GetIsland(4), nullptr);
    EXPECT_EQ(theatre->GetIsland(4)->Notes(), "met a trader here, twice");
    // Starts at a value other than the expected 7, so the check passes only if GetResource fills
    // it in.
    float amount = -1.0f;
    EXPECT_TRUE(theatre->GetIsland(4)->GetResource(2, amount));
    EXPECT_EQ(amount, 7.0f);
}

TEST(IslandDatabase, AFailedSaveKeepsTheOldFile) {
    WorldFolder world;
    auto theatre = world.Make();
    ASSERT_TRUE(theatre->CreateIslandFS(Record(2, 7, 1, 1)));
    ASSERT_TRUE(theatre->SaveIslandDatabase());
    const Bytes before = ReadAll(DatabaseFile(world));
    ASSERT_EQ(before.size(), 404u);
    // A second island makes the table differ from the file; a save that went through would leave
    // 804 bytes, not 404.
    ASSERT_TRUE(theatre->CreateIslandFS(Record(3, 7, 1, 1)));
    std::filesystem::permissions(world.path() / "LDB",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Permission bits do not bind every account: root can write regardless. The probe finds out by
    // trying, and the read-only checks run only where writing really fails.
    const bool writable = [&] {
        FILE* probe = std::fopen((world.path() / "LDB" / "probe").c_str(), "wb");
        if (probe != nullptr) {
            std::fclose(probe);
            return true;
        }
        return false;
    }();
    testsupport::LogCapture log;
    if (!writable) {
        EXPECT_FALSE(theatre->SaveIslandDatabase());
        EXPECT_EQ(log.CountOf(client::kLogIslandDatabase), 1u);
        EXPECT_EQ(ReadAll(DatabaseFile(world)), before);
    }
    // Write access has to come back first, or the folder's contents could not be removed.
    std::filesystem::permissions(world.path() / "LDB", std::filesystem::perms::owner_all);
    // Without the LDB folder nothing is written and the save fails.
    std::filesystem::remove_all(world.path() / "LDB");
    EXPECT_FALSE(theatre->SaveIslandDatabase());
    EXPECT_FALSE(std::filesystem::exists(world.path() / "LDB"));
}

TEST(IslandDatabase, NewGameDeletesItAndTeardownSavesIt) {
    WorldFolder world;
    {
        auto theatre = world.Make();
        ASSERT_TRUE(theatre->CreateIslandFS(Record(2, 7, 1, 1)));
    }
    EXPECT_EQ(ReadAll(DatabaseFile(world)).size(), 404u) << "the theatre saves at teardown";
    {
        auto theatre = world.Make();
        EXPECT_EQ(theatre->IslandTotal(), 1) << "and loads it at the next start";
    }
    client::TheatreSetup first = worldtest::SmallWorld();
    first.firstSession = true;
    {
        // The first-session setup discards the file saved above, and it is checked while this
        // theatre lives, before its teardown can write a new one.
        auto theatre = world.Make(first);
        EXPECT_TRUE(theatre->DatabaseReset());
        EXPECT_EQ(theatre->IslandTotal(), 0);
        EXPECT_FALSE(std::filesystem::exists(DatabaseFile(world)));
    }
    // A theatre that never got ready leaves the player's file alone.
    worldtest::WriteBytes(DatabaseFile(world), DatabaseBytes(1, {}));
    // Taking this asset away is what keeps the next theatre from getting ready.
    std::filesystem::remove(world.path() / "Assets" / "client.MAL");
    {
        auto theatre = world.Make();
        EXPECT_FALSE(theatre->IsReady());
    }
    EXPECT_EQ(ReadAll(DatabaseFile(world)).size(), 4u);
}

}  // namespace
