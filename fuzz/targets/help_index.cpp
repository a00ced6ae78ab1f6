// The context-help index: the input is the index file. Whatever it holds,
// every text the manager then gives is bounded and the look-ups never fail.
#include <cstdint>
#include <string>

#include "client/ui/HelpManager.h"
#include "fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto folder = fuzz::FreshFolder("help_index");
    fuzz::WriteFile(folder / "Assets" / "Languages" / "_ContextHelp_001.hindex", fuzz::AsText(data, size));
    client::HelpManager manager(folder.string());
    for (const std::int32_t id : {-999999, -201, -200, -15, -1, 0, 1, 7, 999999}) {
        const std::string text = manager.GetHelpText(id);
        fuzz::Check(!text.empty(), "every id has a text");
        fuzz::Check(text.size() <= client::HelpManager::kCombinedLimit, "texts stay bounded");
        (void)manager.GetItemTip(id);
    }
    fuzz::Check(manager.EntryCount() <= size / 6 + 1, "one entry at most per line");
    return 0;
}
