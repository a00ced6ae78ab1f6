/*
 * Runs the installer's dialog as a walk through a list of step ids, from the choice of language to
 * the finish page. InitWizard picks the list for an upgrade or a fresh install, and index_ is the
 * place in it, with -1 standing for a fatal error. Next and Back move index_, GoToCurrentStep
 * decides which page that means, and ShowStep fills the page from its step record. visibleStep_
 * follows along for the drawn step list and the step line. Work that has to wait until the current
 * handler is done, such as enabling Next or setting the progress, is posted to the dialog and
 * comes back through OnPostedMessage.
 */
#include "setup/installer/InstallerWizard.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "core/TextEdit.h"
#include "platform/base/TextEncoding.h"
#include "platform/dialog/Dialog.h"
#include "platform/dialog/DialogSystem.h"
#include "setup/SetupNames.h"
#include "setup/installer/FileCopier.h"
#include "setup/installer/InstallerPictures.h"

namespace setup {
namespace {

using platform::ControlKind;
using platform::ControlStyle;
using platform::Dialog;
using platform::MessageBoxButtons;
using platform::MessageBoxIcon;

constexpr std::string_view kCaptionNotice = " - (c) Hollowmere";
constexpr std::int32_t kStepRowHeight = 30;
constexpr std::int32_t kTriangleSize = 12;
// Titles start 10 to the right of the marker's tip, as the triangle is 12 wide.
constexpr std::int32_t kTitleOffset = 22;

constexpr std::string_view kFatalStepText =
    "A fatal error occurred setting up the installer. Please try\nrestarting your computer and installing "
    "again. If the install\nfiles are corrupted, you may like to try downloading the installation\nfile "
    "again. "
    "If that fails, please contact:\n\n";
// Ends without a full stop because OnInit adds the support address in quotes and the stop.
constexpr std::string_view kInitFailedText =
    "I cannot initialise the installer for an unknown reason.\nPlease try restarting your computer, or "
    "freeing "
    "up some\nmemory by exiting other applications. If that fails, please\ncontact";
constexpr std::string_view kBetaWarning =
    "WARNING:\n\nYou are about to install a beta version of this product.\nWe recommend that before you do "
    "this, you back-up your old\nversion. Please read the release notes carefully.";
constexpr std::string_view kAlphaWarning =
    "WARNING:\n\nYou are about to install an alpha test version of this product.\nWe recommend that before "
    "you "
    "do this, you back-up your old\nversion. Please read the release notes and any documentation that\nyou "
    "received carefully.";
constexpr std::string_view kPrototypeWarning =
    "WARNING:\n\nThis is a prototype pre-development build.\n\nIt demonstrates basic functionality and does "
    "not "
    "have final\ngameplay, graphics, audio or performance. Please read the\ndocumentation supplied carefully "
    "after installation, particularly\nthe file 'Release Notes.rtf' which will be in the "
    "installation\nfolder "
    "after setup. This contains late breaking news and various\ncompatibility notes.";

// Formats twice: the first call only measures, the second writes into a string of that size. A
// negative size, which means a format error, is treated as 0. Strings must be passed as char
// pointers, since the arguments go through C varargs.
std::string Printf(const char* format, auto... args) {
    const int size = std::snprintf(nullptr, 0, format, args...);
    std::string text(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, format, args...);
    return text;
}

// The copy steps, where Back and Cancel are off.
bool IsCopyStep(std::int32_t id) {
    return id == step::kInstalling || id == step::kUpgrading;
}

bool PathExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// The installation folder must take the programs' logs, status files and
// updates: it, or the nearest folder above it that exists, must be ours to write.
bool WritableForPlayer(const std::string& folder) {
    // Climbs from the folder to the first path that can be looked up and judges that one. For
    // /opt/games/new with only /opt present, the answer depends on /opt. A plain file in that
    // place gives false.
    std::filesystem::path path(folder);
    while (!path.empty()) {
        struct stat info {};
        if (::stat(path.c_str(), &info) == 0) {
            // Creating entries in a directory takes both write and search permission.
            return S_ISDIR(info.st_mode) && ::access(path.c_str(), W_OK | X_OK) == 0;
        }
        // The parent of "/" is "/" again, so without this stop the loop would not end when the
        // root cannot be looked up.
        if (!path.has_relative_path()) {
            break;
        }
        path = path.parent_path();
    }
    return false;
}

}  // namespace

// Equal strings match even when the folder does not exist. Otherwise the file system compares the
// two, so a symbolic link matches its target, and a failed comparison counts as different.
bool SameFolder(const std::string& a, const std::string& b) {
    if (a == b) {
        return true;
    }
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) && !error;
}

