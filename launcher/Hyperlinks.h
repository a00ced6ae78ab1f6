#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Dialog;
class ProcessLauncher;
}  // namespace platform

namespace launcher {

// Static texts of the launcher's dialogs that open a web page when clicked.
// A dialog's command handler passes every command here first; the links of
// a dialog are dropped when it closes.
class Hyperlinks {
public:
    static constexpr std::string_view kOpenFailedText = "Unable to open web page: ShellExecute() failed";
    static constexpr std::string_view kCaption = "Kesk Launcher";

    explicit Hyperlinks(platform::ProcessLauncher& launcher) : launcher_(launcher) {}

    // Makes the control a link, or changes the address of one that is already a link.
    void AttachHyperlink(const platform::Dialog& dialog, std::int32_t controlId, std::string_view address);
    // A click on a link opens its address (http and https only); a failure
    // shows a warning box owned by the dialog. True when the control is a link.
    bool OnCommand(platform::Dialog& dialog, std::int32_t controlId, std::uint32_t code);
    void RemoveHyperlinks(const platform::Dialog& dialog);

    std::optional<std::string> AddressOf(const platform::Dialog& dialog, std::int32_t controlId) const;
    std::size_t Count() const { return links_.size(); }

private:
    struct Link {
        std::uint32_t dialog = 0;  // the dialog's serial
        std::int32_t control = 0;
        std::string address;
    };
    Link* Find(const platform::Dialog& dialog, std::int32_t controlId);
    const Link* Find(const platform::Dialog& dialog, std::int32_t controlId) const;

    platform::ProcessLauncher& launcher_;
    std::vector<Link> links_;
};

}  // namespace launcher
