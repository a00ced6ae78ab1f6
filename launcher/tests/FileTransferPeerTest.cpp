/*
 * Moves database files between a local folder and a real FTP server script on loopback, then
 * compares what arrived with what was sent. SetUp starts a server for each test, and Transfer()
 * aims a FileTransfer at the port that server chose. A test lays out files on one side, runs a
 * download or upload, and reads the other side and the message. Failures are told apart by the
 * text numbers and codes in that message.
 */
#include "launcher/FileTransfer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/peers/ftp/FtpPeerProcess.h"
#include "tests/support/TempDir.h"

namespace launcher {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUser = "sync";
constexpr const char* kPassword = "s3cret pass";
const std::string kIdb = "_idb_0002_1234567_0000089.midb";
const std::string kCdb = "_cdb_0002_1234567_0000089.mcdb";

// Texts 960 to 968 as "<960>" and so on, so every piece of a message shows.
std::string Text(std::int32_t id) {
    // Keeps the numbers visible in a finished message: "<964>'name'<965>12003)" shows that text
    // 964 came before the file name and text 965 before the code.
    return "<" + std::to_string(id) + ">";
}

// A binary database file's bytes, different for each name.
std::string Contents(const std::string& name) {
    std::string bytes = "DB\r\n\0\x1a\xff" + name;
    // Both database names are 30 characters long, so the filler byte is the same in each; the name
    // in front of it is what tells the two files apart.
    bytes += std::string(70000, static_cast<char>(name.size()));
    return bytes;
}

// A real FTP server on loopback with a home folder, and a local folder.
class FileTransferPeerTest : public testing::Test {
protected:
    // The folders must exist before the server starts, since home() is the folder it serves. Port
    // 0 means that the script did not come up, and the failed assertion then keeps the test body
    // from running.
    void SetUp() override {
        fs::create_directories(home());
        fs::create_directories(local());
        server_ = std::make_unique<peers::FtpPeerProcess>(HM_FTP_PEER_SCRIPT, kUser, kPassword, home(),
                                                          dir_.path() / "port");
        ASSERT_NE(server_->port(), 0) << "the FTP server script did not start";
    }

    fs::path home() const { return dir_.path() / "server"; }
    fs::path local() const { return dir_.path() / "LDB"; }

    // Only the port differs from the default options. It is read from server_, so this must not be
    // called once the server has been reset.
    FileTransfer Transfer() const {
        platform::FtpOptions options = FileTransfer::DefaultOptions();
        options.port = server_->port();
        return FileTransfer(&Text, options);
    }

