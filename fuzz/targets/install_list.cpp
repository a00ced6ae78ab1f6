// The installer list "_install_dat.idata": whatever it names, every file the
// installer would copy comes from inside the installation source and goes to
// a relative path that stays inside the installation folder.
#include <cstdint>
#include <filesystem>

#include "fuzz/support/FuzzSupport.h"
#include "setup/installer/InstallFileList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto root = [] {
        auto folder = fuzz::FreshFolder("install_list");
        fuzz::WriteFile(folder / "source" / "Assets" / "mirel_client.config", "x");
        fuzz::WriteFile(folder / "source" / "MirelClient", "x");
        fuzz::WriteFile(folder / "secret", "x");
        return std::filesystem::canonical(folder);
    }();
    const auto source = root / "source";
    fuzz::WriteFile(source / std::string(setup::kInstallListFile), fuzz::AsText(data, size));
    auto list = setup::InstallFileList::Read(source.string());
    fuzz::Check(list.total >= list.missing && list.missing >= 0, "counts add up");
    for (const setup::InstallFile& file : list.files) {
        fuzz::Check(setup::InstallFileList::IsConfinedRelativePath(file.listed), "a copied path is confined");
        auto relative = std::filesystem::path(file.source).lexically_normal().lexically_relative(source);
        fuzz::Check(!relative.empty() && *relative.begin() != "..",
                    "a copied file comes from inside the source");
    }
    return 0;
}