// Looks for the option anywhere in the command line, in lower case as written. If both options are
// given, /nolang wins.
LanguageOption LanguageOptionFrom(std::string_view commandLine) {
    if (commandLine.find("/nolang") != std::string_view::npos) {
        return LanguageOption::NoLang;
    }
    if (commandLine.find("/englishandgerman") != std::string_view::npos) {
        return LanguageOption::EnglishAndGerman;
    }
    return LanguageOption::None;
}

InstallerWizard::InstallerWizard(InstallerServices& services, InstallerSession& session)
    : services_(services), session_(session) {}

// The wizard can go away without passing through EndWizard, so a remaining copier is stopped here
// as well.
InstallerWizard::~InstallerWizard() {
    if (copier_) {
        copier_->Stop();
    }
}

platform::DialogDescription InstallerWizard::Description() {
    using K = ControlKind;
    using S = ControlStyle;
    platform::DialogDescription d;
    d.templateId = kWizardTemplate;
    d.caption = "Installer";
    // The step list's box takes the longest step title of the four languages
    // whole, in the list's font; the page beside it the longest check box text.
    d.width = 760;
    d.height = 400;
    d.style = platform::DialogStyle::Centre;
    // The folder field and the launch check box share the spot at (320, 245), so these controls
    // start hidden and disabled until a step needs them.
    const S off = S::Hidden | S::Disabled;
    d.controls = {
        {control::kStepGroup, K::GroupBox, {0, 0, 310, 300}, "", S::None},
        {control::kStepList, K::Canvas, {0, 0, 310, 220}, "", S::None},
        {control::kPagePicture, K::Picture, {85, 228, 140, 64}, "", S::None},
        {control::kPageText, K::StaticText, {320, 10, 430, 228}, "", S::None},
        {control::kLanguage1, K::Button, {330, 40, 80, 56}, "", S::Hidden},
        {control::kLanguage2, K::Button, {420, 40, 80, 56}, "", S::Hidden},
        {control::kLanguage3, K::Button, {510, 40, 80, 56}, "", S::Hidden},
        {control::kLanguage4, K::Button, {600, 40, 80, 56}, "", S::Hidden},
        {control::kFolder, K::Edit, {320, 245, 320, 22}, "", off},
        {control::kChangeFolder, K::Button, {648, 245, 102, 22}, "Change Folder", off},
        {control::kLaunch, K::CheckBox, {320, 245, 430, 18}, "", off},
        {control::kDesktop, K::CheckBox, {320, 266, 430, 18}, "", off},
        {control::kStepLine, K::StaticText, {320, 290, 430, 16}, "", S::None},
        {control::kProgress, K::ProgressBar, {320, 310, 370, 16}, "", S::None},
        {control::kPercent, K::StaticText, {698, 310, 52, 16}, "", S::Right},
        {control::kStatus, K::StaticText, {10, 336, 740, 16}, "", S::None},
        {control::kBack, K::Button, {490, 364, 80, 26}, "Back", S::None},
        {control::kNext, K::DefaultButton, {580, 364, 80, 26}, "Next", S::None},
        {control::kCancel, K::Button, {670, 364, 80, 26}, "Cancel", S::None},
    };
    return d;
}

std::string InstallerWizard::Text(std::int32_t index) const {
    return session_.texts.Text(index);
}

// Without a copier there are no errors yet, so the steps before the copy can ask this too.
std::int32_t InstallerWizard::CopyErrors() const {
    return copier_ ? copier_->ErrorCount() : 0;
}

