// The pie menu's definition file: any content is read and dropped; the menu
// keeps its compiled entries.
#include <cstddef>
#include <cstdint>

#include "client/orders/PieManager.h"
#include "fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path folder = fuzz::FreshFolder("pie_definitions");
    fuzz::WriteFile(folder / "Assets" / "MUI" / "pie_menus.mirelui", fuzz::AsText(data, size));
    client::PieManager pie;
    fuzz::Check(pie.LoadUiDefinitions(folder.string()), "a file that exists was refused");
    fuzz::Check(!pie.IsOpen() && client::ClassEntryList(99).size() == 8, "the file changed the menu");
    return 0;
}
