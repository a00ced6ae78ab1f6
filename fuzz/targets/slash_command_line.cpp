// A line typed into the chat input, read as a slash command: the word holds
// no blank, the argument starts after the blanks, nothing outgrows the
// line's field, and numbers stay in their range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "client/shell/SlashCommands.h"
#include "core/LeadingInt32.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<client::SlashCommandLine> line = client::ReadSlashCommandLine(text);
    if (!line) {
        if (!text.empty() && text[0] == '/') {
            std::abort();  // a line that begins with "/" is always a command line
        }
        return 0;
    }
    if (line->word.empty() || line->word[0] != '/' || line->word.find(' ') != std::string::npos ||
        (!line->argument.empty() && line->argument[0] == ' ') ||
        line->word.size() + line->argument.size() > 254) {
        std::abort();
    }
    (void)core::LeadingInt32(line->argument);
    const client::MacroArgument macro = client::ReadMacroArgument(line->argument);
    if (macro.text.size() > line->argument.size()) {
        std::abort();
    }
    return 0;
}
