// The local realm's game server as the realm runs it: its own program on a
// loopback port, spoken to frame by frame with the peer's own byte builders.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tests/peers/game_server/ChatRoomScript.h"
#include "tests/peers/game_server/EighthHouseScript.h"
#include "tests/peers/game_server/GameFilesWire.h"
#include "tests/peers/game_server/GameServerWire.h"
#include "tests/peers/game_server/HuntingScript.h"
#include "tests/peers/game_server/MarketScript.h"
#include "tests/peers/game_server/SessionScript.h"
#include "tests/peers/game_server/StatusWire.h"
#include "tests/peers/game_server/WorldWire.h"
#include "tests/peers/game_server/tests/ScriptTestSupport.h"

namespace {

using namespace std::chrono_literals;
using peers::Bytes;

// Bounds the wait for the port and each single Fill, not a whole test: NextFrame may wait this
// long twice, and Await starts afresh with every frame.
constexpr auto kPatience = 20s;

// The standalone program on an ephemeral port; killed with the test.
class RealmProgram {
public:
    // `options` after the ephemeral port, as the program's command line takes them.
    explicit RealmProgram(const std::vector<std::string>& options = {}) {
        int fds[2] = {-1, -1};
        // Close-on-exec keeps both pipe ends out of the child; the copy that dup2 puts on its
        // stdout does not inherit the flag and stays open. If the pipe fails, pid_ and output_
        // keep their -1, Port finds nothing and the destructor has nothing to do.
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        std::string program = HM_GAME_SERVER_PEER;
        std::string portOption = "--port";
        std::string anyPort = "0";
        // posix_spawn takes pointers to mutable characters, so the words are copied into locals
        // that live until the call is over. `words` must not grow once argv points into it.
        std::vector<std::string> words = options;
        std::vector<char*> argv{program.data(), portOption.data(), anyPort.data()};
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        // The child starts with an empty environment, so nothing set in the test's own shell
        // reaches it.
        char* envp[] = {nullptr};
        // The path in argv[0] is used as it stands, without a search of PATH. A failed spawn need
        // not leave a usable number in pid_, hence the reset to -1.
        if (::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        // With the parent's copy of the write end closed, the read end reports end of file once
        // the program is gone, and Port can give up at once instead of waiting out kPatience.
        output_ = fds[0];
    }
    ~RealmProgram() {
        // The guard matters: kill with -1 would signal every process the test may signal. After
        // the kill, waitpid reaps the child so that no zombie is left behind.
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (output_ >= 0) {
            ::close(output_);
        }
    }

    // The port its "listening on" line names.
    std::optional<std::uint16_t> Port() {
        const std::string marker = "listening on 127.0.0.1:";
        // One read may end in the middle of the line, so the output is gathered here until it
        // holds the marker and a newline after it. If "...:431" arrives first and "25\n" next, the
        // port is 43125, not 431. The bytes are taken from the pipe, so a second call would not
        // find the same line again.
        std::string seen;
        const auto until = std::chrono::steady_clock::now() + kPatience;
        while (pid_ > 0 && std::chrono::steady_clock::now() < until) {
            pollfd ready{output_, POLLIN, 0};
            // Short waits of 100 ms let the loop look at the deadline even when the program prints
            // nothing.
            if (::poll(&ready, 1, 100) <= 0) {
                continue;
            }
            char chunk[256];
            const ssize_t got = ::read(output_, chunk, sizeof chunk);
            if (got <= 0) {
                return std::nullopt;
            }
            seen.append(chunk, static_cast<std::size_t>(got));
            const std::size_t at = seen.find(marker);
            // Without the marker, `end` is npos as well, so the one test below covers both a
            // missing marker and an unfinished line.
            const std::size_t end = at == std::string::npos ? at : seen.find('\n', at);
            if (end != std::string::npos) {
                return static_cast<std::uint16_t>(std::stoi(seen.substr(at + marker.size())));
            }
        }
        return std::nullopt;
    }

private:
    // Stays -1 until a spawn succeeds; Port and the destructor take a value above 0 as a running
    // child to read from or to kill.
    pid_t pid_ = -1;
    int output_ = -1;
};

// One client connection: admitted, then game messages out and back.
class Connection {
public:
    explicit Connection(std::uint16_t port) {
        socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(socket_);
            // A failed connect is not reported here: with socket_ at -1 both Write and NextFrame
            // refuse, so Admitted returns false.
            socket_ = -1;
        }
    }
    ~Connection() { Close(); }

