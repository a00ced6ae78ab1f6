// The settings key's list of the copies that use it. A read list holds only
// full paths within the length, no control characters and no repeats, at most
// sixteen, and its text reads back to itself.
#include <cstdint>

#include "fuzz/support/FuzzSupport.h"
#include "setup/InstalledCopies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const setup::InstalledCopies copies = setup::InstalledCopies::Parse(fuzz::AsText(data, size));
    const auto& folders = copies.folders();
    fuzz::Check(folders.size() <= setup::InstalledCopies::kMaxCopies, "at most sixteen copies");
    for (std::size_t i = 0; i < folders.size(); ++i) {
        fuzz::Check(setup::IsUsableCopyFolder(folders[i]), "every folder is a usable full path");
        for (std::size_t j = 0; j < i; ++j) {
            fuzz::Check(folders[j] != folders[i], "no folder twice");
        }
    }
    fuzz::Check(setup::InstalledCopies::Parse(copies.Text()).folders() == folders, "the text reads back");
    return 0;
}
