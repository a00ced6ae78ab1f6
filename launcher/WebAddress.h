#pragma once

#include <string>
#include <string_view>
#include <system_error>

namespace platform {
class ProcessLauncher;
}

namespace launcher {

// Web pages the launcher hands to the desktop: only http and https addresses
// (any case), at most 2048 characters, without control characters.
bool IsWebAddress(std::string_view address);

// Opens the page in the desktop's web browser (core::FindDefaultBrowser)
// through the process layer; refuses (invalid_argument) anything IsWebAddress
// does not accept, and fails (no_such_file_or_directory) without a browser.
[[nodiscard]] std::error_code OpenWebAddress(platform::ProcessLauncher& launcher, std::string_view address);

// The address with its first "__empirename__" replaced by the empire name,
// URL-encoded so that the name cannot change the rest of the address; an
// address without the placeholder is returned unchanged.
std::string InsertEmpireName(std::string_view address, std::string_view empireName);

}  // namespace launcher
