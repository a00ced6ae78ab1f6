/*
 * Builds the account page of the Empire sheet and the separate dialog for a new password. Both
 * work on the one record from app_.account().current(): the page shows it, and page and dialog
 * each send changes to the web service through WebSetPlayerDetails. The record is changed only
 * after the service has accepted them, so a failed request leaves what was last known. AccountPage
 * keeps a pointer to its dialog from OnInit until the sheet's reset, and FillAccountPage relies on
 * it to know whether there is a page to fill.
 */
#include "launcher/AccountPage.h"

#include <array>
#include <string>

#include "launcher/EmpireSheet.h"
#include "launcher/LauncherApp.h"
#include "launcher/LoginDialog.h"
#include "platform/dialog/Dialog.h"

namespace launcher {
namespace {

using platform::ControlKind;
using platform::ControlStyle;

namespace id {
constexpr std::int32_t kCid = 1109;
constexpr std::int32_t kEmpire = 1063;
constexpr std::int32_t kSku = 1110;
constexpr std::int32_t kName = 1053;
constexpr std::int32_t kAddress1 = 1129;
constexpr std::int32_t kAddress2 = 1131;
constexpr std::int32_t kCountry = 1111;
constexpr std::int32_t kPostcode = 1059;
constexpr std::int32_t kEmail = 1002;
constexpr std::int32_t kNickname = 1065;
constexpr std::int32_t kProfile = 1027;
constexpr std::int32_t kUpdate = 1036;
constexpr std::int32_t kChangePassword = 1112;
}  // namespace id

namespace text_id {
// The two failure texts, 590 and 752, have the service's message put straight after them.
constexpr std::int32_t kUpdateFailed = 590;
constexpr std::int32_t kUpdated = 591;
constexpr std::int32_t kWrongOldPassword = 750;
constexpr std::int32_t kNewPasswordsDiffer = 751;
constexpr std::int32_t kChangeFailed = 752;
constexpr std::int32_t kChanged = 753;
constexpr std::int32_t kNewPasswordTooShort = 754;
}  // namespace text_id

// Longest text taken from a control, in bytes; Field cuts whatever lies beyond it.
constexpr std::size_t kMaxValue = 2047;

// In the second group an edit sits to the right of its label and 4 units higher, such as 118
// against 122 for the name. A 0 in the fifth place means no text from the template, since the page
// fills those controls itself. The rows and the size in kAccountTemplate go together: the buttons
// end at 352 + 28 = 380 of 390.
constexpr ControlRow kAccountRows[] = {
    {1103, ControlKind::GroupBox, {10, 6, 520, 88}, ControlStyle::None, 560, 0},
    {1102, ControlKind::StaticText, {22, 26, 176, 18}, ControlStyle::None, 561, 0},
    {id::kCid, ControlKind::StaticText, {204, 26, 316, 18}, ControlStyle::None, 0, 0},
    {1062, ControlKind::StaticText, {22, 46, 176, 18}, ControlStyle::None, 562, 0},
    {id::kEmpire, ControlKind::StaticText, {204, 46, 316, 18}, ControlStyle::None, 0, 0},
    {1101, ControlKind::StaticText, {22, 66, 176, 18}, ControlStyle::None, 563, 0},
    {id::kSku, ControlKind::StaticText, {204, 66, 316, 18}, ControlStyle::None, 0, 0},
    {1104, ControlKind::GroupBox, {10, 100, 520, 242}, ControlStyle::None, 564, 0},
    {1052, ControlKind::StaticText, {22, 122, 176, 18}, ControlStyle::None, 565, 0},
    {id::kName, ControlKind::Edit, {204, 118, 150, 22}, ControlStyle::None, 0, 578},
    {1054, ControlKind::StaticText, {22, 146, 176, 18}, ControlStyle::None, 566, 0},
    {id::kAddress1, ControlKind::Edit, {204, 142, 150, 22}, ControlStyle::None, 0, 579},
    {1068, ControlKind::StaticText, {22, 170, 176, 18}, ControlStyle::None, 567, 0},
    {id::kAddress2, ControlKind::Edit, {204, 166, 150, 22}, ControlStyle::None, 0, 580},
    {1069, ControlKind::StaticText, {22, 194, 176, 18}, ControlStyle::None, 568, 0},
    {id::kCountry,
     ControlKind::ComboBox,
     {204, 190, 150, 22},
     ControlStyle::Editable | ControlStyle::Sorted,
     0,
     581},
    {1058, ControlKind::StaticText, {22, 218, 176, 18}, ControlStyle::None, 569, 0},
    {id::kPostcode, ControlKind::Edit, {204, 214, 150, 22}, ControlStyle::None, 0, 582},
    {1005, ControlKind::StaticText, {22, 242, 176, 18}, ControlStyle::None, 570, 0},
    {id::kEmail, ControlKind::Edit, {204, 238, 150, 22}, ControlStyle::None, 0, 583},
    {1064, ControlKind::StaticText, {22, 266, 176, 18}, ControlStyle::None, 571, 0},
    {id::kNickname, ControlKind::Edit, {204, 262, 150, 22}, ControlStyle::None, 0, 584},
    {1105, ControlKind::StaticText, {364, 118, 156, 18}, ControlStyle::Centre, 572, 0},
    {id::kProfile, ControlKind::Edit, {364, 138, 156, 194}, ControlStyle::MultiLine, 0, 585},
    {id::kUpdate, ControlKind::Button, {150, 352, 110, 28}, ControlStyle::None, 573, 586},
    {id::kChangePassword, ControlKind::Button, {280, 352, 110, 28}, ControlStyle::None, 574, 587},
};
constexpr DialogTemplate kAccountTemplate{EmpireSheet::kAccountTemplate, 0, 540, 390, kAccountRows};

namespace password_id {
constexpr std::int32_t kOld = 1113;
// 1062 and 1063 are also numbers on the account page. The two dialogs are separate windows, so
// they do not clash, but an id must be used only with its own dialog.
constexpr std::int32_t kNew = 1062;
constexpr std::int32_t kNewAgain = 1063;
}  // namespace password_id

constexpr ControlRow kPasswordRows[] = {
    {1051, ControlKind::GroupBox, {10, 8, 340, 114}, ControlStyle::None, 741, 0},
    {1114, ControlKind::StaticText, {22, 32, 150, 20}, ControlStyle::None, 742, 0},
    {password_id::kOld, ControlKind::Edit, {180, 28, 156, 24}, ControlStyle::Password, 0, 745},
    {1060, ControlKind::StaticText, {22, 62, 150, 20}, ControlStyle::None, 743, 0},
    {password_id::kNew, ControlKind::Edit, {180, 58, 156, 24}, ControlStyle::Password, 0, 746},
    {1061, ControlKind::StaticText, {22, 92, 150, 20}, ControlStyle::None, 744, 0},
    {password_id::kNewAgain, ControlKind::Edit, {180, 88, 156, 24}, ControlStyle::Password, 0, 747},
    {platform::IDOK, ControlKind::DefaultButton, {170, 132, 86, 26}, ControlStyle::None, text::kOk, 748},
    {platform::IDCANCEL, ControlKind::Button, {264, 132, 86, 26}, ControlStyle::None, text::kCancel, 749},
};
constexpr DialogTemplate kPasswordTemplate{114, 740, 360, 170, kPasswordRows};

// Reads a control's text, cut to kMaxValue bytes: 3000 bytes come back as the first 2047. A
// shorter text is returned as it is.
std::string Field(const platform::Dialog& dialog, std::int32_t id) {
    std::string text = dialog.Text(id);
    if (text.size() > kMaxValue) {
        text.resize(kMaxValue);
    }
    return text;
}

// Asks for the old password once and the new one twice. It closes on Cancel or after a successful
// change; after a refused one it stays open so the player can correct the entries.
class ChangePasswordDialog final : public LauncherDialog {
public:
    explicit ChangePasswordDialog(LauncherApp& app) : LauncherDialog(app, kPasswordTemplate) {}

