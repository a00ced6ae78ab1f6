// A desktop entry as the search for the desktop's browser reads it, and its
// Exec line with an address put in.
#include <cstdint>

#include "fuzz/support/FuzzSupport.h"
#include "platform/process/DesktopEntry.h"

// Parses the input as a desktop entry, then expands both the entry's Exec value and the raw input
// as Exec lines. The raw pass reaches the expander with text that the entry parser might not let
// through.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    const platform::DesktopEntry entry = platform::DesktopEntry::Parse(text);
    fuzz::Check(entry.exec.size() <= platform::DesktopEntry::kMaxLineLength, "Exec comes from one line");
    constexpr std::string_view kAddress = "https://example.org/page";
    for (const std::string_view exec : {std::string_view(entry.exec), text}) {
        const auto command = platform::ExpandExec(exec, kAddress);
        if (!command) {
            continue;
        }
        fuzz::Check(command->size() >= 2 && command->size() <= platform::DesktopEntry::kMaxArguments,
                    "a program and the address, within the argument limit");
        // Expands the same line with a second address: if any of the address reached the program
        // name, the two first arguments would differ.
        const auto other = platform::ExpandExec(exec, "http://other.example/");
        fuzz::Check(other && !command->front().empty() && other->front() == command->front(),
                    "the address never names the program");
    }
    return 0;
}
