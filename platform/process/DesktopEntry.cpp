/*
 * Turns the text of a desktop entry into an argument list that can be started without a shell.
 * Parse picks out the wanted keys and undoes the file's own string escapes; ExpandExec then reads
 * the result as a command line with quotes and field codes. The two layers of escaping must be
 * undone in that order: the file text "a\\$b", quotes included, leaves Parse as "a\$b" and
 * ExpandExec as the argument a$b. A value that cannot be read gives no command at all, not a
 * partial one.
 */
#include "platform/process/DesktopEntry.h"

namespace platform {
namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// The escapes of a desktop entry's string values; any other backslash stays
// for the command-line quoting to read.
std::string UnescapeValue(std::string_view value) {
    std::string text;
    text.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (value[i] != '\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        switch (value[i + 1]) {
            case 's':
                text += ' ';
                break;
            case 'n':
                text += '\n';
                break;
            case 't':
                text += '\t';
                break;
            case 'r':
                text += '\r';
                break;
            case '\\':
                text += '\\';
                break;
            // Both characters are kept, so a sequence such as \" reaches ExpandExec intact and is
            // read there as quoting.
            default:
                text += value[i];
                text += value[i + 1];
                break;
        }
        ++i;
    }
    return text;
}

bool IsSeparator(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool TakesAddress(char code) {
    return code == 'u' || code == 'U' || code == 'f' || code == 'F';
}

// Codes whose values we do not pass (icon, name, entry location) and the
// deprecated ones: dropped.
bool IsDropped(char code) {
    switch (code) {
        case 'i':
        case 'c':
        case 'k':
        case 'd':
        case 'D':
        case 'n':
        case 'N':
        case 'v':
        case 'm':
            return true;
        default:
            return false;
    }
}

}  // namespace

DesktopEntry DesktopEntry::Parse(std::string_view text) {
    DesktopEntry entry;
    // An oversized text gives the default entry, with no command and not hidden.
    if (text.size() > kMaxFileBytes) {
        return entry;
    }
    bool inMainGroup = false;
    bool sawExec = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Without a final newline the rest of the text is the last line, and text becomes empty to
        // end the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.size() > kMaxLineLength) {
            continue;
        }
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        line = Trim(line);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            // Any other group header switches the main group off, so an Exec key in an action
            // group further down is not taken for the program's own.
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        // Split at the first equals sign, so later ones stay in the value: "Exec=env A=b %u" gives
        // "env A=b %u".
        const std::size_t equals = line.find('=');
        if (!inMainGroup || equals == std::string_view::npos) {
            continue;
        }
        const std::string_view key = Trim(line.substr(0, equals));
        const std::string_view value = Trim(line.substr(equals + 1));
        if (key == "Exec" && !sawExec) {
            // A repeated key is an error in the file; the first one counts.
            sawExec = true;
            entry.exec = UnescapeValue(value);
        } else if (key == "Hidden") {
            entry.hidden = value == "true";
        }
    }
    return entry;
}

// Scans once from left to right and builds one argument in current; quoted and unquoted pieces
// that touch join up, so a"b c"d is the single argument ab cd. The address is appended to the
// argument and never scanned, so spaces, quotes or percent signs in it cannot split it or act as
// codes. With address X, "prog %i --url=%u" gives prog and --url=X.
std::optional<std::vector<std::string>> ExpandExec(std::string_view exec, std::string_view address) {
    std::vector<std::string> arguments;
    std::string current;
    // An argument exists once it has a character, quotes or the address;
    // one made only of dropped codes vanishes.
    bool open = false;
    bool addressUsed = false;
    bool programFromCode = false;
    const auto finish = [&] {
        if (open) {
            arguments.push_back(std::move(current));
            // A moved-from string has no guaranteed content, so it is emptied before the next
            // argument.
            current.clear();
            open = false;
        }
    };
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (IsSeparator(c)) {
            finish();
        } else if (c == '"') {
            // Set even if nothing follows between the quotes, so "" yields an empty argument.
            open = true;
            // Leaves i on the closing quote; the outer loop's increment steps past it.
            for (++i;; ++i) {
                if (i == exec.size()) {
                    return std::nullopt;
                }
                if (exec[i] == '"') {
                    break;
                }
                // Only these four characters can be escaped inside double quotes; before anything
                // else the backslash is an ordinary character.
                if (exec[i] == '\\' && i + 1 < exec.size() &&
                    std::string_view("\"`$\\").find(exec[i + 1]) != std::string_view::npos) {
                    current += exec[++i];
                } else if (exec[i] == '%') {
                    if (i + 1 == exec.size() || exec[i + 1] != '%') {
                        return std::nullopt;  // field codes may not be quoted
                    }
                    current += exec[++i];
                } else {
                    current += exec[i];
                }
            }
        } else if (c == '\'') {
            open = true;
            const std::size_t close = exec.find('\'', i + 1);
            if (close == std::string_view::npos) {
                return std::nullopt;
            }
            current.append(exec.substr(i + 1, close - i - 1));
            i = close;
        } else if (c == '\\') {
            if (i + 1 == exec.size()) {
                return std::nullopt;
            }
            open = true;
            current += exec[++i];
        } else if (c == '%') {
            if (i + 1 == exec.size()) {
                return std::nullopt;
            }
            const char code = exec[++i];
            if (code == '%') {
                open = true;
                current += '%';
            } else if (TakesAddress(code)) {
                // No argument is finished yet, so the address would be, or be part of, the program
                // name. The flag makes the whole command fail at the end.
                if (arguments.empty()) {
                    programFromCode = true;
                }
                open = true;
                addressUsed = true;
                current.append(address);
            } else if (!IsDropped(code)) {
                return std::nullopt;
            }
        } else {
            open = true;
            current += c;
        }
        // Checked on each round so that a long value stops early instead of growing the list to
        // its end.
        if (arguments.size() > DesktopEntry::kMaxArguments) {
            return std::nullopt;
        }
    }
    finish();
    if (!addressUsed) {
        arguments.emplace_back(address);
    }
    // The address is in the list by now, so fewer than two arguments means that no program was
    // named. The limit is tested again because the last argument and an appended address came
    // after the loop's check: 64 arguments without a code become 65 and are refused.
    if (programFromCode || arguments.size() < 2 || arguments.front().empty() ||
        arguments.size() > DesktopEntry::kMaxArguments) {
        return std::nullopt;
    }
    return arguments;
}

}  // namespace platform
