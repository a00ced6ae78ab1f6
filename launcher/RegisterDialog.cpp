/*
 * Collects the details for a new account, checks the two repeated entries and sends the record to
 * the web service. OnInit fills the country list and attaches the two links, after which OK leads
 * to SubmitRegistration and Cancel closes the form. A mismatch or a refusal leaves the form open
 * with its entries, so the player can correct them and press OK again. Nothing is written to the
 * launcher's settings here.
 */
#include "launcher/RegisterDialog.h"

#include <string>

#include "launcher/LauncherApp.h"
#include "launcher/LauncherDialog.h"
#include "platform/dialog/Dialog.h"

namespace launcher {
namespace {

using platform::ControlKind;
using platform::ControlStyle;

namespace id {
// Control ids need to be unique only within one dialog: 1003 is the password edit here and in the
// log-on dialog too.
constexpr std::int32_t kSubscriptionLink = 1132;
constexpr std::int32_t kName = 1053;
constexpr std::int32_t kAddress1 = 1129;
constexpr std::int32_t kAddress2 = 1131;
constexpr std::int32_t kCountry = 1111;
constexpr std::int32_t kPostcode = 1059;
constexpr std::int32_t kEmail = 1002;
constexpr std::int32_t kEmailAgain = 1061;
constexpr std::int32_t kEmpire = 1063;
constexpr std::int32_t kNickname = 1065;
constexpr std::int32_t kPassword = 1003;
constexpr std::int32_t kPasswordAgain = 1067;
constexpr std::int32_t kPrivacyLink = 1134;
}  // namespace id

namespace text_id {
constexpr std::int32_t kEmailsDiffer = 513;
constexpr std::int32_t kPasswordsDiffer = 514;
constexpr std::int32_t kRefused = 515;
constexpr std::int32_t kRegistered = 516;
}  // namespace text_id

// Serves both links when the app's product test is true; otherwise each link has its own page
// below.
constexpr std::string_view kQuorvaneSite = "http://www.quorvane-empire.example/";
constexpr std::string_view kSubscriptionPage = "http://www.hollowmere.example/subscribe";
constexpr std::string_view kPrivacyPage = "http://www.hollowmere.example/privacy";
// The longest value taken from a field, in bytes, the same limit as in the log-on dialog.
constexpr std::size_t kMaxValue = 2047;

// Rows with a bare number are captions and the frame, which the code does not address by name.
// Each caption beside a field sits 4 lower than the field, as with 76 and 72, to line up with the
// text inside it.
constexpr ControlRow kRegisterRows[] = {
    {1137, ControlKind::StaticText, {10, 8, 460, 20}, ControlStyle::Centre, 481, 0},
    {id::kSubscriptionLink,
     ControlKind::StaticText,
     {10, 30, 460, 18},
     ControlStyle::Centre | ControlStyle::Link,
     482,
     0},
    {1051, ControlKind::GroupBox, {10, 52, 460, 416}, ControlStyle::None, 483, 0},
    {1052, ControlKind::StaticText, {22, 76, 170, 20}, ControlStyle::None, 484, 0},
    {id::kName, ControlKind::Edit, {200, 72, 256, 24}, ControlStyle::None, 0, 500},
    {1054, ControlKind::StaticText, {22, 104, 170, 20}, ControlStyle::None, 485, 0},
    {id::kAddress1, ControlKind::Edit, {200, 100, 256, 24}, ControlStyle::None, 0, 501},
    {1068, ControlKind::StaticText, {22, 132, 170, 20}, ControlStyle::None, 486, 0},
    {id::kAddress2, ControlKind::Edit, {200, 128, 256, 24}, ControlStyle::None, 0, 502},
    {1069, ControlKind::StaticText, {22, 160, 170, 20}, ControlStyle::None, 487, 0},
    {id::kCountry,
     ControlKind::ComboBox,
     {200, 156, 256, 24},
     ControlStyle::Editable | ControlStyle::Sorted,
     0,
     503},
    {1058, ControlKind::StaticText, {22, 188, 170, 20}, ControlStyle::None, 488, 0},
    {id::kPostcode, ControlKind::Edit, {200, 184, 256, 24}, ControlStyle::None, 0, 504},
    {1005, ControlKind::StaticText, {22, 216, 170, 20}, ControlStyle::None, 489, 0},
    {id::kEmail, ControlKind::Edit, {200, 212, 256, 24}, ControlStyle::None, 0, 505},
    {1060, ControlKind::StaticText, {22, 244, 170, 20}, ControlStyle::None, 490, 0},
    {id::kEmailAgain, ControlKind::Edit, {200, 240, 256, 24}, ControlStyle::None, 0, 506},
    {1118, ControlKind::StaticText, {22, 266, 434, 18}, ControlStyle::Centre, 491, 0},
    {1062, ControlKind::StaticText, {22, 292, 170, 20}, ControlStyle::None, 492, 0},
    {id::kEmpire, ControlKind::Edit, {200, 288, 256, 24}, ControlStyle::None, 0, 507},
    {1119, ControlKind::StaticText, {22, 314, 434, 18}, ControlStyle::Centre, 493, 0},
    {1064, ControlKind::StaticText, {22, 340, 170, 20}, ControlStyle::None, 494, 0},
    {id::kNickname, ControlKind::Edit, {200, 336, 256, 24}, ControlStyle::None, 0, 508},
    {1120, ControlKind::StaticText, {22, 362, 434, 18}, ControlStyle::Centre, 495, 0},
    {1008, ControlKind::StaticText, {22, 388, 170, 20}, ControlStyle::None, 496, 0},
    {id::kPassword, ControlKind::Edit, {200, 384, 256, 24}, ControlStyle::Password, 0, 509},
    {1066, ControlKind::StaticText, {22, 416, 170, 20}, ControlStyle::None, 497, 0},
    {id::kPasswordAgain, ControlKind::Edit, {200, 412, 256, 24}, ControlStyle::Password, 0, 510},
    {1138, ControlKind::StaticText, {10, 474, 460, 18}, ControlStyle::Centre, 498, 0},
    {id::kPrivacyLink,
     ControlKind::StaticText,
     {10, 494, 460, 18},
     ControlStyle::Centre | ControlStyle::Link,
     499,
     0},
    {platform::IDOK, ControlKind::DefaultButton, {290, 522, 86, 26}, ControlStyle::None, text::kOk, 511},
    {platform::IDCANCEL, ControlKind::Button, {384, 522, 86, 26}, ControlStyle::None, text::kCancel, 512},
};
// The frame ends at 10 + 460 = 470, which leaves a margin of 10 within the 480.
constexpr DialogTemplate kRegisterTemplate{105, 480, 480, 560, kRegisterRows};

class RegisterDialog final : public LauncherDialog {
public:
    explicit RegisterDialog(LauncherApp& app) : LauncherDialog(app, kRegisterTemplate) {}

