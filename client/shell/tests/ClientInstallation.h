// The installation a test runs the whole client program in: a copy of the
// assets (the texture manager writes its converted copies beside the
// pictures), made the current folder as the launcher makes it, with the
// process-wide values of an earlier run cleared.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "client/shell/ClientApp.h"
#include "client/shell/ClientProcess.h"
#include "tests/support/TempDir.h"

namespace programtest {

// Enters `install`; `previousFolder` is where the test goes back to after.
inline void EnterClientInstallation(const std::filesystem::path& install, std::string& previousFolder) {
    char folder[4096] = {};
    ASSERT_NE(::getcwd(folder, sizeof folder - 1), nullptr);
    previousFolder = folder;
    std::filesystem::copy(testsupport::SourceDir() / "assets", install / "Assets",
                          std::filesystem::copy_options::recursive);
    ASSERT_EQ(::chdir(install.c_str()), 0);
    client::ProcessValues() = client::ClientProcessValues{};
    client::gForcedQuitSignal = 0;
}

}  // namespace programtest
