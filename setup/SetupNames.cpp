/*
 * Derives the registry keys, file names and uninstall command from a product name, and joins
 * Windows-style relative paths to a folder. ProductKeyName supplies the last part of both registry
 * paths, so the settings key and the uninstall entry end alike.
 */
#include "setup/SetupNames.h"

#include <algorithm>

#include "platform/base/ConfinedPath.h"
#include "platform/base/PathResolver.h"
#include "platform/base/TextEncoding.h"

namespace setup {

bool IsUsableProductName(std::string_view productName) {
    // The limit counts the Windows-1252 bytes of the name, while the file name check looks at its
    // UTF-8 form, which can be longer.
    if (productName.size() > kMaxProductNameLength ||
        !platform::ConfinedPath::IsPlainFileName(ProductFileName(productName))) {
        return false;
    }
    return std::none_of(productName.begin(), productName.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        // A backslash would split the name into further levels of a registry path, and a slash
        // would do so in a file path.
        return byte < 0x20 || byte == 0x7F || c == '\\' || c == '/';
    });
}

std::string ProductKeyName(std::string_view productName) {
    std::string name(productName);
    name += core::kClientKeySuffix;
    return name;
}

std::string ProductSettingsKeyPath(std::string_view productName) {
    std::string path = "Software\\";
    path += kMakerName;
    path += '\\';
    path += ProductKeyName(productName);
    return path;
}

std::string UninstallKeyPath(std::string_view productName) {
    return "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + ProductKeyName(productName);
}

// For the folder /opt/g and the product Foo this gives "/opt/g/Assets/Uninstall" "/opt/g" -p
// "Foo".
std::string UninstallCommand(std::string_view installFolder, std::string_view productName) {
    const auto quoted = [](std::string_view text) { return "\"" + std::string(text) + "\""; };
    const std::string uninstaller = JoinInstallPath(
        installFolder, std::string(kUninstallerFolder) + "\\" + std::string(kUninstallerName));
    return quoted(uninstaller) + " " + quoted(installFolder) + " -p " + quoted(productName);
}

std::string ProductFileName(std::string_view productName) {
    return platform::Cp1252ToUtf8(productName);
}

std::string JoinInstallPath(std::string_view folder, std::string_view windowsRelative) {
    std::string path(folder);
    // An empty folder gets no slash, so the result stays relative instead of starting at the root.
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    path += platform::PathResolver::ToSlashes(windowsRelative);
    return path;
}

}  // namespace setup
