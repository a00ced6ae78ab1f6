// The update-server peer as a program, for the local realm and program tests.
// Prints "listening on 127.0.0.1:<port>" once it accepts connections and
// serves until SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tests/peers/update_server/UpdateServerPeer.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: update_server_peer --root FOLDER [--port N] [--greeting CODE TEXT]\n"
                 "                          [--logon CODE TEXT] [--fault NAME]\n");
    return 2;
}

// The whole text has to be a decimal number: `end == text` turns down an empty string and `*end`
// turns down a tail, as in "80x". "-1" wraps to a huge unsigned value and fails the range test.
// `port` is written only on success.
bool ParsePort(const char* text, std::uint16_t& port) {
    char* end = nullptr;
    unsigned long value = std::strtoul(text, &end, 10);
    if (end == text || *end != '\0' || value > 65535) {
        return false;
    }
    port = static_cast<std::uint16_t>(value);
    return true;
}

// Works like ParsePort, but parses as signed so that a negative code fails the range test instead
// of wrapping.
bool ParseCode(const char* text, int& code) {
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value > 999999) {
        return false;
    }
    code = static_cast<int>(value);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    peers::UpdateServerConfig config;
    std::uint16_t port = 2501;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // An option given last, without its value, matches no branch below and ends in the usage
        // text.
        bool hasValue = i + 1 < argc;
        if (arg == "--root" && hasValue) {
            config.root = argv[++i];
        } else if (arg == "--port" && hasValue) {
            if (!ParsePort(argv[++i], port)) {
                return Usage();
            }
        } else if ((arg == "--greeting" || arg == "--logon") && i + 2 < argc) {
            // The reference points into `config`, so code and text land in the chosen answer; its
            // lines are replaced by this single one.
            peers::CodedAnswer& answer = arg == "--greeting" ? config.greeting : config.logon;
            if (!ParseCode(argv[i + 1], answer.code)) {
                return Usage();
            }
            answer.lines = {argv[i + 2]};
            i += 2;
        } else if (arg == "--fault" && hasValue) {
            if (!peers::ParseUpdateFault(argv[++i], config.fault)) {
                return Usage();
            }
        } else {
            return Usage();
        }
    }
    if (config.root.empty()) {
        return Usage();
    }

    // Block the stop signals before the server thread starts, so only sigwait sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // A new thread inherits its creator's mask. A blocked signal stays pending, so one that
    // arrives before sigwait is reached still ends the program.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    peers::UpdateServerPeer peer(config);
    if (!peer.Start(port)) {
        std::fprintf(stderr, "update_server_peer: cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    std::printf("listening on 127.0.0.1:%u\n", peer.port());
    // Stdout into a pipe is buffered in blocks; without the flush a waiting parent process would
    // not see the line while the server runs.
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stopSignals, &signal);
    peer.Stop();
    return 0;
}
