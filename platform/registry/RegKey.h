#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/registry/RegistryTypes.h"

namespace platform {

class KeyFile;
struct RegistryContext;

// A value as stored: REG_SZ keeps its text (without a terminator), REG_DWORD its number.
struct RegValue {
    std::uint32_t type = 0;
    std::string text;
    std::uint32_t number = 0;

    bool operator==(const RegValue&) const = default;
};

// A value with its name, for setting several at once.
struct RegNamedValue {
    std::string name;
    RegValue value;
};

// An open key. It holds no system resource: every call goes to the key's
// folder afresh, so what another process wrote is seen at once. Results are
// Windows error codes (reg::ERROR_SUCCESS and the rest); each operation checks
// the access the key was opened with, as Windows does.
class RegKey {
public:
    RegKey() = default;

    bool IsOpen() const { return context_ != nullptr; }
    void Close() { *this = RegKey(); }
    // The path below the hive as the caller spelled it ("" for the hive itself).
    const std::string& Path() const { return path_; }
    std::uint32_t Access() const { return access_; }
    const std::filesystem::path& Folder() const { return folder_; }

    // RegCreateKeyEx: opens the sub-key with all access, creating it and any
    // missing parent; `created` tells whether the last component was new.
    [[nodiscard]] std::int32_t CreateSubKey(std::string_view subKey, RegKey& out,
                                            bool* created = nullptr) const;
    // RegOpenKeyEx: ERROR_FILE_NOT_FOUND when the sub-key is missing; "" opens this key again.
    [[nodiscard]] std::int32_t OpenSubKey(std::string_view subKey, std::uint32_t access, RegKey& out) const;

    // RegQueryValueEx: *size is the buffer size in bytes and gets the size
    // needed (a REG_SZ counts its terminator). A null data only asks the size;
    // a short buffer gives ERROR_MORE_DATA and leaves the buffer alone.
    [[nodiscard]] std::int32_t QueryValue(std::string_view name, std::uint32_t* type, void* data,
                                          std::uint32_t* size) const;
    [[nodiscard]] std::int32_t QueryValue(std::string_view name, RegValue& out) const;

    // RegSetValueEx: REG_DWORD takes exactly 4 bytes; REG_SZ takes the text
    // with or without its terminator. Other types are refused.
    [[nodiscard]] std::int32_t SetValue(std::string_view name, std::uint32_t type, const void* data,
                                        std::uint32_t size) const;
    [[nodiscard]] std::int32_t SetDword(std::string_view name, std::uint32_t value) const;
    [[nodiscard]] std::int32_t SetString(std::string_view name, std::string_view text) const;
    // Several RegSetValueEx in one: the key's file is locked, re-read and
    // replaced once, the values applied in order (a later one of the same
    // name wins). Nothing is written when any value is refused.
    [[nodiscard]] std::int32_t SetValues(std::span<const RegNamedValue> values) const;
    [[nodiscard]] std::int32_t DeleteValue(std::string_view name) const;

    // RegDeleteTree: removes the sub-key with everything below it; with "" it
    // empties this key (values and sub-keys) and keeps the key.
    [[nodiscard]] std::int32_t DeleteTree(std::string_view subKey) const;

    // RegEnumKeyEx and RegEnumValue by index (ERROR_NO_MORE_ITEMS past the
    // end). Sub-keys come in name order, values in the order they were made.
    [[nodiscard]] std::int32_t EnumKey(std::uint32_t index, std::string& name) const;
    [[nodiscard]] std::int32_t EnumValue(std::uint32_t index, std::string& name, RegValue& value) const;
    // The same as whole lists.
    [[nodiscard]] std::int32_t SubKeyNames(std::vector<std::string>& names) const;
    [[nodiscard]] std::int32_t Values(std::vector<std::pair<std::string, RegValue>>& values) const;

private:
    friend class Registry;
    RegKey(std::shared_ptr<const RegistryContext> context, std::filesystem::path folder, std::string path,
           std::uint32_t access, bool isRoot);

    bool Allows(std::uint32_t rights) const { return (access_ & rights) == rights; }
    // ERROR_SUCCESS while the key's folder exists (a missing hive folder is an empty hive).
    std::int32_t CheckExists() const;
    std::int32_t LoadFile(KeyFile& file) const;
    std::int32_t StoreValue(std::string_view name, RegValue value) const;
    // Lock, re-read, change, replace, unlock. A change that returns an error saves nothing.
    std::int32_t Modify(const std::function<std::int32_t(KeyFile&)>& change) const;
    std::int32_t ResolveSubKey(std::string_view subKey, std::filesystem::path& folder) const;
    std::string JoinPath(std::string_view subKey) const;

    std::shared_ptr<const RegistryContext> context_;
    std::filesystem::path folder_;
    std::string path_;
    std::uint32_t access_ = 0;
    bool isRoot_ = false;
};

}  // namespace platform
