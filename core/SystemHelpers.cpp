/*
 * Small services over the platform layer: clipboard text, folder creation, thread names, heap
 * trimming, the open-file question and combo-box filling. Folder and file checks pass a path
 * through platform::PathResolver first, so callers keep their Windows-style paths. The open-file
 * question goes to the chooser that one process-wide atomic pointer names; ScopedOpenFileChooser
 * swaps that pointer for its lifetime, and ChooseOpenFile checks the answer before copying it out.
 */
#include "core/SystemHelpers.h"

#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "core/BoundedString.h"
#include "platform/base/PathResolver.h"
#include "platform/window/Clipboard.h"

namespace core {
namespace {

// The Windows limit of 260 characters less the terminating zero.
constexpr std::size_t kMaxPath = 259;
constexpr std::size_t kMaxFilterPairs = 64;
constexpr std::size_t kMaxFilterLength = 4096;
// pthread_setname_np takes at most 16 bytes with the terminating zero and refuses a longer name.
constexpr std::size_t kMaxThreadName = 15;

HeadlessOpenFileChooser& headlessChooser() {
    static HeadlessOpenFileChooser instance;
    return instance;
}

// Starts at the headless chooser. The pointer does not own what it names.
std::atomic<OpenFileChooser*>& currentChooser() {
    static std::atomic<OpenFileChooser*> instance{&headlessChooser()};
    return instance;
}

bool IsSeparator(char ch) {
    return ch == '\\' || ch == '/';
}

}  // namespace

// The buffer is written only on success; on false it keeps what it held.
bool GetClipboardText(char* buffer, std::int32_t size) {
    auto text = platform::clipboard().GetText();
    if (!text) {
        return false;
    }
    zcpy(buffer, text->c_str(), size);
    return true;
}

bool GetClipboardTextW(char16_t* buffer, std::int32_t size) {
    auto text = platform::clipboard().GetTextW();
    if (!text) {
        return false;
    }
    BoundedCopyW(buffer, text->c_str(), size);
    return true;
}

bool SetClipboardText(const char* text) {
    return text != nullptr && platform::clipboard().SetText(text);
}

bool SetClipboardTextW(const char16_t* text) {
    return text != nullptr && platform::clipboard().SetTextW(text);
}

bool CreateDirectoryPath(const std::string& path) {
    if (path.size() > kMaxPath) {
        return false;
    }
    std::int32_t failures = 0;
    for (std::size_t at = 0; at < path.size(); ++at) {
        // A separator at index 0 has no folder name before it. For "a\b\c.txt" the walk makes "a",
        // then "a\b".
        if (!IsSeparator(path[at]) || at == 0) {
            continue;
        }
        std::string folder = platform::PathResolver::Resolve(path.substr(0, at));
        struct stat info {};
        if (folder.empty() || (::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode))) {
            continue;
        }
        // EEXIST does not count, so a folder that another process makes between the stat and this
        // call is no failure.
        if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
            ++failures;
        }
    }
    return failures == 0;
}

bool FindDefaultBrowser(platform::BrowserCommand& browser) {
    std::optional<platform::BrowserCommand> found = platform::FindWebBrowser();
    // Moving the value out leaves the optional engaged, so has_value() below still tells whether a
    // browser was found.
    browser = found ? std::move(*found) : platform::BrowserCommand{};
    return found.has_value();
}

std::optional<std::string> HeadlessOpenFileChooser::Choose(const OpenFileRequest& request) {
    // Recorded before the answer is looked up, so requests() also shows the cancelled ones.
    requests_.push_back(request);
    if (answers_.empty()) {
        return std::nullopt;
    }
    // A queued empty optional is a scripted cancel and is used up like any other answer.
    std::optional<std::string> answer = std::move(answers_.front());
    answers_.pop_front();
    return answer;
}

OpenFileChooser& openFileChooser() {
    return *currentChooser().load(std::memory_order_acquire);
}

// The replacement must outlive this object, and nested scopes must end in reverse order, because
// the destructor puts previous_ back without looking at what is installed.
ScopedOpenFileChooser::ScopedOpenFileChooser(OpenFileChooser& replacement)
    : previous_(currentChooser().exchange(&replacement, std::memory_order_acq_rel)) {}

ScopedOpenFileChooser::~ScopedOpenFileChooser() {
    currentChooser().store(previous_, std::memory_order_release);
}

std::vector<FileFilter> ParseFileFilter(const char* filter) {
    std::vector<FileFilter> filters;
    if (filter == nullptr) {
        return filters;
    }
    std::size_t used = 0;
    // Reads one entry and steps past its zero: in "Text\0*.txt\0\0" used goes from 0 to 5 to 11,
    // where the empty entry ends the list.
    auto next = [&](std::string& out) {
        std::size_t length = strnlen(filter + used, kMaxFilterLength - used);
        // Reaching the limit means that no terminating zero was found within it, so the cut entry
        // is dropped.
        if (length == 0 || used + length >= kMaxFilterLength) {
            return false;
        }
        out.assign(filter + used, length);
        used += length + 1;
        return true;
    };
    while (filters.size() < kMaxFilterPairs && used < kMaxFilterLength) {
        FileFilter entry;
        // A description without a pattern is dropped, so the result holds whole pairs only.
        if (!next(entry.description) || !next(entry.pattern)) {
            break;
        }
        filters.push_back(std::move(entry));
    }
    return filters;
}

bool ChooseOpenFile(void* owner, const char* title, const char* initialFolder, const char* filter,
                    char* fileBuffer, std::int32_t size) {
    if (fileBuffer == nullptr || size < 1) {
        return false;
    }
    fileBuffer[0] = '\0';
    OpenFileRequest request;
    request.owner = owner;
    request.title = title != nullptr ? title : "";
    request.initialFolder = initialFolder != nullptr ? initialFolder : "";
    request.filters = ParseFileFilter(filter);
    std::optional<std::string> chosen = openFileChooser().Choose(request);
    if (!chosen || chosen->empty()) {
        return false;
    }
    std::error_code error;
    // The error_code form reports a failed lookup as false instead of throwing.
    if (!std::filesystem::is_regular_file(platform::PathResolver::Resolve(*chosen), error)) {
        return false;
    }
    // A path cut to fit would name another file: it must fit whole.
    if (chosen->size() + 1 > static_cast<std::size_t>(size)) {
        return false;
    }
    // Copies the path as chosen, not as resolved. A path of 10 characters needs a size of at least
    // 11.
    std::memcpy(fileBuffer, chosen->c_str(), chosen->size() + 1);
    return true;
}

bool FillComboBox(ComboBoxTarget* box, const char* const* texts) {
    if (box == nullptr) {
        return false;
    }
    // A null list adds nothing, yet the selection is still set below.
    for (const char* const* text = texts; text != nullptr && *text != nullptr; ++text) {
        box->AddString(*text);
    }
    box->SetCurSel(0);
    return true;
}

bool SetThreadName(pthread_t thread, const char* name) {
    if (name == nullptr) {
        return false;
    }
    char cut[kMaxThreadName + 1];
    // Bounded, so no more than 15 characters of the name are read.
    std::size_t length = strnlen(name, kMaxThreadName);
    std::memcpy(cut, name, length);
    cut[length] = '\0';
    return ::pthread_setname_np(thread, cut) == 0;
}

bool SetCurrentThreadName(const char* name) {
    return SetThreadName(::pthread_self(), name);
}

void ReturnFreedHeapPages() {
    // The argument is the slack to leave at the top of the heap; 0 leaves the minimum.
    malloc_trim(0);
}

}  // namespace core
