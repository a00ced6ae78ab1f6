/*
 * Collects the log-on values from the command line and the stored echo values, and writes them
 * back for the next session. LoadLogonEcho fits after ParseCommandLine, since it replaces only
 * values that are still missing or out of range. Both work on one LogonRecord, where -1, 0 or a
 * text of the wrong length stands for a value not given. SaveLogonEcho stores the password digest
 * only in the form sealed by the SecretStore, while loading also accepts a plain one.
 */
#include "client/shell/LogonRecord.h"

#include <cstdlib>
#include <fstream>

#include "client/shell/ClientVersion.h"
#include "core/LeadingInt32.h"
#include "core/SettingNames.h"
#include "core/SettingsStore.h"
#include "platform/secret/SecretStore.h"

namespace client {
namespace {

// Tested in this order; none is a prefix of another.
constexpr const char* kOptions[] = {"-pid",
                                    "-cid",
                                    "-sid",
                                    "-ip",
                                    "-hpw",
                                    "-config",
                                    "-autologin",
                                    "-rememberpassword",
                                    "-ignorerunningcopy"};

// substr clamps to the text's length, so a text shorter than the prefix compares unequal instead
// of failing.
bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool IsOption(std::string_view argument) {
    for (const char* option : kOptions) {
        if (StartsWith(argument, option)) {
            return true;
        }
    }
    return false;
}

// The value of the first argument that begins with `option`: the rest of it,
// or else the next argument unless that is an option itself. Nothing when the
// option is absent.
std::optional<std::string> OptionValue(const std::vector<std::string>& arguments, std::string_view option) {
    // The first match decides: `-pid 5 -pid 7` gives 5. Both `-pid5` and `-pid 5` work, while
    // `-hpw -autologin` gives an empty value because the next argument is an option.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (!StartsWith(arguments[i], option)) {
            continue;
        }
        std::string rest = arguments[i].substr(option.size());
        if (rest.empty() && i + 1 < arguments.size() && !IsOption(arguments[i + 1])) {
            rest = arguments[i + 1];
        }
        return rest;
    }
    return std::nullopt;
}

// A text option's value: the quoted part when the value carries quotes.
std::string TextValue(const std::string& value) {
    return value.find('"') != std::string::npos ? ParseQuotedOption(value) : value;
}

// An empty result alone is ambiguous; `found` tells a setting stored as empty from one that could
// not be read.
std::string ReadText(const core::SettingsStore& settings, std::string_view name, bool& found) {
    char buffer[core::SettingsStore::kReadStringSize] = {};
    found = settings.ReadString(name, buffer);
    return found ? std::string(buffer) : std::string();
}

// Customer numbers have seven digits (the database files print them so); a
// six-digit ceiling would turn a remembered number into another customer's.
constexpr std::int32_t kMaxCustomerNumber = 9999999;

}  // namespace

LogonRecord& TheLogonRecord() {
    // Constructed on the first call; that step is thread-safe in C++, but the record itself has no
    // lock.
    static LogonRecord record;
    return record;
}

std::optional<std::string> TakeFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) {
        return std::nullopt;
    }
    // Copied before the removal, because the pointer from getenv need not stay valid after
    // unsetenv.
    std::string text(value);
    ::unsetenv(name);
    return text;
}

std::string ParseQuotedOption(std::string_view text) {
    const std::size_t first = text.find('"');
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t second = text.find('"', first + 1);
    if (second == std::string_view::npos) {
        return {};
    }
    return std::string(text.substr(first + 1, second - first - 1));
}

bool IsPlainDigest(std::string_view text) {
    if (text.size() != 32) {
        return false;
    }
    for (const char c : text) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex) {
            return false;
        }
    }
    return true;
}

void ParseCommandLine(const std::vector<std::string>& arguments, LogonRecord& record,
                      CommandLineOptions& options,
                      const std::function<bool(const std::string&)>& fileReadable,
                      const TakeEnvironment& takeEnvironment) {
    if (auto value = OptionValue(arguments, "-pid")) {
        // Text without a leading number becomes 0, which LoadLogonEcho treats as not given, so the
        // stored number can still take its place.
        record.playerNumber = core::LeadingInt32(*value).value_or(0);
    }
    if (auto value = OptionValue(arguments, "-cid")) {
        record.customerNumber = core::LeadingInt32(*value).value_or(0);
    }
    if (auto value = OptionValue(arguments, "-sid")) {
        record.serverNumber = core::LeadingInt32(*value).value_or(0);
    }
    if (auto value = OptionValue(arguments, "-ip")) {
        std::string address = TextValue(*value);
        if (!address.empty()) {
            // At most 63 characters, the same limit the log-on state applies to a typed address.
            record.serverAddress = address.substr(0, 63);
        }
    }
    // An `-hpw` without a value asks for the digest through the environment, which keeps it off
    // the command line. Its form is not checked here; LoadLogonEcho later looks for a stored one
    // when the length is not 32.
    if (auto value = OptionValue(arguments, "-hpw")) {
        std::string digest = TextValue(*value);
        if (digest.empty() && takeEnvironment) {
            digest = takeEnvironment(kDigestEnvironmentName).value_or(std::string());
        }
        if (!digest.empty()) {
            record.passwordDigest = digest.substr(0, 63);
        }
    }
    if (auto value = OptionValue(arguments, "-config")) {
        const std::string file = TextValue(*value);
        // Calling an empty std::function would throw, so it is tested first; without one,
        // configFile keeps its default.
        if (!file.empty() && fileReadable && fileReadable(file)) {
            options.configFile = file;
        }
    }
    // Only presence counts for the three switches. Whatever follows the option's text is ignored,
    // so `-autologin0` also turns it on.
    if (OptionValue(arguments, "-autologin")) {
        record.autoLogon = true;
    }
    if (OptionValue(arguments, "-rememberpassword")) {
        record.rememberPassword = true;
    }
    if (OptionValue(arguments, "-ignorerunningcopy")) {
        options.ignoreRunningCopy = true;
    }
}

