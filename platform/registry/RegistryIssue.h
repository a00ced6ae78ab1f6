#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

// Something wrong found in a key file: what was skipped and where.
struct RegistryIssue {
    std::string file;
    std::uint32_t line = 0;  // 0 when it concerns the whole file
    std::string message;
};

using RegistryIssueSink = std::function<void(const RegistryIssue&)>;

// Writes "registry: <file>:<line>: <message>" to standard error.
void ReportRegistryIssueToStderr(const RegistryIssue& issue);

}  // namespace platform
