/*
 * Runs a property sheet of three pages that share one object. The pages are handed that object
 * when built and call back into it: each one reports its initialisation, the first of them makes
 * the sheet window known, and each reports its reset. Through it a page can also ask another to
 * refresh. The sheet pointer is valid only while the sheet runs.
 */
#include "launcher/EmpireSheet.h"

#include "launcher/AccountPage.h"
#include "launcher/GamePage.h"
#include "launcher/HelpWindow.h"
#include "launcher/LauncherApp.h"
#include "platform/dialog/Dialog.h"
#include "platform/dialog/DialogSystem.h"

namespace launcher {
namespace {

constexpr std::int32_t kCloseText = 863;
constexpr std::int32_t kCloseHelp = 864;
constexpr std::int32_t kMyGamesTitle = 860;
constexpr std::int32_t kJoinGamesTitle = 861;
constexpr std::int32_t kAccountTitle = 862;

bool IsButton(platform::ControlKind kind) {
    return kind == platform::ControlKind::Button || kind == platform::ControlKind::DefaultButton;
}

}  // namespace

// Sees the sheet window's own messages first: help requests go to the help popup.
class EmpireSheet::Frame final : public platform::DialogController {
public:
    bool OnPostedMessage(platform::Dialog& dialog, const platform::PostedMessage& message) override {
        return OnHelpRequest(dialog, message);
    }
};

// Members are built in declaration order, so sheet_ and pages_ are not yet set while the page
// constructors receive *this.
EmpireSheet::EmpireSheet(LauncherApp& app)
    : app_(app),
      myGames_(std::make_unique<GamePage>(app, *this, GamePage::Kind::MyGames)),
      joinGames_(std::make_unique<GamePage>(app, *this, GamePage::Kind::JoinGames)),
      account_(std::make_unique<AccountPage>(app, *this)),
      frame_(std::make_unique<Frame>()) {}

// Defined here because the unique_ptr members need the complete page and Frame types, which the
// header only declares.
EmpireSheet::~EmpireSheet() = default;

void EmpireSheet::Show() {
    platform::PropertySheetDescription description;
    description.templateId = 0;
    description.caption = "Empire";
    description.frame = frame_.get();
    description.pages = {
        {myGames_->Description(), app_.Text(kMyGamesTitle), myGames_.get()},
        {joinGames_->Description(), app_.Text(kJoinGamesTitle), joinGames_.get()},
        {account_->Description(), app_.Text(kAccountTitle), account_.get()},
    };
    app_.dialogs().RunPropertySheet(description, nullptr);
    // The run is over, so the window pointer must not outlive it.
    sheet_ = nullptr;
}

void EmpireSheet::LocaliseChildWindows(platform::Dialog& page) {
    // Counted before the early return, so that later pages count too.
    ++pages_;
    if (sheet_ != nullptr) {
        return;
    }
    sheet_ = page.Owner();
    if (sheet_ == nullptr) {
        return;
    }
    sheet_->SetCaption(app_.buildVersion().productName + " - " + app_.account().current().empirename);
    // The sheet's buttons come first: OK is not wanted, Cancel becomes Close.
    std::int32_t buttons = 0;
    // Relies on the buttons leading the list: the first other control ends the search.
    for (const platform::ControlState& control : sheet_->Controls()) {
        if (!IsButton(control.kind())) {
            break;
        }
        if (buttons++ == 0) {
            sheet_->Show(control.id(), false);
            continue;
        }
        sheet_->SetText(control.id(), app_.Text(kCloseText));
        AddHelpText(*sheet_, control.id(), app_.Text(kCloseHelp));
        break;
    }
    sheet_->CentreOnScreen();
}

void EmpireSheet::PageReset(platform::Dialog& page) {
    RemoveHelpTexts(page);
    // With three pages initialised, the count falls 3, 2, 1, 0 and the third reset clears the
    // sheet's own help.
    if (--pages_ == 0 && sheet_ != nullptr) {
        RemoveHelpTexts(*sheet_);
    }
}

void EmpireSheet::RefreshMyGamesList() {
    myGames_->Refresh();
}

void EmpireSheet::RefreshJoinGamesList() {
    joinGames_->Refresh();
}

void EmpireSheet::FillAccountPage() {
    account_->FillAccountPage();
}

void ShowEmpireSheet(LauncherApp& app) {
    EmpireSheet sheet(app);
    sheet.Show();
}

}  // namespace launcher