    void Close() {
        if (socket_ >= 0) {
            ::close(socket_);
            // Makes a second Close harmless. The tests close by hand and the destructor closes
            // again, when the old number could already belong to another descriptor.
            socket_ = -1;
        }
    }

    // Must come first on a connection, before any game message. The very next frame has to be the
    // reply, with 0 in its first four bytes; a frame of another kind counts as not admitted.
    bool Admitted() {
        peers::WireBytes connect;
        connect.raw(peers::kGameGuidWire).u32(peers::kSessionFlags).zeros(peers::kConnectDataSize);
        if (!Write(peers::Frame(peers::kind::kConnect, connect.bytes()))) {
            return false;
        }
        const std::optional<std::pair<std::uint8_t, Bytes>> reply = NextFrame();
        return reply && reply->first == peers::kind::kReply && peertest::I32At(reply->second, 0) == 0;
    }

    bool Send(std::uint16_t type, const peers::WireBytes& payload = {}) {
        return Write(peers::Frame(peers::kind::kMessage, peers::GameMessage(type, 0, payload.bytes())));
    }

    // The next game message of the type; whatever else arrives first is passed over.
    std::optional<Bytes> Await(std::uint16_t type) {
        // Messages passed over are gone for good, so waits must follow the order in which the
        // answers arrive. Through is the one to use when the messages before the awaited one
        // matter. The size test keeps bodies shorter than the 8-byte header away from TypeOf.
        while (const std::optional<std::pair<std::uint8_t, Bytes>> frame = NextFrame()) {
            if (frame->first == peers::kind::kMessage && frame->second.size() >= 8 &&
                peertest::TypeOf(frame->second) == type) {
                return frame->second;
            }
        }
        return std::nullopt;
    }

    // Every game message up to and with the next of the type.
    std::optional<std::vector<Bytes>> Through(std::uint16_t type) {
        // On success the last element is the message of the asked type, which callers read with
        // back(). If the connection ends or times out first, what was gathered is dropped.
        std::vector<Bytes> messages;
        while (const std::optional<std::pair<std::uint8_t, Bytes>> frame = NextFrame()) {
            if (frame->first != peers::kind::kMessage || frame->second.size() < 8) {
                continue;
            }
            messages.push_back(frame->second);
            if (peertest::TypeOf(frame->second) == type) {
                return messages;
            }
        }
        return std::nullopt;
    }

    // The types of the game messages that arrive within `window`.
    std::vector<std::uint16_t> ArrivingWithin(std::chrono::milliseconds window) {
        // Two phases: first raw bytes are gathered into pending_ until the window closes, then the
        // whole frames among them are taken apart. Frames left over from earlier calls are counted
        // too.
        std::vector<std::uint16_t> types;
        const auto until = std::chrono::steady_clock::now() + window;
        // The time left is worked out anew after each read, so a steady stream of messages cannot
        // stretch the window.
        for (auto left = window; left.count() > 0;
             left = std::chrono::duration_cast<std::chrono::milliseconds>(until -
                                                                          std::chrono::steady_clock::now())) {
            pollfd ready{socket_, POLLIN, 0};
            if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
                continue;
            }
            std::uint8_t chunk[4096];
            const ssize_t got = ::recv(socket_, chunk, sizeof chunk, 0);
            if (got <= 0) {
                // A closed connection ends only the waiting; frames that had already arrived are
                // still listed below.
                break;
            }
            pending_.insert(pending_.end(), chunk, chunk + got);
        }
        // Only whole frames are taken; a frame cut at the window's end is read by the next call.
        while (pending_.size() >= 4 &&
               pending_.size() >= 4 + static_cast<std::uint32_t>(peertest::I32At(pending_, 0))) {
            // The whole frame is already in pending_, so this call does not wait for the socket.
            const std::optional<std::pair<std::uint8_t, Bytes>> frame = NextFrame();
            // A length that NextFrame refuses, such as 0, passes the loop's test and is never
            // erased, so without this break the loop would not end.
            if (!frame) {
                break;
            }
            if (frame->first == peers::kind::kMessage && frame->second.size() >= 8) {
                types.push_back(peertest::TypeOf(frame->second));
            }
        }
        return types;
    }

private:
    bool Write(const Bytes& bytes) {
        // A partial send counts as failure, since the rest is not sent later. MSG_NOSIGNAL turns a
        // write to a closed connection into an error instead of a SIGPIPE that would end the test
        // program.
        return socket_ >= 0 && ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
                                   static_cast<ssize_t>(bytes.size());
    }

