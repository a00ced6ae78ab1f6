// Registry key files ("@values.reg"): any text parses, and what it saves
// parses back to the same values and saves to the same text.
#include <cstdint>

#include "fuzz/support/FuzzSupport.h"
#include "platform/registry/KeyFile.h"

// Parses the input, saves it, parses the saved text and compares the two key files. The first
// parse may meet any damage, so its issues are dropped; the second reads the program's own output,
// so a single issue there is a failure.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::RegistryIssueSink quiet = [](const platform::RegistryIssue&) {};
    platform::KeyFile first = platform::KeyFile::Parse(fuzz::AsText(data, size), "fuzz", quiet);
    std::string saved = first.Serialize();
    std::size_t issues = 0;
    platform::RegistryIssueSink count = [&issues](const platform::RegistryIssue&) { ++issues; };
    platform::KeyFile second = platform::KeyFile::Parse(saved, "fuzz", count);
    fuzz::Check(issues == 0, "a saved key file reads without issues");
    fuzz::Check(second.Serialize() == saved, "save, read, save gives the same text");
    fuzz::Check(second.displayName() == first.displayName(), "the display name survives");
    auto before = first.Values();
    auto after = second.Values();
    fuzz::Check(before.size() == after.size(), "every value survives");
    // Values are paired by index, so their order has to survive as well. Bounding by both sizes
    // keeps the indexing valid even if the counts differ.
    for (std::size_t i = 0; i < before.size() && i < after.size(); ++i) {
        fuzz::Check(before[i]->name == after[i]->name && before[i]->type == after[i]->type &&
                        before[i]->text == after[i]->text && before[i]->number == after[i]->number,
                    "a value survives unchanged");
        // Looks the value up by name too, because the comparison by index does not exercise Find.
        fuzz::Check(second.Find(before[i]->name) != nullptr, "a saved name is found again");
    }
    return 0;
}
