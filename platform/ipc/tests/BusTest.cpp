/*
 * Tests the bus from the frame codec up to endpoints and connections, over real sockets in the
 * user's runtime folder. Except in the stale-socket test, both ends live in one process, so a test
 * that waits on one end needs the other pumped: by a Pumper on its own thread, or by PumpUntil on
 * the test's thread. Raw frames are built by hand and sent through RawPeer, so that a mistake in
 * the codec cannot hide itself. Tests share names such as "engine", which works because an
 * endpoint is destroyed before the next test opens its own.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/ByteWriter.h"
#include "platform/base/Clock.h"
#include "platform/ipc/BusConnection.h"
#include "platform/ipc/BusEndpoint.h"
#include "platform/ipc/BusError.h"
#include "platform/ipc/BusFrame.h"

namespace platform::ipc {
namespace {

using namespace std::chrono_literals;

constexpr auto kPatience = 10s;  // for answers that come; never reached when things work

// Frames written byte by byte from the documented layout, not with the codec.
// A frame of zeros behind kind and serial; only the header when length is above the limit.
std::vector<std::uint8_t> RawFrame(std::uint32_t length, std::uint8_t kind, std::uint32_t serial) {
    ByteWriter writer;
    writer.u32(length);
    writer.u8(kind);
    writer.u32(serial);
    if (length <= kBusMaxFrameLength) {
        // The length counts kind (1 byte) and serial (4) but not itself, so RawFrame(24, 1, 1)
        // adds 19 zeros. A length below 5 would wrap around to a huge count here.
        writer.zeros(length - 5);
    }
    return writer.take();
}

std::vector<std::uint8_t> RawRequest(std::uint32_t serial, std::uint32_t message, std::uint64_t wParam,
                                     std::uint64_t lParam, const std::string& data) {
    ByteWriter writer;
    // 25 is what stands between the length field and the data: kind 1, serial 4, message 4, wParam
    // 8 and lParam 8. With "ok" as data the length is 27.
    writer.u32(static_cast<std::uint32_t>(25 + data.size()));
    writer.u8(1);
    writer.u32(serial);
    writer.u32(message);
    writer.u64(wParam);
    writer.u64(lParam);
    writer.bytes(data.data(), data.size());
    return writer.take();
}

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// Errors an observer was told of, from whichever thread.
class Errors {
public:
    // The observer keeps a pointer to this object, which must still exist whenever the observer is
    // called. The call may come on a Pumper's thread while the test's thread is in Saw, hence the
    // lock in both.
    BusErrorObserver Observer() {
        return [this](const BusConnection*, std::error_code error) {
            std::lock_guard lock(mutex_);
            seen_.push_back(error);
        };
    }
    bool Saw(BusError error) const {
        std::lock_guard lock(mutex_);
        for (const std::error_code& code : seen_) {
            // Comparing whole codes takes the category in, so a system error that happens to have
            // the same number does not match.
            if (code == make_error_code(error)) {
                return true;
            }
        }
        return false;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::error_code> seen_;
};

// Pumps something on its own thread, as its owner's main loop would, until destroyed.
class Pumper {
public:
    // Each poll waits at most 10 ms, so stop_ is noticed soon even when nothing arrives. Pump also
    // runs after a poll that found nothing, which lets the owner handle what depends on time.
    template <typename Owner>
    explicit Pumper(Owner& owner)
        : thread_([this, &owner] {
              while (!stop_) {
                  pollfd watch{owner.PollFd(), POLLIN, 0};
                  ::poll(&watch, 1, 10);
                  owner.Pump();
              }
          }) {}
    // Joining means the owner is not touched after this. A Pumper declared after its owner is
    // destroyed before it, as the thread needs.
    ~Pumper() {
        stop_ = true;
        thread_.join();
    }

private:
    // Must stay in front of thread_: members are initialised in this order, and the thread reads
    // stop_ from its first step.
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Waits until `done` holds, pumping `owner` on this thread.
template <typename Owner, typename Done>
bool PumpUntil(Owner& owner, Done done) {
    // The limit is counted in real time, so it also ends the wait in tests whose ManualClock
    // stands still. A condition that already holds returns true without a pump.
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        pollfd watch{owner.PollFd(), POLLIN, 0};
        ::poll(&watch, 1, 10);
        owner.Pump();
    }
    return true;
}

// A raw client socket on an endpoint's file, for writing what our own code never would.
class RawPeer {
public:
    explicit RawPeer(const std::string& path) : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_un address;
        const socklen_t length = FillBusAddress(address, path);
        // A Unix socket connects as soon as the other side listens, so the endpoint need not have
        // been pumped yet.
        connected_ = ::connect(fd_.get(), reinterpret_cast<const sockaddr*>(&address), length) == 0;
    }
    bool connected() const { return connected_; }
    void Write(const std::vector<std::uint8_t>& bytes) {
        // MSG_NOSIGNAL turns a write to a closed endpoint into a failed assertion; SIGPIPE would
        // end the whole test program.
        ASSERT_EQ(::send(fd_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(bytes.size()));
    }
    // Up to `count` bytes within the patience; fewer when the endpoint closed.
    std::vector<std::uint8_t> Read(std::size_t count) {
        std::vector<std::uint8_t> bytes(count);
        std::size_t got = 0;
        while (got < count) {
            pollfd watch{fd_.get(), POLLIN, 0};
            // The same ten seconds as kPatience, but counted anew for each piece and not for the
            // whole read.
            if (::poll(&watch, 1, 10000) <= 0) {
                break;
            }
            const ssize_t n = ::recv(fd_.get(), bytes.data() + got, count - got, 0);
            // 0 means the endpoint closed, a negative value an error; both end the read with what
            // has come so far.
            if (n <= 0) {
                break;
            }
            got += static_cast<std::size_t>(n);
        }
        bytes.resize(got);
        return bytes;
    }
    void Close() { fd_.Reset(); }

private:
    UniqueFd fd_;
    bool connected_ = false;
};

std::vector<std::uint8_t> RawResult(std::uint32_t serial, std::int32_t result) {
    ByteWriter writer;
    // 9 is kind 1, serial 4 and result 4. With the length field the whole frame is 13 bytes, the
    // count a test has to read for one result.
    writer.u32(9);
    writer.u8(2);
    writer.u32(serial);
    writer.i32(result);
    return writer.take();
}

// Answers message + wParam + lParam + the data's length, so every field counts.
std::int32_t SumHandler(BusConnection&, const BusRequest& request) {
    // The sum is taken in 64 bits, where it may wrap, and then cut to 32. A wParam of ~0 thus
    // counts as minus one: 3 + ~0 + 4 + n gives 6 + n.
    return static_cast<std::int32_t>(request.message + request.wParam + request.lParam + request.data.size());
}

std::unique_ptr<BusEndpoint> OpenOrFail(std::string_view name, BusHandler handler = SumHandler) {
    std::error_code error;
    auto endpoint = BusEndpoint::Open(name, std::move(handler), error);
    // A failed EXPECT only records the error and goes on, so the caller may get null and has to
    // assert on the pointer before using it.
    EXPECT_TRUE(endpoint) << error.message();
    return endpoint;
}

// Connect returns without the endpoint being pumped, so a test may call this on the same thread
// that pumps the endpoint later.
std::unique_ptr<BusConnection> ConnectOrFail(std::string_view name, BusHandler handler = {}) {
    std::error_code error;
    auto connection = BusConnection::Connect(name, 1s, error, std::move(handler));
    EXPECT_TRUE(connection) << error.message();
    return connection;
}

TEST(BusFrameTest, RequestsAndResultsSurviveAnySplitOfTheStream) {
    std::vector<std::uint8_t> stream;
    // The largest data allowed, and values that need more than 32 bits in both fields, so a field
    // cut short or a limit off by one would show.
    const BusRequest big{0x4A, ~0ULL, 1ULL << 40, std::vector<std::uint8_t>(kBusMaxData, 0x5C)};
    ASSERT_FALSE(AppendBusRequest(stream, 7, {0x8001, 2, 3, {}}));
    ASSERT_FALSE(AppendBusRequest(stream, 8, big));
    AppendBusResult(stream, 9, -5);
    // Chunks of 1 and 7 bytes cut through length fields and headers at shifting places; the last
    // size hands over all three frames at once.
    for (std::size_t chunk : {std::size_t{1}, std::size_t{7}, stream.size()}) {
        BusFrameDecoder decoder;
        std::vector<BusFrame> frames;
        for (std::size_t at = 0; at < stream.size(); at += chunk) {
            decoder.Append(std::span(stream).subspan(at, std::min(chunk, stream.size() - at)));
            BusFrame frame;
            std::error_code error;
            // One chunk can complete several frames, so Next is asked until it has no whole one
            // left. A single call per chunk would leave two of the three behind when the stream
            // comes in one piece.
            while (decoder.Next(frame, error) == BusFrameDecoder::Status::Frame) {
                frames.push_back(frame);
            }
        }
        ASSERT_EQ(frames.size(), 3U) << "chunk " << chunk;
        EXPECT_EQ(frames[0].serial, 7U);
        EXPECT_EQ(frames[0].request, (BusRequest{0x8001, 2, 3, {}}));
        EXPECT_EQ(frames[1].request, big);
        EXPECT_EQ(frames[2].kind, BusFrameKind::Result);
        EXPECT_EQ(frames[2].serial, 9U);
        EXPECT_EQ(frames[2].result, -5);
        // The stream ends on a frame's border, so no bytes of a begun frame may be left over.
        EXPECT_FALSE(decoder.midFrame());
    }
}

// Each bad frame stands in front of a good one, to show whether the decoder still finds where the
// next frame starts. A wrong size or kind comes with a usable length and can be stepped over.
// After a length above the limit the decoder gives up on the stream and stays Invalid.
TEST(BusFrameTest, BadFramesAreDroppedAndAnOversizeLengthEndsTheStream) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        BusFrameDecoder::Status status;
        BusError error;
    };
    // The lengths lie right beside the valid ones: 24 is one less than the shortest request, and 8
    // and 10 stand on both sides of a result's 9. The unknown kind gets a full 25, so that its
    // kind is what is refused and not its size.
    const Case cases[] = {
        {"empty frame", {0, 0, 0, 0}, BusFrameDecoder::Status::Dropped, BusError::FrameTooShort},
        {"request header cut", RawFrame(24, 1, 1), BusFrameDecoder::Status::Dropped, BusError::FrameTooShort},
        {"result too short", RawFrame(8, 2, 1), BusFrameDecoder::Status::Dropped, BusError::FrameTooShort},
        {"result too long", RawFrame(10, 2, 1), BusFrameDecoder::Status::Dropped, BusError::FrameTooLarge},
        {"unknown kind", RawFrame(25, 3, 1), BusFrameDecoder::Status::Dropped, BusError::UnknownFrameKind},
        {"over the limit", RawFrame(kBusMaxFrameLength + 1, 1, 1), BusFrameDecoder::Status::Invalid,
         BusError::FrameTooLarge},
    };
    for (const Case& c : cases) {
        BusFrameDecoder decoder;
        std::vector<std::uint8_t> stream = c.bytes;
        AppendBusResult(stream, 42, 1);  // a good frame behind the bad one
        decoder.Append(stream);
        BusFrame frame;
        std::error_code error;
        EXPECT_EQ(decoder.Next(frame, error), c.status) << c.what;
        EXPECT_EQ(error, make_error_code(c.error)) << c.what;
        // Nothing is appended in between, so this call works on what the first one left in the
        // decoder.
        const auto after = decoder.Next(frame, error);
        if (c.status == BusFrameDecoder::Status::Invalid) {
            EXPECT_EQ(after, BusFrameDecoder::Status::Invalid) << c.what;
        } else {
            EXPECT_EQ(after, BusFrameDecoder::Status::Frame) << c.what;
            EXPECT_EQ(frame.serial, 42U) << c.what;
        }
    }
}

TEST(BusFrameTest, DataAboveTheLimitIsNotEncoded) {
    std::vector<std::uint8_t> out;
    BusRequest request{1, 0, 0, std::vector<std::uint8_t>(kBusMaxData + 1)};
    EXPECT_EQ(AppendBusRequest(out, 1, request), make_error_code(BusError::DataTooLarge));
    // A partial frame left in the buffer would put everything appended behind it out of step.
    EXPECT_TRUE(out.empty());
}

TEST(BusEndpointTest, RuntimeFolderAndSocketArePrivate) {
    // Needs XDG_RUNTIME_DIR in the environment. The expected paths are put together here and not
    // asked of UserFolders, so a wrong folder would be noticed.
    const std::filesystem::path folder = std::filesystem::path(std::getenv("XDG_RUNTIME_DIR")) / "hollowmere";
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::all);  // a folder someone widened
    auto endpoint = OpenOrFail("MIREL3_client_engine");
    ASSERT_TRUE(endpoint);
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    // The folder was already there with wider rights, so Open has to narrow it and not just create
    // it properly.
    EXPECT_EQ(info.st_mode & 0777, 0700U);
    EXPECT_EQ(endpoint->path(), (folder / "MIREL3_client_engine.bus").string());
    // lstat looks at the entry itself, so a link to a socket would not pass.
    ASSERT_EQ(::lstat(endpoint->path().c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));

    endpoint.reset();
    EXPECT_FALSE(std::filesystem::exists(folder / "MIREL3_client_engine.bus"));
}

TEST(BusEndpointTest, NamesThatAreNotPlainFileNamesAreRefused) {
    // The 120 characters alone are more than the 108 bytes of sun_path, so that name is refused
    // for its length although no character in it is forbidden.
    for (const std::string& name :
         {std::string(), std::string("../up"), std::string("a/b"), std::string(120, 'n')}) {
        std::error_code error;
        EXPECT_FALSE(BusEndpoint::Open(name, SumHandler, error)) << name;
        EXPECT_EQ(error, make_error_code(BusError::InvalidName)) << name;
        EXPECT_FALSE(BusConnection::Connect(name, 10ms, error)) << name;
        EXPECT_EQ(error, make_error_code(BusError::InvalidName)) << name;
    }
}

TEST(BusEndpointTest, RequestsGoBothWaysAndEachConnectionIsItsSender) {
    std::vector<std::uint64_t> senders;
    std::int32_t answerFromClient = 0;
    auto endpoint = OpenOrFail("engine", [&](BusConnection& from, const BusRequest& request) {
        senders.push_back(from.id());
        EXPECT_EQ(from.peerPid(), ::getpid());
        if (request.message == 2) {
            // Asks the sender back while its Send() waits: it must answer, not deadlock.
            answerFromClient = from.Send({7, 1, 1, Bytes("back")}, kPatience).value_or(-1);
        }
        return SumHandler(from, request);
    });
    ASSERT_TRUE(endpoint);
    // first needs a handler because the endpoint asks it back on message 2; second is never asked
    // anything.
    auto first = ConnectOrFail("engine", SumHandler);
    auto second = ConnectOrFail("engine");
    ASSERT_TRUE(first && second);
    {
        // The block ends the Pumper and joins its thread before the test reads senders and
        // answerFromClient or calls the endpoint. The handler writes both on that thread without a
        // lock.
        Pumper pumper(*endpoint);
        EXPECT_EQ(first->Send({0x0400, 10, 100, Bytes("hello")}, kPatience), 0x0400 + 10 + 100 + 5);
        EXPECT_EQ(second->Send({1, 0, 0, {}}, kPatience), 1);
        EXPECT_EQ(first->Send({2, 0, 0, {}}, kPatience), 2);
        EXPECT_EQ(first->Send({3, ~0ULL, 4, std::vector<std::uint8_t>(kBusMaxData, 1)}, kPatience),
                  static_cast<std::int32_t>(3 + ~0ULL + 4 + kBusMaxData));
    }
    // The sum of 7, 1, 1 and the four bytes of "back", 13 in all; it would be -1 if the nested
    // Send had got no answer.
    EXPECT_EQ(answerFromClient, 7 + 1 + 1 + 4);
    // Entries 0, 2 and 3 come from first and entry 1 from second, in the order of the Sends above.
    ASSERT_EQ(senders.size(), 4U);
    EXPECT_EQ(senders[0], senders[2]);  // the endpoint's ends of the two connections
    EXPECT_NE(senders[0], senders[1]);
    EXPECT_NE(endpoint->Find(senders[1]), nullptr);
    // The endpoint learns of the close only while it is pumped, so its end of the connection can
    // still be found until then.
    second.reset();
    ASSERT_TRUE(PumpUntil(*endpoint, [&] { return endpoint->Find(senders[1]) == nullptr; }));
    EXPECT_NE(endpoint->Find(senders[0]), nullptr);
}

TEST(BusEndpointTest, BroadcastCountsThePeersThatAnswered) {
    auto endpoint = OpenOrFail("engine");
    ASSERT_TRUE(endpoint);
    auto answering = ConnectOrFail("engine", SumHandler);
    auto silent = ConnectOrFail("engine", SumHandler);  // never pumped
    auto closing = ConnectOrFail("engine", SumHandler);
    ASSERT_TRUE(answering && silent && closing);
    // A connection counts once the endpoint has accepted it. Without this wait the broadcast could
    // miss peers that are still queued.
    ASSERT_TRUE(PumpUntil(*endpoint, [&] { return endpoint->ConnectionCount() == 3; }));
    closing.reset();

    std::size_t answered = 0;
    {
        Pumper pumper(*answering);
        // The endpoint needs no Pumper here, since Broadcast does its waiting on this thread.
        // silent is connected but never pumped, so the call has to get by without its answer once
        // the 300 ms are over.
        answered = endpoint->Broadcast({0x0010, 0, 0, {}}, 300ms);
    }
    EXPECT_EQ(answered, 1U);
    // silent keeps its place: a missing answer does not end a connection, a close does.
    EXPECT_EQ(endpoint->ConnectionCount(), 2U);  // the closed one is forgotten
}

TEST(BusEndpointTest, SendTimesOutAndTheLateResultIsDropped) {
    auto endpoint = OpenOrFail("engine");
    ASSERT_TRUE(endpoint);
    auto connection = ConnectOrFail("engine");
    ASSERT_TRUE(connection);
    Errors errors;
    connection->SetErrorObserver(errors.Observer());

    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(connection->Send({5, 0, 0, {}}, 100ms), std::nullopt);  // nobody pumps the endpoint
    EXPECT_GE(std::chrono::steady_clock::now() - started, 100ms);
    EXPECT_EQ(connection->lastError(), make_error_code(BusError::TimedOut));
    // A timeout gives up on one request only; the connection stays usable for the next.
    EXPECT_TRUE(connection->IsOpen());

    // The endpoint now finds request 5 still waiting in its socket and answers it before 6. The
    // connection thus reads the result of a request it no longer waits for, reports
    // ResultForgotten and goes on waiting for its 6.
    Pumper pumper(*endpoint);
    EXPECT_EQ(connection->Send({6, 0, 0, {}}, kPatience), 6);  // not the 5 that came late
    EXPECT_TRUE(errors.Saw(BusError::ResultForgotten));
}

TEST(BusEndpointTest, SecondOpenOfALiveNameFailsAndLeavesTheFirstWorking) {
    auto endpoint = OpenOrFail("MIREL3_client_engine");
    ASSERT_TRUE(endpoint);
    std::error_code error;
    // The stale-socket test below meets the same kind of file and succeeds, so Open has to tell a
    // listening endpoint from a file left behind.
    EXPECT_FALSE(BusEndpoint::Open("MIREL3_client_engine", SumHandler, error));
    EXPECT_EQ(error, make_error_code(BusError::EndpointInUse));

    // Connecting by name shows that the failed Open did not remove or replace the first endpoint's
    // socket file.
    auto connection = ConnectOrFail("MIREL3_client_engine");
    ASSERT_TRUE(connection);
    Pumper pumper(*endpoint);
    EXPECT_EQ(connection->Send({9, 0, 0, {}}, kPatience), 9);
}

TEST(BusEndpointTest, StaleSocketOfADeadEndpointIsReplaced) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::error_code error;
        auto endpoint = BusEndpoint::Open("engine", SumHandler, error);
        // The child tells over the pipe whether it could open, so the parent does not kill it
        // before the socket file exists. A failed assertion in the child would not reach the
        // parent's test result.
        char byte = endpoint ? 1 : 0;
        (void)::write(ready[1], &byte, 1);
        ::pause();  // killed, so the socket file stays behind
        ::_exit(0);
    }
    ::close(ready[1]);
    char byte = 0;
    // The parent has closed its own write end, so a child that dies early makes read return 0
    // here; otherwise this would block for good.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(byte, 1);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);

    // waitpid has returned, so the child's listening socket is closed by now and only its file
    // remains.
    const std::string path = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/hollowmere/engine.bus";
    ASSERT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(path)));
    std::error_code error;
    // The file is there but nobody listens on it, which counts as no endpoint.
    EXPECT_FALSE(BusConnection::Connect("engine", 100ms, error));
    EXPECT_EQ(error, make_error_code(BusError::NoEndpoint));

    // The name is taken over although the file exists; the Send below then proves that the path
    // leads to the new endpoint.
    auto endpoint = OpenOrFail("engine");
    ASSERT_TRUE(endpoint);
    auto connection = ConnectOrFail("engine");
    ASSERT_TRUE(connection);
    Pumper pumper(*endpoint);
    EXPECT_EQ(connection->Send({4, 0, 0, {}}, kPatience), 4);
}

// An endpoint and a raw peer connected to it that writes what our own code never would.
class BusRawPeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        endpoint = OpenOrFail("engine");
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests use
        // endpoint and peer without checking them.
        ASSERT_TRUE(endpoint);
        endpoint->SetErrorObserver(errors.Observer());
        peer = std::make_unique<RawPeer>(endpoint->path());
        ASSERT_TRUE(peer->connected());
    }

    std::unique_ptr<BusEndpoint> endpoint;
    Errors errors;
    std::unique_ptr<RawPeer> peer;
};

TEST_F(BusRawPeerTest, BadFramesAreDroppedWithAClearError) {
    peer->Write(RawFrame(20, 1, 1));  // a request cut short
    peer->Write(RawFrame(25, 9, 2));  // a kind nobody knows
    // 40 + 1 + 1 and two bytes of data make the 44 expected below.
    peer->Write(RawRequest(3, 40, 1, 1, "ok"));
    // The unknown kind was written second, so by the time it is reported the short frame in front
    // of it has been reported too.
    ASSERT_TRUE(PumpUntil(*endpoint, [&] { return errors.Saw(BusError::UnknownFrameKind); }));
    EXPECT_TRUE(errors.Saw(BusError::FrameTooShort));
    // Read does not pump the endpoint, so the answer must already have been written during the
    // pumps above.
    EXPECT_EQ(peer->Read(13), RawResult(3, 44));  // the good request behind them is answered

    // Only the 9 bytes of length, kind and serial go out; the length alone must be enough to end
    // the connection.
    peer->Write(RawFrame(kBusMaxFrameLength + 1, 1, 4));
    ASSERT_TRUE(PumpUntil(*endpoint, [&] { return endpoint->ConnectionCount() == 0; }));
    EXPECT_TRUE(errors.Saw(BusError::FrameTooLarge));
    EXPECT_TRUE(peer->Read(1).empty());  // closed on us

    auto connection = ConnectOrFail("engine");
    ASSERT_TRUE(connection);
    // Nobody pumps the endpoint here and nobody needs to: the request is refused before it is
    // written, so the error is DataTooLarge and not TimedOut.
    EXPECT_EQ(connection->Send({1, 0, 0, std::vector<std::uint8_t>(kBusMaxData + 1)}, 10ms), std::nullopt);
    EXPECT_EQ(connection->lastError(), make_error_code(BusError::DataTooLarge));
}

TEST(BusEndpointTest, PeerClosingMidRequestEndsTheWaitAtOnce) {
    auto endpoint = OpenOrFail("engine", [](BusConnection& from, const BusRequest&) {
        from.Close();  // gone before answering
        return 1;
    });
    ASSERT_TRUE(endpoint);
    auto connection = ConnectOrFail("engine");
    ASSERT_TRUE(connection);
    {
        Pumper pumper(*endpoint);
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(connection->Send({1, 0, 0, {}}, kPatience), std::nullopt);
        // The close itself must end the wait. Running into the timeout would take kPatience or
        // longer and also give no result, so the time is what tells the two apart.
        EXPECT_LT(std::chrono::steady_clock::now() - started, kPatience);
    }
    EXPECT_EQ(connection->lastError(), make_error_code(BusError::PeerClosed));
    EXPECT_FALSE(connection->IsOpen());
    EXPECT_EQ(connection->Send({1, 0, 0, {}}, 10ms), std::nullopt);
}

TEST_F(BusRawPeerTest, ClosingInTheMiddleOfAFrameIsReported) {
    std::vector<std::uint8_t> half = RawRequest(1, 2, 3, 4, "data");
    // The whole frame is 4 + 25 + 4 = 33 bytes. The first 16 hold everything up to the message
    // number and 3 bytes of wParam, so the cut falls inside a field.
    half.resize(half.size() / 2);
    peer->Write(half);
    peer->Close();
    ASSERT_TRUE(PumpUntil(*endpoint, [&] { return errors.Saw(BusError::TruncatedFrame); }));
    // One more pump gives the endpoint the chance to forget the connection, should the error be
    // told before that is done.
    endpoint->Pump();
    EXPECT_EQ(endpoint->ConnectionCount(), 0U);
}

TEST(BusEndpointTest, PeersOfAnotherUserAreRefused) {
    std::error_code error;
    // Both ends run as the same user, so the endpoint is told to expect a uid one above ours,
    // which makes our own connection the foreign one.
    auto endpoint = BusEndpoint::Open("engine", SumHandler, error, {.peerUid = ::geteuid() + 1});
    ASSERT_TRUE(endpoint) << error.message();
    Errors errors;
    endpoint->SetErrorObserver(errors.Observer());
    // This succeeds first, because the kernel completes the connection before the endpoint looks
    // at the peer's uid. The refusal shows as a close afterwards.
    auto connection = ConnectOrFail("engine");
    ASSERT_TRUE(connection);
    ASSERT_TRUE(PumpUntil(*endpoint, [&] { return errors.Saw(BusError::ForeignPeer); }));
    EXPECT_EQ(endpoint->ConnectionCount(), 0U);
    EXPECT_EQ(connection->Send({1, 0, 0, {}}, kPatience), std::nullopt);
    EXPECT_EQ(connection->lastError(), make_error_code(BusError::PeerClosed));
}

// An endpoint with one peer connected, for posts from the endpoint's side;
// time stands still unless the test moves it.
class BusPostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Posting needs the endpoint's end of the connection, and the handler is where its id
        // becomes known: peer sends one request, from.id() is stored, and Find turns it into
        // toPeer.
        endpoint = OpenOrFail("engine", [this](BusConnection& from, const BusRequest&) {
            peerId = from.id();
            return 1;
        });
        ASSERT_TRUE(endpoint);
        peer = ConnectOrFail("engine", [this](BusConnection&, const BusRequest& request) {
            seen.push_back(request.message);
            return static_cast<std::int32_t>(request.wParam);
        });
        ASSERT_TRUE(peer);
        {
            // The handler writes peerId on the Pumper's thread; the block joins that thread before
            // peerId is read.
            Pumper pumper(*endpoint);
            ASSERT_EQ(peer->Send({1, 0, 0, {}}, kPatience), 1);  // makes itself known
        }
        toPeer = endpoint->Find(peerId);
        ASSERT_NE(toPeer, nullptr);
    }
    // Posts message `message` answered by `answer`; the outcomes land in `outcomes`.
    bool Post(std::uint32_t message, std::int32_t answer, std::chrono::milliseconds timeout = 1000ms) {
        // answer travels as wParam, which the peer's handler gives back as its result. Post(3, 30)
        // therefore ends as the pair 3 and 30.
        return toPeer->Post(
            {message, static_cast<std::uint64_t>(answer), 0, {}}, timeout,
            [this, message](std::optional<std::int32_t> result) { outcomes.emplace_back(message, result); });
    }

    // The order of these members matters: the clock is in place before SetUp makes endpoint and
    // peer, and as members are destroyed from the last to the first, it is still there when those
    // two go.
    ManualClock clock;
    ScopedClock useClock{clock};
    std::unique_ptr<BusEndpoint> endpoint;
    std::unique_ptr<BusConnection> peer;
    std::uint64_t peerId = 0;
    // Belongs to the endpoint and must not be used once the endpoint has dropped the connection.
    BusConnection* toPeer = nullptr;
    std::vector<std::uint32_t> seen;
    std::vector<std::pair<std::uint32_t, std::optional<std::int32_t>>> outcomes;
};

TEST_F(BusPostTest, PostsArriveInOrderAndTheirResultsComeAtALaterPump) {
    for (std::uint32_t message = 1; message <= 5; ++message) {
        ASSERT_TRUE(Post(message, static_cast<std::int32_t>(message * 10)));
    }
    EXPECT_TRUE(outcomes.empty());  // nobody waited for the peer
    EXPECT_EQ(toPeer->PostsOutstanding(), 5U);
    // No Pumper runs in this test: peer and endpoint are pumped in turn on this thread, so seen
    // and outcomes need no lock.
    ASSERT_TRUE(PumpUntil(*peer, [&] { return seen.size() == 5; }));
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{1, 2, 3, 4, 5}));
    // The peer has answered by now, but outcomes are only told while the endpoint itself is
    // pumped.
    ASSERT_TRUE(PumpUntil(*endpoint, [&] { return outcomes.size() == 5; }));
    for (std::uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(outcomes[i].first, i + 1);
        EXPECT_EQ(outcomes[i].second, static_cast<std::int32_t>((i + 1) * 10));
    }
    EXPECT_EQ(toPeer->PostsOutstanding(), 0U);
}

TEST_F(BusPostTest, APeerThatDoesNotAnswerTimesOutOnTheClockAndItsLateResultIsDropped) {
    Errors errors;
    endpoint->SetErrorObserver(errors.Observer());
    ASSERT_TRUE(Post(7, 70, 1000ms));
    // 999 of 1000 ms is still in time; the one more below reaches the limit exactly, and that
    // already counts as timed out.
    clock.AdvanceMs(999);
    endpoint->Pump();
    EXPECT_TRUE(outcomes.empty());
    clock.AdvanceMs(1);
    endpoint->Pump();
    ASSERT_EQ(outcomes.size(), 1U);
    EXPECT_EQ(outcomes[0].second, std::nullopt);

    ASSERT_TRUE(PumpUntil(*peer, [&] { return seen.size() == 1; }));  // answers late
    ASSERT_TRUE(Post(8, 80));
    ASSERT_TRUE(PumpUntil(*peer, [&] { return seen.size() == 2; }));
    // The late 70 lies in front of the 80 in the stream. A second entry that holds 80 shows that
    // the 70 neither answered message 8 nor added an outcome of its own.
    ASSERT_TRUE(PumpUntil(*endpoint, [&] { return outcomes.size() == 2; }));
    EXPECT_EQ(outcomes[1].second, 80);  // not the 70 that came late
    EXPECT_TRUE(errors.Saw(BusError::ResultForgotten));
}

TEST_F(BusPostTest, APostOnAClosedConnectionIsRefusedAndNeverTold) {
    toPeer->Close();
    EXPECT_FALSE(Post(3, 3));
    // Read before the next Pump, which may drop the closed connection and toPeer with it.
    EXPECT_EQ(toPeer->lastError(), make_error_code(BusError::PeerClosed));
    endpoint->Pump();
    // The false from Post was the whole answer; a callback on top of it would tell the caller
    // twice.
    EXPECT_TRUE(outcomes.empty());
}

TEST_F(BusPostTest, APeerThatClosesEndsItsPostsAtTheNextPump) {
    ASSERT_TRUE(Post(1, 1));
    ASSERT_TRUE(Post(2, 2));
    // Saved now, since toPeer may be gone after the pumps below.
    const std::uint64_t id = toPeer->id();
    peer.reset();
    ASSERT_TRUE(PumpUntil(*endpoint, [&] { return outcomes.size() == 2; }));
    // The clock never moves in this test, so the missing results come from the close and not from
    // a timeout. They are told in the order of the posts.
    EXPECT_EQ(outcomes[0], std::make_pair(1U, std::optional<std::int32_t>()));
    EXPECT_EQ(outcomes[1], std::make_pair(2U, std::optional<std::int32_t>()));
    EXPECT_EQ(endpoint->Find(id), nullptr);
}

}  // namespace
}  // namespace platform::ipc
