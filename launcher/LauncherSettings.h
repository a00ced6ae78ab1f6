#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/SettingNames.h"
#include "core/SettingsStore.h"
#include "platform/registry/Registry.h"

namespace platform {
class SecretStore;
}

namespace launcher {

// Names of the values in the product's settings key.
namespace setting = core::setting;

// The launcher's store over the product's settings key, HKEY_CURRENT_USER
// "Software\Hollowmere\<product> (CLIENT)", which the installer creates and
// the game client's SettingsStore reads too. Open() reads the seven
// installation values once; every other read and write goes to the key.
class LauncherSettings {
public:
    // A stored value (text with its terminator) larger than this reads as missing.
    static constexpr std::size_t kMaxDataBytes = 2047;
    // Where the installation named no account service (Setup writes the
    // source's): a reserved name that never resolves, so a customer number
    // goes nowhere it was not sent on purpose.
    static constexpr std::string_view kDefaultAccountServiceAddress = "https://accounts.hollowmere.invalid";

    // On the real registry.
    LauncherSettings();
    // On a registry of one's choosing (a headless one in tests).
    explicit LauncherSettings(platform::Registry registry);
    ~LauncherSettings();
    LauncherSettings(const LauncherSettings&) = delete;
    LauncherSettings& operator=(const LauncherSettings&) = delete;

    // "Software\Hollowmere\<product> (CLIENT)".
    static std::string KeyPath(std::string_view productName);

    // Opens the existing key (never creates it) and caches the seven
    // installation values; false as soon as one of them cannot be read.
    [[nodiscard]] bool Open(std::string_view productName);
    bool IsOpen() const { return open_; }

    // Basic reads fail (out untouched) for a missing value, one of the other
    // type, or one larger than kMaxDataBytes.
    [[nodiscard]] bool GetDword(std::string_view name, std::int32_t& out) const;
    bool SetDword(std::string_view name, std::int32_t value) const;
    [[nodiscard]] bool GetString(std::string_view name, std::string& out) const;
    bool SetString(std::string_view name, std::string_view text) const;
    std::int32_t GetDwordOrDefault(std::string_view name, std::int32_t defaultValue) const;
    std::string GetStringOrDefault(std::string_view name, std::string_view defaultText) const;
    // A text read as the leading decimal number (blanks and one sign allowed; no digits: 0).
    [[nodiscard]] bool GetNumberText(std::string_view name, std::int32_t& out) const;
    bool SetNumberText(std::string_view name, std::int32_t value) const;
    std::int32_t GetNumberTextOrDefault(std::string_view name, std::int32_t defaultValue) const;

    // Reads every value the game client shares with the launcher and writes
    // it back (stored value or default), so each exists with the right type;
    // then forces Windowed on while the chat-server page is in use. One
    // rewrite of the key.
    void WriteBackDefaults();

    // Every write is a locked, synced rewrite of the key's file. While a batch
    // lives, the writes are collected instead and put in the key with one
    // rewrite when it commits or ends; reads see the key as it was before.
    class WriteBatch {
    public:
        explicit WriteBatch(const LauncherSettings& settings);
        ~WriteBatch();
        WriteBatch(const WriteBatch&) = delete;
        WriteBatch& operator=(const WriteBatch&) = delete;
        // True when what was collected was written; a failure is kept for TakeNotWritten.
        [[nodiscard]] bool Commit();

    private:
        const LauncherSettings& settings_;
        std::vector<platform::RegNamedValue> values_;
    };

    // Values whose latest write failed and the registry's error, as the game
    // client's store keeps them; told once.
    core::SettingsStore::NotWritten TakeNotWritten() const { return std::exchange(notWritten_, {}); }
    // Where the settings live, for the player.
    std::string Folder() const;

