/*
 * Lets a person pick a folder by walking the file system one level at a time or by typing a path.
 * shown_ is the state the rest follows: ShowFolder sets it, reads its sub-folders, and refills the
 * list and the path field from it. Picking a row posts a message, and the row is opened when that
 * message is handled. OK turns the field's text into chosen_, which the caller reads after the
 * dialog has ended.
 */
#include "platform/dialog/FolderBrowser.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/base/TextEncoding.h"
#include "platform/dialog/Dialog.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Posted when a sub-folder is picked: the list is refilled after its own
// notification has returned.
constexpr std::uint32_t kOpenPicked = 0x8000 + 0x51;  // WM_APP + 0x51

// A path that cannot be examined counts as no folder; the error-code form reports a failure
// instead of throwing.
bool IsFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

// "/a/b//" becomes "/a/b", while "/" itself stays, since the last character is never taken off.
std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

// The sub-folders a person would pick from: not hidden, sorted, bounded.
std::vector<std::string> SubfoldersOf(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // The error-code forms make an unreadable folder give an empty list, and a failure midway
    // keeps the names read so far.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code kind;
        const std::string name = it->path().filename().string();
        // is_directory has its own error code, so one entry that cannot be examined is passed over
        // without ending the walk, as setting `error` would.
        if (!name.empty() && name.front() != '.' && it->is_directory(kind) && names.size() < kMaxListItems) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The root already ends in a slash: "/" and "usr" give "/usr", not "//usr".
std::string Joined(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

}  // namespace

FolderBrowser::FolderBrowser(std::string title, std::string_view initialFolder)
    : title_(std::move(title)), shown_(NearestExistingFolder(initialFolder)) {}

std::string FolderBrowser::NearestExistingFolder(std::string_view folder) {
    std::error_code error;
    fs::path path = folder.empty() ? fs::current_path(error) : fs::absolute(fs::path(folder), error);
    if (error) {
        return "/";
    }
    // Folds "." and ".." by text alone, so "/home/a/../b" is looked up as "/home/b".
    path = path.lexically_normal();
    // With only "/srv" there, "/srv/x/y" goes to "/srv/x" and then "/srv". The root has no
    // relative part, which ends the climb.
    while (!IsFolder(path) && path.has_relative_path()) {
        path = path.parent_path();
    }
    return IsFolder(path) ? WithoutTrailingSlashes(path.string()) : std::string("/");
}

// With "/home" shown, "docs/" gives "/home/docs" and an empty field gives "/home". Nothing here
// checks that the result exists.
std::string FolderBrowser::ResolveTyped(std::string_view typed, std::string_view shown) {
    std::string text(typed);
    if (text.empty()) {
        return std::string(shown);
    }
    if (text.front() == '/') {
        return WithoutTrailingSlashes(std::move(text));
    }
    return WithoutTrailingSlashes(Joined(std::string(shown), text));
}

DialogDescription FolderBrowser::Description() const {
    DialogDescription d;
    d.templateId = 0;
    d.caption = "Browse for Folder";
    d.width = 380;
    d.height = 340;
    d.style = DialogStyle::Centre;
    d.controls = {
        {kTitle, ControlKind::StaticText, {10, 10, 360, 32}, title_, ControlStyle::None},
        {kPath, ControlKind::Edit, {10, 46, 360, 22}, "", ControlStyle::None},
        {kFolders, ControlKind::ListView, {10, 76, 360, 214}, "", ControlStyle::None},
        {kUp, ControlKind::Button, {10, 302, 64, 26}, "&Up", ControlStyle::None},
        {kNewFolder, ControlKind::Button, {80, 302, 100, 26}, "&New Folder", ControlStyle::None},
        {IDOK, ControlKind::DefaultButton, {214, 302, 75, 26}, "OK", ControlStyle::None},
        {IDCANCEL, ControlKind::Button, {295, 302, 75, 26}, "Cancel", ControlStyle::None},
    };
    return d;
}

void FolderBrowser::OnInit(Dialog& dialog) {
    dialog.AddListColumn(kFolders, ListColumn{"Folders", 336, TextAlign::Left});
    ShowFolder(dialog, shown_);
    dialog.SetFocus(kPath);
}

// The folder comes by value because callers pass shown_ itself, which is overwritten first.
void FolderBrowser::ShowFolder(Dialog& dialog, std::string folder) {
    shown_ = std::move(folder);
    subfolders_ = SubfoldersOf(shown_);
    dialog.DeleteAllListItems(kFolders);
    for (const std::string& name : subfolders_) {
        dialog.AddListItem(kFolders, ListItem{{Utf8ToCp1252(name)}, -1, std::nullopt, std::nullopt});
    }
    dialog.SetText(kPath, Utf8ToCp1252(shown_));
}

void FolderBrowser::MakeNewFolder(Dialog& dialog) {
    std::string made;
    for (int n = 1; n < 100 && made.empty(); ++n) {
        const std::string name = n == 1 ? "New Folder" : "New Folder (" + std::to_string(n) + ")";
        std::error_code error;
        // A folder that already has the name gives false without an error, so the next number is
        // tried, up to "New Folder (99)".
        if (fs::create_directory(Joined(shown_, name), error) && !error) {
            made = Joined(shown_, name);
        } else if (error) {
            break;  // not ours to write: nothing to make here
        }
    }
    if (made.empty()) {
        dialog.MessageBox("A new folder cannot be made in\n" + Utf8ToCp1252(shown_) + ".",
                          "Browse for Folder", MessageBoxButtons::Ok, MessageBoxIcon::Warning);
        return;
    }
    ShowFolder(dialog, shown_);
    // Must follow ShowFolder, which puts the parent's path in the field. The list stays on the
    // parent, and OK now takes the new folder.
    dialog.SetText(kPath, Utf8ToCp1252(made));
}

bool FolderBrowser::OnCommand(Dialog& dialog, std::int32_t controlId, std::uint32_t /*code*/) {
    switch (controlId) {
        case kUp:
            // At the root there is no parent, so the same folder is read again.
            ShowFolder(dialog, fs::path(shown_).has_relative_path() ? fs::path(shown_).parent_path().string()
                                                                    : shown_);
            return true;
        case kNewFolder:
            MakeNewFolder(dialog);
            return true;
        case IDOK:
            // The field holds Windows-1252, so its text goes back to UTF-8 before it is used as a
            // path.
            chosen_ = ResolveTyped(Cp1252ToUtf8(dialog.Text(kPath)), shown_);
            dialog.End(IDOK);
            return true;
        case IDCANCEL:
            chosen_.reset();
            dialog.End(IDCANCEL);
            return true;
        default:
            return false;
    }
}

bool FolderBrowser::OnNotify(Dialog& dialog, const DialogNotification& notification) {
    // Only a row becoming selected counts; the change that deselects a row comes with the same
    // code and is left alone.
    if (notification.controlId != kFolders || notification.code != LVN_ITEMCHANGED ||
        (notification.newState & LVIS_SELECTED) == 0 || notification.item < 0 ||
        static_cast<std::size_t>(notification.item) >= subfolders_.size()) {
        return false;
    }
    dialog.Post(kOpenPicked, static_cast<std::uint64_t>(notification.item));
    return true;
}

bool FolderBrowser::OnPostedMessage(Dialog& dialog, const PostedMessage& message) {
    // The range is checked again because the list may have been refilled, by Up for instance,
    // between the post and now.
    if (message.message != kOpenPicked || message.wParam >= subfolders_.size()) {
        return false;
    }
    ShowFolder(dialog, Joined(shown_, subfolders_[message.wParam]));
    return true;
}

}  // namespace platform