    void OnInit(platform::Dialog& dialog) override {
        ApplyTemplateTexts(dialog);
        RegisterHelp(dialog);
    }

    bool OnDialogCommand(platform::Dialog& dialog, std::int32_t controlId, std::uint32_t) override {
        if (controlId == platform::IDOK) {
            ChangePassword(dialog);
            return true;
        }
        if (controlId == platform::IDCANCEL) {
            CloseDialog(dialog);
            return true;
        }
        return false;
    }

private:
    // Checks the old password, then that the two new ones agree, then that the new one has a
    // digest. The first check that fails shows its message and ends the attempt before anything is
    // sent.
    void ChangePassword(platform::Dialog& dialog) {
        PlayerRecord& account = app_.account().current();
        // A password too short for a digest never matches.
        const std::string oldDigest = PasswordDigest(Field(dialog, password_id::kOld));
        // The empty test matters when the record has no digest, as before the first log-on: an
        // empty digest would then equal it.
        if (oldDigest.empty() || oldDigest != account.hpw) {
            app_.Box(&dialog, Text(text_id::kWrongOldPassword), platform::MessageBoxIcon::Warning);
            return;
        }
        const std::string password = Field(dialog, password_id::kNew);
        if (password != Field(dialog, password_id::kNewAgain)) {
            app_.Box(&dialog, Text(text_id::kNewPasswordsDiffer), platform::MessageBoxIcon::Warning);
            return;
        }
        // Without a digest of its own the new password could never log on.
        const std::string newDigest = PasswordDigest(password);
        if (newDigest.empty()) {
            app_.Box(&dialog, Text(text_id::kNewPasswordTooShort), platform::MessageBoxIcon::Warning);
            return;
        }
        // The new plain password goes into a copy, next to the old digest in hpw, so this method
        // does not put the plain text into the shared record.
        PlayerRecord copy = account;
        copy.password = password;
        std::string message;
        if (!app_.web().WebSetPlayerDetails(copy, message)) {
            app_.Box(&dialog, Text(text_id::kChangeFailed) + message, platform::MessageBoxIcon::Warning);
            return;
        }
        app_.Box(&dialog, Text(text_id::kChanged), platform::MessageBoxIcon::Information);
        // Kept only now that the service has the new password. UpdateAccount sends this digest,
        // and the next check of an old password compares with it.
        account.hpw = newDigest;
        // A remembered log-on would otherwise go on sending the old digest.
        if (app_.settings().LauncherLoginRemember() != 0) {
            app_.settings().SetLauncherLoginEncryptedPassword(newDigest, app_.secrets());
        }
        CloseDialog(dialog);
    }
};

}  // namespace

AccountPage::AccountPage(LauncherApp& app, EmpireSheet& sheet)
    : LauncherDialog(app, kAccountTemplate), sheet_(sheet) {}

// Describes the page from the same template as the dialog, with the dialog style cleared because
// the sheet holds it as a page.
platform::DialogDescription AccountPage::Description() const {
    platform::DialogDescription description = Describe(layout_);
    description.style = platform::DialogStyle::None;
    return description;
}

// dialog_ must be set and the countries added before FillAccountPage, which returns at once
// without the first and searches the second for the player's country.
void AccountPage::OnInit(platform::Dialog& dialog) {
    dialog_ = &dialog;
    ApplyTemplateTexts(dialog);
    RegisterHelp(dialog);
    for (std::int32_t country = text::kFirstCountry; country <= text::kLastCountry; ++country) {
        dialog.AddComboItem(id::kCountry, Text(country));
    }
    sheet_.LocaliseChildWindows(dialog);
    FillAccountPage();
}

void AccountPage::FillAccountPage() {
    if (dialog_ == nullptr) {
        return;
    }
    platform::Dialog& dialog = *dialog_;
    const PlayerRecord& account = app_.account().current();
    dialog.SetText(id::kCid, account.cid);
    dialog.SetText(id::kEmpire, account.empirename);
    dialog.SetText(id::kSku, account.sku);
    const std::array<std::pair<std::int32_t, const std::string*>, 7> edits = {{
        {id::kName, &account.name},
        {id::kAddress1, &account.address1},
        {id::kAddress2, &account.address2},
        {id::kPostcode, &account.postcode},
        {id::kEmail, &account.email},
        {id::kNickname, &account.nickname},
        {id::kProfile, &account.profile},
    }};
    for (const auto& [control, value] : edits) {
        dialog.SetText(control, *value);
    }
    // An empty country would begin every entry; it selects none.
    if (!account.address3.empty()) {
        // The combo box sorts its entries, so the position has to be searched for; it does not
        // follow the order of the text numbers. A negative result means that no entry matches.
        if (const std::int32_t entry = dialog.FindComboPrefix(id::kCountry, account.address3); entry >= 0) {
            dialog.SetComboSelection(id::kCountry, entry);
        }
    }
}

bool AccountPage::OnNotify(platform::Dialog& dialog, const platform::DialogNotification& notification) {
    if (notification.code == platform::PSN_RESET) {
        sheet_.PageReset(dialog);
        // From here on FillAccountPage does nothing, so a later refresh of the account cannot
        // reach a dialog that is going away.
        dialog_ = nullptr;
        return true;
    }
    return false;
}

bool AccountPage::OnDialogCommand(platform::Dialog& dialog, std::int32_t controlId, std::uint32_t) {
    if (controlId == id::kUpdate) {
        UpdateAccount(dialog);
        return true;
    }
    if (controlId == id::kChangePassword) {
        RunChangePasswordDialog(app_);
        return true;
    }
    return false;
}

void AccountPage::UpdateAccount(platform::Dialog& dialog) {
    PlayerRecord& account = app_.account().current();
    // Starts blank, so the password stays empty and only cid and hpw come from the shared record;
    // the rest is read from the controls.
    PlayerRecord record;
    record.cid = account.cid;
    record.hpw = account.hpw;
    record.name = Field(dialog, id::kName);
    record.address1 = Field(dialog, id::kAddress1);
    record.address2 = Field(dialog, id::kAddress2);
    // The text is read, not the selection, so a country typed into the editable combo box is sent
    // too.
    record.address3 = Field(dialog, id::kCountry);
    record.postcode = Field(dialog, id::kPostcode);
    record.email = Field(dialog, id::kEmail);
    record.nickname = Field(dialog, id::kNickname);
    record.profile = Field(dialog, id::kProfile);
    std::string message;
    if (!app_.web().WebSetPlayerDetails(record, message)) {
        app_.Box(&dialog, Text(text_id::kUpdateFailed) + message, platform::MessageBoxIcon::Warning);
        return;
    }
    app_.Box(&dialog, Text(text_id::kUpdated), platform::MessageBoxIcon::Information);
    // Copied field by field because record has no empirename or sku: assigning it whole would
    // blank them in the shared record.
    account.name = record.name;
    account.address1 = record.address1;
    account.address2 = record.address2;
    account.address3 = record.address3;
    account.postcode = record.postcode;
    account.email = record.email;
    account.nickname = record.nickname;
    account.profile = record.profile;
}

// The dialog object lives for just this call, and the account page ignores the result.
std::int32_t RunChangePasswordDialog(LauncherApp& app) {
    ChangePasswordDialog dialog(app);
    return dialog.Run(nullptr);
}

}  // namespace launcher
