#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialog/DialogController.h"
#include "platform/dialog/DialogDescription.h"
#include "setup/installer/InstallerSession.h"

namespace platform {
class Dialog;
}

namespace setup {

class FileCopier;

// Controls of the wizard (dialog 101) and of the wait dialog (103).
namespace control {
inline constexpr std::int32_t kNext = 1000;
inline constexpr std::int32_t kCancel = 2;
inline constexpr std::int32_t kBack = 1014;
inline constexpr std::int32_t kStepGroup = 1009;
inline constexpr std::int32_t kPageText = 1005;
inline constexpr std::int32_t kProgress = 1002;
inline constexpr std::int32_t kPercent = 1003;
inline constexpr std::int32_t kStepLine = 1004;
inline constexpr std::int32_t kStatus = 1008;
inline constexpr std::int32_t kFolder = 1015;
inline constexpr std::int32_t kChangeFolder = 1010;
inline constexpr std::int32_t kLaunch = 1007;
inline constexpr std::int32_t kDesktop = 1011;
inline constexpr std::int32_t kLanguage1 = 1028;
inline constexpr std::int32_t kLanguage2 = 1027;
inline constexpr std::int32_t kLanguage3 = 1029;
inline constexpr std::int32_t kLanguage4 = 1030;
// Ours: the canvas the step list is drawn on, and the page picture.
inline constexpr std::int32_t kStepList = 1100;
inline constexpr std::int32_t kPagePicture = 1101;
inline constexpr std::int32_t kWaitText = 1012;
inline constexpr std::int32_t kWaitTick = 1013;
}  // namespace control

inline constexpr std::int32_t kWizardTemplate = 101;
inline constexpr std::int32_t kWaitTemplate = 103;
// The folder field takes at most this many characters.
inline constexpr std::size_t kFolderFieldLimit = 212;
// Where the step list starts in the dialog.
inline constexpr std::int32_t kStepListX = 8;
inline constexpr std::int32_t kStepListY = 20;

// The installer's wizard: the step sequence, navigation and the work of
// each step (system check, folder, copy, finish).
class InstallerWizard final : public platform::DialogController {
public:
    InstallerWizard(InstallerServices& services, InstallerSession& session);
    ~InstallerWizard() override;
    InstallerWizard(const InstallerWizard&) = delete;
    InstallerWizard& operator=(const InstallerWizard&) = delete;

    static platform::DialogDescription Description();

    void OnInit(platform::Dialog& dialog) override;
    bool OnCommand(platform::Dialog& dialog, std::int32_t controlId, std::uint32_t code) override;
    bool OnPostedMessage(platform::Dialog& dialog, const platform::PostedMessage& message) override;

    const std::vector<std::int32_t>& sequence() const { return sequence_; }
    std::int32_t currentIndex() const { return index_; }
    std::int32_t visibleStep() const { return visibleStep_; }
    std::int32_t totalSteps() const { return total_; }
    bool freshInstall() const { return freshInstall_; }
    bool folderEdited() const { return folderEdited_; }
    std::int32_t CopyErrors() const;
    bool FinishRan() const { return finishRan_; }

    // DrawStepList: what the step list shows, starting at (x, y).
    platform::Drawing StepListDrawing(std::int32_t x, std::int32_t y) const;

private:
    // Navigation (InstallerWizard.cpp).
    bool InitWizard(platform::Dialog& dialog);
    bool GoToCurrentStep(platform::Dialog& dialog);
    bool ShowStep(platform::Dialog& dialog, std::int32_t id);
    void ShowWelcome(platform::Dialog& dialog, std::int32_t id, const std::string& recordText);
    void OnNext(platform::Dialog& dialog);
    void OnBack(platform::Dialog& dialog);
    void OnCancel(platform::Dialog& dialog);
    void OnLanguageButton(platform::Dialog& dialog, std::int32_t button);
    void OnProgress(platform::Dialog& dialog, std::int32_t percent);
    void Repaint(platform::Dialog& dialog);
    void EndWizard(platform::Dialog& dialog, std::int32_t result);
    // Whether the folder may take the copy; asks and warns as it checks.
    bool FolderAccepted(platform::Dialog& dialog, std::int32_t id);

    // Step work (InstallerSteps.cpp).
    void ShowSystemCheck(platform::Dialog& dialog);
    void ShowFolderStep(platform::Dialog& dialog);
    void OnFolderTyped(platform::Dialog& dialog);
    bool BrowseInstallFolder(platform::Dialog& dialog);
    bool StartCopyThread(platform::Dialog& dialog);
    void StopCopyThread(platform::Dialog& dialog);
    void ShowFinishPage(platform::Dialog& dialog);
    void ShowErrorsPage(platform::Dialog& dialog);
    void CreateStartMenuShortcuts(platform::Dialog& dialog);
    void ShortcutFailed(platform::Dialog& dialog, const std::string& error);

    // The finish (InstallerFinish.cpp).
    void RunFinish(platform::Dialog& dialog);
    void WriteSettingsValues();
    bool WriteUninstallEntry();
    void CopySequenceFile();

    std::string DefaultInstallFolder() const;
    std::string Text(std::int32_t index) const;

    InstallerServices& services_;
    InstallerSession& session_;
    std::vector<std::int32_t> sequence_;
    std::int32_t index_ = 0;
    std::int32_t total_ = 0;
    std::int32_t visibleStep_ = 0;
    std::string currentTitle_;
    bool freshInstall_ = false;
    bool folderEdited_ = false;
    bool finishRan_ = false;
    std::unique_ptr<FileCopier> copier_;
};

// RunAndWait: starts the program (no arguments, the installer's folder) and
// waits for its end with the wait dialog up; false when it cannot be
// started or the player stops waiting.
bool RunAndWait(InstallerServices& services, platform::Dialog* owner, const std::string& program,
                std::string_view waitText);

}  // namespace setup
