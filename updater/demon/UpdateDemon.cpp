/*
 * Finishes an update that could not replace files in use: it copies each waiting ".inuse" file
 * over its target and then starts the launcher again. Run controls the whole course. It opens the
 * log, reads a status code and a count from the status file, and then takes that many file names,
 * one to a line. Each name must pass ConfinedTarget before CopyInUseFile acts on it. The log stays
 * open throughout, and a failure that ends the run is shown in a dialog and returns -1.
 */
#include "updater/demon/UpdateDemon.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "platform/base/Clock.h"
#include "platform/base/LineReader.h"
#include "platform/base/PathResolver.h"
#include "platform/dialog/DialogSystem.h"
#include "platform/process/ProcessLauncher.h"
#include "updater/updateclient/FileLayer.h"
#include "updater/updateclient/StatusFile.h"

namespace updater {

namespace {

constexpr const char* kLauncherName = "Kesk Launcher";
constexpr const char* kLauncherProgram = "KeskLauncher.exe";
// Added after the whole name, extension included: the new contents of "a.dll" wait in
// "a.dll.inuse".
constexpr const char* kInUseSuffix = ".inuse";
// Longer status lines are read whole so they can be refused, not split.
constexpr std::size_t kMaxStatusLine = 4096;

// Reads the status file the way a text-mode "%d" scan does: numbers may sit
// anywhere after white space, then the rest of the line can be skipped and
// whole lines read.
class StatusScanner {
public:
    explicit StatusScanner(const std::string& path)
        : reader_(platform::LineReader::FromFile(path, kMaxStatusLine)) {}

    bool opened() const { return !reader_.error(); }

    bool ReadNumber(std::int64_t& value) {
        // Passes over white space and line ends alike, so the next number may stand several lines
        // further on. Only the end of the file or a read error stops the search.
        for (;;) {
            while (position_ < line_.size() && std::isspace(static_cast<unsigned char>(line_[position_]))) {
                ++position_;
            }
            if (position_ < line_.size()) {
                break;
            }
            if (!reader_.Next(line_)) {
                return false;
            }
            position_ = 0;
        }
        bool negative = false;
        if (line_[position_] == '+' || line_[position_] == '-') {
            negative = line_[position_] == '-';
            ++position_;
        }
        std::size_t start = position_;
        std::int64_t number = 0;
        while (position_ < line_.size() && std::isdigit(static_cast<unsigned char>(line_[position_]))) {
            number = number * 10 + (line_[position_] - '0');
            // Checked after every digit, so the 64-bit number cannot overflow however long the
            // digits run. 2147483647 is the largest accepted, and the same limit holds below zero.
            if (number > 0x7fffffff) {
                return false;
            }
            ++position_;
        }
        // A sign alone or any other character is no number. `value` is left as it was on every
        // failure.
        if (position_ == start) {
            return false;
        }
        value = negative ? -number : number;
        return true;
    }

    void SkipRestOfLine() { position_ = line_.size(); }

