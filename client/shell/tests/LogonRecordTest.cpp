// The command line and the echo values of the last session.
#include <gtest/gtest.h>

#include <map>

#include "client/shell/LogonRecord.h"
#include "core/SettingsStore.h"
#include "platform/secret/SecretStore.h"
#include "tests/support/TempDir.h"

namespace {

using client::LogonRecord;

// What one parse produced, with the names of the environment variables it asked for, in order and
// whether or not they were set.
struct Parsed {
    LogonRecord record;
    client::CommandLineOptions options;
    std::vector<std::string> taken;
};

// Parses with a stand-alone environment and file check, so neither the real environment nor the
// disk affects the result. configExists is the answer given for whatever path is asked about.
Parsed Parse(std::vector<std::string> arguments, std::map<std::string, std::string> environment = {},
             bool configExists = false) {
    Parsed parsed;
    client::ParseCommandLine(
        arguments, parsed.record, parsed.options, [configExists](const std::string&) { return configExists; },
        [&](const char* name) -> std::optional<std::string> {
            // Noted before the lookup, so a request for an unset variable is seen as well.
            parsed.taken.emplace_back(name);
            const auto found = environment.find(name);
            if (found == environment.end()) {
                return std::nullopt;
            }
            return found->second;
        });
    return parsed;
}

TEST(CommandLineTest, OptionsTakeTheirValueFromTheArgumentOrTheNextOne) {
    // Covers a value in the next argument, one with a leading blank, and one attached to the
    // option itself.
    const Parsed parsed = Parse({"-cid", " 12345", "-pid89", "-sid", "2", "-ip", "127.0.0.9", "-autologin"});
    EXPECT_EQ(parsed.record.customerNumber, 12345);
    EXPECT_EQ(parsed.record.playerNumber, 89);
    EXPECT_EQ(parsed.record.serverNumber, 2);
    EXPECT_EQ(parsed.record.serverAddress, "127.0.0.9");
    EXPECT_TRUE(parsed.record.autoLogon);
    EXPECT_FALSE(parsed.record.rememberPassword);
    EXPECT_FALSE(parsed.options.ignoreRunningCopy);
}

TEST(CommandLineTest, ValueRulesOfTheOptions) {
    // "=" then a number is no number: 0, which the echo value replaces later.
    EXPECT_EQ(Parse({"-cid=5"}).record.customerNumber, 0);
    EXPECT_EQ(Parse({"-cid"}).record.customerNumber, 0);
    // An absent option leaves -1, while one given without a usable value yields 0.
    EXPECT_EQ(Parse({}).record.customerNumber, -1);
    // An option never takes the next option as its value.
    EXPECT_EQ(Parse({"-ip", "-autologin"}).record.serverAddress, "");
    EXPECT_TRUE(Parse({"-ip", "-autologin"}).record.autoLogon);
    // Quotes in a value: the text between the first two.
    EXPECT_EQ(Parse({"-ip\"10.0.0.1\""}).record.serverAddress, "10.0.0.1");
    EXPECT_EQ(client::ParseQuotedOption("a \"b\" \"c\""), "b");
    // A lone quote has no partner, so the result is empty, not the rest of the text.
    EXPECT_EQ(client::ParseQuotedOption("only \"one"), "");
    // A configuration file is taken only when it opens.
    EXPECT_EQ(Parse({"-config", "missing.config"}).options.configFile, "Assets\\mirel_client.config");
    // With the file check answering true, the given name replaces the default.
    EXPECT_EQ(Parse({"-config", "other.config"}, {}, true).options.configFile, "other.config");
    EXPECT_TRUE(Parse({"-ignorerunningcopy", "-rememberpassword"}).options.ignoreRunningCopy);
}

TEST(CommandLineTest, AnEmptyDigestComesFromTheEnvironmentOnce) {
    const std::string digest = "0123456789abcdef0123456789abcdef";
    // The empty argument after -hpw is what sends the parser to the environment.
    Parsed parsed = Parse({"-hpw", "", "-config", "x"}, {{"HOLLOWMERE_HPW", digest}});
    EXPECT_EQ(parsed.record.passwordDigest, digest);
    // Comparing the whole list shows that the variable was asked for exactly once and no other was
    // read.
    EXPECT_EQ(parsed.taken, std::vector<std::string>{"HOLLOWMERE_HPW"});
    // A digest in its place on the line wins and the variable is not read.
    parsed = Parse({"-hpw", "fedcba9876543210fedcba9876543210"}, {{"HOLLOWMERE_HPW", digest}});
    EXPECT_EQ(parsed.record.passwordDigest, "fedcba9876543210fedcba9876543210");
    EXPECT_TRUE(parsed.taken.empty());
}

class LogonEchoTest : public testing::Test {
protected:
    // The settings live in a folder below the temporary directory, so each test starts with an
    // empty store. The record gets a product name too, because saving a record without one writes
    // nothing.
    LogonEchoTest()
        : settings_(platform::Registry::InFolder(dir_.path() / "registry")), secrets_(dir_.str()) {
        settings_.SetProductName("Orvandel (CLIENT)");
        record_.settingsProductName = "Orvandel (CLIENT)";
    }
    // Returns a marker when the read fails, so a value stored as empty text can be told from one
    // that is not there.
    std::string Stored(const char* name) const {
        char text[core::SettingsStore::kReadStringSize] = {};
        return settings_.ReadString(name, text) ? std::string(text) : std::string("<none>");
    }

