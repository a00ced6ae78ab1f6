#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "client/shell/NegotiationRecords.h"

namespace platform {
class AtomicFileWriter;
}

namespace client {

// The negotiation's game-file update: compares the server's list with the
// local files by CRC, fetches what differs one file at a time (last listed
// first) and puts each fetched file in place only when it matches its listing.
class GameFileUpdate {
public:
    // Sends a message; urgent selects the high-priority lane.
    using Sender = std::function<bool(std::span<const std::uint8_t> message, bool urgent)>;

    // Listed files larger than this are refused.
    static constexpr std::uint32_t kMaxFileSize = 16u * 1024 * 1024;

    enum class Kind : std::int32_t { Other = -1, ClassFile = 0, PackedClassFile = 1 };

    // The three names that map to files; nothing else a server lists is ever a path.
    struct KnownFile {
        const char* listedName;
        const char* localPath;
        Kind kind;
    };
    static constexpr KnownFile kKnownFiles[] = {
        {"client.mal", "Assets\\client.MAL", Kind::ClassFile},
        {"client.mal.rle", "Assets\\client.MAL.rle", Kind::PackedClassFile},
        {"mattrans.m4bin", "Assets\\Binaries\\mattrans.m4bin", Kind::Other},
    };
    static constexpr const char* kClassFilePath = "Assets\\client.MAL";

    struct PendingGameFile {
        std::string localPath;
        Kind kind = Kind::Other;
        GameFileEntry entry;
    };

    enum class ChunkResult { Stored, Dropped, SendFailed };

    // root: the folder the local paths are taken against (the client's working folder).
    GameFileUpdate(std::string root, Sender sender);
    ~GameFileUpdate();
    GameFileUpdate(const GameFileUpdate&) = delete;
    GameFileUpdate& operator=(const GameFileUpdate&) = delete;

    // The negotiation's start: nothing pending, nothing downloading.
    void Clear();
    // Empties the pending list and discards a file being written (its target stays).
    void Close();

    // False when a request could not be sent.
    [[nodiscard]] bool ReceiveFileList(const GameFileListMsg& list);
    ChunkResult ReceiveFileData(const GameFileChunkMsg& chunk);
    // Requests the next pending file, or ends the update; false when the send failed.
    [[nodiscard]] bool RequestNextFile();

    bool downloading() const { return downloading_; }
    std::uint32_t totalBytes() const { return totalBytes_; }
    std::uint32_t receivedBytes() const { return receivedBytes_; }
    std::int32_t filesToFetch() const { return filesToFetch_; }
    // Received over total, 0 to 1.
    float Fraction() const;
    const std::vector<PendingGameFile>& pending() const { return pending_; }
    const std::string& currentTarget() const { return current_.localPath; }

private:
    std::string Resolve(const std::string& localPath) const;
    void FinishFile();
    void DiscardOutput();

    std::string root_;
    Sender sender_;
    bool downloading_ = false;
    std::uint32_t totalBytes_ = 0;
    std::uint32_t receivedBytes_ = 0;
    std::int32_t filesToFetch_ = 0;
    std::vector<PendingGameFile> pending_;
    // The file being fetched: its listing, and what has come of it so far.
    PendingGameFile current_;
    bool requested_ = false;
    std::unique_ptr<platform::AtomicFileWriter> output_;
    bool outputFailed_ = false;
    std::uint64_t fileBytes_ = 0;
    std::uint32_t fileCrc_ = 0;
};

}  // namespace client
