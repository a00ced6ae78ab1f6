#pragma once

#include <filesystem>

#include "platform/registry/RegistryIssue.h"

namespace platform {

// What every key handle of one registry shares: the folders of the two hives
// and where damaged files are reported. Never changed once made.
struct RegistryContext {
    std::filesystem::path currentUserRoot;
    std::filesystem::path localMachineRoot;
    RegistryIssueSink sink;
};

}  // namespace platform