    // Credentials are kept sealed for the current user. A stored text that
    // does not open is used as it stands (a value written unsealed).
    std::string GetProtectedStringOrDefault(std::string_view name, platform::SecretStore& secrets) const;
    // As above, but a stored text that does not open counts as absent (empty):
    // for values that only we ever write, so a plain one was put there by someone else.
    std::string GetSealedStringOrEmpty(std::string_view name, platform::SecretStore& secrets) const;
    // Seals and stores; false, with nothing stored, when sealing fails. An
    // empty text is stored empty.
    bool SetProtectedString(std::string_view name, std::string_view plain,
                            platform::SecretStore& secrets) const;

    // The cached installation values (empty before a successful Open).
    std::string InstallationFolderCopy() const { return installationFolder_; }
    std::string SkuProductNameCopy() const { return skuProductName_; }
    std::string SkuPublisherNameCopy() const { return skuPublisherName_; }
    std::string SkuVersionCopy() const { return skuVersion_; }
    std::string UpdateServerAddressCopy() const { return updateServerAddress_; }
    std::string GameServerAddressCopy() const { return gameServerAddress_; }

    // The build-version file's $LauncherConnectToChatServer, the default of that value.
    void SetConnectToChatServerDefault(std::int32_t value) { connectToChatServerDefault_ = value; }

    // Installation values.
    std::string SkuAffiliateCode() const { return GetStringOrDefault(setting::kSkuAffiliateCode, {}); }
    std::string LauncherRegistrationLink() const {
        return GetStringOrDefault(setting::kLauncherRegistrationLink, {});
    }
    std::string LauncherChatServerAddress() const {
        return GetStringOrDefault(setting::kLauncherChatServerAddress, {});
    }
    std::int32_t LauncherConnectToChatServer() const {
        return GetDwordOrDefault(setting::kLauncherConnectToChatServer, connectToChatServerDefault_);
    }
    bool SetLauncherConnectToChatServer(std::int32_t v) const {
        return SetDword(setting::kLauncherConnectToChatServer, v);
    }
    std::int32_t BoxedCopy() const { return GetDwordOrDefault(setting::kBoxedCopy, 0); }
    std::int32_t mc5LanguageCode() const { return GetDwordOrDefault(setting::kMc5LanguageCode, 1); }
    bool Setmc5LanguageCode(std::int32_t v) const { return SetDword(setting::kMc5LanguageCode, v); }
    std::string AccountServiceAddress() const {
        return GetStringOrDefault(setting::kAccountServiceAddress, kDefaultAccountServiceAddress);
    }
    std::string ProductFTPServer() const { return GetStringOrDefault(setting::kProductFTPServer, {}); }
    std::string ProductFTPUser() const { return GetStringOrDefault(setting::kProductFTPUser, {}); }
    std::string ProductFTPPassword(platform::SecretStore& secrets) const {
        return GetProtectedStringOrDefault(setting::kProductFTPPassword, secrets);
    }

