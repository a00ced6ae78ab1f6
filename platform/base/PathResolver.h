#pragma once

#include <array>
#include <string>
#include <string_view>

namespace platform {

// Turns the Windows-style, mixed-case paths of our data ("Assets\Textures\UI.png")
// into real paths. Backslashes become slashes; when the exact path does not
// exist, each component is matched without regard to ASCII case against its
// folder's listing. An exact component always wins; among several case
// variants the first in byte order is taken. Components that match nothing
// (a file about to be created) are kept as given from there on.
class PathResolver {
public:
    // Our programs carry no ".exe" here; a path naming one with it loses it.
    static constexpr std::array<std::string_view, 8> kProgramNames = {
        "MirelClient", "KeskLauncher", "KeskUpdateClient", "KeskUpdateDemon",
        "Startwick",   "Setup",        "Uninstall",        "Lunetra",
    };

    // Backslashes to slashes and runs of separators collapsed; nothing is looked up.
    static std::string ToSlashes(std::string_view windowsPath);

    // The real path for windowsPath. A relative path is taken against base
    // (the current folder when base is empty; the result then stays relative).
    // Empty for an empty path or one holding a NUL byte.
    static std::string Resolve(std::string_view windowsPath, std::string_view base = {});

    // Resolve() after StripProgramExe().
    static std::string ResolveProgram(std::string_view windowsPath, std::string_view base = {});

    // "..\mirelclient.exe" → "..\mirelclient" when the last component names
    // one of our programs (any case); any other path is returned unchanged.
    static std::string StripProgramExe(std::string_view path);

    static bool IsProgramName(std::string_view name);
    static bool EqualsIgnoreCase(std::string_view a, std::string_view b);
};

}  // namespace platform
