#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/UniqueFd.h"
#include "platform/net/TcpClient.h"
#include "updater/updateclient/CommandLine.h"
#include "updater/updateclient/RunFolder.h"
#include "updater/updateclient/ServerFileEntry.h"
#include "updater/updateclient/TreeFileCrc32.h"
#include "updater/updateclient/UpdateProtocol.h"

namespace updater {

class FileLayer;
class SessionSink;
class StatusFile;
class UpdateLog;

// The failure text of a session the player or a quit signal cancelled.
inline constexpr const char* kUserCancellation = "FAILURE: User cancellation";

struct SessionOptions {
    std::uint16_t port = protocol::kPort;
    // No byte for this long fails a receive with 10060.
    std::chrono::milliseconds receiveTimeout{10000};
    std::chrono::milliseconds connectTimeout{10000};
    // Where the private temporary folder is made; empty: $TMPDIR when it is
    // an absolute path, else /tmp.
    std::string temporaryRoot;
    // Fetched files are moved into place on the NT family, copied otherwise.
    bool windowsNtFamily = true;
    // The digest handed over outside the command line (see kDigestEnvironmentName).
    std::string fallbackDigest;
};

// One update session: command line, connection, log-on, file list, file check
// and fetch, goodbye and installation, then the status file. Runs once, on the
// session thread; the dialog side reads the phase and sets the two flags.
// A failing step stores its failure text and returns false; Run() catches that
// in one place.
class UpdateSession {
public:
    enum Phase : int { kNotStarted = 0, kRunning = 1, kComparing = 2, kEnded = 3 };

    UpdateSession(SessionSink& sink, UpdateLog& log, StatusFile& statusFile, FileLayer& files,
                  SessionOptions options = {});
    ~UpdateSession();
    UpdateSession(const UpdateSession&) = delete;
    UpdateSession& operator=(const UpdateSession&) = delete;

    // The session thread's body; always returns 0. Writes the status and
    // the status file and ends in phase 3.
    int UpdateThreadProc(std::string_view commandLine);

    int phase() const { return phase_.load(); }
    void SetCancel(bool cancel) { cancel_ = cancel; }
    void SetPause(bool pause) { pause_ = pause; }
    // The session stops where it is (a quit signal; from any thread): the
    // wait for the server under way ends, the file being received is
    // dropped, and the session ends cancelled, nothing installed. An
    // installation already begun is finished first, so no file is left half
    // replaced, and the session ends as it does (its failure its own).
    void Interrupt();

    // Valid once the phase is 3.
    std::int32_t status() const { return status_.load(); }
    const std::string& failureText() const { return failureText_; }
    const std::vector<ServerFileEntry>& files() const { return files_; }
    const UpdateCommandLine& commandLine() const { return commandLine_; }
    std::uint32_t downloadedFiles() const { return downloadedFiles_; }
    std::uint32_t inUseFiles() const { return inUseFiles_; }

private:
    // Protocol steps (UpdateSession.cpp).
    bool RunSteps(std::string_view commandLine);
    bool ParseCommandLine(std::string_view text);
    bool PrepareTemporaryFolder();
    bool ConnectToServer();
    bool SendCommand(const std::string& command, const std::string& logged);
    bool SendCommand(const std::string& command) { return SendCommand(command, command); }
    bool ReceiveReply(std::string& text);
    bool ReadCodedReply(std::uint32_t& code, std::string& text);
    bool FetchServerDatabase();
    bool Leave();
    void EndSession();

    // File steps (UpdateSessionFiles.cpp).
    bool DownloadChangedFiles();
    bool CheckInstalledFile(ServerFileEntry& entry);
    bool ReceiveFileData(const ServerFileEntry& entry);
    void ShowDownloadProgress();
    bool InstallDownloadedFiles();
    bool InstallOne(ServerFileEntry& entry);
    bool CreateFolder(const std::string& path);
    bool CreateFoldersForFile(const std::string& base, const std::string& relative, std::string& full);
    void RemoveTemporaryFolder();

    // Failure texts.
    bool Fail(std::string text);
    bool SocketFailure(std::string text, std::string_view call, std::int32_t error);
    bool SystemFailure(std::string text, std::string_view call, std::uint32_t error);

    void Log(std::string_view text);
    void Post(std::int32_t controlId, const std::string& text);

    SessionSink& sink_;
    UpdateLog& log_;
    StatusFile& statusFile_;
    FileLayer& fileLayer_;
    SessionOptions options_;

    UpdateCommandLine commandLine_;
    std::string serverIp_;
    std::string clientHostName_;
    std::string clientIp_;
    RunFolder runFolder_;
    std::string temporaryFolder_;  // runFolder_'s path while it exists
    platform::TcpClient socket_;
    bool socketOpen_ = false;

    std::vector<ServerFileEntry> files_;
    std::uint32_t listedFiles_ = 0;
    // Byte totals are 64-bit: a list above 4 GiB must not wrap the progress.
    std::uint64_t listedBytes_ = 0;
    std::uint32_t downloadedFiles_ = 0;
    std::uint64_t downloadedBytes_ = 0;
    std::uint32_t inUseFiles_ = 0;
    std::uint64_t bytesDone_ = 0;
    // The installed files' mappings during the comparison.
    FileMappingWindow checkMappings_;

    std::string failureText_;
    std::atomic<std::int32_t> status_;
    std::atomic<int> phase_{kNotStarted};
    std::atomic<bool> cancel_{false};
    std::atomic<bool> pause_{false};
    std::atomic<bool> interrupted_{false};
    // The session thread's own: the installation has begun.
    bool installing_ = false;
    // Readable once Interrupt() was called: every wait of the socket ends.
    platform::UniqueFd interruptWake_;
};

}  // namespace updater