    // Waits until pending_ holds at least `size` bytes in total, not `size` new ones. A read may
    // bring more than was asked; the surplus stays for the next frame.
    bool Fill(std::size_t size) {
        const auto until = std::chrono::steady_clock::now() + kPatience;
        while (pending_.size() < size && std::chrono::steady_clock::now() < until) {
            pollfd ready{socket_, POLLIN, 0};
            if (::poll(&ready, 1, 100) <= 0) {
                continue;
            }
            std::uint8_t chunk[4096];
            const ssize_t got = ::recv(socket_, chunk, sizeof chunk, 0);
            if (got <= 0) {
                return false;
            }
            pending_.insert(pending_.end(), chunk, chunk + got);
        }
        return pending_.size() >= size;
    }

    std::optional<std::pair<std::uint8_t, Bytes>> NextFrame() {
        if (socket_ < 0 || !Fill(4)) {
            return std::nullopt;
        }
        // The length counts the kind byte and the body but not its own four bytes. With length 9
        // the frame takes 13 bytes: the kind at 4 and an 8-byte body at 5 to 12.
        const auto length = static_cast<std::uint32_t>(peertest::I32At(pending_, 0));
        // The length is checked before it is waited for, so a wild value fails at once. On failure
        // pending_ keeps its bytes, and a bad length is met again by the next call.
        if (length < 1 || length > peers::kMaxFrameLength || !Fill(4 + length)) {
            return std::nullopt;
        }
        std::pair<std::uint8_t, Bytes> frame{pending_[4],
                                             Bytes(pending_.begin() + 5, pending_.begin() + 4 + length)};
        pending_.erase(pending_.begin(), pending_.begin() + 4 + length);
        return frame;
    }

    int socket_ = -1;
    // Bytes received but not yet taken as frames. Await, Through and ArrivingWithin share it, so
    // they can be mixed freely on one connection without losing a frame cut in two.
    Bytes pending_;
};

// The players a list record names, after its kind and count.
std::vector<std::int32_t> Players(const Bytes& list) {
    std::vector<std::int32_t> players;
    // The names begin after 8 bytes of header, 4 of kind and 4 of count. The count itself is not
    // read; the record's size decides, so 28 bytes give three players, at 16, 20 and 24.
    for (std::size_t at = 16; at + 4 <= list.size(); at += 4) {
        players.push_back(peertest::I32At(list, at));
    }
    return players;
}

std::optional<std::vector<std::int32_t>> VisiblePlayers(Connection& connection) {
    peers::WireBytes kind;
    // Kind 0 asks for the visible players. A failed request or wait gives nullopt, which equals no
    // list, so the comparisons in the tests fail instead of passing on an empty one.
    kind.i32(0);
    if (!connection.Send(peers::msg::kListRequest, kind)) {
        return std::nullopt;
    }
    const std::optional<Bytes> list = connection.Await(peers::msg::kPlayerList);
    if (!list) {
        return std::nullopt;
    }
    return Players(*list);
}