    // Declared before server_, and so destroyed after it: the server is gone before the folder it
    // works in.
    testsupport::TempDir dir_;
    std::unique_ptr<peers::FtpPeerProcess> server_;
    // Starts out filled so that a successful transfer has to clear it; an untouched message would
    // fail the check for an empty one.
    std::string message_ = "stale";
};

TEST_F(FileTransferPeerTest, DownloadsEveryFileReplacingLocalCopies) {
    testsupport::WriteFile(home() / "games" / kIdb, Contents(kIdb));
    testsupport::WriteFile(home() / "games" / kCdb, Contents(kCdb));
    testsupport::WriteFile(local() / kIdb, "old copy");
    ASSERT_TRUE(Transfer().FtpDownloadFiles(nullptr, "127.0.0.1", kUser, kPassword, local().string(), "games",
                                            {kIdb, kCdb}, message_))
        << message_;
    EXPECT_EQ(message_, "");
    EXPECT_EQ(testsupport::ReadFile(local() / kIdb), Contents(kIdb));
    EXPECT_EQ(testsupport::ReadFile(local() / kCdb), Contents(kCdb));
    // The player's databases are private, the replaced one as well as the new one.
    for (const std::string& name : {kIdb, kCdb}) {
        EXPECT_EQ(std::filesystem::status(local() / name).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
            << name;
    }
}

TEST_F(FileTransferPeerTest, UploadsEveryFile) {
    fs::create_directories(home() / "my games");
    testsupport::WriteFile(local() / kIdb, Contents(kIdb));
    testsupport::WriteFile(local() / kCdb, Contents(kCdb));
    testsupport::WriteFile(home() / "my games" / kIdb, "server's old copy");
    ASSERT_TRUE(Transfer().FtpUploadFiles(nullptr, "127.0.0.1", kUser, kPassword, local().string(),
                                          "my games", {kIdb, kCdb}, message_))
        << message_;
    EXPECT_EQ(testsupport::ReadFile(home() / "my games" / kIdb), Contents(kIdb));
    EXPECT_EQ(testsupport::ReadFile(home() / "my games" / kCdb), Contents(kCdb));
}

TEST_F(FileTransferPeerTest, AnEmptyRemoteFolderIsTheLoginFolder) {
    testsupport::WriteFile(local() / kIdb, Contents(kIdb));
    ASSERT_TRUE(Transfer().FtpUploadFiles(nullptr, "127.0.0.1", kUser, kPassword, local().string(), "",
                                          {kIdb}, message_))
        << message_;
    EXPECT_EQ(testsupport::ReadFile(home() / kIdb), Contents(kIdb));
}

TEST_F(FileTransferPeerTest, WindowsStyleLocalFolderIsResolved) {
    testsupport::WriteFile(home() / kIdb, Contents(kIdb));
    // SetUp made the folder as LDB. The file is read back through local(), so the transfer must
    // have found that folder and not made a second one named ldb.
    const std::string windowsFolder = (dir_.path() / "ldb").string() + "\\";  // other case, backslash
    ASSERT_TRUE(Transfer().FtpDownloadFiles(nullptr, "127.0.0.1", kUser, kPassword, windowsFolder, "", {kIdb},
                                            message_))
        << message_;
    EXPECT_EQ(testsupport::ReadFile(local() / kIdb), Contents(kIdb));
}

TEST_F(FileTransferPeerTest, MissingRemoteFileStopsAfterTheFilesBeforeIt) {
    testsupport::WriteFile(home() / kIdb, Contents(kIdb));
    testsupport::WriteFile(local() / kCdb, "kept local copy");
    // The files go in the order given: the first arrives and stays although the second is missing
    // on the server and the call as a whole fails.
    EXPECT_FALSE(Transfer().FtpDownloadFiles(nullptr, "127.0.0.1", kUser, kPassword, local().string(), "",
                                             {kIdb, kCdb}, message_));
    EXPECT_EQ(testsupport::ReadFile(local() / kIdb), Contents(kIdb));
    // The failed download left the local file as it was.
    EXPECT_EQ(testsupport::ReadFile(local() / kCdb), "kept local copy");
    // Text 964, the file name, text 965 with the code, then text 968 with the server's reply. Only
    // the start is compared, because the words after 550 are the server's own.
    const std::string expected = "<964>'" + kCdb + "'<965>12003)<968>550 ";
    EXPECT_EQ(message_.substr(0, expected.size()), expected) << message_;
    // FTP replies end in CR LF on the wire, and the carriage return must not reach the text shown
    // to the player.
    EXPECT_EQ(message_.find('\r'), std::string::npos);
}

TEST_F(FileTransferPeerTest, FailuresBuildTheirMessages) {
    testsupport::WriteFile(home() / kIdb, Contents(kIdb));
    struct Case {
        const char* name;
        bool download;
        std::string password;
        std::string localFolder;
        std::string remoteFolder;
        std::vector<std::string> files;
        std::string expectedStart;
    };
    const std::string folder = local().string();
    const std::string missingFolder = (dir_.path() / "no such folder").string();
    // Each step that can fail has its own text: 960 the local folder, 962 the log-on, 963 the
    // remote folder, 964 a download and 966 an upload. The expected start shows at which step the
    // transfer stopped.
    const Case cases[] = {
        {"NoLocalFolder", true, kPassword, missingFolder, "", {kIdb}, "<960>'" + missingFolder + "'"},
        {"RefusedLogin", true, "wrong", folder, "", {kIdb}, "<962>12015)"},
        {"NoRemoteFolder", true, kPassword, folder, "nowhere", {kIdb}, "<963>12003)<968>550 "},
        {"MissingLocalFile", false, kPassword, folder, "", {"absent.mcdb"}, "<966>'absent.mcdb'<967>2)"},
        {"NameLeavesTheFolder", true, kPassword, folder, "", {"../escape"}, "<964>'../escape'<965>123)"},
    };
    for (const Case& c : cases) {
        std::string message;
        FileTransfer transfer = Transfer();
        const bool ok = c.download
                            ? transfer.FtpDownloadFiles(nullptr, "127.0.0.1", kUser, c.password,
                                                        c.localFolder, c.remoteFolder, c.files, message)
                            : transfer.FtpUploadFiles(nullptr, "127.0.0.1", kUser, c.password, c.localFolder,
                                                      c.remoteFolder, c.files, message);
        EXPECT_FALSE(ok) << c.name;
        EXPECT_EQ(message.substr(0, c.expectedStart.size()), c.expectedStart) << c.name << ": " << message;
    }
    // Joined to the local folder, "../escape" would land one level up, directly in the temporary
    // folder. The name must be refused before anything is written there.
    EXPECT_FALSE(fs::exists(dir_.path() / "escape"));
}

TEST_F(FileTransferPeerTest, NoServerIsAConnectionFailure) {
    platform::FtpOptions options = FileTransfer::DefaultOptions();
    // The port has to be copied before the reset, while there is still a server to ask.
    options.port = server_->port();
    server_.reset();  // the port is closed now
    FileTransfer transfer(&Text, options);
    EXPECT_FALSE(transfer.FtpDownloadFiles(nullptr, "127.0.0.1", kUser, kPassword, local().string(), "",
                                           {kIdb}, message_));
    // The same text 962 as for a refused log-on; only the code tells them apart, 12029 here and
    // 12015 there.
    EXPECT_EQ(message_, "<962>12029)");
}

}  // namespace
}  // namespace launcher
