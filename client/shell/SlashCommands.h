#pragma once

// The player's slash commands: the table of command words and the reading of
// a typed command line. GameSession::ExecuteSlashCommand (SlashCommands.cpp)
// performs them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace client {

// A typed line that begins with "/": the command word (up to the first
// blank) and the argument after the blanks that follow it (empty: none).
// The line is first cut to what a 256-character field keeps.
struct SlashCommandLine {
    std::string word;
    std::string argument;
};

std::optional<SlashCommandLine> ReadSlashCommandLine(std::string_view text);

// "/macro n:text": the slot number and, after ":", the text (none: clear).
struct MacroArgument {
    std::optional<std::int32_t> slot;
    std::string text;
};
MacroArgument ReadMacroArgument(std::string_view argument);

}  // namespace client
