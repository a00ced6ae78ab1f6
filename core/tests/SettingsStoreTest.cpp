#include "core/SettingsStore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <variant>

#include "tests/support/RenameCounter.h"
#include "tests/support/TempDir.h"

namespace core {
namespace {

using namespace platform::reg;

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

    void Clear() { (void)registry_.DeleteTree(HKEY_CURRENT_USER, "Software\\Hollowmere"); }

    platform::RegKey Key() {
        platform::RegKey key;
        EXPECT_EQ(registry_.CreateKey(HKEY_CURRENT_USER, kKey, key), ERROR_SUCCESS);
        return key;
    }

    platform::Registry registry_;
    SettingsStore store_;
};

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
        if (const auto* number = std::get_if<std::int32_t>(&c.stored)) {
            ASSERT_EQ(key.SetDword(c.name, static_cast<std::uint32_t>(*number)), ERROR_SUCCESS);
        } else if (const auto* text = std::get_if<std::string>(&c.stored)) {
            ASSERT_EQ(key.SetString(c.name, *text), ERROR_SUCCESS);
        }
    }
    for (const Case& c : cases) {
        EXPECT_EQ(store_.ReadLong(c.name, c.minimum, c.maximum, c.defaultValue), c.expected) << c.name;
        EXPECT_EQ(RegReadLong(kProduct, c.name, c.minimum, c.maximum, c.defaultValue), c.expected) << c.name;
    }
}

TEST_F(SettingsStoreTest, ReadLongOfAMissingKeyGivesTheDefault) {
    EXPECT_EQ(store_.ReadLong("Anything", 0, 1, 1), 1);
    EXPECT_EQ(RegReadLong("No Such Product", "Anything", 0, 1, -4), -4);
}

TEST_F(SettingsStoreTest, WritesCreateTheKeyAndBothInterfacesShareIt) {
    ASSERT_TRUE(store_.WriteLong("mc5LanguageCode", -1));
    platform::RegValue value;
    ASSERT_EQ(Key().QueryValue("mc5LanguageCode", value), ERROR_SUCCESS);
    EXPECT_EQ(value.type, REG_DWORD);
    EXPECT_EQ(value.number, 0xFFFFFFFFu);
    EXPECT_EQ(RegReadLong(kProduct, "mc5languagecode", -5, -1, 0), -1);

    ASSERT_TRUE(RegWriteString(kProduct, "InstallationFolder", "C:\\Games\\Caf\xE9"));
    char buffer[SettingsStore::kReadStringSize];
    ASSERT_TRUE(store_.ReadString("installationfolder", buffer));
    EXPECT_STREQ(buffer, "C:\\Games\\Caf\xE9");

    ASSERT_TRUE(store_.WriteString("Version Major", "3"));
    std::string text;
    ASSERT_TRUE(RegReadString(kProduct, "Version Major", text));
    EXPECT_EQ(text, "3");
    ASSERT_EQ(Key().QueryValue("Version Major", value), ERROR_SUCCESS);
    EXPECT_EQ(value.type, REG_SZ);

    // Nothing is cached: a change behind the store's back is seen at once.
    ASSERT_TRUE(RegWriteLong(kProduct, "mc5LanguageCode", 3));
    EXPECT_EQ(store_.ReadLong("mc5LanguageCode", 0, 7, 1), 3);
}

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
    EXPECT_TRUE(store_.ReadStringBuf("Short", small, 4));
    EXPECT_STREQ(small, "abc");
    EXPECT_FALSE(store_.ReadStringBuf("Short", small, 3));

    char buffer[SettingsStore::kReadStringSize];
    ASSERT_TRUE(store_.WriteLong("Number", 5));
    EXPECT_FALSE(store_.ReadString("Number", buffer));
    EXPECT_FALSE(store_.ReadString("Missing", buffer));
}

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
    EXPECT_EQ(text, "before");
}

TEST_F(SettingsStoreTest, BeforeTheProductIsNamedEverythingGoesToThePlaceholderKey) {
    SettingsStore fresh;
    EXPECT_EQ(fresh.ProductName(), "BAD_MIRELCLIENT_PRODUCT");
    EXPECT_EQ(fresh.KeyPath(), "Software\\Hollowmere\\BAD_MIRELCLIENT_PRODUCT");
    ASSERT_TRUE(fresh.WriteLong("Windowed", 1));
    EXPECT_EQ(RegReadLong("BAD_MIRELCLIENT_PRODUCT", "Windowed", 0, 1, 0), 1);
    EXPECT_EQ(fresh.ReadLong("Windowed", 0, 1, 0), 1);

    fresh.SetProductName(kProduct);
    EXPECT_EQ(fresh.ReadLong("Windowed", 0, 1, 0), 0);
}

// A batch puts its values in the key with one locked rewrite of the key's
// file, where every single write is a rewrite of its own.
TEST_F(SettingsStoreTest, ABatchRewritesTheKeyFileOnce) {
    constexpr const char* kKeyFile = "@values.reg";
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
        EXPECT_EQ(renames.Take(kKeyFile), 0);
        EXPECT_TRUE(batch.Commit());
        EXPECT_EQ(renames.Take(kKeyFile), 1);
        batch.WriteLong("Late", 5);  // left to the end of the scope
    }
    EXPECT_EQ(renames.Take(kKeyFile), 1);
    for (std::int32_t i = 0; i < 20; ++i) {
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
