// Messages per second from the game-server peer through the game transport
// into the drained inbound queue, beside a plain socket read loop of the same
// bytes; the queue drained as fast as the main thread can, and every step (core::kStepMs) as
// the game drains it (with the queue's memory at its peak).
// docs/benchmarks.md reports the ratios.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "client/shell/NetworkClient.h"
#include "core/StepRate.h"
#include "tests/peers/game_server/GameServerPeer.h"

namespace {

// Sends the same prepared chunk of message frames over loopback in two ways: through the game's
// network client into its queue, and through a bare TCP pair read with recv. In both, a second
// thread writes while the benchmark thread receives, and an iteration ends when everything has
// arrived or the attempt has failed. The connection is set up once and reused by all iterations,
// so each one must take in all it was sent before the next begins.
constexpr std::uint16_t kMessageBytes = 64;
// Message counts given to the benchmarks must be multiples of this, because the writers send whole
// chunks: 1,000,000 messages are 1,000 chunks, but 1,500 would be sent as 2,000.
constexpr std::int64_t kFramesPerChunk = 1000;

// kFramesPerChunk MESSAGE frames of one 64-byte game message each.
peers::Bytes MakeChunk() {
    peers::Bytes chunk;
    const peers::Bytes frame =
        peers::Frame(peers::kind::kMessage, peers::FilledMessage(0x3001, kMessageBytes, 0));
    for (std::int64_t i = 0; i < kFramesPerChunk; ++i) {
        chunk.insert(chunk.end(), frame.begin(), frame.end());
    }
    return chunk;
}

struct Counter {
    std::int64_t messages = 0;
    std::uint64_t bytes = 0;
};

// The argument must be the Counter whose address was handed to Drain, since the cast is unchecked.
bool Count(const client::GameMessage& record, void* argument) {
    auto* counter = static_cast<Counter*>(argument);
    ++counter->messages;
    counter->bytes += record.size();
    return true;
}

void BM_TransportIntoDrainedQueue(benchmark::State& state) {
    const std::int64_t messages = state.range(0);
    // 0: drain again at once; else the drain period in milliseconds.
    const auto drainPeriod = std::chrono::milliseconds(state.range(1));
    peers::GameServerPeer peer;
    if (!peer.Start()) {
        state.SkipWithError("peer did not start");
        return;
    }
    platform::TransportSettings settings;
    const std::uint16_t peerPort = peer.port();
    // Whatever port the client asks for, it is led to the one the peer listens on.
    settings.portMap = [peerPort](std::uint16_t) { return peerPort; };
    client::NetworkClient networkClient(settings);
    // Success here means only that the attempt has begun; the drain loop below waits for the
    // connection to come up.
    if (!networkClient.Connect("127.0.0.1", 1, 1, 1, std::string(32, 'a'))) {
        state.SkipWithError("connect did not start");
        return;
    }
    Counter counter;
    std::int32_t handled = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The first message to arrive serves as the sign that the link works, with ten seconds as the
    // limit.
    while (counter.messages == 0 && std::chrono::steady_clock::now() < deadline) {
        networkClient.queue().Drain(handled, &counter, &Count);
    }
    if (!networkClient.connected()) {
        state.SkipWithError("not connected");
        return;
    }
    const peers::Bytes chunk = MakeChunk();

    for (auto _ : state) {
        // Clears the messages counted while connecting or in the last iteration, before the writer
        // starts.
        counter = {};
        std::thread writer([&] {
            for (std::int64_t sent = 0; sent < messages; sent += kFramesPerChunk) {
                // If a send fails the writer just stops; the drain loop then runs to its time
                // limit and the shortfall is reported after the join.
                if (!peer.SendRaw(chunk)) {
                    return;
                }
            }
        });
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        auto nextDrain = std::chrono::steady_clock::now() + drainPeriod;
        while (counter.messages < messages && std::chrono::steady_clock::now() < end) {
            if (drainPeriod.count() > 0) {
                std::this_thread::sleep_until(nextDrain);
                // Counting from the planned time rather than from now keeps the rhythm steady.
                // With a period of 20 ms, a drain due at 20 that ends at 45 is followed at once by
                // the one due at 40, then by the one due at 60.
                nextDrain += drainPeriod;
            }
            networkClient.queue().Drain(handled, &counter, &Count);
            // Without a drain period nothing else paces the loop, so an empty pass rests briefly
            // instead of spinning.
            if (handled == 0 && drainPeriod.count() == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        // Must come before the check that may leave the loop: destroying a thread that is still
        // joinable ends the program.
        writer.join();
        if (counter.messages < messages) {
            state.SkipWithError("messages missing");
            break;
        }
        benchmark::DoNotOptimize(counter.bytes);
    }
    state.SetItemsProcessed(state.iterations() * messages);
    // The library multiplies this by the iterations and divides by the time: three iterations in
    // 1.5 seconds give 2,000,000 per second.
    state.counters["msgs/s"] =
        benchmark::Counter(static_cast<double>(messages), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["queue_peak_MiB"] =
        static_cast<double>(networkClient.queue().peakSlabBytes()) / static_cast<double>(1 << 20);
    networkClient.Close();
}

// A connected loopback TCP pair: {reading end, writing end}; -1s on failure.
std::pair<int, int> LoopbackPair() {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Port 0 lets the system pick a free port, and getsockname writes it into address, where the
    // connect below finds it.
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 1) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (listener >= 0) {
            ::close(listener);
        }
        return {-1, -1};
    }
    const int reader = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The listen backlog lets this connect finish before accept is called, so one thread can set
    // up both ends.
    if (reader < 0 || ::connect(reader, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(listener);
        if (reader >= 0) {
            ::close(reader);
        }
        return {-1, -1};
    }
    const int writer = ::accept(listener, nullptr, nullptr);
    ::close(listener);
    // Turns off Nagle's algorithm, so a short last piece is not held back waiting for an
    // acknowledgement.
    const int one = 1;
    ::setsockopt(writer, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return {reader, writer};
}

void BM_PlainSocketReadLoop(benchmark::State& state) {
    const std::int64_t messages = state.range(0);
    const auto [reader, writer] = LoopbackPair();
    if (reader < 0 || writer < 0) {
        state.SkipWithError("no loopback pair");
        return;
    }
    const peers::Bytes chunk = MakeChunk();
    const std::uint64_t total = static_cast<std::uint64_t>(messages / kFramesPerChunk) * chunk.size();
    std::vector<std::uint8_t> buffer(64 * 1024);

    for (auto _ : state) {
        // A thread of its own is needed: an iteration's data far exceeds the socket buffers, so
        // sending it all before reading would block for good.
        std::thread sender([&] {
            for (std::int64_t sent = 0; sent < messages; sent += kFramesPerChunk) {
                std::size_t done = 0;
                while (done < chunk.size()) {
                    // send may take only part of the chunk, so done marks where to go on.
                    // MSG_NOSIGNAL turns a closed connection into an error return instead of a
                    // signal that would end the process.
                    const ssize_t n = ::send(writer, chunk.data() + done, chunk.size() - done, MSG_NOSIGNAL);
                    if (n <= 0) {
                        return;
                    }
                    done += static_cast<std::size_t>(n);
                }
            }
        });
        std::uint64_t received = 0;
        // TCP keeps no message boundaries, so the end is found by counting bytes. A recv of 0 or
        // less means the stream ended or failed.
        while (received < total) {
            const ssize_t n = ::recv(reader, buffer.data(), buffer.size(), 0);
            if (n <= 0) {
                break;
            }
            received += static_cast<std::uint64_t>(n);
        }
        sender.join();
        if (received < total) {
            state.SkipWithError("bytes missing");
            break;
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetItemsProcessed(state.iterations() * messages);
    state.counters["msgs/s"] =
        benchmark::Counter(static_cast<double>(messages), benchmark::Counter::kIsIterationInvariantRate);
    ::close(reader);
    ::close(writer);
}

// Wall time is used because the work is spread over several threads and the drain loop sleeps,
// which the CPU time of the benchmark thread would not show.
BENCHMARK(BM_TransportIntoDrainedQueue)
    ->ArgNames({"messages", "drain_ms"})
    ->Args({1'000'000, 0})
    ->Args({1'000'000, core::kStepMs})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_PlainSocketReadLoop)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
