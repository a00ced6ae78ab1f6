#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/process/ProcessLauncher.h"

namespace platform {

// The program the desktop opens web pages with, as its desktop entry starts it.
struct BrowserCommand {
    std::string program;  // absolute path of the entry's program
    std::string exec;     // the entry's command line, field codes and all

    // The arguments after the program that open `address`.
    std::vector<std::string> ArgumentsFor(std::string_view address) const;
};

// Asks the desktop which program opens a web page (.HTM) file: the file's
// type and that type's default application (xdg-mime, which honours the
// player's XDG folders and settings), then that application's desktop entry
// in XDG_DATA_HOME and XDG_DATA_DIRS. Empty when any step has no answer or
// the entry's program is not there: then no browser is installed.
std::optional<BrowserCommand> FindWebBrowser();

// Starts the browser on an http, https or file address (DocumentOpener's
// rules), detached and without a shell.
[[nodiscard]] std::error_code OpenInBrowser(ProcessLauncher& launcher, const BrowserCommand& browser,
                                            std::string_view address);

// --- The steps, for the tests

// A reply of `xdg-mime query filetype`: its first line's media type
// ("text/html", parameters after ';' dropped); empty when it is not one.
std::optional<std::string> ParseMimeTypeReply(std::string_view reply);
// A reply of `xdg-mime query default`: the first desktop file id it names
// ("browser.desktop"); empty when there is none or it is not a plain id.
std::optional<std::string> ParseDesktopIdReply(std::string_view reply);

// The data folders, most important first: XDG_DATA_HOME (or ~/.local/share),
// then XDG_DATA_DIRS (or /usr/local/share:/usr/share); absolute ones only.
std::vector<std::string> DesktopDataFolders();
// The desktop entry file of an id in the first data folder that has it
// ("a-b.desktop" may also be applications/a/b.desktop); empty when none has.
std::string FindDesktopEntryFile(std::string_view desktopId, const std::vector<std::string>& dataFolders);
// The browser an entry file starts; empty when it is hidden, has no usable
// command or its program cannot be found.
std::optional<BrowserCommand> BrowserFromDesktopEntry(const std::string& entryFile);

}  // namespace platform
