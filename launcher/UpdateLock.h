#pragma once

#include <string>
#include <string_view>

namespace launcher {

// The lock that keeps the update runs of an installation one at a time: the
// update client holds it from before it writes its log and status file. The
// launcher takes it before it starts its update client, hands it on
// (descriptor platform::kHandedFd, named in kUpdateLockEnvironmentName) and
// keeps it until it has read the status, so no later run overwrites that first.
inline constexpr std::string_view kUpdateLockEnvironmentName = "HOLLOWMERE_UPDATE_LOCK_FD";

// The lock's name for the installation whose Launcher folder is `folder`.
std::string UpdateLockName(const std::string& folder);

}  // namespace launcher
