#pragma once

#include <string>
#include <string_view>

namespace core {

// The product's settings key, HKEY_CURRENT_USER
// "Software\<kMakerName>\<product name><kClientKeySuffix>": the installer
// creates it, and the launcher, the update client, the game client and the
// uninstaller read and write it.
inline constexpr std::string_view kMakerName = "Hollowmere";
inline constexpr std::string_view kClientKeySuffix = " (CLIENT)";

// Names of the values in that key. Every program takes them from here, so a
// name the installer writes is the name the others read.
namespace setting {

// Written by the installer; the launcher caches the first seven at start.
inline constexpr std::string_view kInstallationFolder = "InstallationFolder";
inline constexpr std::string_view kSkuProductName = "SkuProductName";
inline constexpr std::string_view kSkuPublisherName = "SkuPublisherName";
inline constexpr std::string_view kSkuVersion = "SkuVersion";
inline constexpr std::string_view kPublisherWebLink = "PublisherWebLink";
inline constexpr std::string_view kGameServerAddress = "GameServerAddress";
inline constexpr std::string_view kUpdateServerAddress = "UpdateServerAddress";
inline constexpr std::string_view kFirstRun = "FirstRun";
inline constexpr std::string_view kBoxedCopy = "BoxedCopy";
inline constexpr std::string_view kSkuAffiliateCode = "SkuAffiliateCode";
inline constexpr std::string_view kSkuSubscribeLink = "SkuSubscribeLink";
inline constexpr std::string_view kInstallProductName = "InstallProductName";
inline constexpr std::string_view kInstallPublisherName = "InstallPublisherName";
inline constexpr std::string_view kInstallConfigurationFile = "InstallConfigurationFile";
inline constexpr std::string_view kLauncherConnectToChatServer = "LauncherConnectToChatServer";
inline constexpr std::string_view kLauncherChatServerAddress = "LauncherChatServerAddress";
inline constexpr std::string_view kLauncherRegistrationLink = "LauncherRegistrationLink";
inline constexpr std::string_view kLauncherHideAutoSpecular = "LauncherHideAutoSpecular";
inline constexpr std::string_view kFeedbackWebAddress = "FeedbackWebAddress";
inline constexpr std::string_view kMc5LanguageCode = "mc5LanguageCode";
inline constexpr std::string_view kVersionMajor = "Version Major";
// Where the account web service and the product's own file-transfer account
// live: settings of the installation, never constants of the program.
inline constexpr std::string_view kAccountServiceAddress = "AccountServiceAddress";
inline constexpr std::string_view kProductFTPServer = "ProductFTPServer";
inline constexpr std::string_view kProductFTPUser = "ProductFTPUser";
inline constexpr std::string_view kProductFTPPassword = "ProductFTPPassword";

// The launcher's own.
// A folder that holds the tutorial videos, for when the disc is not mounted
// where the launcher looks (or its files were copied to disk).
inline constexpr std::string_view kLauncherTutorialMedia = "LauncherTutorialMedia";
inline constexpr std::string_view kLauncherLoginRemember = "LauncherLoginRemember";
inline constexpr std::string_view kLauncherLoginCID = "LauncherLoginCID";
inline constexpr std::string_view kLauncherLoginEncryptedPassword = "LauncherLoginEncryptedPassword";
inline constexpr std::string_view kLauncherEnterDefaultGame = "LauncherEnterDefaultGame";
inline constexpr std::string_view kLauncherDefaultGameID = "LauncherDefaultGameID";
inline constexpr std::string_view kLauncherInhibitUpdateClient = "LauncherInhibitUpdateClient";
inline constexpr std::string_view kLauncherFTPSync = "LauncherFTPSync";
inline constexpr std::string_view kLauncherFTPRemember = "LauncherFTPRemember";
inline constexpr std::string_view kLauncherFTPUser = "LauncherFTPUser";
inline constexpr std::string_view kLauncherFTPPassword = "LauncherFTPPassword";
inline constexpr std::string_view kLauncherFTPDirectory = "LauncherFTPDirectory";
inline constexpr std::string_view kLauncherFTPServer = "LauncherFTPServer";

// Shared by the launcher and the game client.
inline constexpr std::string_view kLogChatToFile = "LogChatToFile";
inline constexpr std::string_view kMax3DSounds = "Max3DSounds";
inline constexpr std::string_view kNormalSFX = "NormalSFX";
inline constexpr std::string_view kMusicEnabled = "MusicEnabled";
inline constexpr std::string_view kDisableStreamingAudio = "DisableStreamingAudio";
inline constexpr std::string_view kGsVoiceEnabled = "gsVoiceEnabled";
inline constexpr std::string_view kUseSoftwareCursor = "UseSoftwareCursor";
inline constexpr std::string_view kGravityWellEnabled = "GravityWellEnabled";
inline constexpr std::string_view kGsChatFont = "gsChatFont";
// The chat window's player panel width and the notepad.
inline constexpr std::string_view kOvlABGDragWidth = "ovlABGDragWidth";
// The Eighth House catalogue lists the transports.
inline constexpr std::string_view kOvlShowTransports = "ovlShowTransports";
inline constexpr std::string_view kNotepadWindowWidth = "NotepadWindowWidth";
inline constexpr std::string_view kNotepadWindowHeight = "NotepadWindowHeight";
inline constexpr std::string_view kNotepadWindowXPos = "NotepadWindowXPos";
inline constexpr std::string_view kNotepadWindowYPos = "NotepadWindowYPos";
inline constexpr std::string_view kNotepadWindowVisible = "NotepadWindowVisible";
inline constexpr std::string_view kNotepadContent = "NotepadContent";
inline constexpr std::string_view kDisableSkyBox = "DisableSkyBox";
inline constexpr std::string_view kRu4DisableAutoBump = "ru4DisableAutoBump";
inline constexpr std::string_view kRu4DisableAutoSpecular = "ru4DisableAutoSpecular";
inline constexpr std::string_view kRu4UseReferenceRast = "ru4UseReferenceRast";
inline constexpr std::string_view kRu4FullSceneAntiAlias = "ru4FullSceneAntiAlias";
inline constexpr std::string_view kRu4MeshEffectLevel = "ru4MeshEffectLevel";
inline constexpr std::string_view kRu4ShaderMode = "ru4ShaderMode";
inline constexpr std::string_view kWindowed = "Windowed";
inline constexpr std::string_view kScreenMode = "ScreenMode";
inline constexpr std::string_view kTextureDetail = "Texture Detail";
inline constexpr std::string_view kEffectsDetail = "Effects Detail";
inline constexpr std::string_view kClouds = "Clouds";

// The game client's own.
inline constexpr std::string_view kSupportEmailAddress = "SupportEmailAddress";
inline constexpr std::string_view kShowTipOfTheDay = "ShowTipOfTheDay";
// 1 until the player first leaves a game: the tutorial starts by itself only before that.
inline constexpr std::string_view kInteractiveTutorialEnable = "mc5InteractiveTutorialEnable";
inline constexpr std::string_view kLastTipDisplayed = "LastTipDisplayed";
inline constexpr std::string_view kBaseHelpWindowWidth = "BaseHelpWindowWidth";
inline constexpr std::string_view kBaseHelpWindowHeight = "BaseHelpWindowHeight";
inline constexpr std::string_view kBaseHelpWindowXPos = "BaseHelpWindowXPos";
inline constexpr std::string_view kBaseHelpWindowYPos = "BaseHelpWindowYPos";
// The island pop-up's options and the island details window's place.
inline constexpr std::string_view kOvlIslandPopupExpanded = "ovlIslandPopupExpanded";
inline constexpr std::string_view kOvlIslandStickyX = "ovlIslandStickyX";
inline constexpr std::string_view kOvlIslandStickyY = "ovlIslandStickyY";
inline constexpr std::string_view kOvlIslandRememberPos = "ovlIslandRememberPos";
inline constexpr std::string_view kIslandDetailsWindowXPos = "IslandDetailsWindowXPOS";
inline constexpr std::string_view kIslandDetailsWindowYPos = "IslandDetailsWindowYPOS";
// The marker type shown for each attitude on the map.
inline constexpr std::string_view kAttEmptyTGU = "attEmptyTGU";
inline constexpr std::string_view kAttUnclaimed = "attUnclaimed";
inline constexpr std::string_view kAttEnemy = "attEnemy";
inline constexpr std::string_view kAttAlly = "attAlly";
inline constexpr std::string_view kAttOwned = "attOwned";

// The start-up: screen, language, details, versions and the contacts the failure texts name.
inline constexpr std::string_view kScreenWidth = "mc5ScreenWidth";
inline constexpr std::string_view kScreenHeight = "mc5ScreenHeight";
inline constexpr std::string_view kVersionMinor = "Version Minor";
inline constexpr std::string_view kSupportContact = "SupportContact";
inline constexpr std::string_view kDirectXDownloadAddress = "DirectXDownloadAddress";
inline constexpr std::string_view kSystemUpdateAddress = "SystemUpdateAddress";

// The log-on echo: what the log-on screen shows again next time.
inline constexpr std::string_view kCustomerIdEcho = "mc5CustomerIDEcho";
inline constexpr std::string_view kPlayerIdEcho = "mc5PlayerIDEcho";
inline constexpr std::string_view kServerIdEcho = "mc5ServerIDEcho";
inline constexpr std::string_view kPasswordEcho = "mc5HPWEcho";
inline constexpr std::string_view kServerAddressEcho = "mc5ServerIPAddressEcho";
inline constexpr std::string_view kRememberPasswordEcho = "mc5RememberPassword";
inline constexpr std::string_view kRememberPassword = "RememberPassword";

// The application and the session.
inline constexpr std::string_view kFrameRateLock = "FrameRateLock";
inline constexpr std::string_view kSuperFastDayAndNight = "SuperFastDayAndNight";
inline constexpr std::string_view kConnectMeExDisable = "mc5ConnectMeExDisable";

// The player's in-game options.
inline constexpr std::string_view kColourScheme = "gsColorScheme";
inline constexpr std::string_view kRunState = "gsRunState";
inline constexpr std::string_view kDefaultActions = "gsDefaultActions";
inline constexpr std::string_view kDoubleClickToGoToObject = "DoubleClickToGotoObject";
inline constexpr std::string_view kShowRangesAlways = "gsShowRangesAlways";
inline constexpr std::string_view kExternalAllowed = "gsExternalOK";
inline constexpr std::string_view kAllEnemyMajorEvents = "gsAllEnemyMajorEvent";
inline constexpr std::string_view kEnablePushScroll = "gsEnablePushScroll";
// The chat macros "Macro 0" to "Macro 4".
inline std::string MacroName(int slot) {
    return "Macro " + std::to_string(slot);
}

// The in-game windows.
inline constexpr std::string_view kBubbleHelpEnable = "mc5BubbleHelpEnable";
inline constexpr std::string_view kMarkerWindowX = "MarkerWindowXPos";
inline constexpr std::string_view kMarkerWindowY = "MarkerWindowYPos";
inline constexpr std::string_view kScoresWindowXPos = "ScoresWindowXPos";
inline constexpr std::string_view kScoresWindowYPos = "ScoresWindowYPos";
inline constexpr std::string_view kScoresWindowVisible = "ScoresWindowVisible";
inline constexpr std::string_view kEmpireWindowXPos = "EmpireWindowXPos";
inline constexpr std::string_view kEmpireWindowYPos = "EmpireWindowYPos";
inline constexpr std::string_view kEmpireWindowVisible = "EmpireWindowVisible";
inline constexpr std::string_view kSessionWindowXPos = "SessionWindowXPos";
inline constexpr std::string_view kSessionWindowYPos = "SessionWindowYPos";
inline constexpr std::string_view kSessionWindowVisible = "SessionWindowVisible";
inline constexpr std::string_view kSessionCTXFlags = "SessionCTXFlags";
inline constexpr std::string_view kObjectFinderWindowWidth = "ObjectFinderWindowWidth";
inline constexpr std::string_view kObjectFinderWindowHeight = "ObjectFinderWindowHeight";
inline constexpr std::string_view kObjectFinderWindowXPos = "ObjectFinderWindowXPos";
inline constexpr std::string_view kObjectFinderWindowYPos = "ObjectFinderWindowYPos";
inline constexpr std::string_view kObjectFinderWindowVisible = "ObjectFinderWindowVisible";
inline constexpr std::string_view kPlayerFinderWindowWidth = "PlayerFinderWindowWidth";
inline constexpr std::string_view kPlayerFinderWindowHeight = "PlayerFinderWindowHeight";
inline constexpr std::string_view kPlayerFinderWindowXPos = "PlayerFinderWindowXPos";
inline constexpr std::string_view kPlayerFinderWindowYPos = "PlayerFinderWindowYPos";
inline constexpr std::string_view kPlayerFinderWindowVisible = "PlayerFinderWindowVisible";
// The settings window keeps its place under these names.
inline constexpr std::string_view kClientSettingsWindowXPos = "ClientSettingsScoreDeltaWindowXPos";
inline constexpr std::string_view kClientSettingsWindowYPos = "ClientSettingsScoreDeltaWindowYPos";
// The helper character: its place, and switched off when 1.
inline constexpr std::string_view kQuorvaneGirlXPos = "QuorvaneGirlXPos";
inline constexpr std::string_view kQuorvaneGirlYPos = "QuorvaneGirlYPos";
inline constexpr std::string_view kQuorvaneGirlDisable = "QuorvaneGirlDisable";

}  // namespace setting
}  // namespace core
