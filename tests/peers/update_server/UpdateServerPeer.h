#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace peers {

// Faults the peer can inject into an otherwise well-formed session.
enum class UpdateFault {
    None,
    Silence,            // accepts and never sends the greeting
    Code404,            // greeting header with code 404
    HeaderCountLetter,  // greeting header whose line count carries a letter
    LongLine,           // greeting text line of 299 characters
    SizeLetter,         // first file line's size field carries a letter
    WrongGoodbye,       // answers leave with another line than "201 Goodbye"
    CloseMidFile,       // closes half-way through the first fetched file
    WrongCrc,           // lists every CRC off by one
    StallMidFile,       // sends half of the last listed file, then a byte a second until the client goes
};

// Parses the names used on the standalone command line ("none", "silence",
// "code404", "header-count-letter", "long-line", "size-letter", "wrong-goodbye",
// "close-mid-file", "wrong-crc", "stall-mid-file").
bool ParseUpdateFault(const std::string& name, UpdateFault& fault);

struct CodedAnswer {
    int code = 200;
    std::vector<std::string> lines;
};

struct UpdateServerConfig {
    std::filesystem::path root;  // the served folder; every regular file below it is listed
    CodedAnswer greeting{200, {"Welcome to the update server"}};
    CodedAnswer logon{200, {"Logged on"}};
    UpdateFault fault = UpdateFault::None;
    // Raw file lines sent after the computed ones (counted in the header).
    std::vector<std::string> extraListLines;
    // Called on the server thread before the data of each fetch is sent.
    std::function<void(const std::string& path)> onFetch;
};

// One line of the served list.
struct ListedFile {
    std::string path;  // relative, '\' between folders
    std::filesystem::path file;
    std::uint32_t size = 0;
    std::uint32_t crc = 0;
};

// The list the peer serves for a folder, sorted by path.
std::vector<ListedFile> ListServedFolder(const std::filesystem::path& root);

// The served list, kept between connections: a file is read and checksummed
// again only when its size or time of change differs from the last listing,
// so a large served folder answers at once once it has been listed.
class ServedFolderList {
public:
    explicit ServedFolderList(std::filesystem::path root) : root_(std::move(root)) {}
    std::vector<ListedFile> Current();
    // How many times a file was checksummed so far.
    std::size_t checksums() const { return checksums_; }

private:
    struct Known {
        ListedFile listed;
        std::filesystem::file_time_type changed;
    };
    std::filesystem::path root_;
    std::map<std::string, Known> known_;
    std::size_t checksums_ = 0;
};
// The list's file CRC: reflected CRC-32 (0xEDB88320), start 0xFFFFFFFF, no final complement.
std::uint32_t PeerFileCrc(const std::string& bytes);

// A real update server on 127.0.0.1, one connection at a time on its own thread.
class UpdateServerPeer {
public:
    explicit UpdateServerPeer(UpdateServerConfig config);
    ~UpdateServerPeer();
    UpdateServerPeer(const UpdateServerPeer&) = delete;
    UpdateServerPeer& operator=(const UpdateServerPeer&) = delete;

    // Listens on the port (0: ephemeral). False when the port cannot be bound.
    bool Start(std::uint16_t port = 0);
    void Stop();
    std::uint16_t port() const { return port_; }

    // Every line received so far, in order, over all connections.
    std::vector<std::string> ReceivedLines() const;
    int connections() const { return connections_.load(); }

private:
    void Serve();
    void HandleConnection(int fd);
    bool HandleCommand(int fd, const std::string& line, const std::vector<ListedFile>& files);
    bool SendAll(int fd, const std::string& bytes);
    // StallMidFile: half the file at once, then a byte a second.
    void Trickle(int fd, const std::string& bytes);
    // Reads one CRLF line; false on close, error, stop or an overlong line.
    bool ReadLine(int fd, std::string& pending, std::string& line);

    UpdateServerConfig config_;
    ServedFolderList served_;  // the server thread's only
    int listen_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<std::string> received_;
};

}  // namespace peers
