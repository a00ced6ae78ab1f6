// Registry key and value names: folder names never leave their parent and
// come back to the folded name; escaped text comes back to the text; split
// key paths hold only usable components.
#include <cstdint>

#include "fuzz/support/FuzzSupport.h"
#include "platform/registry/RegistryName.h"

using platform::RegistryName;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view name = fuzz::AsText(data, size);

    // Folder names are made for the components a key path splits into.
    if (auto parts = RegistryName::SplitKeyPath(name)) {
        for (const std::string& part : *parts) {
            fuzz::Check(!part.empty() && part.find('\\') == std::string::npos, "key path parts are plain");
            std::string folder = RegistryName::FolderName(part);
            fuzz::Check(!folder.empty() && folder != "." && folder != ".." && folder.size() <= 255,
                        "a folder name is a usable file name");
            fuzz::Check(folder.find('/') == std::string::npos && folder.find('\0') == std::string::npos,
                        "a folder name holds no separator or NUL");
            fuzz::Check(folder.front() != '@' && folder.front() != '.',
                        "a folder name is not ours or hidden");
            if (!RegistryName::IsHashedFolder(folder)) {
                auto back = RegistryName::FromFolderName(folder);
                fuzz::Check(back && *back == RegistryName::Fold(part),
                            "a folder name gives the folded name back");
            }
        }
    }
    (void)RegistryName::FromFolderName(name);

    std::string escaped = RegistryName::EscapeText(name);
    fuzz::Check(escaped.find_first_of("\"\r\n") == std::string::npos, "escaped text stays on one line");
    auto unescaped = RegistryName::UnescapeText(escaped);
    fuzz::Check(unescaped && *unescaped == name, "escaping round trip");
    (void)RegistryName::UnescapeText(name);

    fuzz::Check(RegistryName::Equal(name, RegistryName::Fold(name)), "a name equals its fold");
    return 0;
}
