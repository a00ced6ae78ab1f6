#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/RegistryIssue.h"

namespace platform {

// The values of one key as kept in its folder's "@values.reg": readable text,
// one line each,
//   KEY "Display Name"
//   REG_SZ "name" "text with %XX escapes"
//   REG_DWORD "name" 4294967295
// Comment lines ('#') are kept; a damaged line is reported, skipped, and kept
// as a comment on the next save so that nothing a person typed is lost.
class KeyFile {
public:
    static constexpr const char* kFileName = "@values.reg";
    static constexpr std::uintmax_t kMaxFileSize = 64u << 20;

    struct Value {
        std::string name;
        std::uint32_t type = 0;
        std::string text;          // REG_SZ
        std::uint32_t number = 0;  // REG_DWORD
    };

    enum class LoadResult { Loaded, Missing, TooLarge, Failed };

    // Reads the file of a key folder; `error` gets the errno of a failure.
    static LoadResult Load(const std::filesystem::path& folder, const RegistryIssueSink& sink, KeyFile& out,
                           int& error);
    static KeyFile Parse(std::string_view text, const std::string& fileName, const RegistryIssueSink& sink);
    std::string Serialize() const;
    // Replaces the file atomically (temporary file, fsync, rename); 0 or an errno.
    int Save(const std::filesystem::path& folder) const;

    const std::optional<std::string>& displayName() const { return displayName_; }
    void SetDisplayName(std::string name) { displayName_ = std::move(name); }

    const Value* Find(std::string_view name) const;
    // Replaces the value of that name (keeping the stored case of the name) or appends it.
    void Set(Value value);
    bool Remove(std::string_view name);
    void RemoveAllValues();
    std::vector<const Value*> Values() const;

private:
    struct Line {
        bool isValue = false;
        Value value;
        std::string comment;  // the whole line, '#' included
    };

    bool ParseLine(std::string_view line, std::string& why);

    std::optional<std::string> displayName_;
    std::vector<Line> lines_;
};

}  // namespace platform