    // Launcher values.
    std::int32_t LauncherLoginRemember() const {
        return GetDwordOrDefault(setting::kLauncherLoginRemember, 0);
    }
    bool SetLauncherLoginRemember(std::int32_t v) const {
        return SetDword(setting::kLauncherLoginRemember, v);
    }
    std::string LauncherLoginCID() const { return GetStringOrDefault(setting::kLauncherLoginCID, {}); }
    bool SetLauncherLoginCID(std::string_view v) const { return SetString(setting::kLauncherLoginCID, v); }
    // The remembered HPW, opened for use (empty when it does not open) / sealed for storing.
    std::string LauncherLoginEncryptedPassword(platform::SecretStore& secrets) const {
        return GetSealedStringOrEmpty(setting::kLauncherLoginEncryptedPassword, secrets);
    }
    bool SetLauncherLoginEncryptedPassword(std::string_view digest, platform::SecretStore& secrets) const {
        return SetProtectedString(setting::kLauncherLoginEncryptedPassword, digest, secrets);
    }
    std::int32_t LauncherEnterDefaultGame() const {
        return GetDwordOrDefault(setting::kLauncherEnterDefaultGame, 0);
    }
    bool SetLauncherEnterDefaultGame(std::int32_t v) const {
        return SetDword(setting::kLauncherEnterDefaultGame, v);
    }
    std::int32_t LauncherDefaultGameID() const {
        return GetDwordOrDefault(setting::kLauncherDefaultGameID, -1);
    }
    bool SetLauncherDefaultGameID(std::int32_t v) const {
        return SetDword(setting::kLauncherDefaultGameID, v);
    }
    std::int32_t LauncherInhibitUpdateClient() const {
        return GetDwordOrDefault(setting::kLauncherInhibitUpdateClient, 0);
    }
    std::int32_t LauncherFTPSync() const { return GetDwordOrDefault(setting::kLauncherFTPSync, 0); }
    bool SetLauncherFTPSync(std::int32_t v) const { return SetDword(setting::kLauncherFTPSync, v); }
    std::int32_t LauncherFTPRemember() const { return GetDwordOrDefault(setting::kLauncherFTPRemember, 0); }
    bool SetLauncherFTPRemember(std::int32_t v) const { return SetDword(setting::kLauncherFTPRemember, v); }
    std::string LauncherFTPUser() const { return GetStringOrDefault(setting::kLauncherFTPUser, {}); }
    bool SetLauncherFTPUser(std::string_view v) const { return SetString(setting::kLauncherFTPUser, v); }
    std::string LauncherFTPPassword(platform::SecretStore& secrets) const {
        return GetProtectedStringOrDefault(setting::kLauncherFTPPassword, secrets);
    }
    bool SetLauncherFTPPassword(std::string_view plain, platform::SecretStore& secrets) const {
        return SetProtectedString(setting::kLauncherFTPPassword, plain, secrets);
    }
    std::string LauncherFTPDirectory() const {
        return GetStringOrDefault(setting::kLauncherFTPDirectory, {});
    }
    bool SetLauncherFTPDirectory(std::string_view v) const {
        return SetString(setting::kLauncherFTPDirectory, v);
    }
    std::string LauncherFTPServer() const { return GetStringOrDefault(setting::kLauncherFTPServer, {}); }
    std::string LauncherTutorialMedia() const {
        return GetStringOrDefault(setting::kLauncherTutorialMedia, {});
    }
    bool SetLauncherFTPServer(std::string_view v) const { return SetString(setting::kLauncherFTPServer, v); }

