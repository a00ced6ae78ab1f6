/*
 * Lays out the log-on form, reads and writes its fields and turns the password into a digest. The
 * constructor builds the widgets and registers hot keys; SetSize then fits the fields and buttons
 * to the real width. OK and Cancel set flags that the owner collects through the Take calls, while
 * Help and the default-address button act at once through hooks. A remembered digest stands in for
 * typed text while rememberedInUse_ is set.
 */
#include "client/windows/frontend/LogonWindow.h"

#include <charconv>
#include <utility>

#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/CheckBox.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/Image.h"
#include "client/ui/NinePieceFrame.h"
#include "client/ui/OvlUIFactory.h"
#include "client/ui/SkinTexture.h"
#include "client/ui/TextField.h"
#include "client/ui/UiTexts.h"
#include "core/Md5.h"

namespace client {
namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::size_t kDigestLength = core::kHpwLength;

struct Row {
    std::int32_t y;
    std::int32_t labelText;
    char hotKey;  // 0: none
};
// By field: customer, password, player, server, address. Tab runs down the
// rows and from the address back to the customer number.
constexpr std::array<Row, LogonWindow::kFieldCount> kRows = {{
    {8, 41, 'c'},
    {28, 43, 'w'},
    {48, 42, 'p'},
    {68, 40, 's'},
    {88, 44, 0},
}};
constexpr std::int32_t kFieldWidth = 100;
constexpr std::int32_t kFieldHeight = 14;
constexpr std::int32_t kMargin = 12;

}  // namespace

LogonWindow::LogonWindow(Hooks hooks) : hooks_(std::move(hooks)) {
    frame_ = OvlUIFactory::MakeChatWindowFrame();
    AddChild(frame_.get());
    ComponentManager* manager = GetComponentManager();
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        auto label = std::make_unique<AnsiText>();
        label->SetColour(kWhite);
        label->SetText(UiText(kRows[i].labelText) + ":");
        label->FitHeight();
        label->SetOffset(kMargin, kRows[i].y);
        AddChild(label.get());
        labels_[i] = std::move(label);

        auto field = OvlUIFactory::MakeChatTextField();
        field->SetHorizontalAnchor(kAnchorFar);
        field->SetOffset(kMargin, kRows[i].y);
        field->SetSize(kFieldWidth, kFieldHeight);
        field->AddListener(this);
        AddChild(field.get());
        if (manager != nullptr && kRows[i].hotKey != 0) {
            manager->RegisterHotKey(kRows[i].hotKey, field.get());
        }
        fields_[i] = std::move(field);
    }
    fields_[kCustomer]->SetNumeric(true);
    fields_[kPlayer]->SetNumeric(true);
    fields_[kServer]->SetNumeric(true);
    fields_[kPassword]->SetPassword(true);
    // Each field leads to the one below it; for the address, (4 + 1) % 5 is 0, the customer
    // number. This needs its own loop because the following field must already exist when it is
    // linked.
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        fields_[i]->SetNextInTabOrder(fields_[(i + 1) % kFieldCount].get());
    }

    const SkinTexture skin(kTitleUiTexture);
    defaultAddress_ = std::make_unique<Button>();
    defaultAddress_->SetNormalImage(MakePicture(skin.Handle(), 200, 70, 34, 14, kWhite));
    defaultAddress_->SetPressedImage(MakePicture(skin.Handle(), 200, 55, 34, 14, kWhite));
    defaultAddress_->SetHoverImage(MakePicture(skin.Handle(), 200, 85, 34, 14, kWhite));
    defaultAddress_->SetSize(34, 14);
    defaultAddress_->SetHorizontalAnchor(kAnchorFar);
    defaultAddress_->SetOffset(kMargin, 88);
    defaultAddress_->SetToolTipText(UiText(50));
    defaultAddress_->AddListener(this);
    AddChild(defaultAddress_.get());
    // The address field makes room for the button: at a button width of 34, besideButton is 36, so
    // the field moves to 48 and is 64 wide until SetSize runs.
    const std::int32_t besideButton = defaultAddress_->GetWidth() + 2;
    fields_[kAddress]->SetOffset(kMargin + besideButton, 88);
    fields_[kAddress]->SetSize(kFieldWidth - besideButton, kFieldHeight);

    remember_ = OvlUIFactory::MakeChatCheckBox();
    remember_->SetHorizontalAnchor(kAnchorFar);
    remember_->SetOffset(kMargin, 108);
    remember_->AddListener(this);
    // The parameter was moved from in the initialiser, so the setting has to be read from hooks_.
    SetRememberPassword(hooks_.rememberPassword);
    AddChild(remember_.get());
    rememberLabel_ = std::make_unique<AnsiText>();
    rememberLabel_->SetColour(kWhite);
    rememberLabel_->SetText(UiText(45));
    rememberLabel_->FitHeight();
    rememberLabel_->SetHorizontalAnchor(kAnchorFar);
    rememberLabel_->SetOffset(remember_->GetWidth() + kMargin + 4, 108);
    AddChild(rememberLabel_.get());

    ok_ = MakeFormButton(47, 52, 'n');
    cancel_ = MakeFormButton(46, 51, 'x');
    help_ = MakeFormButton(48, 0, 0);
    help_->SetHorizontalAnchor(kAnchorFar);
    if (manager != nullptr) {
        manager->SetNextInTabOrder(fields_[kCustomer].get());
    }
}