TEST(StandaloneRealmPeerTest, AHuntOfAnEarlierConnectionIsOverForTheNext) {
    RealmProgram realm;
    const std::optional<std::uint16_t> port = realm.Port();
    ASSERT_TRUE(port);

    std::vector<std::int32_t> usual;
    {
        Connection first(*port);
        ASSERT_TRUE(first.Admitted());
        ASSERT_TRUE(first.Send(peers::msg::kConnect));
        const auto before = VisiblePlayers(first);
        ASSERT_TRUE(before);
        usual = *before;
        const std::vector<std::int32_t> hunters = peers::HuntingScript::Settings{}.playersOnline;
        // If the hunt's list were the same as the usual one, the last check could not tell a hunt
        // that is over from one still running.
        ASSERT_NE(usual, hunters);

        // "/ar": the choice view is granted as the hunting view, and the hunt starts.
        peers::WireBytes view;
        view.i32(peers::HuntingScript::kChoiceView).i32(0);
        ASSERT_TRUE(first.Send(peers::msg::kViewChange, view));
        ASSERT_TRUE(first.Await(peers::msg::kViewChanged));
        ASSERT_TRUE(first.Send(peers::msg::kHuntingStart));
        ASSERT_TRUE(first.Await(peers::msg::kHuntingOwnAgent));
        EXPECT_EQ(VisiblePlayers(first), hunters);
        first.Close();  // the player leaves without leaving the view
    }

    // The same program serves both connections, so any state it kept from the first would show
    // here.
    Connection next(*port);
    ASSERT_TRUE(next.Admitted());
    ASSERT_TRUE(next.Send(peers::msg::kConnect));
    EXPECT_EQ(VisiblePlayers(next), usual);
}

// The Eighth House, or one of its rooms (the House's view with the room's number).
bool AskForTheHouse(Connection& connection, std::int32_t room) {
    // Only sends the request; callers wait for the grant themselves, because they differ in which
    // of the messages around it they need.
    peers::WireBytes view;
    view.i32(peers::EighthHouseScript::kHouseView).i32(room);
    return connection.Send(peers::msg::kViewChange, view);
}

bool HasType(const std::vector<Bytes>& messages, std::uint16_t type) {
    return std::any_of(messages.begin(), messages.end(),
                       [type](const Bytes& message) { return peertest::TypeOf(message) == type; });
}

TEST(StandaloneRealmPeerTest, AHouseVisitOfAnEarlierConnectionIsOverForTheNext) {
    // The market's prices move every second, so a few seconds show whether a connection is told them.
    RealmProgram realm({"--quotes-every", "1"});
    const std::optional<std::uint16_t> port = realm.Port();
    ASSERT_TRUE(port);

    {
        Connection first(*port);
        ASSERT_TRUE(first.Admitted());
        ASSERT_TRUE(first.Send(peers::msg::kConnect));
        ASSERT_TRUE(AskForTheHouse(first, 0));
        ASSERT_TRUE(first.Await(peers::msg::kHouseAmounts));
        // Past the grant's own quotes, the moving prices come by themselves.
        ASSERT_TRUE(first.Send(peers::msg::kStatusRequest));
        // This wait drops the quotes that arrive ahead of the status record, so the quote awaited
        // next is one that came after it.
        ASSERT_TRUE(first.Await(peers::msg::kStatusRecord));
        ASSERT_TRUE(first.Await(peers::msg::kMarketQuote));
        // Into room 2, where the other member sits.
        ASSERT_TRUE(AskForTheHouse(first, 2));
        const std::optional<Bytes> inRoom = first.Await(peers::msg::kViewChanged);
        ASSERT_TRUE(inRoom);
        // A view's answer repeats the view at 8 and the room at 12. The first connection must
        // really be in room 2, or its sudden end would prove nothing about rooms.
        ASSERT_EQ(peertest::I32At(*inRoom, 12), 2);
        first.Close();  // a Disconnect inside the House
    }

    Connection next(*port);
    ASSERT_TRUE(next.Admitted());
    ASSERT_TRUE(next.Send(peers::msg::kConnect));
    // Outside the House, no prices: three of their moves pass untold.
    const std::vector<std::uint16_t> untold = next.ArrivingWithin(std::chrono::milliseconds(3500));
    EXPECT_EQ(std::count(untold.begin(), untold.end(), peers::msg::kMarketQuote), 0);

    // The first view asked is the House: the House grants it, with its gate, amounts and quotes.
    ASSERT_TRUE(AskForTheHouse(next, 0));
    // Through and not Await, because the gate is sent before the grant and is looked for in these
    // messages further down.
    const std::optional<std::vector<Bytes>> granted = next.Through(peers::msg::kViewChanged);
    ASSERT_TRUE(granted);
    EXPECT_EQ(peertest::I32At(granted->back(), 8), peers::EighthHouseScript::kHouseView);
    // Room 0 is the House itself; a visit carried over from the first connection would show its
    // room 2.
    EXPECT_EQ(peertest::I32At(granted->back(), 12), 0);
    // What follows the grant, up to the answer of a later question.
    ASSERT_TRUE(next.Send(peers::msg::kStatusRequest));
    // The status record marks an end to the span, which makes it possible to say that no room chat
    // came within it.
    const std::optional<std::vector<Bytes>> after = next.Through(peers::msg::kStatusRecord);
    ASSERT_TRUE(after);
    EXPECT_FALSE(HasType(*after, peers::msg::kRoomChat)) << "a room answered the House's view";
    EXPECT_TRUE(HasType(*after, peers::msg::kMarketQuote));
    const auto amounts = std::find_if(after->begin(), after->end(), [](const Bytes& message) {
        return peertest::TypeOf(message) == peers::msg::kHouseAmounts;
    });
    // An ASSERT, since the search for the gate reads through `amounts` and must not run on the end
    // iterator.
    ASSERT_TRUE(amounts != after->end()) << "the House never granted its view";
    // The gate the amounts name came before the view, so the player finds it.
    const bool gateSent = std::any_of(granted->begin(), granted->end(), [&amounts](const Bytes& message) {
        // An object is known by the two numbers at 8 and 12, and both must match those in the
        // amounts. Sixteen bytes are just enough to read them.
        return peertest::TypeOf(message) == peers::msg::kObject && message.size() >= 16 &&
               peertest::I32At(message, 8) == peertest::I32At(*amounts, 8) &&
               peertest::I32At(message, 12) == peertest::I32At(*amounts, 12);
    });
    EXPECT_TRUE(gateSent);
}

