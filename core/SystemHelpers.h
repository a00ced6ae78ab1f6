#pragma once

#include <pthread.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/process/WebBrowser.h"

namespace core {

// The clipboard in both text forms (Windows-1252 and UTF-16) through the
// window layer's clipboard. Get copies with zcpy / BoundedCopyW and size;
// false when the clipboard cannot be read or holds no text.
bool GetClipboardText(char* buffer, std::int32_t size);
bool GetClipboardTextW(char16_t* buffer, std::int32_t size);
// Replaces the clipboard's content; false when it cannot be written.
bool SetClipboardText(const char* text);
bool SetClipboardTextW(const char16_t* text);

// Creates every missing folder of a Windows-style path up to its last
// separator (the last component names a file and is not created). Existing
// folders are matched without regard to case. A failure is counted and the
// walk goes on; true when none failed. Paths of more than 259 characters are
// refused whole rather than cut.
bool CreateDirectoryPath(const std::string& path);

// Gives the heap's free pages back to the system. The allocator keeps pages
// freed by a load (decoding, linking, scratch) resident otherwise.
void ReturnFreedHeapPages();

// The program that opens web pages, as the desktop answers which program
// opens an .HTM file (platform::FindWebBrowser); false when none does, that
// is when no browser is installed. It comes with its command line, for
// platform::OpenInBrowser.
bool FindDefaultBrowser(platform::BrowserCommand& browser);

// One line of an open-file dialog's filter: a description and its pattern.
struct FileFilter {
    std::string description;
    std::string pattern;
};

struct OpenFileRequest {
    void* owner = nullptr;
    std::string title;
    std::string initialFolder;
    std::vector<FileFilter> filters;
};

// Asks the player for an existing file. The dialog layer backs this with a
// real dialog; without one the headless chooser answers.
class OpenFileChooser {
public:
    virtual ~OpenFileChooser() = default;
    // The chosen path, or nothing when the player cancelled.
    virtual std::optional<std::string> Choose(const OpenFileRequest& request) = 0;
};

// Answers from a script, in order; with no answer left it cancels.
class HeadlessOpenFileChooser final : public OpenFileChooser {
public:
    void QueueAnswer(std::optional<std::string> answer) { answers_.push_back(std::move(answer)); }
    const std::vector<OpenFileRequest>& requests() const { return requests_; }

    std::optional<std::string> Choose(const OpenFileRequest& request) override;

private:
    std::deque<std::optional<std::string>> answers_;
    std::vector<OpenFileRequest> requests_;
};

// The chooser ChooseOpenFile asks: the headless one until another is installed.
OpenFileChooser& openFileChooser();
class ScopedOpenFileChooser {
public:
    explicit ScopedOpenFileChooser(OpenFileChooser& replacement);
    ~ScopedOpenFileChooser();
    ScopedOpenFileChooser(const ScopedOpenFileChooser&) = delete;
    ScopedOpenFileChooser& operator=(const ScopedOpenFileChooser&) = delete;

private:
    OpenFileChooser* previous_;
};

// Splits a Windows filter list ("Text\0*.txt\0All\0*.*\0\0"): pairs up to the
// empty entry, at most 64 pairs and 4096 characters.
std::vector<FileFilter> ParseFileFilter(const char* filter);

// The open-file dialog: the buffer is emptied first; true when a file was
// chosen that exists (the path must exist, as the dialog demands) and fits
// the buffer whole. A cut path would name another file, so it is refused.
bool ChooseOpenFile(void* owner, const char* title, const char* initialFolder, const char* filter,
                    char* fileBuffer, std::int32_t size);

// What a combo box must offer to be filled.
class ComboBoxTarget {
public:
    virtual ~ComboBoxTarget() = default;
    virtual void AddString(std::string_view text) = 0;
    virtual void SetCurSel(std::int32_t index) = 0;
};

// Adds each text of the null-terminated list and selects the first entry;
// false without a combo box.
bool FillComboBox(ComboBoxTarget* box, const char* const* texts);

// Names a thread for debuggers and ps. The kernel keeps 15 characters; a
// longer name is cut to them.
bool SetThreadName(pthread_t thread, const char* name);
bool SetCurrentThreadName(const char* name);

}  // namespace core
