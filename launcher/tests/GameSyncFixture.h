#pragma once

// The launcher's tests of the client start: the loopback FTP server holding
// the game's database files, and the settings that send the launcher
// straight into game 1 with synchronisation on.

#include <array>
#include <memory>
#include <string>

#include "launcher/ClientStart.h"
#include "launcher/tests/LauncherFixture.h"
#include "tests/peers/ftp/FtpPeerProcess.h"

namespace launcher::flowtest {

class GameSyncFixture : public LauncherFixture {
protected:
    static constexpr const char* kFtpUser = "sync";
    static constexpr const char* kFtpPassword = "ftp pass 7";

    // The client program to start as "MirelClient" in the installation.
    void StartGameSync(const fs::path& client) {
        fs::create_directories(home_ / "games");
        ftp_ = std::make_unique<peers::FtpPeerProcess>(HM_FTP_PEER_SCRIPT, kFtpUser, kFtpPassword, home_,
                                                       dir_ / "ftp.port", refuseUploads_);
        ASSERT_NE(ftp_->port(), 0) << "the FTP server script did not start";
        fs::create_symlink(client, install_ / "MirelClient");
        names_ = DatabaseFileNames("2", player_, "89");
        // Straight into game 1 after the log-on, without the update check.
        Settings().SetLauncherEnterDefaultGame(1);
        Settings().SetLauncherDefaultGameID(1);
        Settings().SetDword(setting::kLauncherInhibitUpdateClient, 1);
        Settings().SetLauncherFTPServer("127.0.0.1:" + std::to_string(ftp_->port()));
        Settings().SetLauncherFTPUser(kFtpUser);
        Settings().SetLauncherFTPPassword(kFtpPassword, Secrets());
        Settings().SetLauncherFTPDirectory("games");
        Settings().SetLauncherFTPRemember(1);
        Settings().SetLauncherFTPSync(1);
    }

    // The server refuses every upload from now on, or takes them again.
    void RefuseUploads(bool refuse) {
        if (refuse) {
            testsupport::WriteFile(refuseUploads_, "");
        } else {
            fs::remove(refuseUploads_);
        }
    }

    fs::path home_ = dir_ / "ftp home";
    fs::path refuseUploads_ = dir_ / "refuse uploads";
    std::unique_ptr<peers::FtpPeerProcess> ftp_;
    std::array<std::string, 2> names_;
};

}  // namespace launcher::flowtest