    // Values shared with the game client.
    std::int32_t LogChatToFile() const { return GetNumberTextOrDefault(setting::kLogChatToFile, 0); }
    bool SetLogChatToFile(std::int32_t v) const { return SetNumberText(setting::kLogChatToFile, v); }
    std::int32_t Max3DSounds() const { return GetDwordOrDefault(setting::kMax3DSounds, 4); }
    bool SetMax3DSounds(std::int32_t v) const { return SetDword(setting::kMax3DSounds, v); }
    std::int32_t NormalSFX() const { return GetDwordOrDefault(setting::kNormalSFX, 1); }
    bool SetNormalSFX(std::int32_t v) const { return SetDword(setting::kNormalSFX, v); }
    std::int32_t MusicEnabled() const { return GetDwordOrDefault(setting::kMusicEnabled, 1); }
    bool SetMusicEnabled(std::int32_t v) const { return SetDword(setting::kMusicEnabled, v); }
    std::int32_t DisableStreamingAudio() const {
        return GetDwordOrDefault(setting::kDisableStreamingAudio, 0);
    }
    bool SetDisableStreamingAudio(std::int32_t v) const {
        return SetDword(setting::kDisableStreamingAudio, v);
    }
    std::int32_t gsVoiceEnabled() const { return GetDwordOrDefault(setting::kGsVoiceEnabled, 0); }
    bool SetgsVoiceEnabled(std::int32_t v) const { return SetDword(setting::kGsVoiceEnabled, v); }
    std::int32_t UseSoftwareCursor() const { return GetDwordOrDefault(setting::kUseSoftwareCursor, 0); }
    bool SetUseSoftwareCursor(std::int32_t v) const { return SetDword(setting::kUseSoftwareCursor, v); }
    std::int32_t GravityWellEnabled() const { return GetDwordOrDefault(setting::kGravityWellEnabled, 1); }
    bool SetGravityWellEnabled(std::int32_t v) const { return SetDword(setting::kGravityWellEnabled, v); }
    std::int32_t gsChatFont() const { return GetDwordOrDefault(setting::kGsChatFont, 0); }
    bool SetgsChatFont(std::int32_t v) const { return SetDword(setting::kGsChatFont, v); }
    std::int32_t DisableSkyBox() const { return GetDwordOrDefault(setting::kDisableSkyBox, 0); }
    bool SetDisableSkyBox(std::int32_t v) const { return SetDword(setting::kDisableSkyBox, v); }
    std::int32_t ru4DisableAutoBump() const { return GetDwordOrDefault(setting::kRu4DisableAutoBump, 0); }
    bool Setru4DisableAutoBump(std::int32_t v) const { return SetDword(setting::kRu4DisableAutoBump, v); }
    std::int32_t ru4DisableAutoSpecular() const {
        return GetDwordOrDefault(setting::kRu4DisableAutoSpecular, 0);
    }
    bool Setru4DisableAutoSpecular(std::int32_t v) const {
        return SetDword(setting::kRu4DisableAutoSpecular, v);
    }
    std::int32_t ru4UseReferenceRast() const { return GetDwordOrDefault(setting::kRu4UseReferenceRast, 0); }
    bool Setru4UseReferenceRast(std::int32_t v) const { return SetDword(setting::kRu4UseReferenceRast, v); }
    std::int32_t ru4FullSceneAntiAlias() const {
        return GetDwordOrDefault(setting::kRu4FullSceneAntiAlias, 0);
    }
    bool Setru4FullSceneAntiAlias(std::int32_t v) const {
        return SetDword(setting::kRu4FullSceneAntiAlias, v);
    }
    std::int32_t ru4MeshEffectLevel() const { return GetDwordOrDefault(setting::kRu4MeshEffectLevel, 3); }
    bool Setru4MeshEffectLevel(std::int32_t v) const { return SetDword(setting::kRu4MeshEffectLevel, v); }
    std::int32_t ru4ShaderMode() const { return GetDwordOrDefault(setting::kRu4ShaderMode, 0); }
    bool Setru4ShaderMode(std::int32_t v) const { return SetDword(setting::kRu4ShaderMode, v); }
    std::int32_t Windowed() const { return GetNumberTextOrDefault(setting::kWindowed, 0); }
    bool SetWindowed(std::int32_t v) const { return SetNumberText(setting::kWindowed, v); }
    std::int32_t ScreenMode() const { return GetNumberTextOrDefault(setting::kScreenMode, 1); }
    bool SetScreenMode(std::int32_t v) const { return SetNumberText(setting::kScreenMode, v); }
    std::int32_t TextureDetail() const { return GetNumberTextOrDefault(setting::kTextureDetail, 2); }
    bool SetTextureDetail(std::int32_t v) const { return SetNumberText(setting::kTextureDetail, v); }
    std::int32_t EffectsDetail() const { return GetNumberTextOrDefault(setting::kEffectsDetail, 2); }
    bool SetEffectsDetail(std::int32_t v) const { return SetNumberText(setting::kEffectsDetail, v); }
    std::int32_t Clouds() const { return GetNumberTextOrDefault(setting::kClouds, 2); }
    bool SetClouds(std::int32_t v) const { return SetNumberText(setting::kClouds, v); }

private:
    // One rewrite of the key; its outcome is marked in notWritten_.
    bool Write(std::span<const platform::RegNamedValue> values) const;

    // The writes of the batch that lives, or null.
    mutable std::vector<platform::RegNamedValue>* batch_ = nullptr;
    mutable core::SettingsStore::NotWritten notWritten_;
    platform::Registry registry_;
    bool open_ = false;
    platform::RegKey key_;
    std::string installationFolder_;
    std::string skuProductName_;
    std::string skuPublisherName_;
    std::string skuVersion_;
    std::string publisherWebLink_;
    std::string gameServerAddress_;
    std::string updateServerAddress_;
    std::int32_t connectToChatServerDefault_ = 0;
};

}  // namespace launcher
