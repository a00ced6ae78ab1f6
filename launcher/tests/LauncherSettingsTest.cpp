/*
 * Runs LauncherSettings against a registry kept in a temporary folder. The tests plant values
 * through a key handle of their own, open the settings, and then check either what the getters
 * return or the raw type and text left in the key. Open comes first: it caches the installation
 * values, while the other settings are read from the key at each call, so a value planted later is
 * seen. Where the number of writes matters, the tests count how often the key's values file is
 * renamed into place.
 */
#include "launcher/LauncherSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "core/SettingsStore.h"
#include "platform/secret/SecretStore.h"
#include "tests/support/RenameCounter.h"
#include "tests/support/TempDir.h"

namespace launcher {
namespace {

using namespace platform::reg;

constexpr const char* kProduct = "Orvandel";
// Has to equal LauncherSettings::KeyPath(kProduct), or the values planted here would land in a key
// that Open does not read. The last test ties the same path to the client's store.
constexpr const char* kKey = "Software\\Hollowmere\\Orvandel (CLIENT)";

using Stored = std::variant<std::monostate, std::int32_t, std::string>;

// A headless registry with the product's key as the installer leaves it.
class LauncherSettingsTest : public testing::Test {
protected:
    LauncherSettingsTest() : registry_(platform::Registry::InFolder(dir_.path())), settings_(registry_) {}

    // Creates the key when it is absent and otherwise opens the existing one with its values, so a
    // test about a missing key must not call this, Put or Raw first.
    platform::RegKey Key() {
        platform::RegKey key;
        EXPECT_EQ(registry_.CreateKey(HKEY_CURRENT_USER, kKey, key), ERROR_SUCCESS);
        return key;
    }
    // The alternative held by `value` picks the registry type: a number becomes a DWORD, a string
    // a REG_SZ, and an empty `{}` deletes the value. The deletion's result is dropped because the
    // value may not be there.
    void Put(std::string_view name, const Stored& value) {
        platform::RegKey key = Key();
        if (const auto* number = std::get_if<std::int32_t>(&value)) {
            // The cast keeps the bits: -1 is stored as 0xFFFFFFFF and GetDword gives -1 back.
            EXPECT_EQ(key.SetDword(name, static_cast<std::uint32_t>(*number)), ERROR_SUCCESS);
        } else if (const auto* text = std::get_if<std::string>(&value)) {
            EXPECT_EQ(key.SetString(name, *text), ERROR_SUCCESS);
        } else {
            (void)key.DeleteValue(name);
        }
    }
    // A missing value comes back as a default RegValue with type 0, which lets a test tell
    // "absent" from "stored empty".
    platform::RegValue Raw(std::string_view name) {
        platform::RegValue value;
        (void)Key().QueryValue(name, value);
        return value;
    }
    // Writes what Open needs but does not open, so that a test can first remove or spoil one
    // value.
    void Install() {
        Put(setting::kInstallationFolder, std::string("/opt/orvandel"));
        Put(setting::kSkuProductName, std::string("ORV"));
        Put(setting::kSkuPublisherName, std::string("Hollowmere"));
        Put(setting::kSkuVersion, std::string("1.0.0"));
        Put(setting::kPublisherWebLink, std::string("https://example.org"));
        Put(setting::kGameServerAddress, std::string("127.0.0.1"));
        Put(setting::kUpdateServerAddress, std::string("127.0.0.2"));
    }
    // May be called repeatedly in one test: it rewrites only the installation values and leaves
    // other values in the key alone.
    void InstallAndOpen() {
        Install();
        ASSERT_TRUE(settings_.Open(kProduct));
    }

