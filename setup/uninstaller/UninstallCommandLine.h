#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace setup {

// The uninstaller's command line as the installer writes it: the
// installation folder in double quotes, then -p and the product name in
// double quotes.
struct UninstallArguments {
    enum class Error { None, StartedDirectly, Incomplete };

    Error error = Error::None;
    std::string folder;
    std::string product;

    // Command lines this short come from a start by hand, not from an entry.
    static constexpr std::size_t kShortestCommandLine = 12;
    static constexpr std::size_t kMinFolderLength = 3;
    static constexpr std::size_t kMaxFolderLength = 259;
    static constexpr std::size_t kMinProductLength = 5;

    // Parses the command line (without the program's own path). Beyond the
    // lengths, the folder must be a full path and the product name one that
    // can name keys and files; otherwise the parameters count as incomplete.
    static UninstallArguments Parse(std::string_view commandLine);

    // The arguments a desktop launcher passes, back in the quoted form:
    // every argument but "-p" in double quotes (unless it holds quotes itself).
    static std::string CommandLineFrom(const std::vector<std::string>& arguments);
};

}  // namespace setup
