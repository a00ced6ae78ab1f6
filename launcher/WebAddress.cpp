/*
 * Checks web addresses, opens them in the desktop's browser and puts an empire name into them.
 * Opening repeats the address check itself, before it looks for a browser.
 */
#include "launcher/WebAddress.h"

#include "core/SystemHelpers.h"
#include "launcher/UrlCoding.h"
#include "platform/base/PathResolver.h"
#include "platform/process/DocumentOpener.h"
#include "platform/process/WebBrowser.h"

namespace launcher {
namespace {

constexpr std::string_view kEmpirePlaceholder = "__empirename__";

bool HasScheme(std::string_view address, std::string_view scheme) {
    return address.size() > scheme.size() &&
           platform::PathResolver::EqualsIgnoreCase(address.substr(0, scheme.size()), scheme);
}

}  // namespace

bool IsWebAddress(std::string_view address) {
    return (HasScheme(address, "http://") || HasScheme(address, "https://")) &&
           platform::DocumentOpener::IsAllowedAddress(address);
}

std::error_code OpenWebAddress(platform::ProcessLauncher& launcher, std::string_view address) {
    if (!IsWebAddress(address)) {
        return std::make_error_code(std::errc::invalid_argument);
    }
    platform::BrowserCommand browser;
    if (!core::FindDefaultBrowser(browser)) {
        return std::make_error_code(std::errc::no_such_file_or_directory);
    }
    return platform::OpenInBrowser(launcher, browser, address);
}

std::string InsertEmpireName(std::string_view address, std::string_view empireName) {
    std::string result(address);
    const std::size_t at = result.find(kEmpirePlaceholder);
    if (at != std::string::npos) {
        // Encoding leaves only letters, digits and '%' escapes, so a name holding '&' or '/' stays
        // a single value: "A&B" goes in as "A%26B".
        result.replace(at, kEmpirePlaceholder.size(), UrlEncode(empireName));
    }
    return result;
}

}  // namespace launcher
