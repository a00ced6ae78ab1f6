#pragma once

#include <string>
#include <string_view>

namespace updater {

// The update client's one argument: five fields, each ended by '#':
// server host # install directory # SKU identifier # player CID # password digest #
struct UpdateCommandLine {
    std::string serverHost;
    std::string installDirectory;
    std::string skuIdentifier;
    std::string playerCid;
    std::string passwordDigest;

    // Anything after the fifth '#' is ignored; empty fields are accepted. A
    // field holding a control character (which would break the protocol's
    // lines) is refused. False when fewer than five '#' are present.
    [[nodiscard]] bool Parse(std::string_view text);

    // The text as it may be logged: the fifth field written empty.
    static std::string Loggable(std::string_view text);
};

// The launcher may hand the digest through this environment variable instead
// of the command line, which every user can read in the process list. Used
// only when the command line's digest field is empty.
inline constexpr const char* kDigestEnvironmentName = "HOLLOWMERE_HPW";

}  // namespace updater
