/*
 * Runs one update from command line to status file on the session thread. RunSteps calls the steps
 * in a fixed order and stops at the first that returns false; by then the step has stored its text
 * through Fail. UpdateThreadProc turns the result into a status, and EndSession cleans up and
 * publishes it after success and failure alike. The dialog side shares only atomic values with the
 * running session, and texts go the other way through the sink.
 */
#include "updater/updateclient/UpdateSession.h"

#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/base/PathResolver.h"
#include "updater/updateclient/FileLayer.h"
#include "updater/updateclient/SessionSink.h"
#include "updater/updateclient/StatusFile.h"
#include "updater/updateclient/UpdateLog.h"

namespace updater {

namespace {

// The system's temporary path holds up to this many characters.
constexpr std::size_t kMaxTemporaryPath = 260;
// PrepareTemporaryFolder passes this name both to the creation of the run's folder and to the
// removal of abandoned ones, so both must go on using the same name.
constexpr const char* kTemporaryFolderName = "kesk_update_temp_folder";

// The configured root wins and is taken as it is. TMPDIR counts only when it starts with '/',
// since a relative one would depend on the current directory. The result is never empty, which
// PrepareTemporaryFolder relies on when it looks at the last character.
std::string TemporaryRoot(const std::string& configured) {
    if (!configured.empty()) {
        return configured;
    }
    const char* tmpdir = std::getenv("TMPDIR");
    if (tmpdir != nullptr && tmpdir[0] == '/') {
        return tmpdir;
    }
    return "/tmp";
}

}  // namespace

// The status starts as failed, so a step that fails without setting a more exact status needs to
// store only its text. The event descriptor is non-blocking, so the write in Interrupt cannot hang
// its caller.
UpdateSession::UpdateSession(SessionSink& sink, UpdateLog& log, StatusFile& statusFile, FileLayer& files,
                             SessionOptions options)
    : sink_(sink),
      log_(log),
      statusFile_(statusFile),
      fileLayer_(files),
      options_(std::move(options)),
      status_(updater::status::kFailed),
      interruptWake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    socket_.SetInterruptFd(interruptWake_.get());
}

// EndSession has already asked for this removal when the session ran to its end; the call here
// covers a session destroyed without that.
UpdateSession::~UpdateSession() {
    RemoveTemporaryFolder();
}

void UpdateSession::Interrupt() {
    // Both flags are set before the descriptor is written, so a thread woken by it already finds
    // them set.
    interrupted_ = true;
    cancel_ = true;
    const std::uint64_t one = 1;
    // Without the descriptor the session still stops, at its next look at the flags or its next time-out.
    (void)!::write(interruptWake_.get(), &one, sizeof one);
}

void UpdateSession::Log(std::string_view text) {
    log_.Line(text);
}

void UpdateSession::Post(std::int32_t controlId, const std::string& text) {
    sink_.PostDialogText(controlId, text);
}

// Always returns false, so that a step can store its text and leave in one statement. A later call
// replaces the earlier text.
bool UpdateSession::Fail(std::string text) {
    failureText_ = std::move(text);
    return false;
}

// Appends the call and its error number: "FAILURE: Unable to connect to server" with "connect" and
// 10060 ends in " (connect() failed with error 10060)".
bool UpdateSession::SocketFailure(std::string text, std::string_view call, std::int32_t error) {
    text += " (";
    text += call;
    text += "() failed with error " + std::to_string(error) + ")";
    return Fail(std::move(text));
}

bool UpdateSession::SystemFailure(std::string text, std::string_view call, std::uint32_t error) {
    text += " (";
    text += call;
    text += "() failed with error " + std::to_string(error) + ")";
    return Fail(std::move(text));
}

int UpdateSession::UpdateThreadProc(std::string_view commandLine) {
    phase_ = kRunning;
    if (RunSteps(commandLine)) {
        Log("In Use Files: " + std::to_string(inUseFiles_));
        Log("SUCCESS!");
        // The order of the cases counts: without a download there was no installation, so the
        // in-use count matters only after that. Three files downloaded with one in use give
        // kUpdatedSomeInUse; three with none in use give kUpdated.
        if (downloadedFiles_ == 0) {
            status_ = updater::status::kNothingToDo;
        } else if (inUseFiles_ > 0) {
            status_ = updater::status::kUpdatedSomeInUse;
        } else {
            status_ = updater::status::kUpdated;
        }
        failureText_.clear();
    } else {
        // Before the installation, whatever the step under way made of the
        // interruption, the session was cancelled. The installation never
        // looks at it, so a failure there (a full disk) is its own.
        if (interrupted_ && !installing_) {
            status_ = updater::status::kCancelled;
            failureText_ = kUserCancellation;
        }
        Log(failureText_);
    }
    EndSession();
    return 0;
}

