/*
 * Turns the record of failed settings writes into the message shown to the player. With no names
 * the text is empty; otherwise the error code picks the reason, the names shrink to the notes plus
 * a count, and the folder goes from UTF-8 to code page 1252 before it is joined in.
 */
#include "core/SettingsNotStored.h"

#include <algorithm>
#include <cstdint>

#include "core/SettingNames.h"
#include "platform/base/TextEncoding.h"
#include "platform/registry/RegistryName.h"
#include "platform/registry/RegistryTypes.h"

namespace core {
namespace {

std::string Reason(std::int32_t error) {
    switch (error) {
        case platform::reg::ERROR_DISK_FULL:
            return "the disk is full";
        case platform::reg::ERROR_ACCESS_DENIED:
            return "the folder is read only";
        default:
            return "error " + std::to_string(error);
    }
}

// The notes by name, the rest by count: they are the player's own words.
std::string What(const std::vector<std::string>& names) {
    const bool notes = std::any_of(names.begin(), names.end(), [](const std::string& name) {
        return platform::RegistryName::Equal(name, setting::kNotepadContent);
    });
    // Mark adds a name only when no equal one is listed, so the notes account for at most one
    // entry. Three names with the notes among them give "your notes and 2 other settings"; without
    // them, "3 settings".
    const std::size_t others = names.size() - (notes ? 1 : 0);
    const std::string count =
        std::to_string(others) + (notes ? " other" : "") + (others == 1 ? " setting" : " settings");
    if (!notes) {
        return count;
    }
    return others == 0 ? "your notes" : "your notes and " + count;
}

}  // namespace

std::string SettingsNotStoredText(const SettingsStore::NotWritten& notWritten, std::string_view folder) {
    if (notWritten.names.empty()) {
        return {};
    }
    return "Settings save FAILED: " + Reason(notWritten.error) + ".\nNot saved: " + What(notWritten.names) +
           ".\n\nSettings folder: " + platform::Utf8ToCp1252(folder) + "\n\nWhat was saved before is kept.";
}

}  // namespace core
