// The game client's command line: arguments split at NUL bytes, the digest
// variable from the first argument. Numbers never go negative and texts keep
// their bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "client/shell/LogonRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> arguments(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            arguments.emplace_back();
        } else {
            arguments.back().push_back(static_cast<char>(data[i]));
        }
    }
    const std::string variable = arguments.front();
    client::LogonRecord record;
    client::CommandLineOptions options;
    client::ParseCommandLine(
        arguments, record, options, [](const std::string&) { return false; },
        [&variable](const char*) -> std::optional<std::string> { return variable; });
    if (record.customerNumber < -1 || record.playerNumber < -1 || record.serverNumber < -1 ||
        record.serverAddress.size() > 63 || record.passwordDigest.size() > 63 ||
        options.configFile != client::kDefaultConfigFile) {
        std::abort();
    }
    return 0;
}