// The notification masks of the next status record the realm sends.
std::optional<peers::NotificationMasks> StatusMasks(Connection& connection) {
    // Needs an admitted connection, and drops whatever arrives ahead of the status record. The
    // last mask ends at byte 40, so a shorter record gives nullopt, which equals no masks.
    if (!connection.Send(peers::msg::kStatusRequest)) {
        return std::nullopt;
    }
    const std::optional<Bytes> status = connection.Await(peers::msg::kStatusRecord);
    if (!status || status->size() < 40) {
        return std::nullopt;
    }
    return peers::NotificationMasks{peertest::I32At(*status, 28), peertest::I32At(*status, 32),
                                    peertest::I32At(*status, 36)};
}

TEST(StandaloneRealmPeerTest, NotificationChoicesComeBackInTheStatusRecordsOfLaterConnections) {
    RealmProgram realm;
    const std::optional<std::uint16_t> port = realm.Port();
    ASSERT_TRUE(port);
    const peers::NotificationMasks chosen = {0x8, 0x1, 0};
    {
        Connection first(*port);
        ASSERT_TRUE(first.Admitted());
        ASSERT_TRUE(first.Send(peers::msg::kConnect));
        // All masks start at 0 in a fresh program, so the chosen values seen later can only come
        // from the settings sent here.
        EXPECT_EQ(StatusMasks(first), (peers::NotificationMasks{0, 0, 0}));
        // The settings record's payload, after its header.
        const Bytes record = peers::NotificationSettings(chosen);
        peers::WireBytes payload;
        // Send puts its own header in front, so the 8 bytes of the built record's header are cut
        // off; otherwise the payload would begin with a second header.
        payload.raw(std::span<const std::uint8_t>(record).subspan(8));
        ASSERT_TRUE(first.Send(peers::msg::kNotificationSettings, payload));
        // Waiting for the acceptance tells a refusal apart from choices that were accepted but not
        // kept.
        ASSERT_TRUE(first.Await(peers::msg::kNotificationAccepted));
        EXPECT_EQ(StatusMasks(first), chosen);
        first.Close();
    }

    Connection next(*port);
    ASSERT_TRUE(next.Admitted());
    ASSERT_TRUE(next.Send(peers::msg::kConnect));
    // Unlike the hunt and the House visit, which end with their connection, the choices belong to
    // the running program and must outlive it.
    EXPECT_EQ(StatusMasks(next), chosen);
}

}  // namespace