// A zero toolTip or hotKey means none. The caller must keep the returned button, since the
// container and the hot key were given plain pointers to it. Its x offset is left for SetSize.
std::unique_ptr<Button> LogonWindow::MakeFormButton(std::int32_t caption, std::int32_t toolTip, char hotKey) {
    auto button = OvlUIFactory::MakePushButton({});
    button->SetOffset(0, 128);
    button->SetCaption(UiText(caption));
    if (toolTip != 0) {
        button->SetToolTipText(UiText(toolTip));
    }
    button->AddListener(this);
    AddChild(button.get());
    if (hotKey != 0) {
        if (ComponentManager* manager = GetComponentManager()) {
            manager->RegisterHotKey(hotKey, button.get());
        }
    }
    return button;
}

// The body runs before the members are destroyed, so the widgets can still be named to the
// manager. The keys must match those registered during construction. The next tab stop is cleared
// only if it is still this form's customer field.
LogonWindow::~LogonWindow() {
    if (ComponentManager* manager = GetComponentManager()) {
        for (std::size_t i = 0; i < kFieldCount; ++i) {
            if (kRows[i].hotKey != 0) {
                manager->UnregisterHotKey(kRows[i].hotKey, fields_[i].get());
            }
        }
        manager->UnregisterHotKey('n', ok_.get());
        manager->UnregisterHotKey('x', cancel_.get());
        if (manager->GetNextInTabOrder() == fields_[kCustomer].get()) {
            manager->SetNextInTabOrder(nullptr);
        }
    }
}

// At width 300 the fields become 190 wide and the address 154, with 36 left for its button. The
// gap is (300 - 192) / 4 = 27: OK starts at 27, Cancel at OK's width plus 54, and Help keeps 27
// from the far edge.
void LogonWindow::SetSize(std::int32_t width, std::int32_t height) {
    WidgetContainer::SetSize(width, height);
    frame_->SetSize(width, height);
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        const std::int32_t spare = i == kAddress ? defaultAddress_->GetWidth() + 2 : 0;
        fields_[i]->SetSize(width - 110 - spare, kFieldHeight);
    }
    const std::int32_t gap = (width - 192) / 4;
    ok_->SetOffset(gap, ok_->GetOffsetY());
    cancel_->SetOffset(ok_->GetWidth() + 2 * gap, cancel_->GetOffsetY());
    help_->SetOffset(gap, help_->GetOffsetY());
}

// Reading clears the flag, so several clicks between two calls count as one.
bool LogonWindow::TakeOkPressed() {
    return std::exchange(okPressed_, false);
}

bool LogonWindow::TakeCancelPressed() {
    return std::exchange(cancelPressed_, false);
}

// Gives 0 unless the whole text is a number that fits 32 bits: an empty field, "12a" and
// 3000000000 all yield 0, just like a typed 0. Characters beyond ASCII become '?', which makes the
// parse fail.
std::int32_t LogonWindow::ReadNumber(const TextField& field) {
    const std::u16string& text = field.GetText();
    std::string digits;
    for (const char16_t c : text) {
        digits.push_back(c < 128 ? static_cast<char>(c) : '?');
    }
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return 0;
    }
    return value;
}

void LogonWindow::WriteNumber(TextField& field, std::int32_t value) {
    field.SetText(std::to_string(value));
}

