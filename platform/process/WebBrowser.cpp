/*
 * Finds the user's web browser through the desktop's own settings and opens addresses in it.
 * FindWebBrowser asks xdg-mime for the media type of a small temporary page, then for the desktop
 * entry that handles this type, finds that entry's file in the data folders and reads the command
 * from it. Each step feeds the next, and an empty result at any of them ends the search. The
 * replies are treated as untrusted text and checked for form before use. OpenInBrowser then fills
 * the found command with an address and starts it detached.
 */
#include "platform/process/WebBrowser.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>

#include "platform/base/WholeFile.h"
#include "platform/process/DesktopEntry.h"
#include "platform/process/DocumentOpener.h"
#include "platform/process/PosixProcessLauncher.h"

namespace platform {
namespace {

constexpr std::string_view kXdgMime = "xdg-mime";
// Replies are one short line; the queries take well under a second.
constexpr std::size_t kMaxReplyBytes = 4096;
constexpr std::chrono::seconds kQueryLimit{5};
constexpr std::size_t kMaxNameLength = 255;
// An id with more dashes than this is only looked up as it is and with its
// first few dashes as folders.
constexpr std::size_t kMaxFolderDashes = 8;

// Trims blanks at both ends as well, so " text/html \r\n" gives "text/html". The result is a view
// into the reply and lives no longer than it. Without a line break, the whole text is the line.
std::string_view FirstLine(std::string_view reply) {
    reply = reply.substr(0, reply.find('\n'));
    while (!reply.empty() && (reply.back() == '\r' || reply.back() == ' ' || reply.back() == '\t')) {
        reply.remove_suffix(1);
    }
    while (!reply.empty() && (reply.front() == ' ' || reply.front() == '\t')) {
        reply.remove_prefix(1);
    }
    return reply;
}

// Plain ASCII ranges, so the answer does not change with the locale as that of std::isalnum can.
bool IsAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The characters of a media type's name parts.
bool IsTypeCharacter(char c) {
    return IsAlnum(c) || std::string_view("!#$&-^_.+").find(c) != std::string_view::npos;
}

std::optional<std::string> Query(std::vector<std::string> arguments) {
    SpawnRequest request;
    request.program = std::string(kXdgMime);
    request.arguments = std::move(arguments);
    CapturedOutput output = RunForOutput(request, kMaxReplyBytes, kQueryLimit);
    // An answer counts only from a run that started, kept within both limits and exited with 0.
    if (output.error || output.exitCode != 0) {
        return std::nullopt;
    }
    return std::move(output.text);
}

// A small web page in the temporary folder, removed with the object.
class TemporaryPage {
public:
    TemporaryPage() {
        std::error_code error;
        const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
        // On any failure path_ stays empty, which is how the caller learns that there is no page.
        if (error || folder.empty()) {
            return;
        }
        std::random_device random;
        char name[64];
        // The result always fits: 14 characters of prefix, 8 hex digits, an underscore, at most 5
        // digits thanks to the mask, and 4 for the ending make 32 of the 64 bytes.
        std::snprintf(name, sizeof name, "_raduzuve_HTM_%08x_%05x.HTM",
                      static_cast<unsigned>(std::time(nullptr)), static_cast<unsigned>(random() & 0xFFFFF));
        const std::string path = (folder / name).string();
        // Never through a name someone else placed there first.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            return;
        }
        constexpr std::string_view kPage = "<HTML>\n</HTML>\n";
        const bool written = ::write(fd, kPage.data(), kPage.size()) == static_cast<ssize_t>(kPage.size());
        ::close(fd);
        // Set before the write is judged, because Remove() deletes only what path_ names; a page
        // cut short is then removed and reported as missing.
        path_ = path;
        if (!written) {
            Remove();
        }
    }
    ~TemporaryPage() { Remove(); }
    TemporaryPage(const TemporaryPage&) = delete;
    TemporaryPage& operator=(const TemporaryPage&) = delete;

    const std::string& path() const { return path_; }

private:
    void Remove() {
        if (!path_.empty()) {
            ::unlink(path_.c_str());
            path_.clear();
        }
    }

    std::string path_;
};

}  // namespace

std::vector<std::string> BrowserCommand::ArgumentsFor(std::string_view address) const {
    std::optional<std::vector<std::string>> command = ExpandExec(exec, address);
    if (!command) {
        return {};
    }
    // The expanded command begins with the program itself, while a SpawnRequest takes only the
    // arguments after it. A command with nothing else thus gives the same empty list as a failed
    // expansion, and OpenInBrowser refuses both.
    command->erase(command->begin());
    return std::move(*command);
}

std::optional<std::string> ParseMimeTypeReply(std::string_view reply) {
    std::string_view type = FirstLine(reply);
    // Parameters are cut off and the blanks before the semicolon trimmed: "text/html ;
    // charset=utf-8" becomes "text/html".
    type = FirstLine(type.substr(0, type.find(';')));
    const std::size_t slash = type.find('/');
    if (type.size() > kMaxNameLength || slash == std::string_view::npos || slash == 0 ||
        slash + 1 == type.size()) {
        return std::nullopt;
    }
    // Only the first slash is let through. A second one is not a type character, so "a/b/c" is
    // refused.
    for (std::size_t i = 0; i < type.size(); ++i) {
        if (i != slash && !IsTypeCharacter(type[i])) {
            return std::nullopt;
        }
    }
    return std::string(type);
}