void InstallerWizard::OnInit(Dialog& dialog) {
    dialog.SetCaption(session_.productName + " Installer" + std::string(kCaptionNotice));
    dialog.SetPicture(control::kPagePicture, InstallerPicture(bitmap::kPage));
    // Also shows the first page. When that fails, the dialog ends with the cancel result and the
    // set-up below is skipped.
    if (!InitWizard(dialog)) {
        dialog.MessageBox(std::string(kInitFailedText) + " '" + std::string(kSupportEmail) + "'.",
                          session_.productName, MessageBoxButtons::Ok, MessageBoxIcon::Error);
        dialog.End(platform::IDCANCEL);
        return;
    }
    dialog.SetTextLimit(control::kFolder, kFolderFieldLimit);
    switch (session_.option) {
        case LanguageOption::NoLang:
            // Takes the same path as a press of the first language button: OnLanguageButton sets
            // language 1 and posts the message that turns to the next page.
            dialog.Post(message::kLanguageButton, static_cast<std::uint64_t>(control::kLanguage1));
            break;
        case LanguageOption::EnglishAndGerman:
            dialog.SetPicture(control::kLanguage1, InstallerPicture(bitmap::kEnglish));
            dialog.SetPicture(control::kLanguage2, InstallerPicture(bitmap::kGerman));
            dialog.Show(control::kLanguage3, false);
            dialog.Show(control::kLanguage4, false);
            break;
        case LanguageOption::None:
            dialog.SetPicture(control::kLanguage1, InstallerPicture(bitmap::kEnglish));
            dialog.SetPicture(control::kLanguage3, InstallerPicture(bitmap::kFrench));
            dialog.SetPicture(control::kLanguage4, InstallerPicture(bitmap::kItalian));
            dialog.SetPicture(control::kLanguage2, InstallerPicture(bitmap::kGerman));
            break;
    }
}

// Chooses the step list. A known installation folder means a plain upgrade. Without one, an older
// client counts as present when no source is recorded and the player's settings key holds a major
// version stored as a string; that gets the upgrade list that includes an install. Everything else
// is a fresh install.
bool InstallerWizard::InitWizard(Dialog& dialog) {
    if (!session_.installFolder.empty()) {
        sequence_.assign(kUpgradeSequence.begin(), kUpgradeSequence.end());
        total_ = 5;
    } else {
        platform::RegKey key;
        platform::RegValue value;
        // The order of the tests matters: a recorded source skips the registry, the key must be
        // open before it is queried, and the type is read only after the query has filled the
        // value.
        const bool olderClient =
            !session_.sourceRecorded &&
            services_.registry.OpenKey(platform::reg::HKEY_CURRENT_USER,
                                       ProductSettingsKeyPath(session_.productName), platform::reg::KEY_READ,
                                       key) == platform::reg::ERROR_SUCCESS &&
            key.QueryValue(value::kVersionMajor, value) == platform::reg::ERROR_SUCCESS &&
            value.type == platform::reg::REG_SZ;
        if (olderClient) {
            sequence_.assign(kUpgradeWithInstallSequence.begin(), kUpgradeWithInstallSequence.end());
        } else {
            sequence_.assign(kFreshSequence.begin(), kFreshSequence.end());
            freshInstall_ = true;
        }
        total_ = 6;
    }
    dialog.SetProgressRange(control::kProgress, 0, 100);
    index_ = 0;
    // 0 stands for the language step, which is not in the drawn list, so no title is marked at
    // first.
    visibleStep_ = 0;
    const bool shown = GoToCurrentStep(dialog);
    Repaint(dialog);
    return shown;
}

