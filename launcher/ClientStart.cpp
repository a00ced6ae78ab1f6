/*
 * Runs the game client for a chosen game and keeps its two local database files in step with a
 * transfer server. StartGameClient first downloads the files, or uploads them if an unsent mark
 * shows that the local ones are newer, then sets the mark, runs the client and uploads the files
 * again. The mark outlasts a failed upload, so those files go up first at the next start with
 * synchronisation on. RunClient hides the owner dialog while the client runs and shows it again on
 * each way out.
 */
#include "launcher/ClientStart.h"

#include <cstdio>
#include <filesystem>

#include "launcher/FileTransfer.h"
#include "launcher/FtpSettingsDialog.h"
#include "launcher/GameList.h"
#include "launcher/LauncherApp.h"
#include "launcher/ProgramWait.h"
#include "launcher/UnsentMark.h"
#include "launcher/UpdateCheck.h"
#include "platform/base/TextEncoding.h"
#include "platform/dialog/Dialog.h"
#include "platform/process/ProcessLauncher.h"

namespace launcher {
namespace {

// Numbers of the database names, read as decimal numbers and printed unsigned.
std::uint32_t Unsigned(std::string_view text) {
    // The cast wraps modulo 2^32, so a negative value would print as a large number rather than
    // with a minus sign.
    return static_cast<std::uint32_t>(DecimalValue(text));
}

// One of a game's file names: only the three numbers go into it.
std::string GameFileName(const char* format, std::string_view serverId, std::string_view cid,
                         std::string_view pid) {
    // The widths in the formats are minimums; even three ten-digit numbers give 5 + 30 + 2 + 5 =
    // 42 characters, so the name is not cut.
    char name[64];
    std::snprintf(name, sizeof name, format, Unsigned(serverId), Unsigned(cid), Unsigned(pid));
    return name;
}

// The files of the list that may be in the folder.
std::vector<std::string> PresentFiles(const std::string& folder, const std::vector<std::string>& files) {
    std::vector<std::string> present;
    for (const std::string& name : files) {
        if (!IsSurelyAbsent(folder + "/" + name)) {
            present.push_back(name);
        }
    }
    return present;
}

}  // namespace

// Option names and their values are separate elements, in pairs; -autologin and -rememberpassword
// take no value. RunClient hands over the password's digest separately, in the environment.
std::vector<std::string> ClientArguments(std::string_view cid, const GameRecord& game,
                                         std::string_view gameServer, std::string_view configurationFile,
                                         bool rememberPassword) {
    std::vector<std::string> arguments = {
        "-cid",      std::string(cid), "-pid",    game.pid,
        "-sid",      game.serverId,    "-ip",     std::string(gameServer),
        "-hpw",      std::string(),    "-config", std::string(configurationFile),
        "-autologin"};
    if (rememberPassword) {
        arguments.emplace_back("-rememberpassword");
    }
    return arguments;
}

std::vector<std::string> ClientArgumentsWithoutLogon(std::string_view configurationFile) {
    return {"-config", std::string(configurationFile)};
}

// Server 3, customer 42 and player 17 give _idb_0003_0000042_0000017.midb, and the same numbers in
// the .mcdb name.
std::array<std::string, 2> DatabaseFileNames(std::string_view serverId, std::string_view cid,
                                             std::string_view pid) {
    return {GameFileName("_idb_%04u_%07u_%07u.midb", serverId, cid, pid),
            GameFileName("_cdb_%04u_%07u_%07u.mcdb", serverId, cid, pid)};
}

std::string UnsentMarkName(std::string_view serverId, std::string_view cid, std::string_view pid) {
    return GameFileName("_ldb_%04u_%07u_%07u", serverId, cid, pid) + std::string(UnsentMark::kExtension);
}

// Splits an optional port off the server text. "host:2121" gives host and 2121; "host" gives port
// 0, meaning that none was named. Text with several colons and no leading bracket is taken whole
// as the host, and a bracketed host keeps its brackets. An empty, non-numeric or out-of-range
// port, such as 70000, gives false with host unchanged and port 0.
bool SplitTransferServer(std::string_view server, std::string& host, std::uint16_t& port) {
    port = 0;
    std::size_t colon = std::string_view::npos;
    if (!server.empty() && server.front() == '[') {
        const std::size_t close = server.find(']');
        if (close != std::string_view::npos && close + 1 < server.size() && server[close + 1] == ':') {
            colon = close + 1;
        }
    } else if (server.find(':') == server.rfind(':')) {
        colon = server.find(':');
    }
    if (colon == std::string_view::npos) {
        host = std::string(server);
        return true;
    }
    const std::string_view digits = server.substr(colon + 1);
    // At most five digits, so the number is small before its range is checked; signs and blanks
    // are refused here as well.
    if (digits.empty() || digits.size() > 5 ||
        digits.find_first_not_of("0123456789") != std::string_view::npos) {
        return false;
    }
    const std::int64_t value = DecimalValue(digits);
    if (value < 1 || value > 65535) {
        return false;
    }
    host = std::string(server.substr(0, colon));
    port = static_cast<std::uint16_t>(value);
    return true;
}

ClientStart::Account ClientStart::PlayerAccount() {
    const LauncherSettings& settings = app_.settings();
    return Account{settings.LauncherFTPServer(), settings.LauncherFTPUser(),
                   settings.LauncherFTPPassword(app_.secrets()), settings.LauncherFTPDirectory()};
}

ClientStart::Account ClientStart::ProductAccount() {
    const LauncherSettings& settings = app_.settings();
    return Account{settings.ProductFTPServer(),
                   settings.ProductFTPUser(),
                   settings.ProductFTPPassword(app_.secrets()),
                   {}};
}

bool ClientStart::Transfer(Direction direction, platform::Dialog& owner, const Account& account,
                           const std::vector<std::string>& files, std::string& message) {
    platform::FtpOptions options = app_.options().ftp;
    std::string host;
    std::uint16_t port = 0;
    if (!SplitTransferServer(account.server, host, port)) {
        host = account.server;  // let the connection report it
    } else if (port != 0) {
        // Without a port in the server text, the one already in the options stays.
        options.port = port;
    }
    FileTransfer transfer([this](std::int32_t id) { return app_.Text(id); }, options);
    const std::string local = app_.InFolder(kDatabaseFolder);
    std::error_code ignored;  // a folder that cannot be made fails the transfer, which says so
    std::filesystem::create_directories(local, ignored);
    return direction == Direction::Download
               ? transfer.FtpDownloadFiles(&owner, host, account.user, account.password, local,
                                           account.folder, files, message)
               : transfer.FtpUploadFiles(&owner, host, account.user, account.password, local, account.folder,
                                         files, message);
}

// True means that synchronisation is on, not that the download worked: the caller uses it to
// decide on the mark and on the upload after the game. account is filled with the details of the
// last attempt, which that upload uses again.
bool ClientStart::FetchDatabases(platform::Dialog& owner, const std::vector<std::string>& files,
                                 Account& account) {
    LauncherSettings& settings = app_.settings();
    std::string message;
    if (app_.IsQuorvaneProduct()) {
        if (settings.LauncherFTPSync() == 0) {
            return false;
        }
        account = ProductAccount();
        (void)Transfer(Direction::Download, owner, account, files, message);  // not reported
        return true;
    }
    // The settings are read anew on each round, since the dialog at the end may have changed them.
    for (;;) {
        if (settings.LauncherFTPSync() == 0) {
            return false;
        }
        account = PlayerAccount();
        if (Transfer(Direction::Download, owner, account, files, message)) {
            return true;
        }
        const std::string question =
            app_.Text(text::kDownloadFailed) + message + app_.Text(text::kDownloadQuestion);
        if (app_.Box(&owner, question, platform::MessageBoxIcon::Warning,
                     platform::MessageBoxButtons::YesNo) != platform::IDYES) {
            return true;  // play with the local files
        }
        RunFtpSettingsDialog(app_, &owner);
    }
}

// Sends files left over from an earlier game instead of downloading, which would put the server's
// older copies over them. Returns true even if the upload fails, so that it is tried again after
// the game.
bool ClientStart::SendUnsentDatabases(platform::Dialog& owner, const std::vector<std::string>& files,
                                      const UnsentMark& unsent, Account& account) {
    if (app_.settings().LauncherFTPSync() == 0) {
        return false;  // the mark waits until synchronisation is on again
    }
    account = app_.IsQuorvaneProduct() ? ProductAccount() : PlayerAccount();
    SendDatabases(owner, account, files, unsent);  // on a failure the game starts with them all the same
    return true;
}

// Uploads the files and clears the mark only on success; after a failure a mark that was set
// stands, and the next start sends the files first.
void ClientStart::SendDatabases(platform::Dialog& owner, const Account& account,
                                const std::vector<std::string>& files, const UnsentMark& unsent) {
    std::string message;
    if (Transfer(Direction::Upload, owner, account, files, message)) {
        (void)unsent.Clear();  // a mark that stays only sends the files once more
        return;
    }
    if (!app_.IsQuorvaneProduct()) {
        app_.Box(&owner, app_.Text(text::kUploadFailed) + message, platform::MessageBoxIcon::Warning);
    }
}

bool ClientStart::StartGameClient(platform::Dialog& owner, const GameRecord& game) {
    LauncherSettings& settings = app_.settings();
    const PlayerRecord& account = app_.account().current();
    std::vector<std::string> arguments =
        ClientArguments(account.cid, game, settings.GameServerAddressCopy(),
                        app_.buildVersion().configurationFile, settings.LauncherLoginRemember() != 0);
    const std::array<std::string, 2> names = DatabaseFileNames(game.serverId, account.cid, game.pid);
    const std::vector<std::string> files(names.begin(), names.end());
    const std::string folder = app_.InFolder(kDatabaseFolder);
    const UnsentMark unsent(folder, UnsentMarkName(game.serverId, account.cid, game.pid));

    bool ahead = unsent.Stands();
    std::vector<std::string> present;
    if (ahead) {
        present = PresentFiles(folder, files);
        if (present.empty()) {
            // A mark over no files keeps nothing, whatever stands in its place: the server's copy comes.
            (void)unsent.Clear();
            ahead = false;
        }
    }
    Account transferAccount;
    // With unsent files only those that may be present are sent; a download asks for both names.
    const bool sync = ahead ? SendUnsentDatabases(owner, present, unsent, transferAccount)
                            : FetchDatabases(owner, files, transferAccount);

    // From the client's start until a send succeeds the local files are
    // ahead of the server's. A folder that refuses the mark refuses the
    // client's own files too, so the game goes ahead without it.
    const bool markedBefore = unsent.Stands();
    // If the upload above succeeded it has cleared the mark, so the mark is set again here; if it
    // failed, the mark is still there.
    if (sync && !markedBefore) {
        (void)unsent.Set();
    }
    const std::int32_t windowed = settings.Windowed();
    const ClientRun run = RunClient(owner, std::move(arguments), account.hpw);
    // Whatever the client stored during the game, the launcher's choice stands.
    settings.SetWindowed(windowed);
    // After Lost it is not known what the client did, so nothing is sent and the mark stays. After
    // NotStarted the mark goes only if it was set here; an older one still stands for unsent
    // files.
    if (run != ClientRun::Ended) {
        if (run == ClientRun::NotStarted && sync && !markedBefore) {
            (void)unsent.Clear();  // the files were not touched
        }
        return false;
    }
    if (sync) {
        SendDatabases(owner, transferAccount, files, unsent);
    }
    return true;
}

// There is no account here and so no databases: nothing is transferred or marked.
bool ClientStart::StartClientWithoutLogon(platform::Dialog& owner) {
    return RunClient(owner, ClientArgumentsWithoutLogon(app_.buildVersion().configurationFile), {}) ==
           ClientRun::Ended;
}

// Starts the client and waits for its end. Ended means that it exited, with no look at its exit
// code; NotStarted and Lost have already been reported to the player.
ClientStart::ClientRun ClientStart::RunClient(platform::Dialog& owner, std::vector<std::string> arguments,
                                              std::string digest) {
    owner.ShowDialog(false);
    platform::SpawnRequest request;
    request.program = app_.ProgramInFolder(kClientProgram);
    request.arguments = std::move(arguments);
    request.workingFolder = app_.InstallationFolder();
    // Always set, so an inherited value never stands in for the account's.
    request.environment = {{std::string(kDigestEnvironmentName), std::move(digest)}};
    platform::SpawnResult started = app_.processes().Spawn(request);
    if (!started || !started.process) {
        // The owner is shown again before the message, which would otherwise belong to a hidden
        // window.
        owner.ShowDialog(true);
        // Which program, and why: a player can act on that.
        app_.Box(
            &owner,
            app_.Text(text::kClientStartFailed) +
                platform::Utf8ToCp1252(std::filesystem::path(request.program).lexically_normal().string()) +
                " (" + started.error.message() + ")",
            platform::MessageBoxIcon::Warning);
        return ClientRun::NotStarted;
    }
    if (WaitForProgram(*started.process, app_.dialogs()) != platform::WaitResult::Exited) {
        owner.ShowDialog(true);
        app_.Box(&owner, app_.Text(text::kClientWaitFailed), platform::MessageBoxIcon::Warning);
        return ClientRun::Lost;
    }
    owner.ShowDialog(true);
    owner.Activate();
    return ClientRun::Ended;
}

}  // namespace launcher