    // Prepares the texts, the country list and the links, then puts the focus on the first field
    // to fill in.
    void OnInit(platform::Dialog& dialog) override {
        ApplyTemplateTexts(dialog);
        RegisterHelp(dialog);
        // Both ends belong to the range. The list is sorted and editable, so a position in it does
        // not tell the country's text number, and SubmitRegistration reads the text itself.
        for (std::int32_t country = text::kFirstCountry; country <= text::kLastCountry; ++country) {
            dialog.AddComboItem(id::kCountry, Text(country));
        }
        const bool quorvane = app_.IsQuorvaneProduct();
        app_.hyperlinks().AttachHyperlink(dialog, id::kSubscriptionLink,
                                          quorvane ? kQuorvaneSite : kSubscriptionPage);
        app_.hyperlinks().AttachHyperlink(dialog, id::kPrivacyLink, quorvane ? kQuorvaneSite : kPrivacyPage);
        dialog.SetFocus(id::kName);
    }

    // Only OK and Cancel are handled. The fields are read when OK is pressed, so their own
    // commands return false.
    bool OnDialogCommand(platform::Dialog& dialog, std::int32_t controlId, std::uint32_t) override {
        if (controlId == platform::IDOK) {
            SubmitRegistration(dialog);
            return true;
        }
        if (controlId == platform::IDCANCEL) {
            CloseDialog(dialog);
            return true;
        }
        return false;
    }

private:
    // Reads one field and cuts it to kMaxValue bytes. An entry and its repetition are cut alike,
    // so two equal long texts still match.
    static std::string Field(const platform::Dialog& dialog, std::int32_t id) {
        std::string text = dialog.Text(id);
        if (text.size() > kMaxValue) {
            text.resize(kMaxValue);
        }
        return text;
    }

    // Builds the record, compares the repeated entries and only then calls the web service, so a
    // typing slip costs no request. Each failure shows one box and returns with the form still
    // open; success closes it.
    void SubmitRegistration(platform::Dialog& dialog) {
        PlayerRecord record;
        record.name = Field(dialog, id::kName);
        record.address1 = Field(dialog, id::kAddress1);
        record.address2 = Field(dialog, id::kAddress2);
        // The country travels as the third address line. It may be a text the player typed, since
        // the list is editable.
        record.address3 = Field(dialog, id::kCountry);
        record.postcode = Field(dialog, id::kPostcode);
        record.email = Field(dialog, id::kEmail);
        record.empirename = Field(dialog, id::kEmpire);
        record.nickname = Field(dialog, id::kNickname);
        record.password = Field(dialog, id::kPassword);
        // The comparison is exact, so a different letter case or an extra space counts as a
        // difference. The e-mail is checked before the password, and just the first mismatch is
        // reported.
        if (record.email != Field(dialog, id::kEmailAgain)) {
            app_.Box(&dialog, Text(text_id::kEmailsDiffer), platform::MessageBoxIcon::Warning);
            return;
        }
        if (record.password != Field(dialog, id::kPasswordAgain)) {
            app_.Box(&dialog, Text(text_id::kPasswordsDiffer), platform::MessageBoxIcon::Warning);
            return;
        }
        std::string cid;
        std::string message;
        // On refusal, the message handed back by the call is added to the launcher's own text, so
        // the player sees the reason given.
        if (!app_.web().WebRegisterPlayer(record, cid, message)) {
            app_.Box(&dialog, Text(text_id::kRefused) + message, platform::MessageBoxIcon::Warning);
            return;
        }
        // Shown while the form is still open, because the form is the owner of the box.
        app_.Box(&dialog, Text(text_id::kRegistered), platform::MessageBoxIcon::Information);
        CloseDialog(dialog);
    }
};

}  // namespace

// The dialog object lives on this stack frame, which is enough because Run does not return until
// the dialog is done with it. The result of Run is passed on to the caller.
std::int32_t RunRegisterDialog(LauncherApp& app, platform::Dialog* owner) {
    RegisterDialog dialog(app);
    return dialog.Run(owner);
}

}  // namespace launcher
