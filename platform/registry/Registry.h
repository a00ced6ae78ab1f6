#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/registry/RegKey.h"
#include "platform/registry/RegistryIssue.h"
#include "platform/registry/RegistryTypes.h"

namespace platform {

struct RegistryContext;

// Our stand-in for the Windows registry: each key is a folder below its hive's
// folder, holding its values in one readable text file. Writers lock the key
// and replace its file atomically; readers never lock and always see a whole
// file. Copies share the same folders.
class Registry {
public:
    // The real hives: HKEY_CURRENT_USER in $XDG_CONFIG_HOME/hollowmere/registry,
    // HKEY_LOCAL_MACHINE in $XDG_DATA_HOME/hollowmere/registry (the XDG defaults
    // below $HOME when unset), read when the object is made.
    Registry();
    // Both hives in folders of one's choosing.
    Registry(std::filesystem::path currentUserRoot, std::filesystem::path localMachineRoot);
    // The headless form: both hives below one folder.
    static Registry InFolder(const std::filesystem::path& folder);

    // Damaged key files are reported here (standard error unless set).
    // Keys opened before keep the sink they were opened with.
    void SetIssueSink(RegistryIssueSink sink);

    const std::filesystem::path& RootFolder(RegRoot root) const;

    // The hive itself, with all access.
    RegKey Root(RegRoot root) const;
    // RegCreateKeyEx and RegOpenKeyEx on a hive.
    [[nodiscard]] std::int32_t CreateKey(RegRoot root, std::string_view subKey, RegKey& out,
                                         bool* created = nullptr) const;
    [[nodiscard]] std::int32_t OpenKey(RegRoot root, std::string_view subKey, std::uint32_t access,
                                       RegKey& out) const;
    // RegDeleteTree on a hive.
    [[nodiscard]] std::int32_t DeleteTree(RegRoot root, std::string_view subKey) const;

private:
    std::shared_ptr<const RegistryContext> context_;
};

}  // namespace platform
