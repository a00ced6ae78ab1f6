#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/FtpSession.h"

namespace platform {
class Dialog;
}

namespace launcher {

// A language text by identifier (the launcher's current language).
using TextLookup = std::function<std::string(std::int32_t id)>;
// getANSIString of the process-wide language database for that slot.
TextLookup LanguageTexts(std::int32_t languageSlot);

// Copies the player's database files between one local folder and one
// folder on a file-transfer server. Each call opens and closes its own
// session; the first failure ends it with a message built from texts 960 to
// 968. The local folder is resolved as a Windows-style path and used
// directly: the process's current folder never changes.
class FileTransfer {
public:
    static constexpr std::string_view kAgentName = "Kesk Launcher FTP Service";
    static constexpr std::int32_t kTextNoLocalFolder = 960;
    static constexpr std::int32_t kTextNoSession = 961;
    static constexpr std::int32_t kTextNoConnection = 962;
    static constexpr std::int32_t kTextNoRemoteFolder = 963;
    static constexpr std::int32_t kTextDownloadFailed = 964;
    static constexpr std::int32_t kTextDownloadError = 965;
    static constexpr std::int32_t kTextUploadFailed = 966;
    static constexpr std::int32_t kTextUploadError = 967;
    static constexpr std::int32_t kTextServerSaid = 968;

    explicit FileTransfer(TextLookup texts, platform::FtpOptions options = DefaultOptions());

    static platform::FtpOptions DefaultOptions();

    // True with an empty message when every file came over; false with the
    // message of the first failure. Files moved before it stay moved.
    // A download replaces a local file only once its new copy is complete.
    bool FtpDownloadFiles(const platform::Dialog* owner, std::string_view server, std::string_view user,
                          std::string_view password, std::string_view localFolder,
                          std::string_view remoteFolder, const std::vector<std::string>& fileNames,
                          std::string& message);
    bool FtpUploadFiles(const platform::Dialog* owner, std::string_view server, std::string_view user,
                        std::string_view password, std::string_view localFolder,
                        std::string_view remoteFolder, const std::vector<std::string>& fileNames,
                        std::string& message);

private:
    enum class Direction { Download, Upload };

    bool Transfer(Direction direction, std::string_view server, std::string_view user,
                  std::string_view password, std::string_view localFolder, std::string_view remoteFolder,
                  const std::vector<std::string>& fileNames, std::string& message);
    // Text, the error number and ")"; then text 968 and the server's reply for a refusal.
    std::string NumberedMessage(std::string prefix, std::uint32_t error, const platform::FtpSession& session,
                                bool mayQuoteServer) const;

    TextLookup texts_;
    platform::FtpOptions options_;
};

}  // namespace launcher
