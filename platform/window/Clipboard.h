#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The clipboard in its two text forms. Narrow text is Windows-1252 bytes,
// wide text UTF-16. Like the system clipboard it was designed against, it
// holds one text: whatever form was set, both forms can be read, and a
// character without a Windows-1252 byte reads narrow as '?'. Main thread only.
class Clipboard {
public:
    virtual ~Clipboard() = default;

    // Nothing when the clipboard cannot be read or holds no text.
    virtual std::optional<std::string> GetText() = 0;
    virtual std::optional<std::u16string> GetTextW() = 0;
    // Replaces the content; false when the clipboard cannot be written.
    virtual bool SetText(std::string_view text) = 0;
    virtual bool SetTextW(std::u16string_view text) = 0;

    // Answers or refuses, each in its turn, the requests other programs made
    // for the texts this program holds on the desktop (the board's, a field's
    // selection), for a wait that runs no dialog loop (a child program's).
    virtual void ServeRequests() {}
};

// The clipboard everything uses: the in-memory one until a program's dialog
// layer opens on a display and installs the desktop's (or a test installs
// its own); headless programs keep the in-memory one.
Clipboard& clipboard();

// Back to the in-memory clipboard, whatever is installed: the program's
// display is gone, and nothing may reach for it any more.
void FallBackToMemoryClipboard();

// Installs a clipboard for the lifetime of the guard; restores the previous one after.
class ScopedClipboard {
public:
    explicit ScopedClipboard(Clipboard& replacement);
    ~ScopedClipboard();
    ScopedClipboard(const ScopedClipboard&) = delete;
    ScopedClipboard& operator=(const ScopedClipboard&) = delete;

private:
    Clipboard* previous_;
};

}  // namespace platform
