#include "core/SettingsStore.h"

#include <atomic>
#include <cstring>

namespace core {
namespace {

using namespace platform::reg;

std::atomic<SettingsStore*> gSettings{nullptr};

std::string ProductKeyPath(std::string_view productName) {
    std::string path = "Software\\";
    path += kMakerName;
    path += '\\';
    path += productName;
    return path;
}

bool WriteKeyValues(const platform::Registry& registry, const std::string& keyPath,
                    std::span<const platform::RegNamedValue> values) {
    platform::RegKey key;
    return registry.CreateKey(HKEY_CURRENT_USER, keyPath, key) == ERROR_SUCCESS &&
           key.SetValues(values) == ERROR_SUCCESS;
}

bool WriteValue(const platform::Registry& registry, const std::string& keyPath, std::string_view name,
                platform::RegValue value) {
    const platform::RegNamedValue one{std::string(name), std::move(value)};
    return WriteKeyValues(registry, keyPath, std::span(&one, 1));
}

bool ReadValue(const platform::Registry& registry, const std::string& keyPath, std::string_view name,
               platform::RegValue& value) {
    platform::RegKey key;
    return registry.OpenKey(HKEY_CURRENT_USER, keyPath, KEY_READ, key) == ERROR_SUCCESS &&
           key.QueryValue(name, value) == ERROR_SUCCESS;
}

// Raise to the minimum, then lower to the maximum, both unsigned: a negative
// value counts as large, and a maximum below the minimum wins.
std::int32_t ClampUnsigned(std::uint32_t value, std::int32_t minimum, std::int32_t maximum) {
    const auto low = static_cast<std::uint32_t>(minimum);
    const auto high = static_cast<std::uint32_t>(maximum);
    if (value <= low) {
        value = low;
    }
    if (value >= high) {
        return maximum;
    }
    return static_cast<std::int32_t>(value);
}

std::int32_t ReadLongFrom(const platform::Registry& registry, const std::string& keyPath,
                          std::string_view name, std::int32_t minimum, std::int32_t maximum,
                          std::int32_t defaultValue) {
    platform::RegValue value;
    if (!ReadValue(registry, keyPath, name, value) || value.type != REG_DWORD) {
        return defaultValue;
    }
    return ClampUnsigned(value.number, minimum, maximum);
}

}  // namespace

SettingsStore::SettingsStore() = default;

SettingsStore::SettingsStore(platform::Registry registry) : registry_(std::move(registry)) {}

void SettingsStore::SetProductName(std::string_view productName) {
    productName_ = productName;
}

std::string SettingsStore::KeyPath() const {
    return ProductKeyPath(productName_);
}

bool SettingsStore::WriteString(std::string_view name, std::string_view text) const {
    return WriteValue(registry_, KeyPath(), name, platform::RegValue{REG_SZ, std::string(text), 0});
}

bool SettingsStore::WriteLong(std::string_view name, std::int32_t value) const {
    return WriteValue(registry_, KeyPath(), name,
                      platform::RegValue{REG_DWORD, {}, static_cast<std::uint32_t>(value)});
}

bool SettingsStore::WriteValues(std::span<const platform::RegNamedValue> values) const {
    return WriteKeyValues(registry_, KeyPath(), values);
}

SettingsBatch::~SettingsBatch() {
    // Uncommitted values still reach the store; a failure here has no one to tell.
    (void)Commit();
}

void SettingsBatch::WriteString(std::string_view name, std::string_view text) {
    values_.push_back({std::string(name), platform::RegValue{REG_SZ, std::string(text), 0}});
}

void SettingsBatch::WriteLong(std::string_view name, std::int32_t value) {
    values_.push_back(
        {std::string(name), platform::RegValue{REG_DWORD, {}, static_cast<std::uint32_t>(value)}});
}

bool SettingsBatch::Commit() {
    if (values_.empty()) {
        return true;
    }
    const bool written = store_.WriteValues(values_);
    values_.clear();
    return written;
}

bool SettingsStore::ReadStringBuf(std::string_view name, char* buffer, std::uint32_t size) const {
    if (buffer == nullptr) {
        return false;
    }
    platform::RegValue value;
    if (!ReadValue(registry_, KeyPath(), name, value) || value.type != REG_SZ || value.text.size() >= size) {
        return false;
    }
    std::memcpy(buffer, value.text.data(), value.text.size());
    buffer[value.text.size()] = '\0';
    return true;
}

std::int32_t SettingsStore::ReadLong(std::string_view name, std::int32_t minimum, std::int32_t maximum,
                                     std::int32_t defaultValue) const {
    return ReadLongFrom(registry_, KeyPath(), name, minimum, maximum, defaultValue);
}

SettingsStore* TheSettings() {
    return gSettings.load();
}

void SetTheSettings(SettingsStore* settings) {
    gSettings.store(settings);
}

bool RegWriteString(std::string_view productName, std::string_view valueName, const std::string& text) {
    return WriteValue(platform::Registry(), ProductKeyPath(productName), valueName,
                      platform::RegValue{REG_SZ, text, 0});
}

bool RegReadString(std::string_view productName, std::string_view valueName, std::string& text) {
    platform::RegValue value;
    if (!ReadValue(platform::Registry(), ProductKeyPath(productName), valueName, value) ||
        value.type != REG_SZ || value.text.size() > kRegReadStringMaxLength) {
        return false;
    }
    // The text as a C string would read it.
    text.assign(value.text.c_str());
    return true;
}

bool RegWriteLong(std::string_view productName, std::string_view valueName, std::int32_t value) {
    return WriteValue(platform::Registry(), ProductKeyPath(productName), valueName,
                      platform::RegValue{REG_DWORD, {}, static_cast<std::uint32_t>(value)});
}

std::int32_t RegReadLong(std::string_view productName, std::string_view valueName, std::int32_t minimum,
                         std::int32_t maximum, std::int32_t defaultValue) {
    return ReadLongFrom(platform::Registry(), ProductKeyPath(productName), valueName, minimum, maximum,
                        defaultValue);
}

}  // namespace core