    // Declaration order matters: the registry is built on this folder and the settings on the
    // registry, and they are destroyed in the reverse order.
    testsupport::TempDir dir_;
    platform::Registry registry_;
    LauncherSettings settings_;
};

TEST_F(LauncherSettingsTest, OpenCachesTheSevenInstallationValues) {
    InstallAndOpen();
    EXPECT_TRUE(settings_.IsOpen());
    EXPECT_EQ(settings_.InstallationFolderCopy(), "/opt/orvandel");
    EXPECT_EQ(settings_.SkuProductNameCopy(), "ORV");
    EXPECT_EQ(settings_.SkuPublisherNameCopy(), "Hollowmere");
    EXPECT_EQ(settings_.SkuVersionCopy(), "1.0.0");
    EXPECT_EQ(settings_.GameServerAddressCopy(), "127.0.0.1");
    EXPECT_EQ(settings_.UpdateServerAddressCopy(), "127.0.0.2");
    // Read once: a later change is not seen.
    Put(setting::kGameServerAddress, std::string("10.0.0.1"));
    EXPECT_EQ(settings_.GameServerAddressCopy(), "127.0.0.1");
}

TEST_F(LauncherSettingsTest, OpenFailsWithoutTheKeyAndNeverCreatesIt) {
    EXPECT_FALSE(settings_.Open(kProduct));
    platform::RegKey key;
    // OpenKey rather than Key(), which would create the very key whose absence is checked.
    EXPECT_EQ(registry_.OpenKey(HKEY_CURRENT_USER, kKey, KEY_READ, key), ERROR_FILE_NOT_FOUND);
    // Without an open key nothing is written either.
    EXPECT_FALSE(settings_.SetDword(setting::kMax3DSounds, 4));
}

TEST_F(LauncherSettingsTest, OpenFailsAtTheFirstUnreadableValueKeepingThoseBefore) {
    Install();
    Put(setting::kUpdateServerAddress, {});
    EXPECT_FALSE(settings_.Open(kProduct));
    EXPECT_FALSE(settings_.IsOpen());
    // The addresses are read in order, game server before update server, so the first is already
    // cached when the second fails. A filled copy is therefore no sign of success; only Open's
    // result and IsOpen are.
    EXPECT_EQ(settings_.GameServerAddressCopy(), "127.0.0.1");
    EXPECT_EQ(settings_.UpdateServerAddressCopy(), "");

    // A value of the wrong type counts as unreadable.
    Install();
    Put(setting::kSkuVersion, 3);
    EXPECT_FALSE(settings_.Open(kProduct));
}

TEST_F(LauncherSettingsTest, ReadsRefuseWrongTypesAndOversizedTexts) {
    InstallAndOpen();
    const std::string longest(LauncherSettings::kMaxDataBytes - 1, 'a');  // with its terminator: 2047 bytes
    // One character more makes 2048 bytes with the terminator, one over the limit.
    const std::string tooLong(LauncherSettings::kMaxDataBytes, 'a');
    Put("Dword", -1);
    Put("Text", std::string("hello"));
    Put("Longest", longest);
    Put("TooLong", tooLong);

    // 99 is a marker: a refused read must leave the caller's variable untouched.
    std::int32_t number = 99;
    EXPECT_TRUE(settings_.GetDword("Dword", number));
    EXPECT_EQ(number, -1);
    number = 99;
    EXPECT_FALSE(settings_.GetDword("Text", number));
    EXPECT_FALSE(settings_.GetDword("Missing", number));
    EXPECT_EQ(number, 99);

    std::string text = "untouched";
    EXPECT_FALSE(settings_.GetString("Dword", text));
    EXPECT_FALSE(settings_.GetString("TooLong", text));
    EXPECT_EQ(text, "untouched");
    EXPECT_TRUE(settings_.GetString("Longest", text));
    EXPECT_EQ(text, longest);
    EXPECT_EQ(settings_.GetStringOrDefault("TooLong", "fallback"), "fallback");
}

TEST_F(LauncherSettingsTest, NumberTextsReadTheirLeadingDecimalNumber) {
    InstallAndOpen();
    struct Case {
        const char* stored;
        std::int32_t expected;
    };
    // Leading blanks and one sign are accepted, then digits up to the first other character, so "
    // 42abc" gives 42. In "- 5" a blank follows the sign, so no number is found and the result is
    // 0. Numbers out of range stop at the nearest 32-bit limit.
    const Case cases[] = {
        {"2", 2},        {"-1", -1},
        {"  42abc", 42}, {"+7", 7},
        {"abc", 0},      {"", 0},
        {"- 5", 0},      {"99999999999", 2147483647},
        {"0012", 12},    {"-99999999999", -2147483647 - 1},
    };
    for (const Case& c : cases) {
        Put(setting::kScreenMode, std::string(c.stored));
        // 123 is no case's expected result, so a read that succeeds without setting the value is
        // caught. Text without digits still counts as a successful read, of 0.
        std::int32_t value = 123;
        EXPECT_TRUE(settings_.GetNumberText(setting::kScreenMode, value)) << c.stored;
        EXPECT_EQ(value, c.expected) << c.stored;
    }
    Put(setting::kScreenMode, 5);  // a DWORD is not a number text
    // 1 is the getter's default, not the stored 5.
    EXPECT_EQ(settings_.ScreenMode(), 1);

    const std::pair<std::int32_t, const char*> written[] = {{-1, "-1"}, {0, "0"}, {2, "2"}, {1234, "1234"}};
    for (const auto& [value, text] : written) {
        EXPECT_TRUE(settings_.SetNumberText(setting::kWindowed, value));
        // The fields are type, text and number; a text value leaves the number at 0, and a DWORD
        // leaves the text empty.
        EXPECT_EQ(Raw(setting::kWindowed), (platform::RegValue{REG_SZ, text, 0}));
    }
}

TEST_F(LauncherSettingsTest, GettersGiveTheLauncherDefaults) {
    InstallAndOpen();
    EXPECT_EQ(settings_.Max3DSounds(), 4);  // the client alone would use 8
    EXPECT_EQ(settings_.LauncherDefaultGameID(), -1);
    EXPECT_EQ(settings_.mc5LanguageCode(), 1);
    EXPECT_EQ(settings_.ru4MeshEffectLevel(), 3);
    EXPECT_EQ(settings_.NormalSFX(), 1);
    EXPECT_EQ(settings_.TextureDetail(), 2);
    EXPECT_EQ(settings_.ScreenMode(), 1);
    EXPECT_EQ(settings_.LauncherConnectToChatServer(), 0);
    // Changes only the fallback used while no value is stored; nothing is written to the key.
    settings_.SetConnectToChatServerDefault(-1);
    EXPECT_EQ(settings_.LauncherConnectToChatServer(), -1);
    EXPECT_EQ(settings_.AccountServiceAddress(), LauncherSettings::kDefaultAccountServiceAddress);
    EXPECT_EQ(settings_.LauncherFTPServer(), "");
}

TEST_F(LauncherSettingsTest, WriteBackDefaultsStoresEverySharedValueWithItsType) {
    InstallAndOpen();
    // Readable as a number text, giving 0, so it is written back as "0" rather than replaced by a
    // default.
    Put(setting::kWindowed, std::string("abc"));
    Put(setting::kMax3DSounds, std::string("12"));  // wrong type: reads as missing
    // A valid 0 has to survive, although the default is 1.
    Put(setting::kMusicEnabled, 0);
    // Too long with its terminator, so it reads as missing and the default 2 replaces it.
    Put(setting::kTextureDetail, std::string(LauncherSettings::kMaxDataBytes, '7'));
    Put(setting::kLauncherFTPServer, std::string(LauncherSettings::kMaxDataBytes, 'f'));
    // Created after the values are planted, so that their own writes are not counted.
    testsupport::RenameCounter renames(Key().Folder());
    ASSERT_TRUE(renames.ok());
    settings_.WriteBackDefaults();
    EXPECT_EQ(renames.Take("@values.reg"), 1) << "all 23 in one rewrite of the key";

    EXPECT_EQ(Raw(setting::kWindowed), (platform::RegValue{REG_SZ, "0", 0}));
    EXPECT_EQ(Raw(setting::kMax3DSounds), (platform::RegValue{REG_DWORD, "", 4}));
    EXPECT_EQ(Raw(setting::kMusicEnabled), (platform::RegValue{REG_DWORD, "", 0}));
    EXPECT_EQ(Raw(setting::kTextureDetail), (platform::RegValue{REG_SZ, "2", 0}));
    EXPECT_EQ(Raw(setting::kLogChatToFile), (platform::RegValue{REG_SZ, "0", 0}));
    EXPECT_EQ(Raw(setting::kMc5LanguageCode), (platform::RegValue{REG_DWORD, "", 1}));
    EXPECT_EQ(Raw(setting::kLauncherConnectToChatServer), (platform::RegValue{REG_DWORD, "", 0}));
    EXPECT_EQ(Raw(setting::kRu4ShaderMode), (platform::RegValue{REG_DWORD, "", 0}));
    EXPECT_EQ(Raw(setting::kClouds), (platform::RegValue{REG_SZ, "2", 0}));
    // Values outside the list are left as they are.
    EXPECT_EQ(Raw(setting::kLauncherFTPServer).text.size(), LauncherSettings::kMaxDataBytes);
    // Type 0 means still absent: a setting outside the list is not created either.
    EXPECT_EQ(Raw(setting::kLauncherDefaultGameID).type, 0u);
}

TEST_F(LauncherSettingsTest, ChatServerPageForcesWindowedOnlyWhenOnWithAnAddress) {
    struct Case {
        const char* name;
        Stored connect;
        std::int32_t buildDefault;
        const char* address;
        const char* windowed;
    };
    const Case cases[] = {
        {"NotOffered", -1, 0, "https://chat.example.org", "0"},
        {"Off", 0, 0, "https://chat.example.org", "0"},
        {"OnWithoutAddress", 1, 0, "", "0"},
        {"OnWithAddress", 1, 0, "https://chat.example.org", "1"},
        {"OnFromTheBuildDefault", {}, 1, "https://chat.example.org", "1"},
    };
    // The cases share one key, so each sets all three values again. Without that, the "1" forced
    // by one case, or the connect value written back by it, would carry over; `{}` deletes the
    // latter so that the build default applies.
    for (const Case& c : cases) {
        InstallAndOpen();
        Put(setting::kLauncherConnectToChatServer, c.connect);
        Put(setting::kLauncherChatServerAddress, std::string(c.address));
        Put(setting::kWindowed, std::string("0"));
        settings_.SetConnectToChatServerDefault(c.buildDefault);
        settings_.WriteBackDefaults();
        EXPECT_EQ(Raw(setting::kWindowed).text, c.windowed) << c.name;
    }
}

TEST_F(LauncherSettingsTest, ABatchWritesWhenItEndsAndReadsSeeTheKeyAsItWas) {
    InstallAndOpen();
    testsupport::RenameCounter renames(Key().Folder());
    ASSERT_TRUE(renames.ok());
    {
        LauncherSettings::WriteBatch batch(settings_);
        EXPECT_TRUE(settings_.SetMusicEnabled(0));
        EXPECT_TRUE(settings_.SetLauncherFTPUser("ada"));
        // Reads go to the key, not to the pending batch, so this is still the default.
        EXPECT_EQ(settings_.MusicEnabled(), 1) << "not written yet";
        EXPECT_EQ(renames.Take("@values.reg"), 0);
    }
    EXPECT_EQ(renames.Take("@values.reg"), 1);
    EXPECT_EQ(settings_.MusicEnabled(), 0);
    EXPECT_EQ(settings_.LauncherFTPUser(), "ada");
    // Without a batch, each write is its own rewrite.
    EXPECT_TRUE(settings_.SetMusicEnabled(1));
    // Take also clears the count: a running total would be 2 here.
    EXPECT_EQ(renames.Take("@values.reg"), 1);
}

TEST_F(LauncherSettingsTest, CredentialsAreStoredSealed) {
    InstallAndOpen();
    // Sealing and opening must use the same store, so one instance serves all the calls below.
    platform::SecretStore secrets((dir_.path() / "secret").string());
    const std::string digest = "5f4dcc3b5aa765d61d8327deb882cf99";
    ASSERT_TRUE(settings_.SetLauncherLoginEncryptedPassword(digest, secrets));
    ASSERT_TRUE(settings_.SetLauncherFTPPassword("ftp secret", secrets));

    const platform::RegValue storedDigest = Raw(setting::kLauncherLoginEncryptedPassword);
    EXPECT_EQ(storedDigest.type, REG_SZ);
    EXPECT_EQ(storedDigest.text.find(digest), std::string::npos);
    EXPECT_EQ(Raw(setting::kLauncherFTPPassword).text.find("ftp secret"), std::string::npos);
    EXPECT_EQ(settings_.LauncherLoginEncryptedPassword(secrets), digest);
    EXPECT_EQ(settings_.LauncherFTPPassword(secrets), "ftp secret");

    // A value written unsealed is used as it stands; an empty one stays empty.
    Put(setting::kProductFTPPassword, std::string("plainvalue"));
    EXPECT_EQ(settings_.ProductFTPPassword(secrets), "plainvalue");
    // Except the remembered digest: one that does not open counts as absent,
    // so a plain value planted in the key is never sent as a credential.
    Put(setting::kLauncherLoginEncryptedPassword, std::string(digest));
    EXPECT_EQ(settings_.LauncherLoginEncryptedPassword(secrets), "");
    ASSERT_TRUE(settings_.SetLauncherFTPPassword("", secrets));
    EXPECT_EQ(Raw(setting::kLauncherFTPPassword), (platform::RegValue{REG_SZ, "", 0}));
}

TEST_F(LauncherSettingsTest, ClientSettingsStoreReadsWhatTheLauncherWrote) {
    InstallAndOpen();
    core::SettingsStore client(registry_);
    // The client's store is given the full name with its suffix, while LauncherSettings adds the
    // suffix to the plain product name.
    client.SetProductName(std::string(kProduct) + " (CLIENT)");
    ASSERT_EQ(client.KeyPath(), LauncherSettings::KeyPath(kProduct));

    ASSERT_TRUE(settings_.SetMax3DSounds(12));
    ASSERT_TRUE(settings_.SetWindowed(1));
    ASSERT_TRUE(settings_.Setmc5LanguageCode(3));
    ASSERT_TRUE(settings_.SetgsChatFont(9));
    // The stored 12 differs from the fallback 8, so the result shows that the launcher's value was
    // found.
    EXPECT_EQ(client.ReadLong(setting::kMax3DSounds, 0, 64, 8), 12);
    EXPECT_EQ(client.ReadLong(setting::kMc5LanguageCode, 0, 7, 1), 3);
    // 9 is cut to the top of the range 0 to 3; a missing value would have given the fallback 0.
    EXPECT_EQ(client.ReadLong(setting::kGsChatFont, 0, 3, 0), 3);  // the client clamps
    char text[core::SettingsStore::kReadStringSize];
    // Windowed is kept as text although its setter takes a number, so the client must read it as a
    // string.
    ASSERT_TRUE(client.ReadString(setting::kWindowed, text));
    EXPECT_STREQ(text, "1");

    // And the other way round.
    ASSERT_TRUE(client.WriteLong(setting::kGsVoiceEnabled, 1));
    ASSERT_TRUE(client.WriteString(setting::kWindowed, "0"));
    // Seen without opening again, since these settings are not cached.
    EXPECT_EQ(settings_.gsVoiceEnabled(), 1);
    EXPECT_EQ(settings_.Windowed(), 0);
}

}  // namespace
}  // namespace launcher
