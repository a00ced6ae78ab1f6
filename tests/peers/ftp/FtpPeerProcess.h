#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "platform/process/PosixProcessLauncher.h"

namespace peers {

// The loopback FTP server of the tests: ftp_peer.py (pyftpdlib) started
// through the process layer with one account and a home folder, on an
// ephemeral port that it reports in a file. Killed with the object.
class FtpPeerProcess {
public:
    // script: the path of ftp_peer.py; portFile: where the server writes its
    // port; refuseUploadsWhile: when not empty, uploads are refused while
    // that file exists.
    FtpPeerProcess(const std::string& script, const std::string& user, const std::string& password,
                   const std::filesystem::path& home, const std::filesystem::path& portFile,
                   const std::filesystem::path& refuseUploadsWhile = {}) {
        platform::SpawnRequest request;
        // Debian's interpreter is the one python3-pyftpdlib installs into.
        request.program = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
        request.arguments = {script,     "--user",      user,          "--password",     password,
                             "--folder", home.string(), "--port-file", portFile.string()};
        if (!refuseUploadsWhile.empty()) {
            request.arguments.insert(request.arguments.end(),
                                     {"--refuse-uploads-while", refuseUploadsWhile.string()});
        }
        platform::PosixProcessLauncher launcher;
        platform::SpawnResult started = launcher.Spawn(request);
        if (!started) {
            return;
        }
        process_ = std::move(started.process);
        // Bounded: the interpreter starts in well under a second.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < deadline && process_->IsRunning()) {
            std::ifstream in(portFile);
            unsigned value = 0;
            if (in >> value && value > 0 && value < 65536) {
                port_ = static_cast<std::uint16_t>(value);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    ~FtpPeerProcess() {
        if (process_) {
            (void)process_->Kill();
            (void)process_->Wait(5000);
        }
    }

    FtpPeerProcess(const FtpPeerProcess&) = delete;
    FtpPeerProcess& operator=(const FtpPeerProcess&) = delete;

    // 0 when the server did not come up.
    std::uint16_t port() const { return port_; }

private:
    std::unique_ptr<platform::Process> process_;
    std::uint16_t port_ = 0;
};

}  // namespace peers
