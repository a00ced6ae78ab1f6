#pragma once

#include <cstddef>
#include <string_view>
#include <system_error>

#include "platform/process/ProcessLauncher.h"

namespace platform {

// Opens web addresses and documents in the user's programs through xdg-open,
// started without a shell. Only http, https and file addresses are opened;
// anything else could start arbitrary handlers and is refused.
class DocumentOpener {
public:
    static constexpr std::string_view kOpener = "xdg-open";
    // Longer than any address a browser accepts.
    static constexpr std::size_t kMaxAddressLength = 2048;

    explicit DocumentOpener(ProcessLauncher& launcher) : launcher_(launcher) {}

    // An http://, https:// or file:// address (scheme in any case). Refused
    // (invalid_argument) when it is another scheme, too long, or holds control
    // characters.
    [[nodiscard]] std::error_code OpenAddress(std::string_view address);
    // A local file by path; relative paths are taken against the current folder.
    [[nodiscard]] std::error_code OpenDocument(std::string_view path);

    static bool IsAllowedAddress(std::string_view address);

private:
    ProcessLauncher& launcher_;
};

}  // namespace platform