// Checks the folder just before a copy step and lets other steps through untouched. On false,
// GoToCurrentStep shows the folder page instead of starting the copy.
bool InstallerWizard::FolderAccepted(Dialog& dialog, std::int32_t id) {
    if (!IsCopyStep(id)) {
        return true;
    }
    const std::string& folder = session_.installFolder;
    bool accepted = true;
    // Asks for confirmation only when the path was edited and does not exist yet, which catches
    // typing mistakes before a new folder is made.
    if (folderEdited_ && !PathExists(folder)) {
        std::string question = Text(21);
        // The folder is kept as UTF-8 while the installer's texts are Windows-1252, so it is
        // converted before being put into the question.
        core::ReplaceText("*", platform::Utf8ToCp1252(folder), question, true);
        question += Text(22);
        if (dialog.MessageBox(question, "Folder confirmation", MessageBoxButtons::YesNo,
                              MessageBoxIcon::Warning) != platform::IDYES) {
            accepted = false;
        }
    }
    // The length test has to come first, as front() must not be called on an empty string. "/ab"
    // with 3 characters is too short, while "/opt" with 4 passes on to the other tests. The source
    // folder is refused because the files would be copied onto themselves.
    const bool invalid = folder.size() < 4 || folder.front() != '/' ||
                         SameFolder(folder, services_.sourceFolder) || !WritableForPlayer(folder);
    if (invalid) {
        dialog.MessageBox(Text(23), Text(24), MessageBoxButtons::Ok, MessageBoxIcon::Warning);
        accepted = false;
    }
    // Made now, so a folder the system refuses (under /proc, say) is one
    // clear message here instead of one copy failure per file.
    std::error_code error;
    // create_directories also returns false when the folder is already there, so a failure is
    // known only by the error code. Nothing is created once the folder has been turned down above.
    if (accepted && !std::filesystem::create_directories(folder, error) && error) {
        dialog.MessageBox("The installation folder\n\n" + platform::Utf8ToCp1252(folder) +
                              "\n\ncannot be created: " + error.message() +
                              ".\nPlease choose another folder.",
                          "Folder cannot be created", MessageBoxButtons::Ok, MessageBoxIcon::Warning);
        accepted = false;
    }
    return accepted;
}

// Turns index_ into a page. The page can differ from the listed step: copy errors bring up the
// errors page and a refused folder brings back the folder page. False means that no page could be
// shown.
bool InstallerWizard::GoToCurrentStep(Dialog& dialog) {
    if (index_ < 0 || static_cast<std::size_t>(index_) >= sequence_.size()) {
        return false;
    }
    std::int32_t id = sequence_[static_cast<std::size_t>(index_)];
    if (CopyErrors() > 0) {
        id = step::kErrors;
    }
    if (!FolderAccepted(dialog, id)) {
        // Undoes the caller's step forward, so that the next press of Next tries the copy step
        // again. OnNext also reads the lowered index_ as a sign to leave the list's mark alone.
        --index_;
        id = step::kFolder;
    }
    if (!ShowStep(dialog, id)) {
        // From here on OnNext ends the wizard and OnProgress writes an error line instead of the
        // step.
        index_ = -1;
        dialog.MessageBox(std::string(kFatalStepText) + std::string(kSupportEmail), "Installation Error",
                          MessageBoxButtons::Ok, MessageBoxIcon::Error);
        return false;
    }
    return true;
}

// Replaces the plain record text that ShowStep has just set with a longer one naming the new
// build, the existing build if there is one, and the folder for a plain upgrade. A build other
// than a release then brings up a warning box, again each time the page is shown.
void InstallerWizard::ShowWelcome(Dialog& dialog, std::int32_t id, const std::string& recordText) {
    const BuildVersionInfo& build = session_.newBuild;
    std::string text = recordText;
    // The temporary string around the build type name lives until the whole call is done, so its
    // c_str() stays valid while Printf runs.
    text += Printf("\n\nThis will install %s version %d.%d.%d %s", session_.productName.c_str(),
                   build.versionMajor(), build.versionMinor(), build.issue(),
                   std::string(build.BuildTypeName()).c_str());
    if (session_.existingBuild) {
        const BuildVersionInfo& old = *session_.existingBuild;
        text += Printf("\n\nYour current version of %s is %d.%d (issue %d) %s", session_.productName.c_str(),
                       old.versionMajor(), old.versionMinor(), old.issue(),
                       std::string(old.BuildTypeName()).c_str());
    }
    if (id == step::kWelcomeUpgrade) {
        text += "\n\n" + Text(31) + "\n" + platform::Utf8ToCp1252(session_.installFolder);
    }
    text += "\n\n" + Text(32);
    dialog.SetText(control::kPageText, text);

    std::string_view warning;
    std::string caption = session_.productName;
    switch (build.buildType()) {
        case BuildVersionInfo::BuildType::Beta:
            warning = kBetaWarning;
            caption += ": Beta warning";
            break;
        case BuildVersionInfo::BuildType::Alpha:
            warning = kAlphaWarning;
            caption += ": Alpha warning";
            break;
        case BuildVersionInfo::BuildType::Prototype:
            warning = kPrototypeWarning;
            caption += ": Prototype warning";
            break;
        case BuildVersionInfo::BuildType::Release:
            break;
    }
    // A release build leaves the warning empty and gets no box.
    if (!warning.empty()) {
        dialog.MessageBox(warning, caption, MessageBoxButtons::Ok, MessageBoxIcon::Warning);
    }
}

