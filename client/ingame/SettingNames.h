#pragma once

// The names of the values the client shell and its in-game windows keep in the
// settings store (the product's key), each written once here.

#include <string>

namespace client::setting {

// The start-up: screen, language, details, versions and the contacts the failure texts name.
inline constexpr const char* kWindowed = "Windowed";
inline constexpr const char* kScreenWidth = "mc5ScreenWidth";
inline constexpr const char* kScreenHeight = "mc5ScreenHeight";
inline constexpr const char* kScreenMode = "ScreenMode";
inline constexpr const char* kLanguageCode = "mc5LanguageCode";
inline constexpr const char* kTextureDetail = "Texture Detail";
inline constexpr const char* kEffectsDetail = "Effects Detail";
inline constexpr const char* kVersionMajor = "Version Major";
inline constexpr const char* kVersionMinor = "Version Minor";
inline constexpr const char* kInstallationFolder = "InstallationFolder";
inline constexpr const char* kSupportContact = "SupportContact";
inline constexpr const char* kDirectXDownloadAddress = "DirectXDownloadAddress";
inline constexpr const char* kSystemUpdateAddress = "SystemUpdateAddress";
inline constexpr const char* kGameServerAddress = "GameServerAddress";

// The log-on echo: what the log-on screen shows again next time.
inline constexpr const char* kCustomerIdEcho = "mc5CustomerIDEcho";
inline constexpr const char* kPlayerIdEcho = "mc5PlayerIDEcho";
inline constexpr const char* kServerIdEcho = "mc5ServerIDEcho";
inline constexpr const char* kPasswordEcho = "mc5HPWEcho";
inline constexpr const char* kServerAddressEcho = "mc5ServerIPAddressEcho";
inline constexpr const char* kRememberPasswordEcho = "mc5RememberPassword";
inline constexpr const char* kRememberPassword = "RememberPassword";

// The application and the session.
inline constexpr const char* kLogChatToFile = "LogChatToFile";
inline constexpr const char* kNormalSfx = "NormalSFX";
inline constexpr const char* kMusicEnabled = "MusicEnabled";
inline constexpr const char* kDisableStreamingAudio = "DisableStreamingAudio";
inline constexpr const char* kSuperFastDayAndNight = "SuperFastDayAndNight";
inline constexpr const char* kConnectMeExDisable = "mc5ConnectMeExDisable";
inline constexpr const char* kShowTipOfTheDay = "ShowTipOfTheDay";

// The player's in-game options.
inline constexpr const char* kColourScheme = "gsColorScheme";
inline constexpr const char* kRunState = "gsRunState";
inline constexpr const char* kDefaultActions = "gsDefaultActions";
inline constexpr const char* kDoubleClickToGoToObject = "DoubleClickToGotoObject";
inline constexpr const char* kShowRangesAlways = "gsShowRangesAlways";
inline constexpr const char* kExternalAllowed = "gsExternalOK";
inline constexpr const char* kVoiceEnabled = "gsVoiceEnabled";
inline constexpr const char* kAllEnemyMajorEvents = "gsAllEnemyMajorEvent";
inline constexpr const char* kEnablePushScroll = "gsEnablePushScroll";
// The chat macros "Macro 0" to "Macro 4".
inline std::string MacroName(int slot) {
    return "Macro " + std::to_string(slot);
}

// The in-game windows.
inline constexpr const char* kBubbleHelpEnable = "mc5BubbleHelpEnable";
inline constexpr const char* kMarkerWindowX = "MarkerWindowXPos";
inline constexpr const char* kMarkerWindowY = "MarkerWindowYPos";

}  // namespace client::setting
