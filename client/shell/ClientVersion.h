#pragma once

#include <cstdint>

namespace client {

// The client's own version: sent in the connect data, stored as "Version
// Major" and "Version Minor" when the player quits.
inline constexpr std::int32_t kClientVersionMajor = 4;
inline constexpr std::int32_t kClientVersionMinor = 818;
inline constexpr const char* kClientVersionText = "4.818A";
inline constexpr const char* kClientBuildDate = "Apr  1 2005";

// The instance lock and the local-bus endpoint of a running client.
inline constexpr const char* kInstanceLockName = "mirel_running";
inline constexpr const char* kClientEndpointName = "MIREL3_client_engine";

// The launcher hands the password digest over in this variable, never on the
// command line, which any user of the machine can read.
inline constexpr const char* kDigestEnvironmentName = "HOLLOWMERE_HPW";

}  // namespace client