bool UpdateSession::RunSteps(std::string_view commandLine) {
    Post(control::kServer, "Starting up. Please wait...");
    sink_.ShowDialog();
    Log(std::string(protocol::kClientName) + " v" + std::to_string(protocol::kVersionMajor) + "." +
        std::to_string(protocol::kVersionMinor));
    Log(options_.windowsNtFamily ? "OS: NT" : "OS: 95/98/ME");
    if (!ParseCommandLine(commandLine)) {
        return false;
    }
    Post(control::kServer, "Connecting to " + commandLine_.serverHost + "...");
    // The install directory is checked before a temporary folder is made or the server is
    // contacted, so a wrong path costs neither.
    struct stat info {};
    if (::stat(commandLine_.installDirectory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return Fail("FAILURE: Install directory does not exist");
    }
    if (!PrepareTemporaryFolder() || !ConnectToServer()) {
        return false;
    }

    // The server speaks first: its coded greeting must be read before the logon is sent, or it
    // would be taken for the logon's answer.
    std::uint32_t code = 0;
    std::string text;
    if (!ReadCodedReply(code, text)) {
        return false;
    }
    if (code == protocol::kCodeRefused) {
        // The status is set before Fail, which stores only the text. An interruption noticed in
        // UpdateThreadProc still overrides it with kCancelled.
        status_ = updater::status::kConnectionRefused;
        return Fail("FAILURE: " + text);
    }
    Log("Logging on...");
    const UpdateCommandLine& cl = commandLine_;
    // The command is built twice: the first form is sent, the second, with an empty digest, goes
    // to the log. Passing only one argument here would write the digest to the log.
    if (!SendCommand(protocol::LogonCommand(cl.skuIdentifier, cl.playerCid, cl.passwordDigest),
                     protocol::LogonCommand(cl.skuIdentifier, cl.playerCid, "")) ||
        !ReadCodedReply(code, text)) {
        return false;
    }
    if (code == protocol::kCodeRefused) {
        status_ = updater::status::kLogonRefused;
        return Fail("FAILURE: " + text);
    }
    // The goodbye comes before the installation, so installed files are replaced only after the
    // whole exchange with the server has succeeded. A failed goodbye therefore leaves the
    // downloads uninstalled.
    if (!FetchServerDatabase() || !DownloadChangedFiles() || !Leave()) {
        return false;
    }
    if (downloadedFiles_ > 0 && !InstallDownloadedFiles()) {
        return false;
    }
    return true;
}

bool UpdateSession::ParseCommandLine(std::string_view text) {
    // Logged before parsing, so that a line with bad syntax can also be found in the log. The raw
    // text must not be logged in place of the Loggable form.
    Log("Command Line: '" + UpdateCommandLine::Loggable(text) + "'");
    if (!commandLine_.Parse(text)) {
        return Fail("FAILURE: Command line has bad syntax");
    }
    // A digest on the command line takes precedence; the one handed over separately fills in only
    // when that is empty.
    if (commandLine_.passwordDigest.empty()) {
        commandLine_.passwordDigest = options_.fallbackDigest;
    }
    Log("Server Host Name: " + commandLine_.serverHost);
    Log("Install Directory: '" + commandLine_.installDirectory + "'");
    Log("SKU Identifier: [" + commandLine_.skuIdentifier + "]");
    Log("Player CID: '" + commandLine_.playerCid + "'");
    return true;
}

bool UpdateSession::PrepareTemporaryFolder() {
    std::string root = TemporaryRoot(options_.temporaryRoot);
    // A root of 259 characters passes and one of 260 fails. No system call has failed here; the
    // call name and error number are supplied for the failure text.
    if (root.size() >= kMaxTemporaryPath) {
        return SystemFailure("Unable to determine temporary directory", "GetTempPath",
                             winerror::kInsufficientBuffer);
    }
    // A fresh folder of our own (mode 0700) each run: a fixed name in a shared
    // temporary folder could be planted by another user.
    if (const int error = runFolder_.Create(root, kTemporaryFolderName); error != 0) {
        return SystemFailure("FAILURE: Unable to create directory '" + root +
                                 (root.back() == '/' ? "" : "/") + kTemporaryFolderName + ".XXXXXX'",
                             "CreateDirectory", SystemErrorFromErrno(error));
    }
    temporaryFolder_ = runFolder_.path();
    Log("Temp Directory: '" + temporaryFolder_ + "'");
    // What runs ended by a kill, a crash or a power cut left; never the
    // folder of a run that goes on.
    for (const std::string& left : RunFolder::RemoveAbandoned(root, kTemporaryFolderName)) {
        Log("Removed directory '" + left + "' left by an earlier run");
    }
    return true;
}

bool UpdateSession::ConnectToServer() {
    if (std::int32_t rc = platform::TcpClient::ResolveIPv4(commandLine_.serverHost, serverIp_); rc != 0) {
        return SocketFailure("FAILURE: Unable to get host information for server", "gethostbyname", rc);
    }
    Log("Server IP: " + serverIp_ + ":" + std::to_string(options_.port));
    if (std::int32_t rc = platform::TcpClient::LocalHostName(clientHostName_); rc != 0) {
        return SocketFailure("FAILURE: Unable to get host name for client", "gethostname", rc);
    }
    if (std::int32_t rc = platform::TcpClient::ResolveIPv4(clientHostName_, clientIp_); rc != 0) {
        return SocketFailure("FAILURE: Unable to get host information for client", "gethostbyname", rc);
    }
    Log("Client Host Name: " + clientHostName_);
    Log("Client IP: " + clientIp_);
    // The addresses are resolved before the socket exists, so a failure up to here leaves nothing
    // to close.
    if (std::int32_t rc = socket_.Create(); rc != 0) {
        return SocketFailure("FAILURE: Unable to create socket", "socket", rc);
    }
    // Set as soon as the socket exists, not once it is connected, so that EndSession also closes
    // it when the time-out or the connection fails.
    socketOpen_ = true;
    if (std::int32_t rc = socket_.SetReceiveTimeout(options_.receiveTimeout); rc != 0) {
        return SocketFailure("FAILURE: Unable to set timeout on socket", "setsockopt", rc);
    }
    Log("Connecting to the server...");
    if (std::int32_t rc = socket_.Connect(serverIp_, options_.port, options_.connectTimeout); rc != 0) {
        return SocketFailure("FAILURE: Unable to connect to server", "connect", rc);
    }
    Post(control::kServer, commandLine_.serverHost);
    Log("Connected OK");
    failureText_.clear();
    return true;
}

bool UpdateSession::SendCommand(const std::string& command, const std::string& logged) {
    Log(">> " + logged);
    // The limit applies to the text that is sent, not to the logged form. 298 characters plus CR
    // LF make 300 bytes; a longer command is logged but not sent.
    if (command.size() > protocol::kMaxCommandText) {
        return Fail("FAILURE: Command exceeds limit");
    }
    if (std::int32_t rc = socket_.SendAll(command + "\r\n"); rc != 0) {
        return SocketFailure("FAILURE: Unable to send command", "send", rc);
    }
    return true;
}

bool UpdateSession::ReceiveReply(std::string& text) {
    platform::ReceiveResult result = socket_.ReceiveLine(text, protocol::kMaxReplyBytes);
    switch (result.status) {
        case platform::ReceiveStatus::Ok:
            Log("<< " + text);
            return true;
        case platform::ReceiveStatus::Closed:
            return Fail("FAILURE: Unable to receive reply (server has broken the connection)");
        case platform::ReceiveStatus::TooLong:
            return Fail("FAILURE: Reply data exceeds limit");
        // Only this case leaves the switch, because it alone reports the socket's error number
        // below.
        case platform::ReceiveStatus::Failed:
            break;
    }
    return SocketFailure("FAILURE: Unable to receive reply", "recv", result.error);
}

// Reads a header and then as many lines as it announces, joined by line feeds without one at the
// end: "200|2|" followed by "a" and "b" gives "a\nb". A refusal also returns true, since the reply
// itself was well formed; callers must look at the code.
bool UpdateSession::ReadCodedReply(std::uint32_t& code, std::string& text) {
    text.clear();
    std::string header;
    if (!ReceiveReply(header)) {
        return false;
    }
    Log("Processing coded reply header '" + header + "'");
    std::uint32_t lineCount = 0;
    if (!protocol::ParseReplyHeader(header, code, lineCount)) {
        return Fail("FAILURE: Coded reply header has bad syntax");
    }
    if (code != protocol::kCodeAccepted && code != protocol::kCodeRefused) {
        return Fail("FAILURE: Unrecognised reply code");
    }
    // Checked before the loop, so the server's count cannot keep the session reading without end:
    // 64 lines are read, 65 are refused.
    if (lineCount > protocol::kMaxReplyLines) {
        return Fail("FAILURE: Reply data exceeds limit");
    }
    for (std::uint32_t i = 0; i < lineCount; ++i) {
        std::string line;
        if (!ReceiveReply(line)) {
            return false;
        }
        if (i > 0) {
            text += "\n";
        }
        text += line;
    }
    return true;
}

bool UpdateSession::FetchServerDatabase() {
    Log("Retrieving the server database...");
    std::string header;
    if (!SendCommand("dbase") || !ReceiveReply(header)) {
        return false;
    }
    Log("Processing server database header '" + header + "'");
    std::uint32_t fileCount = 0;
    if (!protocol::ParseDatabaseHeader(header, fileCount)) {
        return Fail("FAILURE: Server database header has bad syntax");
    }
    // The cap must come before the reserve below, which would otherwise allocate whatever the
    // server's count asks for.
    if (fileCount > protocol::kMaxListedFiles) {
        return Fail("FAILURE: Server database exceeds limit");
    }
    files_.clear();
    files_.reserve(fileCount);
    for (std::uint32_t i = 0; i < fileCount; ++i) {
        std::string line;
        if (!ReceiveReply(line)) {
            return false;
        }
        Log("Processing server file data '" + line + "'");
        ServerFileEntry entry;
        if (!protocol::ParseServerFileData(line, entry)) {
            return Fail("FAILURE: Server file data has bad syntax");
        }
        // The parser leaves the path unchecked, so this must stand before the entry joins the
        // list. One bad path ends the session, and at this point no file has been downloaded.
        if (!protocol::IsConfinedServerPath(entry.path)) {
            return Fail("FAILURE: Server file data has bad path");
        }
        listedBytes_ += entry.size;
        files_.push_back(std::move(entry));
    }
    listedFiles_ = fileCount;
    Log("Total Files: " + std::to_string(listedFiles_));
    Log("Total Bytes: " + std::to_string(listedBytes_));
    return true;
}

bool UpdateSession::Leave() {
    std::string line;
    if (!SendCommand("leave") || !ReceiveReply(line)) {
        return false;
    }
    // The goodbye is a plain line compared in full. It has no bars, so ReadCodedReply would reject
    // it as a bad header.
    if (line != protocol::kGoodbye) {
        return Fail("FAILURE: Unable to properly quit the client");
    }
    return true;
}

// Runs once RunSteps has returned, whatever its result, so each part must cope with a session that
// stopped early: the socket may not exist and the file list may be empty.
void UpdateSession::EndSession() {
    if (socketOpen_) {
        socket_.ShutdownSend();
        socket_.Close();
        socketOpen_ = false;
    }
    RemoveTemporaryFolder();
    Log("**** Status: " + std::to_string(status_.load()) + " ****");
    UpdateStatus outcome;
    outcome.status = status_;
    outcome.failureText = failureText_;
    for (const auto& entry : files_) {
        if (entry.inUse) {
            // The path is reported with the install directory in front: ".." and "Data\a.bin" give
            // "..\Data\a.bin".
            outcome.inUsePaths.push_back(commandLine_.installDirectory + "\\" + entry.path);
        }
    }
    if (statusFile_.IsOpen()) {
        // A failed write is only logged; the session's own status stays as it was.
        if (std::error_code ec = statusFile_.Write(outcome); ec) {
            Log("Unable to write the status file (" + ec.message() + ")");
        }
    }
    // Must stay last. The failure text and the file list are not atomic, and other threads may
    // read them once they see this phase, so nothing may change them afterwards.
    phase_ = kEnded;
}

}  // namespace updater
