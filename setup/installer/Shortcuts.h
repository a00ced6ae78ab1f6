#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace setup {

// The installer's short-cuts as desktop entries: the "Start menu" is a
// folder named after the product in the user's applications folder, the
// desktop short-cut an entry in the desktop folder.
class Shortcuts {
public:
    enum class Outcome { Created, Skipped, Failed };
    struct Result {
        Outcome outcome = Outcome::Skipped;
        std::string error;  // the system's text when it failed
    };

    struct StartMenuItem {
        std::string description;
        std::string name;  // the entry's file name without ".desktop"
        std::string targetName;
        std::string extension;
        std::string subFolder;  // Windows-style, may be empty
        std::vector<std::string> arguments;
    };

    // The longest entry path we write (as a link path was bounded).
    static constexpr std::size_t kMaxLinkPath = 260;

    // The installation folder, the sub-folder, the target name and its
    // extension; our programs carry no ".exe", so that extension is dropped.
    static std::string TargetPath(std::string_view installFolder, const StartMenuItem& item);

    // CreateStartMenuShortcut: Skipped when the applications folder is
    // unknown, the target is not installed, the path too long or the
    // product's folder cannot be made. Every entry shows the suite's icon.
    static Result CreateStartMenuShortcut(std::string_view applicationsFolder, std::string_view productName,
                                          std::string_view installFolder, const StartMenuItem& item);
    // CreateDesktopShortcut: "<product>.desktop" starting the product's program.
    static Result CreateDesktopShortcut(std::string_view desktopFolder, std::string_view productName,
                                        std::string_view installFolder);
};

}  // namespace setup
