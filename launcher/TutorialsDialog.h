#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Dialog;
}

namespace launcher {

class LauncherApp;

// The tutorial videos lie on the product's disc: "Tutorials\tutorial_NNN.mpg"
// under a mounted medium's root.
std::string TutorialVideoPath(std::string_view root, std::int32_t number);

// Where mounted media are looked for: the folders of a mount table
// ("/proc/self/mounts" form) that lie on removable or optical file systems
// or under the usual media folders, in table order.
std::vector<std::string> MediaRootsFromMountTable(std::string_view table);

// The first medium that holds the video; a setting may name the folder instead.
bool FindTutorialDrive(const std::vector<std::string>& roots, std::int32_t number, std::string& path);

// The Tutorials dialog (one product only).
std::int32_t RunTutorialsDialog(LauncherApp& app, platform::Dialog* owner);

}  // namespace launcher
