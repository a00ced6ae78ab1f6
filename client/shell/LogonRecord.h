#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {
class SettingsStore;
}
namespace platform {
class SecretStore;
}

namespace client {

// The player's log-on values as the command line and the last session's echo
// values give them; the log-on state reads and updates it.
struct LogonRecord {
    std::string settingsProductName;  // "<product> (CLIENT)"; empty: no echo values
    std::int32_t customerNumber = -1;
    std::int32_t playerNumber = -1;
    std::int32_t serverNumber = -1;
    std::string passwordDigest;  // 32 lower-case hexadecimal digits when valid
    std::string serverAddress;
    bool rememberPassword = false;
    bool autoLogon = false;
};

// The process-wide record: the command line fills it, the log-on state
// reads and updates it, and its echo values are saved when the client ends.
LogonRecord& TheLogonRecord();

inline constexpr const char* kDefaultConfigFile = "Assets\\mirel_client.config";

// What the command line asks besides the log-on values.
struct CommandLineOptions {
    std::string configFile = kDefaultConfigFile;
    bool ignoreRunningCopy = false;
};

// Reads a variable and removes it from the environment (the digest hand-over).
using TakeEnvironment = std::function<std::optional<std::string>(const char* name)>;
std::optional<std::string> TakeFromEnvironment(const char* name);

// The text between the first two double quotes, or empty with fewer than two.
std::string ParseQuotedOption(std::string_view text);

// The client's options, each found as an argument that begins with the
// option's text: its value is the rest of that argument or else the next
// argument. `-config` is taken only when the file opens for reading
// (`fileReadable`); an empty `-hpw` takes the digest from HOLLOWMERE_HPW.
void ParseCommandLine(const std::vector<std::string>& arguments, LogonRecord& record,
                      CommandLineOptions& options,
                      const std::function<bool(const std::string&)>& fileReadable,
                      const TakeEnvironment& takeEnvironment);

// The echo values of the last session fill what the command line left open.
// Nothing happens while the settings product name is empty.
void LoadLogonEcho(LogonRecord& record, const core::SettingsStore& settings, platform::SecretStore& secrets);
void SaveLogonEcho(const LogonRecord& record, const core::SettingsStore& settings,
                   platform::SecretStore& secrets);

// 32 hexadecimal digits.
bool IsPlainDigest(std::string_view text);

}  // namespace client