    // Declared first because the settings and the secret store are both built on its path.
    testsupport::TempDir dir_;
    core::SettingsStore settings_;
    platform::SecretStore secrets_;
    LogonRecord record_;
};

TEST_F(LogonEchoTest, EchoValuesFillOnlyWhatTheCommandLineLeftOpen) {
    settings_.WriteLong("mc5CustomerIDEcho", 1000001);
    settings_.WriteLong("mc5PlayerIDEcho", 89);
    settings_.WriteLong("mc5ServerIDEcho", 2);
    settings_.WriteString("mc5ServerIPAddressEcho", "192.168.1.20");
    settings_.WriteLong("mc5RememberPassword", 0);
    // 0 counts as open, so the stored 1000001 replaces it, while 77 is a real choice and outlasts
    // the stored 89.
    record_.customerNumber = 0;  // "-cid=5"
    record_.playerNumber = 77;
    record_.rememberPassword = true;  // -rememberpassword
    client::LoadLogonEcho(record_, settings_, secrets_);
    EXPECT_EQ(record_.customerNumber, 1000001);
    EXPECT_EQ(record_.playerNumber, 77);
    EXPECT_EQ(record_.serverNumber, 2);
    EXPECT_EQ(record_.serverAddress, "192.168.1.20");
    // The stored 0 does not switch off a flag the command line has set.
    EXPECT_TRUE(record_.rememberPassword);
    EXPECT_FALSE(record_.autoLogon);
}

TEST_F(LogonEchoTest, TheDigestIsStoredSealedAndReadBack) {
    const std::string digest = "0123456789abcdef0123456789abcdef";
    record_ = LogonRecord{"Orvandel (CLIENT)", 1000001, 89, 2, digest, "127.0.0.1", true, true};
    client::SaveLogonEcho(record_, settings_, secrets_);
    const std::string stored = Stored("mc5HPWEcho");
    EXPECT_NE(stored, digest);
    // The stored text differs from the digest, yet the same secret store turns it back into the
    // original.
    EXPECT_EQ(secrets_.Unprotect(stored).text, digest);

    // Only the product name is copied over, so the digest and the flag can have come from nowhere
    // but the store.
    LogonRecord next;
    next.settingsProductName = record_.settingsProductName;
    client::LoadLogonEcho(next, settings_, secrets_);
    EXPECT_EQ(next.passwordDigest, digest);
    EXPECT_TRUE(next.rememberPassword);

    // Without the remember flag, or with a digest of another length, nothing is remembered.
    for (const auto& [remember, value] : {std::pair{false, digest}, std::pair{true, std::string("abc")}}) {
        // On the first pass the store still holds the sealed digest from above, so the empty
        // result shows that saving overwrites the old value and does not merely skip it.
        record_.rememberPassword = remember;
        record_.passwordDigest = value;
        client::SaveLogonEcho(record_, settings_, secrets_);
        EXPECT_EQ(Stored("mc5HPWEcho"), "");
    }
}

TEST_F(LogonEchoTest, APlainStoredDigestIsTakenOnceAndSealedFromThenOn) {
    const std::string digest = "00112233445566778899aabbccddeeff";
    // Written straight to the settings, past the sealing that SaveLogonEcho does.
    settings_.WriteString("mc5HPWEcho", digest);
    client::LoadLogonEcho(record_, settings_, secrets_);
    EXPECT_EQ(record_.passwordDigest, digest);
    // No save was called: loading itself replaced the plain text with its sealed form.
    EXPECT_NE(Stored("mc5HPWEcho"), digest);
    EXPECT_EQ(secrets_.Unprotect(Stored("mc5HPWEcho")).text, digest);

    // A damaged value reads as none.
    settings_.WriteString("mc5HPWEcho", "not sealed by us");
    // A fresh record, since record_ already holds the digest and would hide a failed read.
    LogonRecord other;
    other.settingsProductName = record_.settingsProductName;
    client::LoadLogonEcho(other, settings_, secrets_);
    EXPECT_EQ(other.passwordDigest, "");
}

TEST_F(LogonEchoTest, SmallNumbersAreSavedAsZeroAndNothingWithoutAProductName) {
    // Customer number 1000 and server number -1 are both stored as 0, and the incomplete address
    // as empty text.
    record_ = LogonRecord{"Orvandel (CLIENT)", 1000, 0, -1, "", "1.2.3", false, false};
    client::SaveLogonEcho(record_, settings_, secrets_);
    EXPECT_EQ(settings_.ReadLong("mc5CustomerIDEcho", 0, 9999999, -5), 0);
    EXPECT_EQ(settings_.ReadLong("mc5ServerIDEcho", 0, 99, -5), 0);
    EXPECT_EQ(Stored("mc5ServerIPAddressEcho"), "");

    LogonRecord nameless;
    nameless.customerNumber = 1234567;
    client::SaveLogonEcho(nameless, settings_, secrets_);
    // The 0 from the first save still stands, so 1234567 never reached the store.
    EXPECT_EQ(settings_.ReadLong("mc5CustomerIDEcho", 0, 9999999, -5), 0);
}

}  // namespace
