/*
 * Reads and writes typed settings in one registry key. Numbers are kept either as REG_DWORD or as
 * decimal text, and the two forms are not interchangeable: reading one as the other counts as
 * missing. The setters end in SetDword or SetString, which either append to the live batch or go
 * straight to Write, the one place that touches the key's values and records the outcome. Getters
 * read the key itself, so they don't see what a batch still holds. Open has to come first, since
 * reads fail and nothing is written without an open key.
 */
#include "launcher/LauncherSettings.h"

#include <array>
#include <cstring>
#include <functional>
#include <utility>

#include "core/LeadingInt32.h"
#include "core/SettingsStore.h"
#include "platform/secret/SecretStore.h"

namespace launcher {
namespace {

using namespace platform::reg;

// "-1", "0", "42": a minus sign for negatives, no leading zeros.
std::string DecimalText(std::int32_t value) {
    return std::to_string(value);
}

}  // namespace

LauncherSettings::LauncherSettings() = default;

LauncherSettings::LauncherSettings(platform::Registry registry) : registry_(std::move(registry)) {}

LauncherSettings::~LauncherSettings() {
    if (open_) {
        key_.Close();
    }
}

std::string LauncherSettings::KeyPath(std::string_view productName) {
    std::string path = "Software\\";
    path += core::kMakerName;
    path += '\\';
    path += productName;
    path += core::kClientKeySuffix;
    return path;
}

// May be called again for another product: the old key is closed first. The seven reads already
// work here because GetString tests key_, not open_, which turns true only after the last of them
// has succeeded.
bool LauncherSettings::Open(std::string_view productName) {
    open_ = false;
    key_.Close();
    if (registry_.OpenKey(HKEY_CURRENT_USER, KeyPath(productName), KEY_ALL_ACCESS, key_) != ERROR_SUCCESS) {
        return false;
    }
    const std::array<std::pair<std::string_view, std::string*>, 7> cached = {{
        {setting::kInstallationFolder, &installationFolder_},
        {setting::kSkuProductName, &skuProductName_},
        {setting::kSkuPublisherName, &skuPublisherName_},
        {setting::kSkuVersion, &skuVersion_},
        {setting::kPublisherWebLink, &publisherWebLink_},
        {setting::kGameServerAddress, &gameServerAddress_},
        {setting::kUpdateServerAddress, &updateServerAddress_},
    }};
    for (const auto& [name, text] : cached) {
        if (!GetString(name, *text)) {
            return false;
        }
    }
    open_ = true;
    return true;
}

// The type and the exact size are both checked, so a four-byte value of another type is refused.
// The bits are kept through the cast: 0xFFFFFFFF reads as -1, and SetDword stores -1 as
// 0xFFFFFFFF.
bool LauncherSettings::GetDword(std::string_view name, std::int32_t& out) const {
    std::uint32_t type = 0;
    std::uint32_t value = 0;
    std::uint32_t size = sizeof value;
    if (!key_.IsOpen() || key_.QueryValue(name, &type, &value, &size) != ERROR_SUCCESS || type != REG_DWORD ||
        size != sizeof value) {
        return false;
    }
    out = static_cast<std::int32_t>(value);
    return true;
}

bool LauncherSettings::SetDword(std::string_view name, std::int32_t value) const {
    // In a batch, true means only that the write was collected while the key is open. Whether it
    // reached the key is known from Commit or TakeNotWritten.
    if (batch_ != nullptr) {
        batch_->push_back({std::string(name), {REG_DWORD, {}, static_cast<std::uint32_t>(value)}});
        return key_.IsOpen();
    }
    const platform::RegNamedValue one{std::string(name), {REG_DWORD, {}, static_cast<std::uint32_t>(value)}};
    return Write(std::span(&one, 1));
}

bool LauncherSettings::GetString(std::string_view name, std::string& out) const {
    // The fixed buffer sets the size limit. It need not end in a null, so the copy is bounded by
    // the returned size: "ab" stored without a terminator gives "ab", and "ab\0cd" also gives
    // "ab".
    std::array<char, kMaxDataBytes> buffer{};
    std::uint32_t type = 0;
    std::uint32_t size = static_cast<std::uint32_t>(buffer.size());
    if (!key_.IsOpen() || key_.QueryValue(name, &type, buffer.data(), &size) != ERROR_SUCCESS ||
        type != REG_SZ) {
        return false;
    }
    // The text ends at its terminator, as a C string reads it.
    out.assign(buffer.data(), strnlen(buffer.data(), size));
    return true;
}

bool LauncherSettings::SetString(std::string_view name, std::string_view text) const {
    if (batch_ != nullptr) {
        batch_->push_back({std::string(name), {REG_SZ, std::string(text), 0}});
        return key_.IsOpen();
    }
    const platform::RegNamedValue one{std::string(name), {REG_SZ, std::string(text), 0}};
    return Write(std::span(&one, 1));
}

bool LauncherSettings::Write(std::span<const platform::RegNamedValue> values) const {
    if (!key_.IsOpen()) {
        return false;
    }
    const std::int32_t rc = key_.SetValues(values);
    // Marked on success as well as on failure, because notWritten_ is about the latest write of a
    // value. A write refused above for a closed key is not marked.
    notWritten_.Mark(values, rc);
    return rc == ERROR_SUCCESS;
}

std::string LauncherSettings::Folder() const {
    return registry_.RootFolder(HKEY_CURRENT_USER).string();
}

// Only the outermost batch registers itself. Setters called while an inner one lives still append
// to the outer list, so the inner batch stays empty and its Commit returns true without writing.
// The settings object must outlive the batch.
LauncherSettings::WriteBatch::WriteBatch(const LauncherSettings& settings) : settings_(settings) {
    if (settings_.batch_ == nullptr) {
        settings_.batch_ = &values_;
    }
}

// What is left is written before the batch is detached. The result is dropped here, so a caller
// who needs it has to call Commit first.
LauncherSettings::WriteBatch::~WriteBatch() {
    (void)Commit();
    if (settings_.batch_ == &values_) {
        settings_.batch_ = nullptr;
    }
}

bool LauncherSettings::WriteBatch::Commit() {
    if (values_.empty()) {
        return true;
    }
    // Write is called directly, past the batch check in the setters, which would only collect the
    // values again. The list is cleared even after a failure, so the destructor doesn't try the
    // same values twice; later setters can fill it anew.
    const bool written = settings_.Write(values_);
    values_.clear();
    return written;
}

std::int32_t LauncherSettings::GetDwordOrDefault(std::string_view name, std::int32_t defaultValue) const {
    std::int32_t value = defaultValue;
    return GetDword(name, value) ? value : defaultValue;
}

std::string LauncherSettings::GetStringOrDefault(std::string_view name, std::string_view defaultText) const {
    std::string text;
    return GetString(name, text) ? text : std::string(defaultText);
}

bool LauncherSettings::GetNumberText(std::string_view name, std::int32_t& out) const {
    std::string text;
    if (!GetString(name, text)) {
        return false;
    }
    // Text that is present but has no leading number counts as 0 and as a success, so the caller's
    // default is not used: ScreenMode stored as "abc" gives 0, not its default 1.
    out = core::LeadingInt32(text).value_or(0);
    return true;
}

bool LauncherSettings::SetNumberText(std::string_view name, std::int32_t value) const {
    return SetString(name, DecimalText(value));
}

std::int32_t LauncherSettings::GetNumberTextOrDefault(std::string_view name,
                                                      std::int32_t defaultValue) const {
    std::int32_t value = defaultValue;
    return GetNumberText(name, value) ? value : defaultValue;
}

void LauncherSettings::WriteBackDefaults() {
    using Getter = std::int32_t (LauncherSettings::*)() const;
    using Setter = bool (LauncherSettings::*)(std::int32_t) const;
    // Each getter must stand beside the setter of the same value and form, or the write-back would
    // change the value's type. A value of the wrong type reads as missing and is replaced by its
    // default.
    static constexpr std::pair<Getter, Setter> kShared[] = {
        {&LauncherSettings::mc5LanguageCode, &LauncherSettings::Setmc5LanguageCode},
        {&LauncherSettings::LogChatToFile, &LauncherSettings::SetLogChatToFile},
        {&LauncherSettings::LauncherConnectToChatServer, &LauncherSettings::SetLauncherConnectToChatServer},
        {&LauncherSettings::Max3DSounds, &LauncherSettings::SetMax3DSounds},
        {&LauncherSettings::NormalSFX, &LauncherSettings::SetNormalSFX},
        {&LauncherSettings::MusicEnabled, &LauncherSettings::SetMusicEnabled},
        {&LauncherSettings::DisableStreamingAudio, &LauncherSettings::SetDisableStreamingAudio},
        {&LauncherSettings::gsVoiceEnabled, &LauncherSettings::SetgsVoiceEnabled},
        {&LauncherSettings::UseSoftwareCursor, &LauncherSettings::SetUseSoftwareCursor},
        {&LauncherSettings::GravityWellEnabled, &LauncherSettings::SetGravityWellEnabled},
        {&LauncherSettings::gsChatFont, &LauncherSettings::SetgsChatFont},
        {&LauncherSettings::DisableSkyBox, &LauncherSettings::SetDisableSkyBox},
        {&LauncherSettings::ru4DisableAutoBump, &LauncherSettings::Setru4DisableAutoBump},
        {&LauncherSettings::ru4DisableAutoSpecular, &LauncherSettings::Setru4DisableAutoSpecular},
        {&LauncherSettings::ru4UseReferenceRast, &LauncherSettings::Setru4UseReferenceRast},
        {&LauncherSettings::ru4FullSceneAntiAlias, &LauncherSettings::Setru4FullSceneAntiAlias},
        {&LauncherSettings::ru4MeshEffectLevel, &LauncherSettings::Setru4MeshEffectLevel},
        {&LauncherSettings::ru4ShaderMode, &LauncherSettings::Setru4ShaderMode},
        {&LauncherSettings::Windowed, &LauncherSettings::SetWindowed},
        {&LauncherSettings::ScreenMode, &LauncherSettings::SetScreenMode},
        {&LauncherSettings::TextureDetail, &LauncherSettings::SetTextureDetail},
        {&LauncherSettings::EffectsDetail, &LauncherSettings::SetEffectsDetail},
        {&LauncherSettings::Clouds, &LauncherSettings::SetClouds},
    };
    // Has to live until after SetWindowed below, so that everything goes out in one rewrite. The
    // connect default should be set before this method runs: once written back, it is a stored
    // value and a later default no longer counts.
    WriteBatch batch(*this);
    std::int32_t connectToChat = 0;
    for (const auto& [get, set] : kShared) {
        const std::int32_t value = (this->*get)();
        (this->*set)(value);
        // The value is kept from the loop, which saves a second read of the key. Both 0 and -1
        // leave Windowed alone; 1 with a chat-server address forces it.
        if (get == &LauncherSettings::LauncherConnectToChatServer) {
            connectToChat = value;
        }
    }
    // The chat-server page needs the game beside it on the desktop.
    if (connectToChat != -1 && connectToChat != 0 && !LauncherChatServerAddress().empty()) {
        // Appended after the entry the loop made for Windowed, so a stored "0" leaves two entries
        // in the batch, "0" and then "1". This order must stay.
        SetWindowed(1);
    }
}

std::string LauncherSettings::GetProtectedStringOrDefault(std::string_view name,
                                                          platform::SecretStore& secrets) const {
    std::string stored;
    // An empty text means no credential and is never passed to Unprotect, matching
    // SetProtectedString, which stores empty text unsealed.
    if (!GetString(name, stored) || stored.empty()) {
        return {};
    }
    platform::SecretStore::Result opened = secrets.Unprotect(stored);
    return opened ? std::move(opened.text) : stored;
}

std::string LauncherSettings::GetSealedStringOrEmpty(std::string_view name,
                                                     platform::SecretStore& secrets) const {
    std::string stored;
    if (!GetString(name, stored) || stored.empty()) {
        return {};
    }
    platform::SecretStore::Result opened = secrets.Unprotect(stored);
    // Unlike GetProtectedStringOrDefault, this never hands back the raw stored text, so a caller
    // can't mistake unopened bytes for the value.
    return opened ? std::move(opened.text) : std::string();
}

bool LauncherSettings::SetProtectedString(std::string_view name, std::string_view plain,
                                          platform::SecretStore& secrets) const {
    // Clearing a credential doesn't depend on the secret store, so it works even when sealing
    // would fail.
    if (plain.empty()) {
        return SetString(name, {});
    }
    platform::SecretStore::Result sealed = secrets.Protect(plain);
    // If sealing fails, SetString is not reached and the earlier stored value remains.
    return sealed && SetString(name, sealed.text);
}

}  // namespace launcher
