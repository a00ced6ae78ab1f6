#pragma once

#include <cstdint>
#include <string>

namespace updater {

// Controls of the status dialog that the session writes to.
namespace control {
inline constexpr std::int32_t kProgressBar = 1014;
inline constexpr std::int32_t kCurrentFile = 1021;
inline constexpr std::int32_t kServer = 1022;
inline constexpr std::int32_t kFileCount = 1023;
inline constexpr std::int32_t kByteCount = 1024;
inline constexpr std::int32_t kServerFrame = 1026;
inline constexpr std::int32_t kProgressFrame = 1027;
}  // namespace control

// Where the session's dialog output goes. Calls come from the session thread;
// the program's sink posts them to the dialog's thread, tests record them.
class SessionSink {
public:
    virtual ~SessionSink() = default;
    virtual void PostDialogText(std::int32_t controlId, const std::string& text) = 0;
    virtual void PostDialogProgress(std::int32_t position) = 0;
    // Centres the dialog on the desktop and shows it.
    virtual void ShowDialog() = 0;
};

}  // namespace updater
