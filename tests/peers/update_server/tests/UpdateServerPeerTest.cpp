/*
 * Checks the update-server peer in two ways: by calling its checksum and folder-listing functions
 * directly, and by talking to a running peer through a TCP client on 127.0.0.1. The session tests
 * share a fixture that serves a temporary folder, so files are written there first, then the peer
 * is started, then the greeting is read before commands are sent. Text answers are compared line
 * by line, while file contents are read as an exact number of bytes. The fault tests start the
 * peer with one deliberate defect and check what the client then receives.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/net/TcpClient.h"
#include "tests/peers/update_server/UpdateServerPeer.h"
#include "tests/support/TempDir.h"

namespace {

using namespace std::chrono_literals;
using peers::UpdateFault;
using peers::UpdateServerConfig;
using peers::UpdateServerPeer;

// The usual CRC-32 inverts its result at the end and this one does not. Empty input therefore
// leaves the starting value 0xFFFFFFFF, and "123456789" gives the complement of the well-known
// check value 0xCBF43926.
TEST(UpdateServerPeerList, CrcIsTheUncomplementedVariant) {
    EXPECT_EQ(peers::PeerFileCrc(""), 0xFFFFFFFFu);
    EXPECT_EQ(peers::PeerFileCrc("abc"), 0xCADBBE3Du);
    EXPECT_EQ(peers::PeerFileCrc("123456789"), ~0xCBF43926u);
}

// The files are created in another order than they are expected in. "Assets" comes before "a.txt"
// because upper-case letters sort first by byte value; an order that ignored case would put
// "a.txt" first. The empty file is listed too.
TEST(UpdateServerPeerList, ListsEveryFileWithBackslashPathsInOrder) {
    testsupport::TempDir root;
    testsupport::WriteFile(root / "b.txt", "bb");
    testsupport::WriteFile(root / "Assets/Sub/a.bin", "abc");
    testsupport::WriteFile(root / "a.txt", "");
    auto files = peers::ListServedFolder(root.path());
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].path, "Assets\\Sub\\a.bin");
    EXPECT_EQ(files[0].size, 3u);
    EXPECT_EQ(files[0].crc, 0xCADBBE3Du);
    EXPECT_EQ(files[1].path, "a.txt");
    EXPECT_EQ(files[2].path, "b.txt");
}

// `checksums()` is a running total over the life of the list, not a count for the latest call.
TEST(UpdateServerPeerList, AFileIsChecksummedAgainOnlyWhenItChanged) {
    testsupport::TempDir root;
    testsupport::WriteFile(root / "big.bin", std::string(4096, 'x'));
    testsupport::WriteFile(root / "Assets/a.txt", "abc");
    peers::ServedFolderList served(root.path());
    EXPECT_EQ(served.Current().size(), 2u);
    EXPECT_EQ(served.Current().size(), 2u);
    EXPECT_EQ(served.checksums(), 2u);  // the second listing read nothing

    testsupport::WriteFile(root / "Assets/a.txt", "abcd");  // another size
    testsupport::WriteFile(root / "new.txt", "n");
    std::filesystem::remove(root / "big.bin");
    const auto files = served.Current();
    // Two from the first listing, plus one for the changed a.txt and one for new.txt. The removed
    // file costs nothing and drops out of the list.
    EXPECT_EQ(served.checksums(), 4u);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].path, "Assets\\a.txt");
    EXPECT_EQ(files[0].crc, peers::PeerFileCrc("abcd"));
    EXPECT_EQ(files[1].path, "new.txt");
}

// Members are destroyed in reverse order: the client goes first, then the peer, and the folder
// being served goes last.
class UpdateServerPeerSession : public ::testing::Test {
protected:
    // Can be called again within a test: the old connection is closed before the old peer is
    // replaced. Whatever root the caller set is overwritten with the fixture's folder.
    void StartPeer(UpdateServerConfig config) {
        config.root = root_.path();
        client_.Close();
        peer_ = std::make_unique<UpdateServerPeer>(std::move(config));
        ASSERT_TRUE(peer_->Start());
        ASSERT_EQ(client_.Connect("127.0.0.1", peer_->port()), 0);
        ASSERT_EQ(client_.SetReceiveTimeout(3000ms), 0);
    }
    // A failed read comes back as the status number in angle brackets, so it shows up as a
    // mismatch in the caller's comparison instead of passing for an empty line.
    std::string Line() {
        std::string line;
        auto result = client_.ReceiveLine(line, 300);
        return result.ok() ? line : "<" + std::to_string(static_cast<int>(result.status)) + ">";
    }
    // ASSERT macros need a function returning void, and a failure leaves only this helper, not the
    // test that called it.
    void Send(const std::string& command) { ASSERT_EQ(client_.SendAll(command + "\r\n"), 0); }

    testsupport::TempDir root_;
    std::unique_ptr<UpdateServerPeer> peer_;
    platform::TcpClient client_;
};

TEST_F(UpdateServerPeerSession, SpeaksTheWholeSessionAndRecordsWhatItHeard) {
    testsupport::WriteFile(root_ / "Data/x.bin", "hello");
    UpdateServerConfig config;
    config.greeting = {200, {"Hi"}};
    // Two lines of text make the header "500|2|". The session carries on after this code, as the
    // dbase answer below shows.
    config.logon = {500, {"No such player", "Try again"}};
    StartPeer(config);
    EXPECT_EQ(Line(), "200|1|");
    EXPECT_EQ(Line(), "Hi");
    Send("logon |Kesk Update Client|1|5|sku|42||");
    EXPECT_EQ(Line(), "500|2|");
    EXPECT_EQ(Line(), "No such player");
    EXPECT_EQ(Line(), "Try again");
    Send("dbase");
    EXPECT_EQ(Line(), "1|");
    EXPECT_EQ(Line(), "Data\\x.bin|5|" + std::to_string(peers::PeerFileCrc("hello")) + "|");
    // The file arrives as bare bytes with no header or line end, so the client has to know the
    // size, here 5 from the list.
    Send("fetch Data\\x.bin");
    char data[5];
    ASSERT_TRUE(client_.ReceiveExact(data, 5).ok());
    EXPECT_EQ(std::string(data, 5), "hello");
    Send("leave");
    EXPECT_EQ(Line(), "201 Goodbye");
    client_.Close();
    peer_->Stop();
    EXPECT_EQ(peer_->ReceivedLines(), (std::vector<std::string>{"logon |Kesk Update Client|1|5|sku|42||",
                                                                "dbase", "fetch Data\\x.bin", "leave"}));
}

TEST_F(UpdateServerPeerSession, RefusesToServeAnUnlistedPath) {
    testsupport::WriteFile(root_ / "x.bin", "hello");
    StartPeer({});
    // These two reads use up the greeting's header and text; otherwise the read after the fetch
    // would return them instead of showing the closed connection.
    Line();
    Line();
    Send("fetch ..\\secret");
    std::string line;
    EXPECT_EQ(client_.ReceiveLine(line, 300).status, platform::ReceiveStatus::Closed);
}

// `name` also becomes the test's suffix, so it has to be unique and made of letters, digits or
// underscores. `expected` starts with the two greeting lines, followed by two for the list and one
// for the goodbye.
struct FaultCase {
    const char* name;
    UpdateFault fault;
    std::vector<std::string> expected;  // lines after sending dbase and leave
};

// Test names show the case name instead of the bytes of the case.
void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

class UpdateServerPeerFaults : public UpdateServerPeerSession,
                               public ::testing::WithParamInterface<FaultCase> {};

// Exactly five lines are read, so only faults that keep the number of lines fit here. Those that
// cut off, stall or overrun the conversation have tests of their own.
TEST_P(UpdateServerPeerFaults, ChangeOnlyTheirOwnPart) {
    testsupport::WriteFile(root_ / "a", "abc");
    UpdateServerConfig config;
    config.fault = GetParam().fault;
    StartPeer(config);
    // Elements of a braced list are evaluated from left to right, so the header is read before the
    // text.
    std::vector<std::string> lines{Line(), Line()};
    Send("dbase");
    lines.push_back(Line());
    lines.push_back(Line());
    Send("leave");
    lines.push_back(Line());
    EXPECT_EQ(lines, GetParam().expected);
}

// 3403398717 is 0xCADBBE3D, the checksum of "abc" from the first test; the wrongCrc case expects
// that number plus one.
INSTANTIATE_TEST_SUITE_P(
    Modes, UpdateServerPeerFaults,
    ::testing::Values(
        FaultCase{"none",
                  UpdateFault::None,
                  {"200|1|", "Welcome to the update server", "1|", "a|3|3403398717|", "201 Goodbye"}},
        FaultCase{
            "code404", UpdateFault::Code404, {"404|1|", "Not here", "1|", "a|3|3403398717|", "201 Goodbye"}},
        FaultCase{"countLetter",
                  UpdateFault::HeaderCountLetter,
                  {"200|1x|", "Welcome", "1|", "a|3|3403398717|", "201 Goodbye"}},
        FaultCase{"sizeLetter",
                  UpdateFault::SizeLetter,
                  {"200|1|", "Welcome to the update server", "1|", "a|3k|3403398717|", "201 Goodbye"}},
        FaultCase{"wrongCrc",
                  UpdateFault::WrongCrc,
                  {"200|1|", "Welcome to the update server", "1|", "a|3|3403398718|", "201 Goodbye"}},
        FaultCase{"wrongGoodbye",
                  UpdateFault::WrongGoodbye,
                  {"200|1|", "Welcome to the update server", "1|", "a|3|3403398717|", "200 Goodbye"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each StartPeer call replaces the previous peer, so the three faults run one after another over
// the same folder.
TEST_F(UpdateServerPeerSession, LongLineAndMidFileCloseAndSilence) {
    testsupport::WriteFile(root_ / "a", "0123456789");
    UpdateServerConfig config;
    config.fault = UpdateFault::CloseMidFile;
    StartPeer(config);
    Line();
    Line();
    Send("fetch a");
    char data[10];
    auto result = client_.ReceiveExact(data, 10);
    EXPECT_EQ(result.status, platform::ReceiveStatus::Closed);
    // Half of the ten bytes came before the close, and the count still reports them.
    EXPECT_EQ(result.count, 5u);

    UpdateServerConfig longLine;
    longLine.fault = UpdateFault::LongLine;
    StartPeer(longLine);
    EXPECT_EQ(Line(), "200|1|");
    std::string line;
    // The header is intact; it is the text line that runs past the 300-character limit passed
    // here.
    EXPECT_EQ(client_.ReceiveLine(line, 300).status, platform::ReceiveStatus::TooLong);

    UpdateServerConfig silent;
    silent.fault = UpdateFault::Silence;
    StartPeer(silent);
    // Shortens the 3 seconds set by StartPeer, since this read is meant to wait out its whole
    // time-out. The connection itself succeeded, so the result is Failed rather than Closed.
    ASSERT_EQ(client_.SetReceiveTimeout(200ms), 0);
    auto silence = client_.ReceiveLine(line, 300);
    EXPECT_EQ(silence.status, platform::ReceiveStatus::Failed);
    EXPECT_EQ(silence.error, 10060);
}

// A stalled file: the list's last one arrives half at once, then a byte at a
// time, so the client neither completes it nor times out; files before it come whole.
TEST_F(UpdateServerPeerSession, StallMidFileTricklesTheLastListedFile) {
    testsupport::WriteFile(root_ / "a", "whole");
    testsupport::WriteFile(root_ / "b", "0123456789");
    UpdateServerConfig config;
    config.fault = UpdateFault::StallMidFile;
    StartPeer(config);
    Line();
    Line();
    Send("fetch a");
    char whole[5];
    ASSERT_TRUE(client_.ReceiveExact(whole, 5).ok());
    EXPECT_EQ(std::string(whole, 5), "whole");
    Send("fetch b");
    char data[7];
    // Five of the ten bytes are the half that is sent at once.
    ASSERT_TRUE(client_.ReceiveExact(data, 5).ok());
    EXPECT_EQ(std::string(data, 5), "01234");
    // The next byte is a second away, within the 3-second receive time-out.
    ASSERT_TRUE(client_.ReceiveExact(data + 5, 1).ok());
    EXPECT_EQ(data[5], '5');
    client_.Close();
    peer_->Stop();  // the trickle ends with the client
}

}  // namespace