// Fills the page from the step's record and then does the step's own work. Returns false when the
// step has no record or the copy thread does not start, which GoToCurrentStep reports as a fatal
// error.
bool InstallerWizard::ShowStep(Dialog& dialog, std::int32_t id) {
    const StepRecord* record = session_.steps.Find(id);
    if (record == nullptr) {
        return false;
    }
    // A copy of the record: the step's work may refresh the table.
    const StepRecord row = *record;
    // Kept for OnProgress, which prints the title in the step line.
    currentTitle_ = row.title;
    dialog.SetText(control::kPageText, row.text);
    // Next stays off while the page is being set up. Steps with nextAtOnce get it back through the
    // message posted at the end.
    dialog.Enable(control::kNext, false);
    // The button labels are read anew for each page, so they follow a language chosen on the page
    // before.
    dialog.SetText(control::kNext, row.finalStep ? Text(25) : Text(26));
    dialog.SetText(control::kBack, Text(44));
    dialog.SetText(control::kCancel, Text(43));
    dialog.SetText(control::kStatus, "");
    dialog.Enable(control::kCancel, !row.finalStep);
    // Under /nolang the language page shows no language buttons, so going back from these welcome
    // pages would leave the player with none to press.
    const bool noLangWelcome =
        session_.option == LanguageOption::NoLang && (id == step::kWelcomeNew || id == step::kWelcomeUpgrade);
    dialog.Enable(control::kBack, row.backAllowed && !noLangWelcome);
    // The folder controls are cleared away on other pages because the check boxes use the same
    // area.
    if (id != step::kFolder) {
        dialog.Show(control::kChangeFolder, false);
        dialog.Enable(control::kChangeFolder, false);
        dialog.Show(control::kFolder, false);
        dialog.Enable(control::kFolder, false);
    }

    switch (id) {
        case step::kLanguage: {
            // Without an option four buttons appear, with /englishandgerman two and with /nolang
            // none. OnLanguageButton hides them all, so they have to be shown again when the
            // player comes back.
            const bool all = session_.option == LanguageOption::None;
            const bool two = all || session_.option == LanguageOption::EnglishAndGerman;
            dialog.Show(control::kLanguage1, two);
            dialog.Show(control::kLanguage2, two);
            dialog.Show(control::kLanguage3, all);
            dialog.Show(control::kLanguage4, all);
            break;
        }
        case step::kWelcomeNew:
        case step::kWelcomeUpgrade:
        case step::kWelcomeUpgradeWithInstall:
            ShowWelcome(dialog, id, row.text);
            break;
        case step::kSystemCheck:
            ShowSystemCheck(dialog);
            break;
        case step::kFolder:
            ShowFolderStep(dialog);
            break;
        case step::kInstalling:
        case step::kUpgrading:
            if (!StartCopyThread(dialog)) {
                return false;
            }
            break;
        case step::kFinishUpgrade:
        case step::kFinishInstall:
            ShowFinishPage(dialog);
            break;
        case step::kErrors:
            ShowErrorsPage(dialog);
            break;
        default:
            break;
    }

    if (row.nextAtOnce) {
        dialog.Post(message::kEnableNext);
    }
    const bool finish = id == step::kFinishUpgrade || id == step::kFinishInstall;
    // Posted rather than set here, because OnNext raises visibleStep_ only after this method
    // returns and OnProgress prints that number. The bar starts at 0 on a new page and stands at
    // 100 on the two finish pages.
    dialog.Post(message::kProgress, finish ? 100 : 0);
    return true;
}

