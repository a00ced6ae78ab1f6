// The account-service peer as a program, for the local realm. Prints
// "listening on 127.0.0.1:<port>" once it accepts connections and serves
// until SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "tests/peers/account_service/AccountServicePeer.h"

namespace {

// Returns the exit status, so that main can print the help and leave in one statement. 2 marks a
// bad command line, 1 a port that cannot be listened on.
int Usage() {
    std::fprintf(stderr,
                 "usage: account_service_peer [--port N] [--player CID:PASSWORD:EMPIRE]...\n"
                 "                            [--joined CID:GID:PID]... [--game GID:SERVERID:DIFFICULTY]...\n"
                 "                            [--fault NAME]\n");
    return 2;
}

bool ParsePort(const char* text, std::uint16_t& port) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    // end == text catches text without a number, *end catches a tail as in "80x", and the range
    // check must come before the cast, which would turn 65536 into 0.
    if (end == text || *end != '\0' || value > 65535) {
        return false;
    }
    port = static_cast<std::uint16_t>(value);
    return true;
}

// "a:b:c" → three non-empty pieces.
bool SplitThree(std::string_view text, std::string& a, std::string& b, std::string& c) {
    const std::size_t first = text.find(':');
    // A missing first colon carries npos into second, so one test below covers both. Only the
    // first two colons split: "1:2:3:4" gives "1", "2" and "3:4". The outputs are untouched on
    // failure.
    const std::size_t second = first == std::string_view::npos ? first : text.find(':', first + 1);
    if (second == std::string_view::npos || first == 0 || second == first + 1 || second + 1 >= text.size()) {
        return false;
    }
    a = text.substr(0, first);
    b = text.substr(first + 1, second - first - 1);
    c = text.substr(second + 1);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    peers::AccountServicePeer peer;
    peer.SetLog([](const std::string& line) {
        std::printf("%s\n", line.c_str());
        // Output to a pipe or file is buffered, so without the flush a reader would see the lines
        // late.
        std::fflush(stdout);
    });
    std::uint16_t port = 0;
    bool anyGame = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // An option given last without its value matches no branch below and ends in Usage. Each
        // branch that matches moves i past the value it reads.
        const bool hasValue = i + 1 < argc;
        if (arg == "--port" && hasValue) {
            if (!ParsePort(argv[++i], port)) {
                return Usage();
            }
        } else if (arg == "--player" && hasValue) {
            peers::AccountPlayer player;
            if (!SplitThree(argv[++i], player.cid, player.password, player.empirename)) {
                return Usage();
            }
            player.name = player.empirename;
            player.nickname = player.empirename;
            peer.AddPlayer(player);
        } else if (arg == "--joined" && hasValue) {
            // A player of an earlier --player already in a game, with their number there.
            std::string cid;
            std::string gid;
            std::string pid;
            std::optional<peers::AccountPlayer> player;
            // The player is looked up only once the split has filled cid. An unknown cid is a
            // usage error, so --player has to come before the --joined that refers to it.
            if (!SplitThree(argv[++i], cid, gid, pid) || !(player = peer.Player(cid))) {
                return Usage();
            }
            // player is a local copy, so the changed record has to be handed back through
            // AddPlayer. "7:1:3" records number 3 in game 1 for player 7.
            player->pids[gid] = pid;
            peer.AddPlayer(*player);
        } else if (arg == "--game" && hasValue) {
            peers::AccountGame game;
            if (!SplitThree(argv[++i], game.gid, game.serverId, game.difficulty)) {
                return Usage();
            }
            game.starts = "01.01.2004";
            game.duration = "90";
            game.ends = "31.03.2004";
            game.pointsAwarded = "100,80,60,40,20,10,5,3,2,1";
            game.description = "Game " + game.gid;
            peer.AddGame(game);
            anyGame = true;
        } else if (arg == "--fault" && hasValue) {
            peers::AccountFaultSpec fault;
            if (!peers::ParseAccountFault(argv[++i], fault.kind)) {
                return Usage();
            }
            fault.text = "The service is unavailable";
            peer.SetStandingFault(fault);
        } else {
            return Usage();
        }
    }
    // Without a --game option the peer still has one game to offer; a single --game replaces this
    // default.
    if (!anyGame) {
        peers::AccountGame game;
        game.gid = "1";
        game.serverId = "1";
        game.starts = "01.01.2004";
        game.duration = "90";
        game.ends = "31.03.2004";
        game.pointsAwarded = "100,80,60,40,20,10,5,3,2,1";
        game.description = "The first realm";
        game.difficulty = "Division 1";
        peer.AddGame(game);
    }

    // Block the stop signals before the server thread starts, so only sigwait sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // A new thread inherits the signal mask of the thread that creates it, so this has to precede
    // Start. A stop signal that arrives before sigwait is reached stays pending and is taken
    // there.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    if (!peer.Start(port)) {
        std::fprintf(stderr, "account_service_peer: cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    // Prints the port the peer reports and not the requested one. The flush matters to a program
    // that waits for this line through a pipe.
    std::printf("listening on 127.0.0.1:%u\n", peer.port());
    std::fflush(stdout);
    int signal = 0;
    // The main thread sleeps here until a stop signal comes. Stop then runs as ordinary code, free
    // of the limits on what a signal handler may call.
    sigwait(&stopSignals, &signal);
    peer.Stop();
    return 0;
}
