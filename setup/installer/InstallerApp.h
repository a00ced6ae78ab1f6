#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "setup/installer/InstallerSession.h"
#include "setup/installer/InstallerWizard.h"

namespace setup {

// Setup's start-up and its one dialog: reads the new build's version file and
// the installer list, looks for an existing installation, refuses while the
// game client runs, then runs the wizard.
class InstallerApp {
public:
    explicit InstallerApp(InstallerServices& services);

    // The program's result: 0 after the wizard ran, -1 when start-up stopped.
    std::int32_t Run(std::string_view commandLine);

    const InstallerSession& session() const { return session_; }
    // The wizard of the last run; null when start-up stopped before it.
    const InstallerWizard* wizard() const { return wizard_.get(); }
    // The wizard dialog's result (IDOK when the product was launched).
    std::int32_t wizardResult() const { return wizardResult_; }

private:
    bool FindExistingInstallation();
    void RemoveWriteLeftovers() const;

    InstallerServices& services_;
    InstallerSession session_;
    std::unique_ptr<InstallerWizard> wizard_;
    std::int32_t wizardResult_ = 0;
};

// A private temporary folder (mode 0700) for the copy log, removed with the
// object; empty path when none could be made.
class PrivateTemporaryFolder {
public:
    PrivateTemporaryFolder();
    ~PrivateTemporaryFolder();
    PrivateTemporaryFolder(const PrivateTemporaryFolder&) = delete;
    PrivateTemporaryFolder& operator=(const PrivateTemporaryFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace setup
