#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialog/DialogController.h"
#include "platform/dialog/DialogDescription.h"

namespace platform {

// The folder browser on our own dialogs: a path field, the sub-folders of
// the folder shown (picking one opens it), Up, New Folder, OK and Cancel.
// A path typed into the field is taken as it stands when it is absolute, and
// inside the folder shown when it is not. Paths are file-system text (UTF-8);
// the field shows them as Windows-1252, as every dialog text.
class FolderBrowser final : public DialogController {
public:
    static constexpr std::int32_t kTitle = 1201;
    static constexpr std::int32_t kPath = 1202;
    static constexpr std::int32_t kFolders = 1203;
    static constexpr std::int32_t kUp = 1204;
    static constexpr std::int32_t kNewFolder = 1205;

    FolderBrowser(std::string title, std::string_view initialFolder);

    DialogDescription Description() const;
    // The folder chosen with OK; nothing before that or after Cancel.
    const std::optional<std::string>& Chosen() const { return chosen_; }
    // The folder now shown.
    const std::string& Shown() const { return shown_; }

    // The folder when it exists, else the nearest one above it that does
    // (relative paths against the current folder; "/" at the last).
    static std::string NearestExistingFolder(std::string_view folder);
    // The folder the field names: an absolute path as typed (without
    // trailing slashes), anything else inside the folder shown.
    static std::string ResolveTyped(std::string_view typed, std::string_view shown);

    void OnInit(Dialog& dialog) override;
    bool OnCommand(Dialog& dialog, std::int32_t controlId, std::uint32_t code) override;
    bool OnNotify(Dialog& dialog, const DialogNotification& notification) override;
    bool OnPostedMessage(Dialog& dialog, const PostedMessage& message) override;

private:
    void ShowFolder(Dialog& dialog, std::string folder);
    void MakeNewFolder(Dialog& dialog);

    std::string title_;
    std::string shown_;
    std::vector<std::string> subfolders_;
    std::optional<std::string> chosen_;
};

}  // namespace platform