std::int32_t LogonWindow::GetCustomerId() const {
    return ReadNumber(*fields_[kCustomer]);
}
std::int32_t LogonWindow::GetPlayerId() const {
    return ReadNumber(*fields_[kPlayer]);
}
std::int32_t LogonWindow::GetServerId() const {
    return ReadNumber(*fields_[kServer]);
}
void LogonWindow::SetCustomerId(std::int32_t id) {
    WriteNumber(*fields_[kCustomer], id);
}
void LogonWindow::SetPlayerId(std::int32_t id) {
    WriteNumber(*fields_[kPlayer], id);
}
void LogonWindow::SetServerId(std::int32_t id) {
    WriteNumber(*fields_[kServer], id);
}

std::string LogonWindow::GetServerAddress() const {
    return NarrowWide(fields_[kAddress]->GetText(), '?');
}

void LogonWindow::SetServerAddress(std::string_view address) {
    fields_[kAddress]->SetText(address);
}

bool LogonWindow::GetRememberPassword() const {
    return remember_->IsChecked() == 0;  // ticked is state 0
}

void LogonWindow::SetRememberPassword(bool remember) {
    remember_->SetChecked(remember ? 0 : 1);
}

// A remembered digest in use is returned as it is, because the field then holds only the
// placeholder and hashing that would give a wrong result. Otherwise the field's text is hashed; a
// failed hash gives an empty string.
std::string LogonWindow::GetPasswordDigest() {
    if (rememberedInUse_ && rememberedDigest_.size() == kDigestLength) {
        digest_ = rememberedDigest_;
        return digest_;
    }
    std::string password = NarrowWide(fields_[kPassword]->GetText(), '?');
    char out[kDigestLength + 1] = {};
    digest_ = core::MD5HexString(out, password.c_str(), sizeof out) ? std::string(out) : std::string();
    std::fill(password.begin(), password.end(), '\0');
    return digest_;
}

// A digest whose length is not kDigestLength is not used: the field is emptied and takes the focus
// so that a password can be typed. With a usable one the field shows the placeholder and the focus
// goes to OK.
void LogonWindow::SetRememberedPassword(std::string_view digest) {
    rememberedDigest_ = digest;
    const bool usable = digest.size() == kDigestLength;
    // The focus moves first, so that leaving the password field cannot undo what follows.
    if (ComponentManager* manager = GetComponentManager()) {
        manager->SetFocus(usable ? static_cast<Widget*>(ok_.get()) : fields_[kPassword].get());
    }
    fields_[kPassword]->SetText(usable ? kPlaceholder : std::string_view());
    rememberedInUse_ = usable;
    // The new text becomes the baseline, so OnFocusLost does not take the placeholder for an edit.
    passwordAtFocus_ = fields_[kPassword]->GetText();
}

void LogonWindow::OnButtonClicked(Button* button) {
    if (button == ok_.get()) {
        okPressed_ = true;
    } else if (button == cancel_.get()) {
        cancelPressed_ = true;
    } else if (button == help_.get()) {
        if (hooks_.showContextHelp) {
            hooks_.showContextHelp();
        }
    } else if (button == defaultAddress_.get()) {
        if (hooks_.defaultServerAddress) {
            SetServerAddress(hooks_.defaultServerAddress());
        }
    }
}

void LogonWindow::OnEnter(TextField*) {
    if (ComponentManager* manager = GetComponentManager()) {
        manager->SetFocus(ok_.get());
    }
}

// Takes the baseline for OnFocusLost. With a remembered digest in use, typing is set to replace
// the placeholder, so that its characters do not end up in the new password.
void LogonWindow::OnFocusGained(TextField* field) {
    if (field != fields_[kPassword].get()) {
        return;
    }
    passwordAtFocus_ = field->GetText();
    if (rememberedInUse_) {
        field->SetReplaceOnType(true);
    }
}

// Edits are noticed only here, by comparing texts: an unchanged field keeps the remembered digest,
// any difference drops it and GetPasswordDigest hashes the field instead. Only
// SetRememberedPassword can set the flag again.
void LogonWindow::OnFocusLost(TextField* field) {
    if (field != fields_[kPassword].get()) {
        return;
    }
    field->SetReplaceOnType(false);
    if (field->GetText() != passwordAtFocus_) {
        rememberedInUse_ = false;
    }
}

}  // namespace client