void LoadLogonEcho(LogonRecord& record, const core::SettingsStore& settings, platform::SecretStore& secrets) {
    if (record.settingsProductName.empty()) {
        return;
    }
    // Numbers that were not given are -1 or 0, but a customer number up to 1000 is replaced as
    // well; SaveLogonEcho stores those as 0.
    if (record.customerNumber <= 1000) {
        record.customerNumber =
            settings.ReadLong(core::setting::kCustomerIdEcho, 1001, kMaxCustomerNumber, 0);
    }
    if (record.playerNumber < 1) {
        record.playerNumber = settings.ReadLong(core::setting::kPlayerIdEcho, 1, 19999, 0);
    }
    if (record.serverNumber < 1) {
        record.serverNumber = settings.ReadLong(core::setting::kServerIdEcho, 1, 99, 0);
    }
    // Only the length decides whether the digest already in the record stands. If the setting is
    // not found, the record keeps what it had.
    if (record.passwordDigest.size() != 32) {
        bool found = false;
        const std::string stored = ReadText(settings, core::setting::kPasswordEcho, found);
        if (found) {
            if (IsPlainDigest(stored)) {
                // Left by an older copy in the clear: taken once and sealed from now on.
                record.passwordDigest = stored;
                if (auto sealed = secrets.Protect(stored)) {
                    (void)settings.WriteString(core::setting::kPasswordEcho, sealed.text);
                }
            } else if (stored.empty()) {
                record.passwordDigest.clear();
            } else if (auto opened = secrets.Unprotect(stored); opened && IsPlainDigest(opened.text)) {
                record.passwordDigest = opened.text;
            } else {
                // Damaged or sealed with another key: as if none were remembered.
                record.passwordDigest.clear();
            }
        }
    }
    // Addresses under seven characters count as missing here, and SaveLogonEcho stores them as
    // empty.
    if (record.serverAddress.size() < 7) {
        bool found = false;
        const std::string stored = ReadText(settings, core::setting::kServerAddressEcho, found);
        if (found) {
            record.serverAddress = stored.substr(0, 63);
        }
    }
    // The stored flag can only switch this on, so `-rememberpassword` wins over a stored 0.
    if (!record.rememberPassword) {
        record.rememberPassword = settings.ReadLong(core::setting::kRememberPasswordEcho, 0, 1, 0) == 1;
    }
}

void SaveLogonEcho(const LogonRecord& record, const core::SettingsStore& settings,
                   platform::SecretStore& secrets) {
    if (record.settingsProductName.empty()) {
        return;
    }
    core::SettingsBatch batch(settings);
    // Values out of range are written as 0 instead of being skipped, so an older stored number
    // does not come back at the next load.
    batch.WriteLong(core::setting::kCustomerIdEcho, record.customerNumber < 1001 ? 0 : record.customerNumber);
    batch.WriteLong(core::setting::kPlayerIdEcho, record.playerNumber > 0 ? record.playerNumber : 0);
    batch.WriteLong(core::setting::kServerIdEcho, record.serverNumber > 0 ? record.serverNumber : 0);
    // Stays empty when the password is not to be remembered; writing it anyway replaces a digest
    // stored earlier.
    std::string digest;
    if (record.passwordDigest.size() == 32 && record.rememberPassword) {
        // Never stored in the clear: a digest that cannot be sealed is not remembered.
        if (auto sealed = secrets.Protect(record.passwordDigest)) {
            digest = sealed.text;
        }
    }
    batch.WriteString(core::setting::kPasswordEcho, digest);
    batch.WriteString(core::setting::kServerAddressEcho,
                      record.serverAddress.size() > 6 ? record.serverAddress : std::string());
    batch.WriteLong(core::setting::kRememberPasswordEcho, record.rememberPassword ? 1 : 0);
}

}  // namespace client
