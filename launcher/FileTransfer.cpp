/*
 * Moves a list of files between a local folder and a server folder over one FTP session per call.
 * Both public methods differ only in the direction they pass to Transfer, which checks the local
 * folder, opens the session, connects, changes the remote folder and then handles the names in
 * order. Each step returns an error number where zero means success, and the first failure becomes
 * the caller's message.
 */
#include "launcher/FileTransfer.h"

#include <sys/stat.h>

#include <utility>

#include "core/LanguageDatabase.h"
#include "platform/base/ConfinedPath.h"
#include "platform/base/PathResolver.h"

namespace launcher {
namespace {

// An empty path, a path that stat cannot read and a plain file all count as no folder.
bool IsFolder(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

// The slot is captured by value, so the lookup stays bound to it, while the text itself is fetched
// anew on each call.
TextLookup LanguageTexts(std::int32_t languageSlot) {
    return [languageSlot](std::int32_t id) { return std::string(core::getANSIString(languageSlot, id)); };
}

FileTransfer::FileTransfer(TextLookup texts, platform::FtpOptions options)
    : texts_(std::move(texts)), options_(std::move(options)) {}

platform::FtpOptions FileTransfer::DefaultOptions() {
    platform::FtpOptions options;
    options.agent = std::string(kAgentName);
    options.dataMode = platform::FtpDataMode::Active;
    options.tls = platform::FtpTls::Try;
    return options;
}

bool FileTransfer::FtpDownloadFiles(const platform::Dialog* /*owner*/, std::string_view server,
                                    std::string_view user, std::string_view password,
                                    std::string_view localFolder, std::string_view remoteFolder,
                                    const std::vector<std::string>& fileNames, std::string& message) {
    return Transfer(Direction::Download, server, user, password, localFolder, remoteFolder, fileNames,
                    message);
}

bool FileTransfer::FtpUploadFiles(const platform::Dialog* /*owner*/, std::string_view server,
                                  std::string_view user, std::string_view password,
                                  std::string_view localFolder, std::string_view remoteFolder,
                                  const std::vector<std::string>& fileNames, std::string& message) {
    return Transfer(Direction::Upload, server, user, password, localFolder, remoteFolder, fileNames, message);
}

std::string FileTransfer::NumberedMessage(std::string prefix, std::uint32_t error,
                                          const platform::FtpSession& session, bool mayQuoteServer) const {
    std::string message = std::move(prefix);
    message += std::to_string(error);
    message += ')';
    // The server's reply is added only for the extended error, and only where the caller allows
    // it.
    if (mayQuoteServer && error == platform::inet::kExtendedError) {
        message += texts_(kTextServerSaid);
        message += session.LastResponse();
    }
    return message;
}

bool FileTransfer::Transfer(Direction direction, std::string_view server, std::string_view user,
                            std::string_view password, std::string_view localFolder,
                            std::string_view remoteFolder, const std::vector<std::string>& fileNames,
                            std::string& message) {
    // Checked before any connection is made. The message quotes the folder as the caller gave it,
    // not the resolved path.
    const std::string folder = platform::PathResolver::Resolve(localFolder);
    if (!IsFolder(folder)) {
        message = texts_(kTextNoLocalFolder) + "'" + std::string(localFolder) + "'";
        return false;
    }
    platform::FtpSession session(options_);
    if (const std::uint32_t error = session.Open()) {
        message = NumberedMessage(texts_(kTextNoSession), error, session, false);
        return false;
    }
    // The reply is not quoted for a failed open or connect, only from the folder change onwards.
    if (const std::uint32_t error = session.Connect(server, user, password)) {
        message = NumberedMessage(texts_(kTextNoConnection), error, session, false);
        return false;
    }
    // An empty remote folder means staying in the directory the server starts the session in.
    if (!remoteFolder.empty()) {
        if (const std::uint32_t error = session.SetCurrentDirectory(remoteFolder)) {
            message = NumberedMessage(texts_(kTextNoRemoteFolder), error, session, true);
            return false;
        }
    }
    const bool download = direction == Direction::Download;
    for (const std::string& name : fileNames) {
        // A name that is not a plain file name would leave the local folder.
        const std::optional<std::string> local = platform::ConfinedPath::Inside(folder, name);
        // Preset so that a name refused by the confinement check skips the transfer and is
        // reported through the same failure path as a transfer error.
        std::uint32_t error = platform::inet::kInvalidName;
        if (local) {
            // The player's databases hold gate codes: they stay private.
            error = download ? session.GetFile(name, *local, true) : session.PutFile(*local, name);
        }
        if (error != platform::inet::kNoError) {
            const std::string prefix = texts_(download ? kTextDownloadFailed : kTextUploadFailed) + "'" +
                                       name + "'" + texts_(download ? kTextDownloadError : kTextUploadError);
            message = NumberedMessage(prefix, error, session, true);
            return false;
        }
    }
    // Also reached with an empty list of names, once the connection and folder change have
    // succeeded.
    message.clear();
    return true;
}

}  // namespace launcher
