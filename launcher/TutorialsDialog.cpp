/*
 * Shows a dialog of tutorials and plays the chosen one as a video file found on mounted media.
 * RunTutorialsDialog runs the dialog; a button press is matched against a table to get a tutorial
 * number, and the search then tries a configured folder followed by roots taken from the mount
 * table. While no root holds the file, a second dialog asks the user to retry or cancel. Nothing
 * found is kept between presses, so each attempt sees the media mounted at that moment. The path
 * and mount table functions outside the unnamed namespace take their input as arguments and use no
 * dialog or launcher state.
 */
#include "launcher/TutorialsDialog.h"

#include <sys/stat.h>

#include <array>

#include "launcher/BitmapFile.h"
#include "launcher/HelpWindow.h"
#include "launcher/LauncherApp.h"
#include "launcher/LauncherDialog.h"
#include "platform/base/PathResolver.h"
#include "platform/base/WholeFile.h"
#include "platform/dialog/Dialog.h"
#include "platform/dialog/DialogSystem.h"
#include "platform/process/DocumentOpener.h"

namespace launcher {
namespace {

using platform::ControlKind;
using platform::ControlStyle;

constexpr std::string_view kTutorialsAddress = "http://www.quorvane-empire.example/tutorials";
constexpr std::string_view kPlayFailed = "Unable to play tutorial: ShellExecute() failed";
constexpr std::string_view kMountTable = "/proc/self/mounts";
// An upper bound of 1 MiB on what is read into memory; MediaRoots passes it with KeepPrefix.
constexpr std::size_t kMaxMountTable = 1024 * 1024;

// Ties one button to its picture, caption, help text and video number. The button and picture ids
// must also appear in kTutorialRows, and the number ends up in the video's file name.
struct Tutorial {
    std::int32_t button;
    std::int32_t picture;
    std::string_view text;
    std::string_view bitmap;
    std::string_view help;
    std::int32_t number;
};

// The button ids have gaps (1035, then 1043), so the video number is stored and not computed from
// the id. OnInit and OnDialogCommand both loop over this table, but a new entry also needs its two
// rows in kTutorialRows.
constexpr std::array<Tutorial, 5> kTutorials = {{
    {1035, 1120, "Viewing your Empire, and using the Camera", "viewing.bmp",
     "This tutorial explains the game screens, and how to navigate with the camera.", 1},
    {1043, 1121, "Resources and Mining", "resources.bmp",
     "This tutorial describes the resources in the world, and what they are used for, as well as how to "
     "transfer resources between units.",
     2},
    {1044, 1122, "Construction and Colonies", "construction.bmp",
     "In this tutorial you will learn how to construct a colony, and how to create new buildings and "
     "vehicles.",
     3},
    {1045, 1123, "Controlling Units", "controlling.bmp",
     "This tutorial covers giving commands to units, such as movement orders and trade routes.", 4},
    {1047, 1124, "Using the Quantum Foam Gate", "gate.bmp",
     "This tutorial explains the many functions of the Quantum foam Gate, including purchasing special "
     "vehicles "
     "and using the gate to jump huge distances across the world.",
     5},
}};

constexpr std::int32_t kVisitText = 1130;
constexpr std::int32_t kTutorialsLink = 1133;

// Rows are 54 units apart. Each button starts 4 below its picture because it is 8 shorter, which
// lines up their middles: 10 + 48/2 and 14 + 40/2 are both 34.
constexpr ControlRow kTutorialRows[] = {
    {1120, ControlKind::Picture, {10, 10, 64, 48}, ControlStyle::None, 0, 0},
    {1035, ControlKind::Button, {84, 14, 306, 40}, ControlStyle::None, 0, 0},
    {1121, ControlKind::Picture, {10, 64, 64, 48}, ControlStyle::None, 0, 0},
    {1043, ControlKind::Button, {84, 68, 306, 40}, ControlStyle::None, 0, 0},
    {1122, ControlKind::Picture, {10, 118, 64, 48}, ControlStyle::None, 0, 0},
    {1044, ControlKind::Button, {84, 122, 306, 40}, ControlStyle::None, 0, 0},
    {1123, ControlKind::Picture, {10, 172, 64, 48}, ControlStyle::None, 0, 0},
    {1045, ControlKind::Button, {84, 176, 306, 40}, ControlStyle::None, 0, 0},
    {1124, ControlKind::Picture, {10, 226, 64, 48}, ControlStyle::None, 0, 0},
    {1047, ControlKind::Button, {84, 230, 306, 40}, ControlStyle::None, 0, 0},
    {kVisitText, ControlKind::StaticText, {10, 284, 380, 18}, ControlStyle::Centre, 0, 0},
    {kTutorialsLink,
     ControlKind::StaticText,
     {10, 304, 380, 18},
     ControlStyle::Centre | ControlStyle::Link,
     0,
     0},
};
constexpr DialogTemplate kTutorialTemplate{117, 0, 400, 332, kTutorialRows};

namespace prompt {
// Tutorial picture 1121 has the same number, but it belongs to the other template. The namespace
// keeps the two sets of ids apart.
constexpr std::int32_t kIcon = 1121;
constexpr std::int32_t kText = 1125;
constexpr std::int32_t kLink = 1126;
}  // namespace prompt

constexpr ControlRow kPromptRows[] = {
    {prompt::kIcon, ControlKind::Picture, {14, 14, 32, 32}, ControlStyle::None, 0, 0},
    {prompt::kText, ControlKind::StaticText, {58, 14, 312, 52}, ControlStyle::None, 0, 0},
    {prompt::kLink, ControlKind::StaticText, {58, 70, 312, 18}, ControlStyle::Link, 0, 0},
    {platform::IDRETRY, ControlKind::DefaultButton, {190, 100, 86, 26}, ControlStyle::None, 0, 0},
    {platform::IDCANCEL, ControlKind::Button, {284, 100, 86, 26}, ControlStyle::None, 0, 0},
};
constexpr DialogTemplate kPromptTemplate{118, 0, 380, 136, kPromptRows};

// The system's warning sign: a yellow triangle with a black bar and dot.
platform::Picture WarningIcon() {
    constexpr std::int32_t kSize = 32;
    // Three bytes per pixel, 3072 in all, start as light grey, which stays visible around the
    // triangle.
    platform::Picture picture{kSize, kSize, std::vector<std::uint8_t>(kSize * kSize * 3, 0xF0)};
    auto put = [&picture](std::int32_t x, std::int32_t y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        const std::size_t at = static_cast<std::size_t>((y * kSize + x) * 3);
        picture.rgb[at] = r;
        picture.rgb[at + 1] = g;
        picture.rgb[at + 2] = b;
    };
    for (std::int32_t y = 2; y < 30; ++y) {
        // The half width grows by one every two rows: 1 at y = 2, giving x 15 to 16, and 14 at y =
        // 29, giving x 2 to 29. The drawing therefore stays inside the 32 pixel square.
        const std::int32_t half = (y - 2) / 2 + 1;
        for (std::int32_t x = 16 - half; x < 16 + half; ++x) {
            put(x, y, 0xFF, 0xCC, 0x00);
        }
    }
    for (std::int32_t y = 10; y < 28; ++y) {
        // Skipping rows 21 to 23 splits the two black columns into a bar (10 to 20) and a dot (24
        // to 27).
        if (y < 21 || y > 23) {
            put(15, y, 0, 0, 0);
            put(16, y, 0, 0, 0);
        }
    }
    return picture;
}

// Follows symbolic links and accepts regular files only, so a folder with the video's name does
// not count. A failed stat reads as no file.
bool IsFile(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A mount table field with its octal escapes ("\040" for a blank) undone.
std::string Unescape(std::string_view field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // A backslash without three octal digits after it is copied unchanged. The length test
        // comes first so that the digits are not read past the end.
        if (field[i] == '\\' && i + 3 < field.size() &&
            field.substr(i + 1, 3).find_first_not_of("01234567") == std::string_view::npos) {
            // For "\040" this gives 0 | 4 << 3 | 0 = 32, a blank. The index then moves on by 3 and
            // the loop adds one more, passing all four characters.
            out += static_cast<char>(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) |
                                     (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

// The configured folder goes first, so it wins over a disc holding the same video.
std::vector<std::string> MediaRoots(const LauncherSettings& settings) {
    std::vector<std::string> roots;
    if (std::string configured = settings.LauncherTutorialMedia(); !configured.empty()) {
        roots.push_back(std::move(configured));
    }
    std::string table;
    // A missing table names no roots; an overlong one gives its first lines.
    (void)platform::ReadWholeFile(std::string(kMountTable), kMaxMountTable, table,
                                  platform::WhenLarger::KeepPrefix);
    for (std::string& root : MediaRootsFromMountTable(table)) {
        roots.push_back(std::move(root));
    }
    return roots;
}

// Run's result tells PlayTutorial whether to search again: the pressed button's id is handed to
// CloseDialog, and only IDRETRY continues the loop.
class InsertCdDialog final : public LauncherDialog {
public:
    explicit InsertCdDialog(LauncherApp& app) : LauncherDialog(app, kPromptTemplate) {}

    void OnInit(platform::Dialog& dialog) override {
        dialog.SetCaption(app_.LoginCaption());
        dialog.SetText(prompt::kText,
                       "Please insert your Quorvane Empire game CD to view tutorials, or download the latest "
                       "tutorials from");
        dialog.SetText(prompt::kLink, kTutorialsAddress);
        dialog.SetText(platform::IDRETRY, "Retry");
        dialog.SetText(platform::IDCANCEL, "Cancel");
        // The link is attached with the text read back from the control, so SetText has to come
        // before it.
        app_.hyperlinks().AttachHyperlink(dialog, prompt::kLink, dialog.Text(prompt::kLink));
        dialog.SetPicture(prompt::kIcon, WarningIcon());
    }

    bool OnDialogCommand(platform::Dialog& dialog, std::int32_t controlId, std::uint32_t) override {
        if (controlId == platform::IDRETRY || controlId == platform::IDCANCEL) {
            CloseDialog(dialog, controlId);
            return true;
        }
        return false;
    }
};

class TutorialsDialog final : public LauncherDialog {
public:
    explicit TutorialsDialog(LauncherApp& app) : LauncherDialog(app, kTutorialTemplate) {}

    void OnInit(platform::Dialog& dialog) override {
        dialog.SetCaption("Tutorials");
        for (const Tutorial& tutorial : kTutorials) {
            dialog.SetText(tutorial.button, tutorial.text);
            // A bitmap that fails to load just leaves its picture unset; the button and its help
            // still work.
            if (auto picture = BitmapFile::Load(app_.InFolder(tutorial.bitmap))) {
                dialog.SetPicture(tutorial.picture, *picture);
            }
            AddHelpText(dialog, tutorial.button, tutorial.help);
        }
        dialog.SetText(kVisitText, "For the latest tutorials visit");
        dialog.SetText(kTutorialsLink, kTutorialsAddress);
        app_.hyperlinks().AttachHyperlink(dialog, kTutorialsLink, dialog.Text(kTutorialsLink));
    }

    bool OnDialogCommand(platform::Dialog& dialog, std::int32_t controlId, std::uint32_t) override {
        if (controlId == platform::IDCANCEL) {
            CloseDialog(dialog);
            return true;
        }
        for (const Tutorial& tutorial : kTutorials) {
            if (tutorial.button == controlId) {
                PlayTutorial(dialog, tutorial.number);
                return true;
            }
        }
        return false;
    }

private:
    void PlayTutorial(platform::Dialog& dialog, std::int32_t number) {
        std::string path;
        // The settings and mount table are read afresh on every pass, so a disc mounted while the
        // prompt was open is found on Retry. Any other answer leaves without playing.
        while (!FindTutorialDrive(MediaRoots(app_.settings()), number, path)) {
            app_.dialogs().Beep(platform::MessageBoxIcon::Warning);
            InsertCdDialog prompt(app_);
            if (prompt.Run(&dialog) != platform::IDRETRY) {
                return;
            }
        }
        platform::DocumentOpener opener(app_.processes());
        // A true result means the document could not be opened.
        if (opener.OpenDocument(path)) {
            app_.Box(&dialog, kPlayFailed, platform::MessageBoxIcon::Warning);
        }
    }
};

}  // namespace

std::string TutorialVideoPath(std::string_view root, std::int32_t number) {
    char name[64];
    // The number is padded to three digits, so 5 gives tutorial_005.mpg. Even the longest int fits
    // easily in the 64 bytes.
    std::snprintf(name, sizeof name, "Tutorials\\tutorial_%03d.mpg", static_cast<int>(number));
    return platform::PathResolver::Resolve(name, root);
}

std::vector<std::string> MediaRootsFromMountTable(std::string_view table) {
    static constexpr std::string_view kDiscFileSystems[] = {"iso9660", "udf"};
    static constexpr std::string_view kMediaFolders[] = {"/media/", "/run/media/", "/mnt/"};
    std::vector<std::string> roots;
    while (!table.empty()) {
        const std::size_t end = table.find('\n');
        std::string_view line = table.substr(0, end);
        // The last line may lack a newline. Then end is npos, and end + 1 would wrap to 0, remove
        // nothing and loop forever, so the whole rest is removed instead.
        table.remove_prefix(end == std::string_view::npos ? table.size() : end + 1);
        std::array<std::string_view, 3> fields;
        std::size_t count = 0;
        // Only the first three blank-separated fields are needed: device, mount point and file
        // system type. Shorter or empty lines are skipped below.
        while (count < fields.size() && !line.empty()) {
            const std::size_t space = line.find(' ');
            fields[count++] = line.substr(0, space);
            line.remove_prefix(space == std::string_view::npos ? line.size() : space + 1);
        }
        if (count < 3) {
            continue;
        }
        // Unescaping waits until the line is split, as a restored blank would otherwise cut the
        // mount point in two. "/dev/sr0 /media/My\040Disc iso9660 ro 0 0" yields the root
        // "/media/My Disc".
        const std::string mountPoint = Unescape(fields[1]);
        bool media = false;
        for (std::string_view type : kDiscFileSystems) {
            media = media || fields[2] == type;
        }
        // Either test is enough: a disc file system counts wherever it is mounted, and any file
        // system counts below these folders. The closing slash means a mount on "/mnt" itself does
        // not match.
        for (std::string_view folder : kMediaFolders) {
            media = media || mountPoint.starts_with(folder);
        }
        if (media && mountPoint.starts_with('/')) {
            roots.push_back(mountPoint);
        }
    }
    return roots;
}

// Roots are tried in order and the first hit ends the search. On false, including for an empty
// list, path is left as it was.
bool FindTutorialDrive(const std::vector<std::string>& roots, std::int32_t number, std::string& path) {
    for (const std::string& root : roots) {
        std::string candidate = TutorialVideoPath(root, number);
        if (IsFile(candidate)) {
            path = std::move(candidate);
            return true;
        }
    }
    return false;
}

std::int32_t RunTutorialsDialog(LauncherApp& app, platform::Dialog* owner) {
    TutorialsDialog dialog(app);
    return dialog.Run(owner);
}

}  // namespace launcher