std::optional<std::string> ParseDesktopIdReply(std::string_view reply) {
    std::string_view list = FirstLine(reply);
    // Some desktops answer with the whole list: "a.desktop;b.desktop;".
    while (!list.empty() && list.front() == ';') {
        list.remove_prefix(1);
    }
    // The first entry of the list is the preferred one; the rest is ignored.
    const std::string_view id = FirstLine(list.substr(0, list.find(';')));
    constexpr std::string_view kSuffix = ".desktop";
    // The suffix has 8 characters, so an id needs at least 9. The leading dot and dash are refused
    // here, and the loop below lets no slash through, so the id cannot lead out of the
    // applications folder.
    if (id.size() <= kSuffix.size() || id.size() > kMaxNameLength || id.front() == '.' || id.front() == '-' ||
        id.substr(id.size() - kSuffix.size()) != kSuffix) {
        return std::nullopt;
    }
    for (char c : id) {
        if (!IsAlnum(c) && c != '.' && c != '_' && c != '-' && c != '+') {
            return std::nullopt;
        }
    }
    return std::string(id);
}

// The order is the order of preference: the user's own folder first, then the shared ones.
// Relative entries are dropped, as they would depend on our current folder.
std::vector<std::string> DesktopDataFolders() {
    std::vector<std::string> folders;
    const auto add = [&folders](std::string_view folder) {
        if (!folder.empty() && folder.front() == '/') {
            folders.emplace_back(folder);
        }
    };
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // A relative XDG_DATA_HOME is treated like a missing one and falls back to the folder under
    // HOME.
    if (dataHome != nullptr && *dataHome == '/') {
        add(dataHome);
    } else if (home != nullptr && *home == '/') {
        add(std::string(home) + "/.local/share");
    }
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    std::string_view list =
        dataDirs != nullptr && *dataDirs != '\0' ? dataDirs : "/usr/local/share:/usr/share";
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        add(list.substr(0, colon));
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
    return folders;
}

std::string FindDesktopEntryFile(std::string_view desktopId, const std::vector<std::string>& dataFolders) {
    if (!ParseDesktopIdReply(desktopId)) {
        return {};
    }
    // "vendor-app.desktop" also names applications/vendor/app.desktop: try the
    // id as it is, then with its first dash, first two dashes, ... as folders.
    std::vector<std::string> names{std::string(desktopId)};
    std::string name(desktopId);
    // Each round turns one more dash into a slash and keeps the earlier ones: "a-b-c.desktop" adds
    // "a/b-c.desktop" and then "a/b/c.desktop". The list starts with one name, so it stops at
    // nine.
    for (std::size_t dash = name.find('-'); dash != std::string::npos && names.size() <= kMaxFolderDashes;
         dash = name.find('-', dash + 1)) {
        name[dash] = '/';
        names.push_back(name);
    }
    // Folders are the outer loop, so a match under any of the names in an earlier folder wins over
    // the plain name in a later one.
    for (const std::string& folder : dataFolders) {
        for (const std::string& relative : names) {
            const std::string path = folder + "/applications/" + relative;
            std::error_code error;
            // With the error argument a missing or unreadable path counts as no match instead of
            // throwing.
            if (std::filesystem::is_regular_file(path, error)) {
                return path;
            }
        }
    }
    return {};
}

std::optional<BrowserCommand> BrowserFromDesktopEntry(const std::string& entryFile) {
    std::string text;
    if (!ReadWholeFile(entryFile, DesktopEntry::kMaxFileBytes, text).ok()) {
        return std::nullopt;
    }
    const DesktopEntry entry = DesktopEntry::Parse(text);
    if (entry.hidden || entry.exec.empty()) {
        return std::nullopt;
    }
    // Expanded once with a sample address, only to see that the line can be expanded and which
    // program it names. The result is not kept.
    const std::optional<std::vector<std::string>> command = ExpandExec(entry.exec, "http://localhost/");
    if (!command) {
        return std::nullopt;
    }
    BrowserCommand browser;
    browser.program = FindProgram(command->front());
    if (browser.program.empty()) {
        return std::nullopt;
    }
    // Kept unexpanded, because ArgumentsFor() fills in the actual address on each use.
    browser.exec = entry.exec;
    return browser;
}

std::optional<BrowserCommand> FindWebBrowser() {
    std::optional<std::string> type;
    {
        // The page has to exist while xdg-mime looks at it. The block ends its life right after,
        // before the second query runs.
        const TemporaryPage page;
        if (page.path().empty()) {
            return std::nullopt;
        }
        const std::optional<std::string> reply = Query({"query", "filetype", page.path()});
        type = reply ? ParseMimeTypeReply(*reply) : std::nullopt;
    }
    if (!type) {
        return std::nullopt;
    }
    const std::optional<std::string> reply = Query({"query", "default", *type});
    const std::optional<std::string> id = reply ? ParseDesktopIdReply(*reply) : std::nullopt;
    if (!id) {
        return std::nullopt;
    }
    const std::string entryFile = FindDesktopEntryFile(*id, DesktopDataFolders());
    if (entryFile.empty()) {
        return std::nullopt;
    }
    return BrowserFromDesktopEntry(entryFile);
}

std::error_code OpenInBrowser(ProcessLauncher& launcher, const BrowserCommand& browser,
                              std::string_view address) {
    // Checked first, so a refused address reaches neither the command line nor the launcher.
    if (!DocumentOpener::IsAllowedAddress(address)) {
        return std::make_error_code(std::errc::invalid_argument);
    }
    SpawnRequest request;
    request.program = browser.program;
    request.arguments = browser.ArgumentsFor(address);
    if (request.program.empty() || request.arguments.empty()) {
        return std::make_error_code(std::errc::invalid_argument);
    }
    // Detached: a browser may live far longer than the click that opened it.
    request.mode = SpawnMode::Detached;
    // A detached start gives no process back, so the error is all there is to return; with the
    // real launcher it includes a failed exec.
    return launcher.Spawn(request).error;
}

}  // namespace platform
