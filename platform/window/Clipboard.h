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
};

// The clipboard everything uses: the in-memory one until a program installs
// the system clipboard (or a test installs its own).
Clipboard& clipboard();

// Switches the process to the SDL clipboard when a display is there; false
// (and the in-memory clipboard stays) without one. Main thread only.
bool InstallSystemClipboard();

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
