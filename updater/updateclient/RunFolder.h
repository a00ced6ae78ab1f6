#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/UniqueFd.h"

namespace updater {

// The private folder of one update run in the shared temporary folder: made
// fresh (mode 0700) as "<root>/<prefix>.XXXXXX" and held by a lock on the
// folder itself until it is removed. The system drops the lock however the
// run ends, so a later run can tell the folders of runs that go on from the
// ones a kill, a crash or a power cut left behind, and removes only those.
class RunFolder {
public:
    RunFolder() = default;
    ~RunFolder() { Remove(); }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    // Makes and holds a new folder; 0, or the errno value of the failure.
    [[nodiscard]] int Create(const std::string& root, std::string_view prefix);
    // Empty until Create succeeds, and again after Remove.
    const std::string& path() const { return path_; }
    // Removes the folder with everything in it, then lets it go.
    void Remove();

    // Removes every folder "<root>/<prefix>.XXXXXX" of this user that no run
    // holds; the paths it removed.
    static std::vector<std::string> RemoveAbandoned(const std::string& root, std::string_view prefix);

private:
    std::string path_;
    platform::UniqueFd held_;
};

}  // namespace updater
