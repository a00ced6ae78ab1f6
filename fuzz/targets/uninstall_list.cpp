// The uninstall sequence file: whatever it names, every file and folder the
// uninstaller would delete lies inside the installation folder, links
// followed (the installation holds a link to a folder outside). "$INSTALL" in
// the input stands for the installation folder, whose name changes per run.
#include <cstdint>
#include <filesystem>

#include "fuzz/support/FuzzSupport.h"
#include "setup/uninstaller/UninstallList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto root = [] {
        auto folder = fuzz::FreshFolder("uninstall_list");
        std::filesystem::create_directories(folder / "Orvandel" / "Assets");
        std::filesystem::create_directories(folder / "outside");
        std::filesystem::create_directory_symlink(folder / "outside", folder / "Orvandel" / "linked");
        return std::filesystem::canonical(folder);
    }();
    const auto install = root / "Orvandel";
    std::string text(fuzz::AsText(data, size));
    for (std::size_t at = text.find("$INSTALL"); at != std::string::npos; at = text.find("$INSTALL", at)) {
        text.replace(at, 8, install.string());
        at += install.string().size();
    }
    auto list = setup::UninstallList::Parse(text, install.string());
    for (const std::string& file : list.files) {
        fuzz::Check(fuzz::IsBelow(file, install), "a listed file lies inside the installation");
    }
    for (const std::string& folder : list.folders) {
        fuzz::Check(fuzz::IsWithin(folder, install), "a listed folder lies inside the installation");
    }
    return 0;
}
