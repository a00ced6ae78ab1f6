#pragma once

// The built KeskLauncher for the tests that run it on an X server of their
// own: an installation as Setup leaves it under a test's root, beside the
// user's private folders, and the program's environment and start there.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "launcher/tests/LauncherFixture.h"
#include "platform/registry/Registry.h"
#include "tests/support/ProgramEnvironment.h"

namespace launcher::flowtest {

using Environment = std::vector<std::pair<std::string, std::string>>;

// The settings store of the user whose folders are under `root`.
inline platform::Registry UserRegistry(const fs::path& root) {
    return platform::Registry(root / "config" / "hollowmere" / "registry",
                              root / "data" / "hollowmere" / "registry");
}

// The installation at root/"Orvandel Game", the user's folders (with tmp)
// under `root`, and the settings key naming the account service at
// `accountService`.
inline void PrepareInstallation(const fs::path& root, const std::string& accountService) {
    const fs::path install = root / "Orvandel Game";
    WriteLauncherFiles(install);
    testsupport::MakeUserFolders(root);
    fs::create_directories(root / "tmp");
    ASSERT_NO_FATAL_FAILURE(WriteInstalledSettings(UserRegistry(root), kProduct, install, accountService));
}

// The launcher's environment: the user's folders under `root` and its real
// dialogs on `display`.
inline Environment LauncherEnvironment(const fs::path& root, const std::string& display) {
    Environment environment = testsupport::UserFolderEnvironment(root);
    environment.insert(
        environment.end(),
        {{"TMPDIR", (root / "tmp").string()}, {"DISPLAY", display}, {"HOLLOWMERE_HEADLESS", "0"}});
    return environment;
}

// Started in the installation's Launcher folder with `environment` added to
// (or replacing in) ours, its standard error in root/"errors.txt": its
// process id, which the test waits for itself; -1 when it did not start.
inline pid_t SpawnLauncher(const fs::path& root, const Environment& environment) {
    std::vector<std::string> lines = testsupport::EnvironmentWith(environment);
    std::vector<std::string> args = {HM_KESK_LAUNCHER};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, (root / "Orvandel Game" / "Launcher").c_str());
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (root / "errors.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    if (posix_spawn(&pid, HM_KESK_LAUNCHER, &actions, nullptr, testsupport::Pointers(args).data(),
                    testsupport::Pointers(lines).data()) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Kills the launcher `launcher` names and waits for it, unless the test
// already waited for it (-1): left running by a failed check, it would hold
// the display.
struct LauncherEnder {
    pid_t& launcher;
    ~LauncherEnder() {
        if (launcher > 0) {
            ::kill(launcher, SIGKILL);
            ::waitpid(launcher, nullptr, 0);
        }
    }
};

}  // namespace launcher::flowtest
