#pragma once

#include <string>
#include <string_view>

namespace platform {
class Dialog;
}

namespace launcher {

class LauncherApp;

// What the password edit holds instead of a remembered password: it stands
// for the stored digest.
inline constexpr std::string_view kPasswordPlaceholder = "\n\n\n\n\n\n";

// The HPW of a password (MD5, 32 lower-case hexadecimal digits); empty for a
// password too short to have one, so no undefined value is ever sent or stored.
std::string PasswordDigest(std::string_view password);

// The log-on dialog, the launcher's main window, until the player leaves it.
void RunLoginDialog(LauncherApp& app);

}  // namespace launcher
