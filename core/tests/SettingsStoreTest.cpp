/*
 * Checks the settings store by writing through one route and reading through another: the free Reg
 * functions, a raw registry key, or a second store that shares nothing in memory with the first.
 * The fixture names its store and empties the tree around each test, while the headless tests
 * build a registry in a temporary folder so that they can block or fill it. Tests of batches and
 * scopes count renames of the key's file, which tells when held values really reach the disk.
 * Order matters in those: the key is made and seeded before the counter starts, and each Take
 * gives only the renames since the one before.
 */
#include "core/SettingsStore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <variant>

#include "tests/support/LogCapture.h"
#include "tests/support/RenameCounter.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TempDir.h"

namespace core {
namespace {

using namespace platform::reg;

// Must stay equal to the last part of kKey. The store gets its path from this name, while Key()
// opens kKey directly, so a mismatch would make the two look at different keys.
constexpr const char* kProduct = "X (CLIENT)";
constexpr const char* kKey = "Software\\Hollowmere\\X (CLIENT)";

// The real registry (the test's private XDG folders), so the store and the
// free functions meet in one key as they do in the programs.
class SettingsStoreTest : public testing::Test {
protected:
    void SetUp() override {
        store_.SetProductName(kProduct);
        Clear();
    }
    void TearDown() override { Clear(); }

    // The result is dropped because there may be no tree to delete, as when a test has written
    // nothing yet.
    void Clear() { (void)registry_.DeleteTree(HKEY_CURRENT_USER, "Software\\Hollowmere"); }

    // Creates the key when it is missing, so a test can seed or watch it before the store has
    // written anything. It uses EXPECT because the ASSERT macros can't be used in a function that
    // returns a value.
    platform::RegKey Key() {
        platform::RegKey key;
        EXPECT_EQ(registry_.CreateKey(HKEY_CURRENT_USER, kKey, key), ERROR_SUCCESS);
        return key;
    }

