/*
 * Prints one registry issue as a line on standard error, the sink Registry starts with.
 */
#include "platform/registry/RegistryIssue.h"

#include <cstdio>

namespace platform {

void ReportRegistryIssueToStderr(const RegistryIssue& issue) {
    std::fprintf(stderr, "registry: %s:%u: %s\n", issue.file.c_str(), static_cast<unsigned>(issue.line),
                 issue.message.c_str());
}

}  // namespace platform