    // Takes a fresh line from the reader and never the unread tail of the line the numbers came
    // from.
    bool ReadLine(std::string& line) { return reader_.Next(line); }

private:
    platform::LineReader reader_;
    std::string line_;
    std::size_t position_ = 0;
};

// The absolute path with links followed as far as the path exists.
std::filesystem::path RealPath(const std::string& path, std::error_code& error) {
    const auto absolute = std::filesystem::absolute(path, error);
    return error ? std::filesystem::path() : std::filesystem::weakly_canonical(absolute, error);
}

// True when real names something below folder (both already canonical).
bool IsBelow(const std::filesystem::path& real, const std::filesystem::path& folder) {
    // The relative path is empty when the two have no common root, "." for the folder itself, and
    // starts with ".." outside it. Against /app, /app/x gives "x" and /other/x gives "../other/x".
    std::filesystem::path relative = real.lexically_relative(folder);
    return !relative.empty() && relative != "." && *relative.begin() != "..";
}

}  // namespace

UpdateDemon::UpdateDemon(FileLayer& files, platform::ProcessLauncher& launcher,
                         platform::DialogSystem& dialogs, DemonOptions options)
    : files_(files), launcher_(launcher), dialogs_(dialogs), options_(std::move(options)) {}

std::string UpdateDemon::InFolder(std::string_view name) const {
    return platform::PathResolver::ResolveProgram(name, options_.folder.empty() ? "." : options_.folder);
}

// Without a configured folder, the installation is the parent of the demon's own folder.
std::string UpdateDemon::InstallFolder() const {
    if (!options_.installFolder.empty()) {
        return options_.installFolder;
    }
    return (options_.folder.empty() ? std::string(".") : options_.folder) + "/..";
}

// Returns the target's path, or an empty string when the name must be refused; an error while
// resolving counts as a refusal.
std::string UpdateDemon::ConfinedTarget(const std::string& path) const {
    // A zero byte would end the name early for system calls that take C strings, so the file
    // opened would not be the one checked.
    if (path.empty() || path.find('\0') != std::string::npos) {
        return {};
    }
    std::string target = InFolder(path);
    if (target.empty()) {
        return {};
    }
    std::error_code error;
    const auto folder = RealPath(InstallFolder(), error);
    if (error) {
        return {};
    }
    // The copy touches both files, so both are resolved: either could be a link that leads out of
    // the installation.
    for (const std::string& name : {target, target + kInUseSuffix}) {
        const auto real = RealPath(name, error);
        if (error || !IsBelow(real, folder)) {
            return {};
        }
    }
    return target;
}

void UpdateDemon::LogLine(std::string_view text) {
    if (log_.IsOpen()) {
        log_.Write(std::string(text) + "\n");
        // Flushed line by line, so the log is complete up to the last step even if the process
        // ends abruptly.
        log_.Flush();
    }
}

void UpdateDemon::Report(std::string_view text) {
    LogLine(text);
    dialogs_.MessageBox(nullptr, text, kDemonName, platform::MessageBoxButtons::Ok,
                        platform::MessageBoxIcon::Error);
}

int UpdateDemon::Stop(std::string_view text) {
    Report(text);
    log_.Close();
    return -1;
}

int UpdateDemon::Run() {
    // A true result means failure here. The dialog is shown directly, as there is no log to write
    // to yet.
    if (log_.Open(InFolder(kDemonLogName), platform::CrlfWriter::OpenMode::Truncate)) {
        dialogs_.MessageBox(nullptr, "Unable to open log file for writing", kDemonName,
                            platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::Error);
        return -1;
    }
    LogLine(std::string(kDemonName) + " v" + std::to_string(kDemonVersionMajor) + "." +
            std::to_string(kDemonVersionMinor));

    StatusScanner status(InFolder(kStatusFileName));
    if (!status.opened()) {
        return Stop("Unable to open status file for reading");
    }
    std::int64_t code = 0;
    std::int64_t count = 0;
    // The count is read only after the code has matched, and any other status ends the run before
    // a file is touched. A count of 0 is valid and goes straight on to the launcher.
    if (!status.ReadNumber(code) || code != status::kUpdatedSomeInUse || !status.ReadNumber(count) ||
        count < 0) {
        return Stop("Error reading header data from status file");
    }
    status.SkipRestOfLine();
    for (std::int64_t i = 0; i < count; ++i) {
        std::string path;
        if (!status.ReadLine(path)) {
            return Stop("Error reading file name from status file");
        }
        if (path.size() > kMaxPathLength) {
            return Stop("File name in status file is too long");
        }
        // A path that would lead out of the installation is not an update of
        // ours: it is skipped, never followed.
        if (ConfinedTarget(path).empty()) {
            LogLine("Refused file name " + std::to_string(i + 1) +
                    " in status file: it names no file inside the installation");
            continue;
        }
        // CopyInUseFile has already reported the failure, so going through Stop would show a
        // second dialog. The launcher is not started, and files copied before stay replaced.
        if (!CopyInUseFile(path)) {
            log_.Close();
            return -1;
        }
    }

    platform::SpawnRequest request;
    request.program = InFolder(kLauncherProgram);
    request.workingFolder = options_.folder.empty() ? "." : options_.folder;
    request.mode = platform::SpawnMode::Detached;
    if (!launcher_.Spawn(request)) {
        return Stop(std::string("Error re-starting ") + kLauncherName);
    }
    LogLine(std::string("Successfully re-started ") + kLauncherName);
    log_.Close();
    return 0;
}

bool UpdateDemon::CopyInUseFile(const std::string& path) {
    std::string target = InFolder(path);
    std::string source = target + kInUseSuffix;
    const std::uint32_t started = platform::clock().MilliTime();
    for (;;) {
        std::uint32_t error = files_.CopyReplace(source, target);
        if (error == 0) {
            LogLine("Successfully copied inuse file '" + source + "' to '" + target + "'");
            return true;
        }
        // Taken after the attempt, so the copy is tried at least once even with a limit of 0.
        bool inTime = platform::clock().MilliTime() - started < options_.retryLimitMs;
        // Only a sharing violation can pass by itself, once the program holding the file lets go.
        // Every other error ends the copy at once.
        if (error == winerror::kSharingViolation && inTime) {
            continue;
        }
        LogLine("Copying '" + source + "' to '" + target + "' failed with error " + std::to_string(error));
        Report(error == winerror::kSharingViolation ? "Unable to copy files in allocated time"
                                                    : "Unable to copy file");
        return false;
    }
}

}  // namespace updater
