#include "launcher/ClientStart.h"

#include <cstdio>
#include <filesystem>

#include "launcher/FileTransfer.h"
#include "launcher/FtpSettingsDialog.h"
#include "launcher/GameList.h"
#include "launcher/LauncherApp.h"
#include "launcher/UpdateCheck.h"
#include "platform/base/TextEncoding.h"
#include "platform/dialog/Dialog.h"
#include "platform/process/ProcessLauncher.h"

namespace launcher {
namespace {

// Numbers of the database names, read as decimal numbers and printed unsigned.
std::uint32_t Unsigned(std::string_view text) {
    return static_cast<std::uint32_t>(DecimalValue(text));
}

}  // namespace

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

std::array<std::string, 2> DatabaseFileNames(std::string_view serverId, std::string_view cid,
                                             std::string_view pid) {
    char idb[64];
    char cdb[64];
    std::snprintf(idb, sizeof idb, "_idb_%04u_%07u_%07u.midb", Unsigned(serverId), Unsigned(cid),
                  Unsigned(pid));
    std::snprintf(cdb, sizeof cdb, "_cdb_%04u_%07u_%07u.mcdb", Unsigned(serverId), Unsigned(cid),
                  Unsigned(pid));
    return {idb, cdb};
}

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

bool ClientStart::StartGameClient(platform::Dialog& owner, const GameRecord& game) {
    LauncherSettings& settings = app_.settings();
    const PlayerRecord& account = app_.account().current();
    std::vector<std::string> arguments =
        ClientArguments(account.cid, game, settings.GameServerAddressCopy(),
                        app_.buildVersion().configurationFile, settings.LauncherLoginRemember() != 0);
    const std::array<std::string, 2> names = DatabaseFileNames(game.serverId, account.cid, game.pid);
    const std::vector<std::string> files(names.begin(), names.end());

    bool sync = false;
    Account transferAccount;
    std::string message;
    if (app_.IsQuorvaneProduct()) {
        sync = settings.LauncherFTPSync() != 0;
        if (sync) {
            transferAccount = ProductAccount();
            Transfer(Direction::Download, owner, transferAccount, files, message);  // not reported
        }
    } else {
        for (;;) {
            sync = settings.LauncherFTPSync() != 0;
            if (!sync) {
                break;
            }
            transferAccount = PlayerAccount();
            if (Transfer(Direction::Download, owner, transferAccount, files, message)) {
                break;
            }
            const std::string question =
                app_.Text(text::kDownloadFailed) + message + app_.Text(text::kDownloadQuestion);
            if (app_.Box(&owner, question, platform::MessageBoxIcon::Warning,
                         platform::MessageBoxButtons::YesNo) != platform::IDYES) {
                break;  // play with the local files
            }
            RunFtpSettingsDialog(app_, &owner);
        }
    }

    const std::int32_t windowed = settings.Windowed();
    if (!RunClient(owner, std::move(arguments), account.hpw)) {
        settings.SetWindowed(windowed);
        return false;
    }
    // Whatever the client stored during the game, the launcher's choice stands.
    settings.SetWindowed(windowed);

    if (sync) {
        const bool uploaded = Transfer(Direction::Upload, owner, transferAccount, files, message);
        if (!uploaded && !app_.IsQuorvaneProduct()) {
            app_.Box(&owner, app_.Text(text::kUploadFailed) + message, platform::MessageBoxIcon::Warning);
        }
    }
    return true;
}

bool ClientStart::StartClientWithoutLogon(platform::Dialog& owner) {
    return RunClient(owner, ClientArgumentsWithoutLogon(app_.buildVersion().configurationFile), {});
}

bool ClientStart::RunClient(platform::Dialog& owner, std::vector<std::string> arguments, std::string digest) {
    owner.ShowDialog(false);
    platform::SpawnRequest request;
    request.program = app_.ProgramInFolder(kClientProgram);
    request.arguments = std::move(arguments);
    request.workingFolder = app_.InstallationFolder();
    // Always set, so an inherited value never stands in for the account's.
    request.environment = {{std::string(kDigestEnvironmentName), std::move(digest)}};
    platform::SpawnResult started = app_.processes().Spawn(request);
    if (!started || !started.process) {
        owner.ShowDialog(true);
        // Which program, and why: a player can act on that.
        app_.Box(
            &owner,
            app_.Text(text::kClientStartFailed) +
                platform::Utf8ToCp1252(std::filesystem::path(request.program).lexically_normal().string()) +
                " (" + started.error.message() + ")",
            platform::MessageBoxIcon::Warning);
        return false;
    }
    if (started.process->Wait(platform::kInfinite) != platform::WaitResult::Exited) {
        owner.ShowDialog(true);
        app_.Box(&owner, app_.Text(text::kClientWaitFailed), platform::MessageBoxIcon::Warning);
        return false;
    }
    owner.ShowDialog(true);
    owner.Activate();
    return true;
}

}  // namespace launcher
