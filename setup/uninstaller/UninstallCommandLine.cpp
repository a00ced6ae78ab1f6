/*
 * Turns the uninstaller's arguments into an install folder and a product name. CommandLineFrom
 * joins an argument list into one line of the form Parse reads: a quoted folder, -p, a quoted
 * product. Parse fills in both values only when every check has passed; otherwise they stay empty
 * and the error tells a line too short to hold them from an incomplete one.
 */
#include "setup/uninstaller/UninstallCommandLine.h"

#include "setup/SetupNames.h"

namespace setup {
namespace {

// The text between the next pair of double quotes at or after pos; npos-safe.
bool NextQuoted(std::string_view text, std::size_t pos, std::string& out, std::size_t& end) {
    const std::size_t open = text.find('"', pos);
    if (open == std::string_view::npos) {
        return false;
    }
    const std::size_t close = text.find('"', open + 1);
    if (close == std::string_view::npos) {
        return false;
    }
    out.assign(text.substr(open + 1, close - open - 1));
    end = close + 1;
    return true;
}

}  // namespace

UninstallArguments UninstallArguments::Parse(std::string_view commandLine) {
    UninstallArguments arguments;
    if (commandLine.size() < kShortestCommandLine) {
        arguments.error = Error::StartedDirectly;
        return arguments;
    }
    arguments.error = Error::Incomplete;
    std::string folder;
    std::size_t end = 0;
    if (!NextQuoted(commandLine, 0, folder, end) || folder.size() < kMinFolderLength ||
        folder.size() > kMaxFolderLength || folder.front() != '/') {
        return arguments;
    }
    // The search starts after the folder's closing quote, so a folder such as "/games/my-pack" is
    // not taken for the option.
    const std::size_t option = commandLine.find("-p", end);
    std::string product;
    if (option == std::string_view::npos || !NextQuoted(commandLine, option + 2, product, end) ||
        product.size() < kMinProductLength || !IsUsableProductName(product)) {
        return arguments;
    }
    arguments.error = Error::None;
    arguments.folder = std::move(folder);
    arguments.product = std::move(product);
    return arguments;
}

std::string UninstallArguments::CommandLineFrom(const std::vector<std::string>& arguments) {
    std::string line;
    for (const std::string& argument : arguments) {
        if (!line.empty()) {
            line += ' ';
        }
        // -p stays bare because Parse looks for the product's opening quote right after it, and
        // would take the closing quote of "-p" for that. An argument that already holds quotes is
        // passed on unchanged.
        if (argument == "-p" || argument.find('"') != std::string::npos) {
            line += argument;
        } else {
            line += '"' + argument + '"';
        }
    }
    return line;
}

}  // namespace setup
