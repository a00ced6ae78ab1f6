#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/AccountRecords.h"

namespace platform {
class Dialog;
}

namespace launcher {

class LauncherApp;
class UnsentMark;

// The game client and where it keeps the per-game databases, relative to the launcher's folder.
inline constexpr std::string_view kClientProgram = "..\\mirelclient.exe";
inline constexpr std::string_view kDatabaseFolder = "..\\LDB";

// The client's arguments for a game, in order: -cid, -pid, -sid, -ip, -hpw,
// -config, -autologin and, when remembering, -rememberpassword. Each value
// is one argument of its own, so no typed text can add an option; the
// digest field stays empty (it travels in the environment).
std::vector<std::string> ClientArguments(std::string_view cid, const GameRecord& game,
                                         std::string_view gameServer, std::string_view configurationFile,
                                         bool rememberPassword);
// Without log-on details: -config only.
std::vector<std::string> ClientArgumentsWithoutLogon(std::string_view configurationFile);

// The game's two database files: "_idb_%04u_%07u_%07u.midb" and
// "_cdb_%04u_%07u_%07u.mcdb" of server number, customer number and player number.
std::array<std::string, 2> DatabaseFileNames(std::string_view serverId, std::string_view cid,
                                             std::string_view pid);
// The game's mark of files the server has not received (UnsentMark), made
// of the same three numbers only: "_ldb_%04u_%07u_%07u.unsent".
std::string UnsentMarkName(std::string_view serverId, std::string_view cid, std::string_view pid);

// A file-transfer server as "host" or "host:port" ("[v6]:port" for IPv6);
// false when the port is not a number from 1 to 65535.
bool SplitTransferServer(std::string_view server, std::string& host, std::uint16_t& port);

// Starting the game client and, around it, synchronising the game's
// database files with the file-transfer server.
class ClientStart {
public:
    explicit ClientStart(LauncherApp& app) : app_(app) {}

    // True when the client was started and has ended.
    bool StartGameClient(platform::Dialog& owner, const GameRecord& game);
    bool StartClientWithoutLogon(platform::Dialog& owner);

private:
    struct Account {
        std::string server;
        std::string user;
        std::string password;
        std::string folder;
    };
    enum class Direction { Download, Upload };
    // How a run of the client ended: never started, lost track of, or ended.
    enum class ClientRun { NotStarted, Lost, Ended };

    // Fetches the game's files before the game; true when synchronisation is on.
    bool FetchDatabases(platform::Dialog& owner, const std::vector<std::string>& files, Account& account);
    // While the mark stands the local files are sent instead, and nothing
    // comes down over them; true when synchronisation is on.
    bool SendUnsentDatabases(platform::Dialog& owner, const std::vector<std::string>& files,
                             const UnsentMark& unsent, Account& account);
    // A send that succeeds clears the mark; one that fails says so (text 911)
    // but for the tutorial product.
    void SendDatabases(platform::Dialog& owner, const Account& account, const std::vector<std::string>& files,
                       const UnsentMark& unsent);
    // Runs the client and waits; the owner is hidden meanwhile. A box on a
    // failed start or wait.
    ClientRun RunClient(platform::Dialog& owner, std::vector<std::string> arguments, std::string digest);
    bool Transfer(Direction direction, platform::Dialog& owner, const Account& account,
                  const std::vector<std::string>& files, std::string& message);
    Account PlayerAccount();
    Account ProductAccount();

    LauncherApp& app_;
};

}  // namespace launcher
