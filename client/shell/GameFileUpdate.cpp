/*
 * Takes the server's file list, queues the known files whose CRC differs from the local copy and
 * fetches them one at a time. A new list clears the earlier run and sends the first request.
 * Chunks then go to a temporary writer while size and CRC are summed, and the last chunk checks
 * the file, commits or discards it, and requests the next. Once the queue is empty, the done
 * message goes out instead.
 */
#include "client/shell/GameFileUpdate.h"

#include <algorithm>
#include <filesystem>

#include "client/shell/FrontEndLogCodes.h"
#include "core/ClientMessageLog.h"
#include "core/Crc32.h"
#include "core/RunLength.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/PathResolver.h"

namespace client {
namespace {

using core::ClientMessageLog;

// Ignores case and returns the fixed table entry, so the path written to later comes from the
// table and not from the listed spelling. Null makes the caller skip the entry.
const GameFileUpdate::KnownFile* FindKnown(const std::string& listedName) {
    for (const auto& known : GameFileUpdate::kKnownFiles) {
        if (platform::PathResolver::EqualsIgnoreCase(listedName, known.listedName)) {
            return &known;
        }
    }
    return nullptr;
}

}  // namespace

GameFileUpdate::GameFileUpdate(std::string root, Sender sender)
    : root_(std::move(root)), sender_(std::move(sender)) {}

GameFileUpdate::~GameFileUpdate() = default;

std::string GameFileUpdate::Resolve(const std::string& localPath) const {
    return platform::PathResolver::Resolve(localPath, root_);
}

void GameFileUpdate::DiscardOutput() {
    if (output_) {
        output_->Discard();
        output_.reset();
    }
}

void GameFileUpdate::Clear() {
    DiscardOutput();
    pending_.clear();
    downloading_ = false;
    totalBytes_ = receivedBytes_ = 0;
    filesToFetch_ = 0;
    current_ = {};
    requested_ = false;
}

// Unlike Clear, this leaves the totals and downloading_ as they are, so Fraction still answers
// from the last counts.
void GameFileUpdate::Close() {
    pending_.clear();
    DiscardOutput();
    requested_ = false;
}

// Zero without a total, which also avoids dividing by zero; the clamp holds the result at 1 when
// more bytes arrive than were listed.
float GameFileUpdate::Fraction() const {
    if (totalBytes_ == 0) {
        return 0.0f;
    }
    const double fraction = static_cast<double>(receivedBytes_) / static_cast<double>(totalBytes_);
    return static_cast<float>(std::clamp(fraction, 0.0, 1.0));
}

bool GameFileUpdate::ReceiveFileList(const GameFileListMsg& list) {
    Clear();
    // Searched before the loop, because the plain class file is skipped in favour of the packed
    // one whichever of them is listed first.
    const bool packedListed =
        std::any_of(list.entries.begin(), list.entries.end(), [](const GameFileEntry& e) {
            const KnownFile* known = FindKnown(e.name);
            return known != nullptr && known->kind == Kind::PackedClassFile;
        });
    for (const GameFileEntry& entry : list.entries) {
        const KnownFile* known = FindKnown(entry.name);
        if (known == nullptr || (known->kind == Kind::ClassFile && packedListed)) {
            continue;
        }
        if (entry.size > kMaxFileSize) {
            ClientMessageLog::Log(core::TheLog(), kLogGameFileTooLarge, entry.size, "%s refused",
                                  known->listedName);
            continue;
        }
        std::uint32_t localCrc = 0;
        // A file that cannot be read counts as CRC 0, so a missing one is fetched unless its
        // listing gives 0 as well.
        if (!core::FileCrc32(Resolve(known->localPath), localCrc)) {
            localCrc = 0;
        }
        if (entry.crc == localCrc) {
            continue;
        }
        pending_.push_back({known->localPath, known->kind, entry});
        totalBytes_ += entry.size;
        ++filesToFetch_;
    }
    return RequestNextFile();
}

bool GameFileUpdate::RequestNextFile() {
    DiscardOutput();
    if (pending_.empty()) {
        // Both flags fall before the done message is sent, so the update counts as over even when
        // that send fails.
        downloading_ = false;
        requested_ = false;
        return sender_(GameFilesDoneMsg::Build(), false);
    }
    current_ = std::move(pending_.back());
    pending_.pop_back();
    requested_ = true;
    downloading_ = true;
    outputFailed_ = false;
    fileBytes_ = 0;
    fileCrc_ = core::kFileCrcSeed;
    return sender_(GameFileRequestMsg::Build(current_.entry.name), false);
}

GameFileUpdate::ChunkResult GameFileUpdate::ReceiveFileData(const GameFileChunkMsg& chunk) {
    if (!requested_) {
        // Nothing asked for: there is no target to write it to.
        ClientMessageLog::Log(core::TheLog(), kLogStrayChunk, static_cast<std::uint32_t>(chunk.data.size()),
                              "chunk with no file requested");
        return ChunkResult::Dropped;
    }
    // Counted before any check, so progress also moves for the chunks of a file that has already
    // failed.
    receivedBytes_ += static_cast<std::uint32_t>(chunk.data.size());
    fileBytes_ += chunk.data.size();
    // More bytes than listed can no longer match. Later chunks are still counted but not written,
    // until the last one ends the file.
    if (fileBytes_ > current_.entry.size) {
        outputFailed_ = true;
    }
    if (!outputFailed_ && !output_) {
        // The temporary file lies beside the target and replaces it only on commit. The
        // target's folder is one of our fixed paths; a fresh installation may lack it.
        const std::string target = Resolve(current_.localPath);
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(target).parent_path(), ignored);
        output_ = std::make_unique<platform::AtomicFileWriter>(target);
        outputFailed_ = !output_->ok();
    }
    if (!outputFailed_ && !chunk.data.empty()) {
        fileCrc_ = core::Crc32Update(fileCrc_, chunk.data.data(), chunk.data.size());
        outputFailed_ = !output_->Write(chunk.data);
    }
    if (!chunk.last) {
        return ChunkResult::Stored;
    }
    FinishFile();
    // A file that failed its checks does not stop the update: the next one is requested either
    // way, and the result tells only whether that send worked.
    return RequestNextFile() ? ChunkResult::Stored : ChunkResult::SendFailed;
}

void GameFileUpdate::FinishFile() {
    requested_ = false;
    // The size is tested beside the CRC, so a file that ends after 90 of 100 listed bytes is
    // discarded and the old target stays.
    const bool matches =
        !outputFailed_ && output_ && fileBytes_ == current_.entry.size && fileCrc_ == current_.entry.crc;
    if (!matches) {
        ClientMessageLog::Log(core::TheLog(), kLogGameFileFailed, 0, "%s not replaced",
                              current_.entry.name.c_str());
        DiscardOutput();
        return;
    }
    const std::error_code error = output_->Commit();
    output_.reset();
    if (error) {
        ClientMessageLog::Log(core::TheLog(), kLogGameFileFailed, static_cast<std::uint32_t>(error.value()),
                              "%s not moved", current_.entry.name.c_str());
        return;
    }
    // Reached only after a successful commit, because the expansion reads the packed file from its
    // final place.
    if (current_.kind == Kind::PackedClassFile) {
        // Expands through its own temporary file; a bad packed file leaves the class file alone.
        (void)core::RleDecompressFile(Resolve(current_.localPath), Resolve(kClassFilePath));
    }
}

}  // namespace client