    platform::Registry registry_;
    SettingsStore store_;
};

// The stored number and both limits are compared as unsigned. Stored -1 is 0xFFFFFFFF, so it lies
// above 100 and gives 100. In the range -500 to -200, which is 0xFFFFFE0C to 0xFFFFFF38, the value
// 5 lies below the minimum and gives -500. The default is passed through as it is, even outside
// the range, as 7 is for 0 to 1.
TEST_F(SettingsStoreTest, ReadLongClampsUnsignedAndGivesTheDefaultUnclamped) {
    using Stored = std::variant<std::monostate, std::int32_t, std::string>;
    struct Case {
        const char* name;
        Stored stored;
        std::int32_t minimum, maximum, defaultValue, expected;
    };
    const Case cases[] = {
        {"Missing", {}, 0, 1, 1, 1},
        {"MissingDefaultOutside", {}, 0, 1, 7, 7},
        {"AboveMaximum", 7, 0, 4, 9, 4},
        {"BelowMinimum", 0, 1, 9, 5, 1},
        {"Inside", 50, 0, 100, 5, 50},
        {"AtMaximum", 100, 0, 100, 5, 100},
        {"NegativeIsLarge", -1, 0, 100, 5, 100},
        {"NegativeRangeInside", -300, -500, -200, 0, -300},
        {"NegativeRangeBelow", -600, -500, -200, 0, -500},
        {"PositiveInNegativeRange", 5, -500, -200, 0, -500},
        {"MaximumBelowMinimumWins", 5, 10, 3, 0, 3},
        {"TextIsNotANumber", std::string("5"), 0, 9, 8, 8},
    };
    platform::RegKey key = Key();
    for (const Case& c : cases) {
        // A case holding monostate matches neither branch, so its name is never written and the
        // read has to fall back to the default.
        if (const auto* number = std::get_if<std::int32_t>(&c.stored)) {
            ASSERT_EQ(key.SetDword(c.name, static_cast<std::uint32_t>(*number)), ERROR_SUCCESS);
        } else if (const auto* text = std::get_if<std::string>(&c.stored)) {
            ASSERT_EQ(key.SetString(c.name, *text), ERROR_SUCCESS);
        }
    }
    for (const Case& c : cases) {
        // Both interfaces run over the same table, so a change to the clamping in just one of them
        // fails here.
        EXPECT_EQ(store_.ReadLong(c.name, c.minimum, c.maximum, c.defaultValue), c.expected) << c.name;
        EXPECT_EQ(RegReadLong(kProduct, c.name, c.minimum, c.maximum, c.defaultValue), c.expected) << c.name;
    }
}

// Key() isn't called here and SetUp has cleared the tree, so the key itself is missing and not
// just the value. The -4 lies outside 0 to 1 and still comes back unclamped.
TEST_F(SettingsStoreTest, ReadLongOfAMissingKeyGivesTheDefault) {
    EXPECT_EQ(store_.ReadLong("Anything", 0, 1, 1), 1);
    EXPECT_EQ(RegReadLong("No Such Product", "Anything", 0, 1, -4), -4);
}

// Each value is written by one interface and read by the other, or by the raw key, to show that
// path, type and bytes agree.
TEST_F(SettingsStoreTest, WritesCreateTheKeyAndBothInterfacesShareIt) {
    ASSERT_TRUE(store_.WriteLong("mc5LanguageCode", -1));
    platform::RegValue value;
    ASSERT_EQ(Key().QueryValue("mc5LanguageCode", value), ERROR_SUCCESS);
    EXPECT_EQ(value.type, REG_DWORD);
    EXPECT_EQ(value.number, 0xFFFFFFFFu);
    // The name differs in case from the one written, and the limits are negative: as unsigned they
    // are 0xFFFFFFFB to 0xFFFFFFFF, so the stored 0xFFFFFFFF is inside and returns as -1.
    EXPECT_EQ(RegReadLong(kProduct, "mc5languagecode", -5, -1, 0), -1);

    // The single byte E9 is not valid UTF-8 by itself; it must come back unchanged, so the text
    // may not be stored in a way that rejects or replaces it.
    ASSERT_TRUE(RegWriteString(kProduct, "InstallationFolder", "C:\\Games\\Caf\xE9"));
    char buffer[SettingsStore::kReadStringSize];
    ASSERT_TRUE(store_.ReadString("installationfolder", buffer));
    EXPECT_STREQ(buffer, "C:\\Games\\Caf\xE9");

    ASSERT_TRUE(store_.WriteString("Version Major", "3"));
    std::string text;
    ASSERT_TRUE(RegReadString(kProduct, "Version Major", text));
    EXPECT_EQ(text, "3");
    // The type follows the method that wrote the value, not the look of the text: "3" stays a
    // string.
    ASSERT_EQ(Key().QueryValue("Version Major", value), ERROR_SUCCESS);
    EXPECT_EQ(value.type, REG_SZ);

    // Nothing is cached: a change behind the store's back is seen at once.
    ASSERT_TRUE(RegWriteLong(kProduct, "mc5LanguageCode", 3));
    EXPECT_EQ(store_.ReadLong("mc5LanguageCode", 0, 7, 1), 3);
}

// The limit belongs to ReadString and not to the array passed in: 255 characters are refused
// although this buffer has ten bytes more than kReadStringSize.
TEST_F(SettingsStoreTest, ReadStringFailsWholeWhenTheTextDoesNotFit) {
    struct Case {
        std::size_t length;
        bool fits;
    };
    const Case cases[] = {{0, true}, {254, true}, {255, false}, {300, false}};
    for (const Case& c : cases) {
        const std::string stored(c.length, 'a');
        ASSERT_TRUE(store_.WriteString("Text", stored));
        char buffer[SettingsStore::kReadStringSize + 10];
        // A known filler makes any write visible. For length 0 the read must put a terminator over
        // the first '#', and for a refused text that '#' must survive.
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(store_.ReadString("Text", buffer), c.fits) << c.length;
        if (c.fits) {
            EXPECT_EQ(std::string(buffer), stored);
        } else {
            EXPECT_EQ(buffer[0], '#') << "a failed read leaves the buffer alone";
        }
    }

    char small[4];
    ASSERT_TRUE(store_.WriteString("Short", "abc"));
    // The size counts the terminator: "abc" needs 4 bytes, so 3 is refused instead of giving "ab".
    EXPECT_TRUE(store_.ReadStringBuf("Short", small, 4));
    EXPECT_STREQ(small, "abc");
    EXPECT_FALSE(store_.ReadStringBuf("Short", small, 3));

    char buffer[SettingsStore::kReadStringSize];
    // A number is not turned into text: reading it as a string fails just like a missing name.
    ASSERT_TRUE(store_.WriteLong("Number", 5));
    EXPECT_FALSE(store_.ReadString("Number", buffer));
    EXPECT_FALSE(store_.ReadString("Missing", buffer));
}

// The free function has a larger limit than ReadString, 258 characters against 254, so a text of
// 256 can be read here and not through the store's method.
TEST_F(SettingsStoreTest, RegReadStringTakesUpTo258CharactersAndLeavesTheTextOnFailure) {
    struct Case {
        std::size_t length;
        bool fits;
    };
    const Case cases[] = {{258, true}, {259, false}};
    for (const Case& c : cases) {
        ASSERT_TRUE(RegWriteString(kProduct, "Text", std::string(c.length, 'b')));
        std::string text = "before";
        EXPECT_EQ(RegReadString(kProduct, "Text", text), c.fits) << c.length;
        EXPECT_EQ(text, c.fits ? std::string(c.length, 'b') : "before");
    }
    ASSERT_TRUE(RegWriteLong(kProduct, "Number", 1));
    std::string text = "before";
    EXPECT_FALSE(RegReadString(kProduct, "Number", text));
    EXPECT_FALSE(RegReadString(kProduct, "Missing", text));
    EXPECT_FALSE(RegReadString("No Such Product", "Text", text));
    // One check covers the three failures above, a wrong type, a missing value and a missing key,
    // since none of them may touch the output.
    EXPECT_EQ(text, "before");
}

TEST_F(SettingsStoreTest, BeforeTheProductIsNamedEverythingGoesToThePlaceholderKey) {
    SettingsStore fresh;
    EXPECT_EQ(fresh.ProductName(), "BAD_MIRELCLIENT_PRODUCT");
    EXPECT_EQ(fresh.KeyPath(), "Software\\Hollowmere\\BAD_MIRELCLIENT_PRODUCT");
    ASSERT_TRUE(fresh.WriteLong("Windowed", 1));
    EXPECT_EQ(RegReadLong("BAD_MIRELCLIENT_PRODUCT", "Windowed", 0, 1, 0), 1);
    EXPECT_EQ(fresh.ReadLong("Windowed", 0, 1, 0), 1);

    // Naming the product redirects later calls but moves nothing: the value 1 stays under the
    // placeholder, so this read gives its default 0.
    fresh.SetProductName(kProduct);
    EXPECT_EQ(fresh.ReadLong("Windowed", 0, 1, 0), 0);
}

// A batch puts its values in the key with one locked rewrite of the key's
// file, where every single write is a rewrite of its own.
TEST_F(SettingsStoreTest, ABatchRewritesTheKeyFileOnce) {
    constexpr const char* kKeyFile = "@values.reg";
    // Made before the counter, so that there is a folder to watch and the creation itself isn't
    // counted.
    const platform::RegKey key = Key();
    testsupport::RenameCounter renames(key.Folder());
    ASSERT_TRUE(renames.ok());
    {
        SettingsBatch batch(store_);
        for (std::int32_t i = 0; i < 20; ++i) {
            batch.WriteLong("Value " + std::to_string(i), i);
        }
        batch.WriteString("Folder", "first");
        batch.WriteString("folder", "second");  // one name whatever its case: the later wins
        // Nothing may reach the file while the batch is filling; the 22 writes so far are only
        // collected.
        EXPECT_EQ(renames.Take(kKeyFile), 0);
        EXPECT_TRUE(batch.Commit());
        EXPECT_EQ(renames.Take(kKeyFile), 1);
        // The batch can be used again after Commit. This value is written by its destructor, which
        // accounts for the one rename counted after the block.
        batch.WriteLong("Late", 5);  // left to the end of the scope
    }
    EXPECT_EQ(renames.Take(kKeyFile), 1);
    for (std::int32_t i = 0; i < 20; ++i) {
        // The default -1 is not among the stored values 0 to 19, so a lost value can't pass for a
        // stored one.
        EXPECT_EQ(store_.ReadLong("Value " + std::to_string(i), 0, 100, -1), i);
    }
    char buffer[SettingsStore::kReadStringSize];
    ASSERT_TRUE(store_.ReadString("Folder", buffer));
    EXPECT_STREQ(buffer, "second");
    EXPECT_EQ(store_.ReadLong("Late", 0, 9, 0), 5);

    EXPECT_TRUE(store_.WriteLong("One", 1));
    EXPECT_TRUE(store_.WriteString("Two", "2"));
    EXPECT_EQ(renames.Take(kKeyFile), 2);
}

// A scope reads the key once and writes it once, at its end; a value another
// program changes meanwhile is kept unless the scope wrote the same value.
TEST_F(SettingsStoreTest, AScopeReadsTheKeyOnceAndWritesItOnceKeepingOtherProgramsChanges) {
    constexpr const char* kKeyFile = "@values.reg";
    const platform::RegKey key = Key();
    // "Seen" will only be read by the scope, whereas "Both" will be written by the scope and by
    // the other side; the two end differently.
    ASSERT_EQ(key.SetDword("Seen", 1), ERROR_SUCCESS);
    ASSERT_EQ(key.SetDword("Both", 1), ERROR_SUCCESS);
    testsupport::RenameCounter renames(key.Folder());
    ASSERT_TRUE(renames.ok());
    {
        const SettingsStore::Scope scope(&store_);
        // This first read takes the scope's picture of the key, so it must come before the
        // launcher's changes for the later check to mean anything.
        EXPECT_EQ(store_.ReadLong("Seen", 0, 9, 0), 1);
        // The launcher's settings pages, while the scope is open.
        const platform::RegKey launcher = Key();
        ASSERT_EQ(launcher.SetDword("Seen", 2), ERROR_SUCCESS);
        ASSERT_EQ(launcher.SetString("Launcher", "kept"), ERROR_SUCCESS);
        ASSERT_EQ(launcher.SetDword("Both", 2), ERROR_SUCCESS);
        // Accounts for the three launcher writes and resets the count, so that the zero expected
        // at the end of the block speaks for the store alone.
        EXPECT_EQ(renames.Take(kKeyFile), 3);
        EXPECT_EQ(store_.ReadLong("Seen", 0, 9, 0), 1) << "read once, when the scope first read";

        EXPECT_TRUE(store_.WriteLong("Both", 3));
        EXPECT_TRUE(store_.WriteString("Text", "held"));
        // Refused by itself, as outside a scope; the others are still written.
        EXPECT_FALSE(store_.WriteString("Huge", std::string(kMaxValueDataSize + 1, 'x')));
        {
            // Neither the end of an inner scope nor a batch's Commit writes while the outer scope
            // is open. Commit still returns true, as the value has been handed to the outer scope.
            const SettingsStore::Scope nested(&store_);
            SettingsBatch batch(store_);
            batch.WriteLong("Batched", 4);
            EXPECT_TRUE(batch.Commit());
        }
        // Reads inside the scope see its held writes, the batch's included, and still match names
        // without regard to case.
        EXPECT_EQ(store_.ReadLong("Both", 0, 9, 0), 3);
        EXPECT_EQ(store_.ReadLong("Batched", 0, 9, 0), 4);
        char buffer[SettingsStore::kReadStringSize];
        ASSERT_TRUE(store_.ReadString("text", buffer));
        EXPECT_STREQ(buffer, "held");
        EXPECT_EQ(renames.Take(kKeyFile), 0) << "held until the scope ends";
    }
    EXPECT_EQ(renames.Take(kKeyFile), 1);
    // A missing value comes back as a default RegValue whose type is 0, which is how the refused
    // "Huge" is shown to be absent.
    const auto stored = [&key](const char* name) {
        platform::RegValue value;
        return key.QueryValue(name, value) == ERROR_SUCCESS ? value : platform::RegValue{};
    };
    // The scope read 1 but never wrote this name, so the launcher's 2 stays. "Both" was written by
    // the scope, so its 3 replaces the launcher's 2.
    EXPECT_EQ(stored("Seen").number, 2u);
    EXPECT_EQ(stored("Launcher").text, "kept");
    EXPECT_EQ(stored("Both").number, 3u);
    EXPECT_EQ(stored("Batched").number, 4u);
    EXPECT_EQ(stored("Text").text, "held");
    EXPECT_EQ(stored("Huge").type, 0u);
    // After the scope every call reads the file again.
    ASSERT_EQ(key.SetDword("Seen", 5), ERROR_SUCCESS);
    EXPECT_EQ(store_.ReadLong("Seen", 0, 9, 0), 5);
}

// Only the thread that opened the scope, on that store, is held: a worker's
// write, and a copy of the store, go to the file at once.
TEST_F(SettingsStoreTest, AScopeHoldsOnlyItsOwnThreadAndStore) {
    constexpr const char* kKeyFile = "@values.reg";
    const platform::RegKey key = Key();
    testsupport::RenameCounter renames(key.Folder());
    ASSERT_TRUE(renames.ok());
    // Stays open until the test returns, so "Main" is held through every check below and the
    // renames counted can only come from the worker and the copy.
    const SettingsStore::Scope scope(&store_);
    EXPECT_TRUE(store_.WriteLong("Main", 1));
    bool written = false;
    std::int32_t read = 0;
    std::thread worker([&] {
        // The store is already held by the main thread, so this scope holds nothing and the write
        // below goes straight to the file.
        const SettingsStore::Scope inert(&store_);
        written = store_.WriteLong("Worker", 2);
        read = store_.ReadLong("Main", 0, 9, 0);
    });
    // The results are plain variables, so they may be read only after the join.
    worker.join();
    EXPECT_TRUE(written);
    EXPECT_EQ(read, 0) << "the main thread's held value is not the worker's to see";
    EXPECT_EQ(renames.Take(kKeyFile), 1);
    // A copy doesn't take the held values or the scope with it; its write costs a rename at once.
    const SettingsStore copy = store_;
    EXPECT_TRUE(copy.WriteLong("Copy", 3));
    EXPECT_EQ(renames.Take(kKeyFile), 1);
    EXPECT_EQ(store_.ReadLong("Main", 0, 9, 0), 1);
}

// A scope whose write fails logs it and keeps the values: the store's reads
// still give them, and the next write, or the store's end, writes them.
TEST(SettingsStoreHeadlessTest, AFailedScopeIsLoggedAndItsValuesWrittenLater) {
    // The two occasions on which kept values are written. Each runs from the start in a folder of
    // its own.
    enum class Later { NextWrite, StoresEnd };
    for (const Later later : {Later::NextWrite, Later::StoresEnd}) {
        SCOPED_TRACE(later == Later::NextWrite ? "next write" : "store's end");
        testsupport::TempDir dir;
        testsupport::LogCapture log;
        const platform::Registry registry = platform::Registry::InFolder(dir.path());
        const std::filesystem::path hive = registry.RootFolder(HKEY_CURRENT_USER);
        // Held in an optional so that the store can be destroyed in the middle of the test while
        // the registry lives on.
        std::optional<SettingsStore> store(std::in_place, registry);
        store->SetProductName(kProduct);
        // Puts the hive's folder on disk, so there is something to move away, and leaves a value
        // that the later write must not lose.
        ASSERT_TRUE(store->WriteLong("Old", 1));
        {
            // The block ends while the plain file is in the way, so the write made by the scope's
            // destructor is the one that fails.
            const SettingsStore::Scope scope(&*store);
            EXPECT_TRUE(store->WriteLong("Held", 7));
            // The hive's folder goes away and a plain file takes its place.
            std::filesystem::rename(hive, dir / "moved");
            testsupport::WriteFile(hive, "in the way");
        }
        const std::vector<std::uint32_t> codes = log.TakeCodes();
        EXPECT_EQ(codes, std::vector<std::uint32_t>{kSettingsNotWrittenLogCode});
        EXPECT_EQ(store->ReadLong("Held", 0, 9, 0), 7);
        // The file has to go first, because a folder can't be renamed onto an existing plain file.
        std::filesystem::remove(hive);
        std::filesystem::rename(dir / "moved", hive);
        // A second store has no held values, so it shows what is on disk, whereas the first store
        // would answer 7 from memory.
        SettingsStore fresh(registry);
        fresh.SetProductName(kProduct);
        EXPECT_EQ(fresh.ReadLong("Held", 0, 9, 0), 0) << "not on disk yet";
        if (later == Later::NextWrite) {
            // Writing any value also writes the ones left over, so "Held" arrives together with
            // "Next".
            EXPECT_TRUE(store->WriteLong("Next", 2));
        } else {
            store.reset();
        }
        EXPECT_EQ(fresh.ReadLong("Held", 0, 9, 0), 7);
        EXPECT_EQ(fresh.ReadLong("Old", 0, 9, 0), 1);
        EXPECT_TRUE(log.TakeCodes().empty());
    }
}

// On a full disk the key's file stays as it was, and the store tells once
// what it could not write and why: a write of its own and a scope's values,
// which it still holds and writes once there is room again.
TEST(SettingsStoreHeadlessTest, OnAFullDiskTheFileStaysWholeAndWhatWasNotWrittenIsToldOnce) {
    testsupport::TempDir dir;
    // The small disk must be in place before the registry is opened in its folder, or the files
    // would land on the ordinary disk, which Fill doesn't fill.
    testsupport::SmallDisk disk(dir / "registry");
    ASSERT_EQ(disk.error(), "");
    const platform::Registry registry = platform::Registry::InFolder(dir / "registry");
    SettingsStore store(registry);
    store.SetProductName(kProduct);
    ASSERT_TRUE(store.WriteString("NotepadContent", "old notes"));
    platform::RegKey key;
    ASSERT_EQ(registry.OpenKey(HKEY_CURRENT_USER, kKey, KEY_READ, key), ERROR_SUCCESS);
    const std::filesystem::path file = key.Folder() / "@values.reg";
    const std::string before = testsupport::ReadFile(file);
    // Proves that this is the file with the value in it; otherwise the later comparison could pass
    // on two empty reads.
    ASSERT_NE(before.find("old notes"), std::string::npos);
    EXPECT_TRUE(store.TakeNotWritten().names.empty());

    testsupport::LogCapture log;
    ASSERT_TRUE(disk.Fill());
    // Outside a scope the caller learns of the failure from the result. The name is noted for
    // TakeNotWritten, but the value is given up.
    EXPECT_FALSE(store.WriteLong("Direct", 2));
    {
        const SettingsStore::Scope scope(&store);
        // True means only that the value is held; the full disk is met when the scope ends.
        EXPECT_TRUE(store.WriteString("NotepadContent", "new notes"));
        EXPECT_TRUE(store.WriteLong("Placed", 5));
    }
    EXPECT_EQ(testsupport::ReadFile(file), before);
    // One entry for the whole scope, not one per value, and none for the direct write.
    EXPECT_EQ(log.Take(), (std::vector<testsupport::LogCapture::Entry>{
                              {kSettingsNotWrittenLogCode, static_cast<std::uint32_t>(ERROR_DISK_FULL)}}));
    const SettingsStore::NotWritten told = store.TakeNotWritten();
    EXPECT_EQ(told.error, ERROR_DISK_FULL);
    EXPECT_EQ(told.names, (std::vector<std::string>{"Direct", "NotepadContent", "Placed"}));
    EXPECT_TRUE(store.TakeNotWritten().names.empty()) << "told once";

    disk.Free();
    // The first write after space is freed also carries the two values the scope left behind, so
    // nothing remains to be told.
    EXPECT_TRUE(store.WriteLong("Later", 3));
    EXPECT_TRUE(store.TakeNotWritten().names.empty());
    SettingsStore fresh(registry);
    fresh.SetProductName(kProduct);
    char notes[SettingsStore::kReadStringSize];
    ASSERT_TRUE(fresh.ReadString("NotepadContent", notes));
    EXPECT_STREQ(notes, "new notes");
    EXPECT_EQ(fresh.ReadLong("Placed", 0, 9, 0), 5);
    EXPECT_EQ(fresh.ReadLong("Direct", 0, 9, 0), 0) << "a failed write of its own is not kept";
}

// Unlike a scope, a failed single write or Commit leaves no value for later reads: "Clouds" gives
// the default 1 and not the 2 that was tried.
TEST(SettingsStoreHeadlessTest, AFailedWriteReturnsFalseAndReadsFallBack) {
    testsupport::TempDir dir;
    platform::Registry registry = platform::Registry::InFolder(dir.path());
    // The hive's folder is taken by a plain file, so no key can be made.
    testsupport::WriteFile(registry.RootFolder(HKEY_CURRENT_USER), "in the way");
    SettingsStore store(registry);
    store.SetProductName(kProduct);
    EXPECT_FALSE(store.WriteLong("Clouds", 2));
    EXPECT_FALSE(store.WriteString("Folder", "x"));
    SettingsBatch batch(store);
    batch.WriteLong("Clouds", 2);
    EXPECT_FALSE(batch.Commit());
    EXPECT_EQ(store.ReadLong("Clouds", 0, 2, 1), 1);
    char buffer[SettingsStore::kReadStringSize];
    EXPECT_FALSE(store.ReadString("Folder", buffer));
}

}  // namespace
}  // namespace core
