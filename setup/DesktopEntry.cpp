/*
 * Builds the text of a desktop entry and writes it to disk. Write asks Text for the whole file
 * first and touches the disk only when that succeeds. Text checks the fields, then passes the
 * command through ExecArgument and the other values through StringValue, which ExecArgument also
 * uses as its last step.
 */
#include "setup/DesktopEntry.h"

#include <sys/stat.h>

#include <algorithm>

#include "platform/base/AtomicFile.h"
#include "platform/base/TextEncoding.h"

namespace setup {
namespace {

bool HasControl(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass for control
        // characters without this cast.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

}  // namespace

std::string DesktopEntryWriter::StringValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    // Working byte by byte is fine for UTF-8, as the bytes of its longer sequences are 0x80 or
    // above and never equal a character escaped here.
    for (const char c : value) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The order of the three passes matters. For a$b\c 5% the first gives "a\$b\\c 5%", the second
// "a\$b\\c 5%%", and StringValue then doubles each backslash: "a\\$b\\\\c 5%%".
std::string DesktopEntryWriter::ExecArgument(std::string_view argument) {
    std::string quoted = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    quoted += '"';
    // Field codes start with '%'; a literal one is doubled.
    std::string out;
    for (const char c : quoted) {
        out += c;
        if (c == '%') {
            out += '%';
        }
    }
    return StringValue(out);
}

std::string DesktopEntryWriter::Text(const DesktopEntry& entry) {
    // The test for an empty command must come first, because front() needs an element. Name and
    // comment are not refused for control characters; StringValue escapes their line feeds, tabs
    // and carriage returns.
    if (entry.command.empty() || entry.command.front().empty() || HasControl(entry.workingFolder) ||
        HasControl(entry.icon) || HasControl(entry.categories) ||
        std::any_of(entry.command.begin(), entry.command.end(),
                    [](const std::string& a) { return HasControl(a); })) {
        return {};
    }
    std::string exec;
    for (const std::string& argument : entry.command) {
        // An encoded argument has at least its two quotes, so exec is empty only before the first
        // one, and an empty later argument still appears as "".
        if (!exec.empty()) {
            exec += ' ';
        }
        exec += ExecArgument(argument);
    }
    std::string text = "[Desktop Entry]\nType=Application\nVersion=1.0\n";
    text += "Name=" + StringValue(platform::Cp1252ToUtf8(entry.name)) + "\n";
    if (!entry.comment.empty()) {
        text += "Comment=" + StringValue(platform::Cp1252ToUtf8(entry.comment)) + "\n";
    }
    text += "Exec=" + exec + "\n";
    if (!entry.workingFolder.empty()) {
        text += "Path=" + StringValue(entry.workingFolder) + "\n";
    }
    if (!entry.icon.empty()) {
        text += "Icon=" + StringValue(entry.icon) + "\n";
    }
    if (!entry.categories.empty()) {
        text += "Categories=" + StringValue(entry.categories) + "\n";
    }
    text += "Terminal=false\n";
    return text;
}

std::error_code DesktopEntryWriter::Write(const std::string& path, const DesktopEntry& entry, unsigned mode) {
    const std::string text = Text(entry);
    // A successful text starts with the group header, so empty can only mean that Text refused the
    // entry.
    if (text.empty()) {
        return std::make_error_code(std::errc::invalid_argument);
    }
    return platform::AtomicFileWriter::Replace(path, text, static_cast<mode_t>(mode));
}

}  // namespace setup