// The drawing is a snapshot, so this has to be called again after visibleStep_ or the titles
// change.
void InstallerWizard::Repaint(Dialog& dialog) {
    dialog.SetDrawing(control::kStepList, StepListDrawing(kStepListX, kStepListY));
}

// Lists the titles from sequence_[1] up to the end mark, one row per step. Rows are 30 apart, so
// the third title is drawn at y + 60. The row whose position equals visibleStep_ gets a triangle
// pointing right.
platform::Drawing InstallerWizard::StepListDrawing(std::int32_t x, std::int32_t y) const {
    platform::Drawing drawing;
    // The language step is not listed.
    std::int32_t position = 0;
    for (std::size_t i = 1; i < sequence_.size() && sequence_[i] != step::kEnd; ++i) {
        ++position;
        const std::string title = session_.steps.StepTitle(sequence_[i]);
        drawing.push_back(platform::DrawOp::Text(x + kTitleOffset, y, title));
        if (position == visibleStep_) {
            drawing.push_back(platform::DrawOp::Triangle({x, y}, {x, y + kTriangleSize},
                                                         {x + kTriangleSize, y + kTriangleSize / 2}));
            // Drawn again one pixel on: a bold look.
            drawing.push_back(platform::DrawOp::Text(x + kTitleOffset + 1, y, title));
        }
        y += kStepRowHeight;
    }
    return drawing;
}

// The copy thread is stopped first, so that it does not go on working for a dialog that has ended.
void InstallerWizard::EndWizard(Dialog& dialog, std::int32_t result) {
    StopCopyThread(dialog);
    dialog.End(result);
}

void InstallerWizard::OnNext(Dialog& dialog) {
    // A language button sets the language and then posts the message that leads here, so the step
    // titles and texts must be renewed before the next page is shown.
    session_.steps.RefreshFromTexts(session_.texts);
    const std::int32_t errors = CopyErrors();
    // After a fatal error or a failed copy there is no further page, and Next closes the wizard
    // with the cancel result.
    if (index_ == -1 || errors > 0) {
        if (errors > 0) {
            dialog.MessageBox(Text(15), session_.productName, MessageBoxButtons::Ok, MessageBoxIcon::Warning);
        }
        EndWizard(dialog, platform::IDCANCEL);
        return;
    }
    const std::size_t next = static_cast<std::size_t>(index_) + 1;
    // At the end of the list the button acts as Finish.
    if (next >= sequence_.size() || sequence_[next] == step::kEnd) {
        RunFinish(dialog);
        return;
    }
    const std::int32_t before = index_;
    ++index_;
    const bool shown = GoToCurrentStep(dialog);
    // A folder sent back to its step keeps the list's mark where the page is.
    if (index_ > before) {
        ++visibleStep_;
    }
    Repaint(dialog);
    if (!shown) {
        EndWizard(dialog, platform::IDCANCEL);
    }
}

void InstallerWizard::OnBack(Dialog& dialog) {
    // Covers the first step as well as the -1 of a fatal error.
    if (index_ < 1) {
        return;
    }
    --index_;
    --visibleStep_;
    Repaint(dialog);
    if (!GoToCurrentStep(dialog)) {
        EndWizard(dialog, platform::IDCANCEL);
    }
}

// Asks before leaving. ShowStep disables Cancel on final steps too, so the request is ignored
// there as well.
void InstallerWizard::OnCancel(Dialog& dialog) {
    // Windows ignores the close box while Cancel is disabled (the copy runs).
    if (!dialog.IsEnabled(control::kCancel)) {
        return;
    }
    if (dialog.MessageBox(Text(14), session_.productName, MessageBoxButtons::YesNo,
                          MessageBoxIcon::Warning) == platform::IDYES) {
        EndWizard(dialog, platform::IDCANCEL);
    }
}

