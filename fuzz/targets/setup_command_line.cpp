// The command lines of Setup (language options) and Uninstall (quoted
// folder, -p, quoted product). What Uninstall accepts is a full folder and a
// product within the lengths, and its quoted form reads back the same.
#include <cstdint>

#include "fuzz/support/FuzzSupport.h"
#include "setup/installer/InstallerSession.h"
#include "setup/uninstaller/UninstallCommandLine.h"

using setup::UninstallArguments;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text = fuzz::AsText(data, size);
    (void)setup::LanguageOptionFrom(text);

    UninstallArguments arguments = UninstallArguments::Parse(text);
    if (arguments.error == UninstallArguments::Error::None) {
        fuzz::Check(!arguments.folder.empty() && arguments.folder.front() == '/',
                    "the folder is a full path");
        fuzz::Check(arguments.folder.size() >= UninstallArguments::kMinFolderLength &&
                        arguments.folder.size() <= UninstallArguments::kMaxFolderLength,
                    "the folder is within its lengths");
        fuzz::Check(arguments.product.size() >= UninstallArguments::kMinProductLength,
                    "the product is long enough");
        std::string quoted = UninstallArguments::CommandLineFrom({arguments.folder, "-p", arguments.product});
        UninstallArguments again = UninstallArguments::Parse(quoted);
        fuzz::Check(again.error == UninstallArguments::Error::None && again.folder == arguments.folder &&
                        again.product == arguments.product,
                    "the quoted form reads back the same");
    }
    return 0;
}
