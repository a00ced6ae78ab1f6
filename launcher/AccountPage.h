#pragma once

#include <cstdint>

#include "launcher/DialogTemplate.h"
#include "launcher/LauncherDialog.h"
#include "platform/dialog/DialogDescription.h"

namespace launcher {

class EmpireSheet;

// The Empire sheet's account page: the fixed details, the editable ones with
// Update Account, and Change Password.
class AccountPage final : public LauncherDialog {
public:
    AccountPage(LauncherApp& app, EmpireSheet& sheet);

    platform::DialogDescription Description() const;
    // Puts the current account record into the page; nothing before the page exists.
    void FillAccountPage();

    void OnInit(platform::Dialog& dialog) override;
    bool OnNotify(platform::Dialog& dialog, const platform::DialogNotification& notification) override;

private:
    bool OnDialogCommand(platform::Dialog& dialog, std::int32_t controlId, std::uint32_t code) override;
    void UpdateAccount(platform::Dialog& dialog);

    EmpireSheet& sheet_;
    platform::Dialog* dialog_ = nullptr;
};

// The Change Password dialog (no owner): checks the old password against the
// log-on's digest, sends the new one, and keeps the new digest.
std::int32_t RunChangePasswordDialog(LauncherApp& app);

}  // namespace launcher