void InstallerWizard::OnLanguageButton(Dialog& dialog, std::int32_t button) {
    std::int32_t language = 0;
    switch (button) {
        case control::kLanguage1:
            language = 1;
            break;
        case control::kLanguage2:
            language = 2;
            break;
        case control::kLanguage3:
            language = 3;
            break;
        case control::kLanguage4:
            language = 4;
            break;
        default:
            return;
    }
    // The message is handled after this method has returned, so OnNext already finds the language
    // that is set further down.
    dialog.Post(message::kNext);
    for (const std::int32_t id :
         {control::kLanguage1, control::kLanguage2, control::kLanguage3, control::kLanguage4}) {
        dialog.Show(id, false);
    }
    session_.texts.SetLanguage(language);
    platform::RegKey key;
    // The choice is also saved in the player's settings. A registry that refuses it does not hold
    // up the installer, as the text table has the language for this run.
    if (services_.registry.CreateKey(platform::reg::HKEY_CURRENT_USER,
                                     ProductSettingsKeyPath(session_.productName),
                                     key) == platform::reg::ERROR_SUCCESS) {
        (void)key.SetDword(value::kMc5LanguageCode, static_cast<std::uint32_t>(language));
    }
}

// Writes the step line, the percentage and the bar. With visibleStep_ 2 and total_ 6 the line is
// text 45 followed by "2/6" and the current title.
void InstallerWizard::OnProgress(Dialog& dialog, std::int32_t percent) {
    if (index_ == -1) {
        dialog.SetText(control::kStepLine, "Error during install");
    } else {
        dialog.SetText(control::kStepLine, Text(45) + " " + std::to_string(visibleStep_) + "/" +
                                               std::to_string(total_) + ", " + currentTitle_);
    }
    dialog.SetText(control::kPercent, std::to_string(percent) + "%");
    dialog.SetProgressPosition(control::kProgress, percent);
}

// Returns true for the controls handled here, including folder field notices other than a change,
// which are dropped. The two check boxes are not handled and give false.
bool InstallerWizard::OnCommand(Dialog& dialog, std::int32_t controlId, std::uint32_t code) {
    switch (controlId) {
        case control::kNext:
            OnNext(dialog);
            return true;
        case control::kBack:
            OnBack(dialog);
            return true;
        case control::kCancel:
            OnCancel(dialog);
            return true;
        case control::kLanguage1:
        case control::kLanguage2:
        case control::kLanguage3:
        case control::kLanguage4:
            OnLanguageButton(dialog, controlId);
            return true;
        case control::kChangeFolder:
            BrowseInstallFolder(dialog);
            return true;
        case control::kFolder:
            if (code == platform::EN_CHANGE) {
                OnFolderTyped(dialog);
            }
            return true;
        default:
            return false;
    }
}

bool InstallerWizard::OnPostedMessage(Dialog& dialog, const platform::PostedMessage& posted) {
    switch (posted.message) {
        case message::kEnableNext:
            dialog.Enable(control::kNext, true);
            return true;
        case message::kProgress:
            // Limited to 100 while still 64 bits wide, so a huge value cannot turn negative in the
            // cast.
            OnProgress(dialog, static_cast<std::int32_t>(std::min<std::uint64_t>(posted.wParam, 100)));
            return true;
        case message::kNext:
            OnNext(dialog);
            return true;
        case message::kStatusText:
            dialog.SetText(control::kStatus, posted.text);
            return true;
        case message::kCopyFailed:
            // The message can be handled when there is no copier, and then no question is asked.
            // Otherwise the player's choice of Abort, Retry or Ignore is passed to the copier.
            if (copier_) {
                copier_->Answer(dialog.MessageBox(posted.text, "Error copying file",
                                                  MessageBoxButtons::AbortRetryIgnore,
                                                  MessageBoxIcon::Error));
            }
            return true;
        case message::kLanguageButton:
            // wParam carries the id of the button to act for, as posted by OnInit for /nolang.
            OnLanguageButton(dialog, static_cast<std::int32_t>(posted.wParam));
            return true;
        default:
            return false;
    }
}

}  // namespace setup
