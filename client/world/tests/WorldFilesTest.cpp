/*
 * Checks the readers of the class file, the furniture text and the material table, mainly against
 * input built in memory and, for class and material files, also against the shipped copies. Broken
 * inputs start as a valid byte image that is then cut short or overwritten at fixed offsets, so
 * these tests depend on the layouts in WorldFixtures.h and have to change with them. A refused
 * class file leaves an empty table, while a refused material file can still keep records. The
 * furniture tests hand text straight to LoadText and check the log as well as the table.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "client/world/FurnitureTable.h"
#include "client/world/MalClassTable.h"
#include "client/world/PhysicalMaterialManager.h"
#include "client/world/WorldLogCodes.h"
#include "client/world/tests/WorldFixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace {

using client::FurnitureTable;
using client::MalClassTable;
using client::PhysicalMaterial;
using client::PhysicalMaterialManager;
using worldtest::Bytes;
using worldtest::ClassFile;
using worldtest::ClassSpec;
using worldtest::MaterialFile;

// --- Class file

struct VersionCase {
    std::int32_t major;
    std::int32_t minor;
    bool accepted;
};

TEST(ClassFile, VersionsBelow3253AreRefusedWithCode7) {
    const VersionCase cases[] = {{3, 252, false}, {3, 253, true}, {4, 0, true}, {2, 999, false}};
    for (const VersionCase& c : cases) {
        MalClassTable table;
        const bool loaded = table.LoadBytes(ClassFile({{0, 1, "A"}}, 2, c.major, c.minor));
        EXPECT_EQ(loaded, c.accepted) << c.major << "." << c.minor;
        EXPECT_EQ(table.LastError(), c.accepted ? MalClassTable::kOk : MalClassTable::kOldVersion);
    }
}

// Every case expects a count of 0, even the cut file whose first record is whole, so a failed load
// must not leave its earlier records visible.
TEST(ClassFile, BrokenFilesAreRefusedAndLeaveNoRecords) {
    Bytes cut = ClassFile({{0, 1, "A"}, {1, 2, "B"}}, 2);
    // The 88-byte header and two records of 948 bytes make 1984 bytes; cutting 10 leaves the
    // second record with 938.
    cut.resize(cut.size() - 10);
    Bytes negative = ClassFile({}, 0);
    // ClassFile puts the record count at offset 40 and the first letter of the end mark at offset
    // 84.
    worldtest::PutI32(negative, 40, -5);
    Bytes tooMany = ClassFile({{0, 1, "A"}}, 1);
    // A huge positive count is not refused as a number; the expected error is the short record,
    // met when the data ends after record 0. Reserving room for the whole count up front would ask
    // for about 2 TB.
    worldtest::PutI32(tooMany, 40, 0x7fffffff);
    Bytes badMagic = ClassFile({}, 0);
    badMagic[84] = 'X';
    struct Case {
        const char* name;
        Bytes file;
        MalClassTable::Error error;
    } cases[] = {
        {"cut record", cut, MalClassTable::kShortRecord},
        {"negative count", negative, MalClassTable::kBadCount},
        {"count beyond the records", tooMany, MalClassTable::kShortRecord},
        {"bad end magic", badMagic, MalClassTable::kBadMagic},
        {"short header", Bytes(40, 0), MalClassTable::kShortHeader},
    };
    // The 40 zero bytes lack both marks as well, yet the expected error is the short header, so
    // the length has to be tested before the marks.
    for (const Case& c : cases) {
        MalClassTable table;
        EXPECT_FALSE(table.LoadBytes(c.file)) << c.name;
        EXPECT_EQ(table.LastError(), c.error) << c.name;
        EXPECT_EQ(table.Count(), 0) << c.name;
        EXPECT_FALSE(table.IsLoaded()) << c.name;
        EXPECT_STREQ(table.GetClassName(0), "Unknown object") << c.name;
    }
}

TEST(ClassFile, SecondLoadIsRefusedAndKeepsTheFirst) {
    MalClassTable table;
    ASSERT_TRUE(table.LoadBytes(ClassFile({{0, 1, "First"}}, 1)));
    // The second file is well formed, so the refusal can come only from the earlier success: a
    // table takes one file in its life.
    EXPECT_FALSE(table.LoadBytes(ClassFile({{0, 1, "Second"}}, 1)));
    EXPECT_EQ(table.LastError(), MalClassTable::kAlreadyLoaded);
    EXPECT_STREQ(table.GetClassName(0), "First");
}

TEST(ClassFile, LooksUpNamesPropertiesAndSlots) {
    // Keys 5 and 11 appear twice with different values, so that a lookup shows which entry it
    // took.
    ClassSpec spec{1, 2, "Hall", {{5, 0.25f}, {5, 9.0f}}, {{11, 40}, {11, 41}, {14, 2}}, {{2, 80.0f}}};
    ClassSpec unused{2, 1, "Ghost"};
    // ClassRecordBytes writes the name even for a record not in use, so the "Unknown object"
    // expected for class 2 comes from the flag byte and not from an empty name.
    unused.inUse = false;
    MalClassTable table;
    ASSERT_TRUE(table.LoadBytes(ClassFile({spec, unused}, 3)));
    // The file has three records, but class 0 was not given and class 2 is switched off, which
    // leaves one.
    EXPECT_EQ(table.InUse(), 1);
    EXPECT_STREQ(table.GetClassName(1), "Hall");
    EXPECT_STREQ(table.GetClassName(2), "Unknown object");
    EXPECT_STREQ(table.GetClassName(99), "Unknown object");
    EXPECT_TRUE(table.IsUnused(2));
    EXPECT_FALSE(table.IsUnused(1));
    EXPECT_EQ(table.GetClassCategory(1), 2);
    std::int32_t mesh = 0;
    ASSERT_TRUE(table.GetIntProperty(1, 11, mesh));
    EXPECT_EQ(mesh, 40) << "the first of two equal keys wins";
    float speed = 0.0f;
    ASSERT_TRUE(table.GetFloatProperty(1, 5, speed));
    EXPECT_FLOAT_EQ(speed, 0.25f);
    EXPECT_FALSE(table.GetFloatProperty(1, 6, speed));
    float capacity = 0.0f;
    EXPECT_TRUE(table.GetSlotValue(1, 2, capacity));
    EXPECT_FLOAT_EQ(capacity, 80.0f);
    EXPECT_FALSE(table.GetSlotValue(1, 3, capacity));
    EXPECT_FALSE(table.GetSlotValue(1, 20, capacity));
}

TEST(ClassFile, KeyListsStopAtThirtyKeysAndTextsStayInTheirFields) {
    ClassSpec spec{0, 1, std::string(80, 'N')};
    // Keys 1 to 31 take positions 0 to 30, so key 30 at position 29 is the last one a lookup may
    // find.
    for (std::int32_t key = 1; key <= 31; ++key) {
        spec.ints.emplace_back(key, key * 10);
        spec.floats.emplace_back(key, static_cast<float>(key));
    }
    Bytes file = ClassFile({spec}, 1);
    // Fill the name field to its end with no terminator.
    std::memset(file.data() + 88 + 12, 'N', 65);
    MalClassTable table;
    ASSERT_TRUE(table.LoadBytes(file));
    std::int32_t value = 0;
    EXPECT_TRUE(table.GetIntProperty(0, 30, value));
    EXPECT_FALSE(table.GetIntProperty(0, 31, value)) << "the 31st position is the list's end";
    EXPECT_EQ(table.GetClassRecord(0)->intProperties.size(), 30u);
    // The name field is 65 bytes, offsets 12 to 76, and the description starts at 77. With all 65
    // filled, the reader must still stop at 64 characters and not run on into the next field.
    EXPECT_EQ(std::string(table.GetClassName(0)).size(), 64u);
}

// --- Furniture file

TEST(FurnitureFile, ReadsIslandAndSlotLines) {
    testsupport::LogCapture log;
    FurnitureTable table("/nonexistent");
    // Clearing after construction keeps whatever the constructor logged about the absent folder
    // out of the count of 8 below.
    log.Clear();
    // "Sx:2" still defines slot 2, so the x before the colon does no harm. "I+3" closes the open
    // type, which leaves slot 4 without an owner, and the repeated "I-3" opens nothing, so slot 5
    // is refused too.
    table.LoadText(
        "// comment\r\n"
        "\r\n"
        "I-3\r\n"
        "Sx:2,1.5,0,-2\r\n"
        "I+3\r\n"
        "S:4,1,1,1\r\n"
        "I-3\r\n"
        "S:5,1,1,1\r\n"
        "I-11\r\n"
        "I-4\r\n"
        "S:12,1,1,1\r\n"
        "S:6,1,1\r\n"
        "Something else\n");
    // Types 3 and 4 count, while -11 and the second -3 do not; slot 2 of type 3 is the one slot
    // line that gets through.
    EXPECT_EQ(table.TypesDefined(), 2);
    EXPECT_EQ(table.SlotsDefined(), 1);
    // +3 ends the type silently; then a slot without a type, the repeated -3, its
    // refused slot, -11, slot 12 (range and loading texts), the short slot line
    // and "Something else", which is a slot line without its colon.
    EXPECT_EQ(log.CountOf(client::kLogFurnitureLine), 8u);
    ASSERT_TRUE(table.GetEntry(3).defined);
    EXPECT_TRUE(table.GetEntry(3).slotDefined[2]);
    EXPECT_FLOAT_EQ(table.GetEntry(3).places[2].x, 1.5f);
    EXPECT_FLOAT_EQ(table.GetEntry(3).places[2].z, -2.0f);
    EXPECT_FALSE(table.GetEntry(3).slotDefined[5]) << "slots after a repeated type line are refused";
    EXPECT_TRUE(table.GetEntry(4).defined);
    EXPECT_FALSE(table.GetEntry(4).slotDefined[6]);
}

TEST(FurnitureFile, CodesGiveMeshes149To212) {
    worldtest::AllLoaded meshes;
    FurnitureTable table("/nonexistent");
    table.LoadText("I-1\nS:0,1,2,3\n");
    struct Case {
        std::int32_t code;
        bool found;
        std::int32_t mesh;
    } cases[] = {{0, true, 149}, {63, true, 212}, {64, false, 0}, {-1, false, 0}};
    // The mesh is 149 plus the code, so 63 gives 212. Codes 64 and -1 would give 213 and 148,
    // which AllLoaded reports as loaded, so their refusal has to come from the range check on the
    // code.
    for (const Case& c : cases) {
        client::Vector3 place;
        std::int32_t mesh = 0;
        // The type goes in as -1, with the sign it has in the line "I-1".
        EXPECT_EQ(table.GetSlot(-1, 0, c.code, place, mesh, &meshes), c.found) << c.code;
        if (c.found) {
            EXPECT_EQ(mesh, c.mesh);
            EXPECT_FLOAT_EQ(place.y, 2.0f);
        }
    }
    client::Vector3 place;
    std::int32_t mesh = 0;
    EXPECT_FALSE(table.GetSlot(2, 0, 5, place, mesh, &meshes)) << "type 2 has no entry";
    EXPECT_FALSE(table.GetSlot(1, 1, 5, place, mesh, &meshes)) << "slot 1 is not defined";
    EXPECT_FALSE(table.GetSlot(1, 0, 5, place, mesh, nullptr)) << "no display, no mesh";
    // There is one RemoveUse more than AddUse, and no expectation follows: the calls only have to
    // return.
    table.AddUse();
    table.RemoveUse();
    table.RemoveUse();
}

// --- Material table

TEST(MaterialFile, LaterDuplicatesWinAndTagsAreCaseBlind) {
    PhysicalMaterialManager table("/nonexistent");
    // The constructor tries its folder by itself, so an absent folder gives an unloaded table that
    // LoadBytes can still fill.
    ASSERT_TRUE(table.NotLoaded());
    ASSERT_TRUE(table.LoadBytes(MaterialFile({{4, "metal", 0.5f}, {7, "Rock"}, {4, "METAL", 0.1f}}, 3)));
    EXPECT_FALSE(table.NotLoaded());
    PhysicalMaterial m;
    ASSERT_TRUE(table.GetMaterial(4, m));
    // The later record with id 4 decides, 0.1 over 0.5. The key lists of the class file work the
    // other way round: there the first entry wins.
    EXPECT_FLOAT_EQ(m.restitution, 0.1f);
    std::int32_t id = 0;
    ASSERT_TRUE(table.FindMaterialByTag("rOcK", id));
    EXPECT_EQ(id, 7);
    ASSERT_TRUE(table.FindMaterialByTag("metal", id));
    EXPECT_EQ(id, 4);
    EXPECT_FALSE(table.FindMaterialByTag("glass", id));
    // A failed tag search overwrites the id with -1, while a failed GetMaterial leaves its output
    // as it was.
    EXPECT_EQ(id, -1);
    PhysicalMaterial untouched;
    untouched.id = 99;
    EXPECT_FALSE(table.GetMaterial(5, untouched));
    EXPECT_EQ(untouched.id, 99);
}

TEST(MaterialFile, HeadersAndCutFiles) {
    testsupport::LogCapture log;
    Bytes cut = MaterialFile({{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}, {5, "e"}}, 5);
    // This keeps 448 bytes: the header, two whole records and 60 bytes of the third. Two records
    // are counted, and the other 3 of the promised 5 become errors.
    cut.resize(84 + 152 * 2 + 60);
    Bytes badVersion = MaterialFile({}, 0);
    worldtest::PutI32(badVersion, 0, 2);
    Bytes nan = MaterialFile({{1, "a"}, {2, "b"}}, 2);
    // Offset 148 of the first record is its restitution. One bad number costs that record and the
    // success of the load, but one record is still counted.
    worldtest::PutF32(nan, 84 + 148, std::numeric_limits<float>::quiet_NaN());
    struct Case {
        const char* name;
        Bytes file;
        bool ok;
        std::int32_t count;
        std::int32_t errors;
    } cases[] = {
        {"empty table", MaterialFile({}, 0), true, 0, 0},
        {"count 1001", MaterialFile({}, 1001), false, 0, 0},
        {"cut inside the third record", cut, false, 2, 3},
        {"version 2", badVersion, false, 0, 0},
        {"short header", Bytes(50, 0), false, 0, 0},
        {"a number that is not finite", nan, false, 1, 1},
    };
    // The count of 1001 has no records behind it and yet gives 0 errors, so it is refused as a
    // number before records are looked for.
    for (const Case& c : cases) {
        PhysicalMaterialManager table("/nonexistent");
        log.Clear();
        EXPECT_EQ(table.LoadBytes(c.file), c.ok) << c.name;
        EXPECT_EQ(table.Count(), c.count) << c.name;
        EXPECT_EQ(table.Errors(), c.errors) << c.name;
        // A table can hold records and still be not loaded: the cut file leaves a count of 2 with
        // NotLoaded() true.
        EXPECT_EQ(table.NotLoaded(), !c.ok) << c.name;
        EXPECT_EQ(log.CountOf(client::kLogMaterialLoad), c.ok ? 0u : 1u) << c.name;
    }
}

TEST(MaterialFile, ShippedTableHoldsTheLandscapeTags) {
    // No load call follows, because the constructor itself reads the table below the given folder.
    PhysicalMaterialManager table(testsupport::SourceDir().string());
    ASSERT_FALSE(table.NotLoaded());
    for (const char* tag : {"grass", "rock", "sand", "snow", "water", "metal"}) {
        std::int32_t id = -1;
        EXPECT_TRUE(table.FindMaterialByTag(tag, id)) << tag;
    }
}

TEST(ClassFile, ShippedClassFileLoads) {
    MalClassTable table;
    ASSERT_TRUE(table.Load(MalClassTable::kFileName, testsupport::SourceDir().string()));
    for (std::int32_t id : {5, 15, 27, 38, 50, 57, 63, 80, 91, 97, 100, 127}) {
        EXPECT_FALSE(table.IsUnused(id)) << id;
    }
}

TEST(ClassFile, ShippedClassFileHoldsTheHuntingModesHunterRifleAndMount) {
    MalClassTable table;
    ASSERT_TRUE(table.Load(MalClassTable::kFileName, testsupport::SourceDir().string()));
    // The hunter and the mount move (float key 5) and have a condition to
    // lose (key 10, the heart panel's maximum); the rifle is a weapon.
    const struct {
        std::int32_t id;
        const char* name;
        std::int32_t category;
        bool moves;
    } classes[] = {{43, "Hunter", 1, true}, {44, "Hunting Rifle", 3, false}, {45, "War Cart", 1, true}};
    for (const auto& c : classes) {
        ASSERT_FALSE(table.IsUnused(c.id)) << c.name;
        EXPECT_STREQ(table.GetClassName(c.id), c.name);
        EXPECT_EQ(table.GetClassCategory(c.id), c.category) << c.name;
        float speed = 0.0f;
        // The whole condition is compared with moves, so the rifle passes whether key 5 is absent
        // or its speed is 0.
        EXPECT_EQ(table.GetFloatProperty(c.id, 5, speed) && speed > 0.0f, c.moves) << c.name;
        float condition = 0.0f;
        EXPECT_TRUE(table.GetFloatProperty(c.id, 10, condition) && condition > 0.0f) << c.name;
        std::int32_t mesh = -1;
        EXPECT_TRUE(table.GetIntProperty(c.id, 11, mesh) && mesh >= 0) << c.name;
    }
}

}  // namespace
