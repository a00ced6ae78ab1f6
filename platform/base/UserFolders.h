#pragma once

#include <string>
#include <string_view>
#include <system_error>

namespace platform {

// Where the suite keeps per-user files. The XDG variables are honoured only
// when they hold absolute paths, as the base-directory rules require.
class UserFolders {
public:
    static constexpr std::string_view kAppFolder = "hollowmere";

    struct Folder {
        std::string path;
        std::error_code error;
        explicit operator bool() const { return !error; }
    };

    // $XDG_CONFIG_HOME, else $HOME/.config; empty when neither is usable.
    static std::string ConfigHome();
    // $XDG_DATA_HOME, else $HOME/.local/share; empty when neither is usable.
    static std::string DataHome();

    // ConfigHome()/hollowmere, created (mode 0700) when missing.
    static Folder ConfigFolder();
    // $XDG_RUNTIME_DIR/hollowmere, or /tmp/hollowmere-<uid> without a runtime
    // folder. Created mode 0700; refused when it is not a real folder of ours.
    static Folder RuntimeFolder();

    // Creates parent/name as a private folder (0700) or checks the existing
    // one: a folder, not a link, owned by us. Wider permissions are narrowed.
    static Folder PrivateFolder(const std::string& parent, std::string_view name);
};

}  // namespace platform
