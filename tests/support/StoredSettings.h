// Every value a product's settings key holds, as the registry files keep them:
// what a run of a program stored, for a test to compare.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/SettingsStore.h"
#include "platform/registry/RegKey.h"
#include "platform/registry/Registry.h"

namespace testsupport {

using StoredValues = std::map<std::string, platform::RegValue>;

// Nothing when the key is not there.
inline StoredValues StoredSettings(const platform::Registry& registry, const core::SettingsStore& settings) {
    platform::RegKey key;
    std::vector<std::pair<std::string, platform::RegValue>> values;
    if (registry.Root(platform::RegRoot::CurrentUser)
                .OpenSubKey(settings.KeyPath(), platform::reg::KEY_READ, key) !=
            platform::reg::ERROR_SUCCESS ||
        key.Values(values) != platform::reg::ERROR_SUCCESS) {
        return {};
    }
    return StoredValues(values.begin(), values.end());
}

}  // namespace testsupport
