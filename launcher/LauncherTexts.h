#pragma once

#include <cstdint>
#include <string_view>

namespace launcher {

// Every launcher box carries this caption.
inline constexpr std::string_view kLauncherCaption = "Kesk Launcher";
// The one product with tutorials, a short file-transfer dialog and its own transfer account.
inline constexpr std::string_view kQuorvaneProduct = "Quorvane Empire";
// The launcher's own version, shown on the log-on dialog.
inline constexpr std::int32_t kLauncherVersionMajor = 1;
inline constexpr std::int32_t kLauncherVersionMinor = 28;
// The log-on dialog's version label.
inline constexpr std::int32_t kLoginVersionLabel = 1117;

// Language text identifiers shared by several parts of the launcher.
namespace text {
inline constexpr std::int32_t kOk = 1;
inline constexpr std::int32_t kCancel = 2;
inline constexpr std::int32_t kJoined = 3;
inline constexpr std::int32_t kNotJoined = 4;
inline constexpr std::int32_t kFirstCountry = 20;
inline constexpr std::int32_t kLastCountry = 96;
inline constexpr std::int32_t kOpenFailed = 165;
inline constexpr std::int32_t kDemonFailed = 166;
inline constexpr std::int32_t kUpdateClientFailed = 167;
inline constexpr std::int32_t kBuildVersionAfterUpdate = 168;
inline constexpr std::int32_t kSkipUpdateQuestion = 169;
inline constexpr std::int32_t kFirstDifficulty = 790;
inline constexpr std::int32_t kDownloadFailed = 910;
inline constexpr std::int32_t kUploadFailed = 911;
inline constexpr std::int32_t kDownloadQuestion = 912;
inline constexpr std::int32_t kClientStartFailed = 913;
inline constexpr std::int32_t kClientWaitFailed = 914;
inline constexpr std::int32_t kAlreadyRunning = 1010;
inline constexpr std::int32_t kMutexFailed = 1011;
inline constexpr std::int32_t kImageListFailed = 1012;
inline constexpr std::int32_t kBitmapFailed = 1013;
inline constexpr std::int32_t kCommonControlsFailed = 1014;
}  // namespace text

}  // namespace launcher
