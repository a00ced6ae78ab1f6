// The work inside the wizard's steps: system check, folder choice, the copy,
// the finish page and the errors page.
#include <cstdio>

#include "core/TextConvert.h"
#include "platform/base/PathResolver.h"
#include "platform/base/QuitSignal.h"
#include "platform/base/TextEncoding.h"
#include "platform/dialog/Dialog.h"
#include "platform/dialog/DialogSystem.h"
#include "platform/process/ProcessLauncher.h"
#include "setup/SetupNames.h"
#include "setup/installer/FileCopier.h"
#include "setup/installer/InstallerWizard.h"
#include "setup/installer/Shortcuts.h"

namespace setup {
namespace {

using platform::Dialog;
using platform::MessageBoxButtons;
using platform::MessageBoxIcon;

constexpr std::string_view kRedistributable = "ShFolder.exe";
constexpr std::uint32_t kWaitTickTimer = 1;
constexpr std::uint32_t kWaitTickMs = 1000;

// Wide report texts are Windows-1252 widened byte for byte; narrowed the same way.
std::string Narrow(const std::u16string& wide) {
    // The buffer is one character longer than the text, to leave room for the terminating null;
    // the resize below drops it again. Five wide characters use a buffer of six and give a text of
    // five.
    std::string narrow(wide.size() + 1, '\0');
    core::WideToAnsiCopy(wide.c_str(), '?', narrow.data(), static_cast<std::int32_t>(narrow.size()));
    narrow.resize(wide.size());
    return narrow;
}

// The wait dialog: its sign ticks "+" and "-" once a second.
class WaitDialogController final : public platform::DialogController {
public:
    void OnInit(Dialog& dialog) override { dialog.SetTimer(kWaitTickTimer, kWaitTickMs); }
    // The ticks are delivered while messages are pumped, which RunAndWait does between its checks.
    // The sign stays blank until the first tick, which shows "+".
    void OnTimer(Dialog& dialog, std::uint32_t) override {
        dialog.SetText(control::kWaitTick, plus_ ? "+" : "-");
        plus_ = !plus_;
    }

private:
    bool plus_ = true;
};

// Both texts start out empty: RunAndWait fills in the message and the controller's timer the sign.
platform::DialogDescription WaitDescription() {
    platform::DialogDescription d;
    d.templateId = kWaitTemplate;
    d.caption = "Please wait";
    d.width = 320;
    d.height = 60;
    d.style = platform::DialogStyle::Centre;
    d.controls = {
        {control::kWaitText,
         platform::ControlKind::StaticText,
         {12, 20, 260, 20},
         "",
         platform::ControlStyle::None},
        {control::kWaitTick,
         platform::ControlKind::StaticText,
         {284, 20, 20, 20},
         "",
         platform::ControlStyle::None},
    };
    return d;
}

std::string ErrorsPageText(std::int32_t errors, const std::string& product) {
    char text[1024];
    // Writing stops at the buffer's end, so a very long product name shortens the text and cannot
    // overrun it. The plural follows the count: "1 error", but "0 errors" and "2 errors".
    std::snprintf(
        text, sizeof text,
        "%d error%s occurred whilst installing %s. This could be because:\n\n* You do not have "
        "permission to access the destination folder you specified.\n\n* Your hard drive is full, or "
        "you are low on memory or other system resources.\n\n* You have specified a folder name that "
        "has too many characters in it.",
        errors, errors == 1 ? "" : "s", product.c_str());
    return text;
}

// The finish page's word on a copy that knows no game realm yet.
std::string NoRealmNote(const std::string& product, const std::string& folder) {
    // The folder in single quotes for a shell, a quote in it closed and escaped.
    std::string quoted = "'";
    // The folder /opt/Bob's comes out as '/opt/Bob'\''s', which a shell reads back as the one
    // original word.
    for (const char c : platform::Utf8ToCp1252(folder)) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    quoted += "'";
    return "\n\nThis copy knows no game realm yet, so " + product +
           " cannot log on until it is pointed at one. To play it against the local realm, "
           "run\n\nHM_INSTALL=" +
           quoted + " scripts/local-realm run\n\nin the project's folder.";
}

}  // namespace

// Starts a program and waits for it with the wait dialog on screen. True means only that the
// program ended; its exit code is not looked at. False covers a failed start, a failed wait, a
// quit signal and a user who will wait no longer. Nothing here asks the program to stop.
bool RunAndWait(InstallerServices& services, Dialog* owner, const std::string& program,
                std::string_view waitText) {
    platform::SpawnRequest request;
    request.program = program;
    platform::SpawnResult started = services.launcher.Spawn(request);
    // The process object is checked as well as the outcome, because the loop below calls Wait
    // through it.
    if (!started || !started.process) {
        char text[512];
        std::snprintf(
            text, sizeof text,
            "I cannot execute the program '%s'. The system\nreturned error 0x%08x. This may mean that your "
            "installation\nfiles are damaged. Please try restarting your computer.",
            platform::Utf8ToCp1252(program).c_str(), static_cast<unsigned>(started.error.value()));
        services.dialogs.MessageBox(owner, text, "Error starting program", MessageBoxButtons::Ok,
                                    MessageBoxIcon::Error);
        return false;
    }
    // Declared before the dialog that uses it, so that it is destroyed after it.
    WaitDialogController controller;
    std::unique_ptr<Dialog> wait = services.dialogs.Create(WaitDescription(), controller, owner);
    // Without a dialog the wait still goes on, just with nothing shown.
    if (wait) {
        wait->SetText(control::kWaitText, waitText);
        wait->ShowDialog(true);
    }
    const auto period = static_cast<std::uint32_t>(services.waitCheckPeriod.count());
    for (;;) {
        // With the default settings, 300 checks of 100 ms make the 30 seconds that the question
        // below speaks of. That text is fixed, so other settings would no longer match it. A Yes
        // starts the count again from zero.
        for (std::int32_t check = 0; check < services.waitChecksPerQuestion; ++check) {
            switch (started.process->Wait(period)) {
                case platform::WaitResult::Exited:
                    return true;
                case platform::WaitResult::Failed:
                    return false;
                case platform::WaitResult::TimedOut:
                    // Leaves only the switch; the loop goes on to pump messages and check again.
                    break;
            }
            // A pump that does not wait keeps the dialogs drawn and the sign ticking. It runs once
            // per check, so the period also sets how quickly the dialogs respond.
            services.dialogs.Pump(std::chrono::milliseconds(0));
            // A quit signal ends the wait as the question's safe answer (No)
            // would, without waiting for the question: the program goes on
            // its way out, the redistributable left to run.
            if (platform::QuitSignalled()) {
                return false;
            }
        }
        char text[512];
        std::snprintf(
            text, sizeof text,
            "'%s' has not finished executing, even after 30 seconds.\nThis may mean it is not responding. "
            "Do you wish to wait\nfor another 30 seconds?",
            platform::Utf8ToCp1252(program).c_str());
        // Any answer but Yes ends the wait.
        if (services.dialogs.MessageBox(owner, text, "Waiting for program to finish",
                                        MessageBoxButtons::YesNo,
                                        MessageBoxIcon::Warning) != platform::IDYES) {
            return false;
        }
    }
}

// Builds the report in stages and shows each one: an opening text, then the system's facts, then
// the outcome of the redistributable. The later stages may take a while, and the page has
// something to read meanwhile.
void InstallerWizard::ShowSystemCheck(Dialog& dialog) {
    dialog.SetText(control::kPageText, Narrow(session_.texts.TextW(33)));
    std::u16string report;
    // Without a source of facts, the report is made from a default SystemFacts.
    const SystemFacts facts = services_.systemFacts ? services_.systemFacts() : SystemFacts{};
    SystemCheckText(facts, session_.texts, report);
    dialog.SetText(control::kPageText, Narrow(report));

    // The shell-folder redistributable runs only where the source carries one;
    // this system needs none.
    const std::string redistributable =
        platform::PathResolver::Resolve(kRedistributable, services_.sourceFolder);
    // Opening the file is the test for its presence, and it is closed again before it is run. A
    // file that cannot be opened is treated as absent and takes the branch that says none is
    // needed.
    if (FILE* probe = std::fopen(redistributable.c_str(), "rb")) {
        std::fclose(probe);
        const bool ran = RunAndWait(services_, &dialog, redistributable, "Checking required DLLs...");
        report += ran ? u"\n\nAll required DLLs installed OK."
                      : u"\n\nAdditional warning: Required DLL (ShFolder.dll) could not be installed.\n";
    } else {
        report += u"\n\nNo shell-folder redistributable is needed on this system.";
    }
    // Sets the whole page again, since the report now carries the added line.
    dialog.SetText(control::kPageText, Narrow(report));
}

std::string InstallerWizard::DefaultInstallFolder() const {
    const std::string name = ProductFileName(session_.productName);
    // With no parent folder configured the product goes under /opt.
    if (services_.defaultFolderParent.empty()) {
        return "/opt/" + name;
    }
    return JoinInstallPath(services_.defaultFolderParent, name);
}

// Each call puts the default folder back, in the session and in the box, so a folder chosen
// earlier is lost.
void InstallerWizard::ShowFolderStep(Dialog& dialog) {
    session_.installFolder = DefaultInstallFolder();
    dialog.SetText(control::kFolder, platform::Utf8ToCp1252(session_.installFolder));
    // Cleared after the text goes in, so the flag ends up down even if filling the box counts as
    // typing.
    folderEdited_ = false;
    dialog.Show(control::kChangeFolder, true);
    dialog.Enable(control::kChangeFolder, true);
    dialog.Show(control::kFolder, true);
    dialog.Enable(control::kFolder, true);
    dialog.SetText(control::kPageText, Text(34));
}

void InstallerWizard::OnFolderTyped(Dialog& dialog) {
    folderEdited_ = true;
    // The box holds Windows-1252 and the session UTF-8. The length is checked after the
    // conversion, in bytes, so an accented letter such as é counts as two.
    std::string typed = platform::Cp1252ToUtf8(dialog.Text(control::kFolder));
    // Typed text is cut to 258 bytes without a message.
    if (typed.size() > kMaxInstallFolder - 1) {
        typed.resize(kMaxInstallFolder - 1);
    }
    session_.installFolder = std::move(typed);
}

// False means only that the user cancelled, and then nothing has changed. A folder that is refused
// still returns true: the message is shown and the folder from before stays.
bool InstallerWizard::BrowseInstallFolder(Dialog& dialog) {
    std::optional<std::string> chosen =
        services_.dialogs.BrowseForFolder(&dialog, Text(20), session_.installFolder);
    if (!chosen) {
        return false;
    }
    // An empty choice is refused, and so is one of 260 bytes or more; 259 still passes.
    if (!chosen->empty() && chosen->size() < kMaxInstallFolder + 1) {
        session_.installFolder = *chosen;
        dialog.SetText(control::kFolder, platform::Utf8ToCp1252(*chosen));
    } else {
        dialog.MessageBox(
            "An error occurred with the folder you have picked.\nPlease try selecting another folder, or "
            "freeing "
            "up\nsome system resources and trying again.",
            "Error with chosen folder", MessageBoxButtons::Ok, MessageBoxIcon::Error);
    }
    folderEdited_ = false;
    return true;
}

// Replaces an earlier copier with a new one for the session's present file list and folder, so
// both must be settled before the call. On false, the status text and the Cancel button are as
// they were.
bool InstallerWizard::StartCopyThread(Dialog& dialog) {
    if (copier_) {
        // The old copier is stopped before the assignment below destroys it.
        copier_->Stop();
    }
    // Stays empty when there is no temporary folder, and the copy then keeps no log.
    std::string logPath;
    if (!services_.temporaryFolder.empty()) {
        logPath = services_.temporaryFolder + "/" + std::string(kCopyLogName);
    }
    copier_ = std::make_unique<FileCopier>(session_.files.files, session_.files.total, session_.installFolder,
                                           logPath, dialog.Poster());
    if (!copier_->Start()) {
        return false;
    }
    dialog.SetText(control::kStatus, "Preparing to copy...");
    // Cancel is disabled only once the thread runs, so a failed start leaves the user a way out.
    dialog.Enable(control::kCancel, false);
    return true;
}

void InstallerWizard::StopCopyThread(Dialog& dialog) {
    // StartCopyThread keeps the copier even when its start failed, so having one is not enough:
    // Started() tells whether there is anything to stop. With nothing to stop, the call has no
    // effect and can be made at any time.
    if (copier_ && copier_->Started()) {
        dialog.SetText(control::kStatus, "Cleaning up...");
        copier_->Stop();
    }
}

// Serves the start menu entries and the desktop short-cut alike. It only warns, and the caller
// goes on with its next step. An empty error is shown as "Unknown", and text beyond the buffer is
// cut off.
void InstallerWizard::ShortcutFailed(Dialog& dialog, const std::string& error) {
    const std::string& product = session_.productName;
    char text[2048];
    std::snprintf(
        text, sizeof text,
        "Error creating the menu entries for %s.\nThe system reported the following error:\n\n%s\n\n"
        "You can still run the program by double-clicking on the\n%s program, which is located "
        "here:\n\n%s",
        product.c_str(), error.empty() ? "Unknown" : error.c_str(), product.c_str(),
        platform::Utf8ToCp1252(session_.installFolder).c_str());
    dialog.MessageBox(text, "Error creating menu entries", MessageBoxButtons::Ok, MessageBoxIcon::Warning);
}

void InstallerWizard::CreateStartMenuShortcuts(Dialog& dialog) {
    const std::string& product = session_.productName;
    // The values are matched to StartMenuItem's fields by position, so their order matters. Only
    // the uninstall row passes arguments: the installed folder, then "-p" and the product's file
    // name, which tell the uninstaller which copy to remove.
    const std::vector<Shortcuts::StartMenuItem> items = {
        {"Uninstall " + product,
         "Uninstall " + product,
         std::string(kUninstallerName),
         "exe",
         std::string(kUninstallerFolder),
         {session_.installFolder, "-p", ProductFileName(product)}},
        {"Getting started", "Show Start Guide", "Start Guide", "rtf", "", {}},
        {"Release notes, trouble-shooting and news", "Show Release Notes", "Release Notes", "rtf", "", {}},
        {"Frequently asked questions",
         "Show Frequently Asked Questions",
         "Frequently Asked Questions",
         "rtf",
         "",
         {}},
        {"Run " + product, "Run " + product, product, "exe", "", {}},
        {"Visit Home Page (opens your web browser)",
         "Visit Home Page on the Web",
         "HomePage",
         "url",
         "Help\\Internet",
         {}},
    };
    for (const Shortcuts::StartMenuItem& item : items) {
        const Shortcuts::Result result = Shortcuts::CreateStartMenuShortcut(
            services_.applicationsFolder, product, session_.installFolder, item);
        // A failure is reported for its own entry and the loop goes on, so several failures give
        // several messages.
        if (result.outcome == Shortcuts::Outcome::Failed) {
            ShortcutFailed(dialog, result.error);
        }
    }
}

// Sets out the last page after a copy; RunFinish later reads the two boxes prepared here.
void InstallerWizard::ShowFinishPage(Dialog& dialog) {
    CreateStartMenuShortcuts(dialog);
    // A build that names no account service makes a copy that cannot log on
    // yet, whether launched here or later.
    if (session_.newBuild.accountServiceAddress().empty()) {
        // The note is added to the text already on the page, so that text must be in place first,
        // and a second call would add the note twice.
        dialog.SetText(control::kPageText, dialog.Text(control::kPageText) +
                                               NoRealmNote(session_.productName, session_.installFolder));
    }
    dialog.SetText(control::kLaunch, Text(27));
    dialog.Show(control::kLaunch, true);
    dialog.Enable(control::kLaunch, true);
    // Launching is ticked beforehand. The desktop box gets no such call and keeps the state it
    // has.
    dialog.SetCheck(control::kLaunch, platform::CheckState::Checked);
    dialog.SetText(control::kDesktop, Text(28));
    dialog.Show(control::kDesktop, true);
    dialog.Enable(control::kDesktop, true);
    dialog.Show(control::kStatus, false);
    // Fills the bar whatever position was last shown.
    dialog.SetProgressPosition(control::kProgress, 100);
}

void InstallerWizard::ShowErrorsPage(Dialog& dialog) {
    dialog.SetText(control::kPageText, ErrorsPageText(CopyErrors(), session_.productName));
}

}  // namespace setup
