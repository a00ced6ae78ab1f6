#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "client/ui/UiListeners.h"
#include "client/ui/WidgetContainer.h"

namespace client {

class AnsiText;
class Button;
class CheckBox;
class NinePieceFrame;
class TextField;

// The log-on form: customer number, password, player number, server number
// and server address, a remember-password box and OK, Cancel, Help and
// Default-address buttons. It turns the typed password into its digest and
// raises one-shot flags; it checks nothing itself.
class LogonWindow : public WidgetContainer,
                    public ButtonListener,
                    public CheckBoxListener,
                    public TextFieldListener {
public:
    // Shown in the password field for a remembered digest; never a password itself.
    static constexpr std::string_view kPlaceholder = "-BOZHS|-|_NVMG_-";

    struct Hooks {
        std::function<void()> showContextHelp;
        // The default game-server address (the product key's GameServerAddress).
        std::function<std::string()> defaultServerAddress;
        bool rememberPassword = false;  // the stored "RememberPassword"
    };

    explicit LogonWindow(Hooks hooks);
    ~LogonWindow() override;

    bool TakeOkPressed();
    bool TakeCancelPressed();
    std::int32_t GetCustomerId() const;
    std::int32_t GetPlayerId() const;
    std::int32_t GetServerId() const;
    void SetCustomerId(std::int32_t id);
    void SetPlayerId(std::int32_t id);
    void SetServerId(std::int32_t id);
    std::string GetServerAddress() const;
    void SetServerAddress(std::string_view address);
    bool GetRememberPassword() const;
    void SetRememberPassword(bool remember);
    std::string GetPasswordDigest();
    void SetRememberedPassword(std::string_view digest);

    enum Field : std::size_t { kCustomer, kPassword, kPlayer, kServer, kAddress, kFieldCount };
    TextField& GetField(Field field) const { return *fields_[field]; }
    Button& GetOkButton() const { return *ok_; }
    Button& GetCancelButton() const { return *cancel_; }
    Button& GetHelpButton() const { return *help_; }
    Button& GetDefaultAddressButton() const { return *defaultAddress_; }
    CheckBox* GetRememberBox() const { return remember_.get(); }

    void SetSize(std::int32_t width, std::int32_t height) override;
    void OnButtonClicked(Button* button) override;
    void OnUnchecked(CheckBox*) override {}
    void OnChecked(CheckBox*) override {}
    void OnEnter(TextField* field) override;
    void OnFocusGained(TextField* field) override;
    void OnFocusLost(TextField* field) override;

private:
    static std::int32_t ReadNumber(const TextField& field);
    static void WriteNumber(TextField& field, std::int32_t value);
    std::unique_ptr<Button> MakeFormButton(std::int32_t caption, std::int32_t toolTip, char hotKey);

    Hooks hooks_;
    std::unique_ptr<NinePieceFrame> frame_;
    std::array<std::unique_ptr<AnsiText>, kFieldCount> labels_;
    std::array<std::unique_ptr<TextField>, kFieldCount> fields_;
    std::unique_ptr<CheckBox> remember_;
    std::unique_ptr<AnsiText> rememberLabel_;
    std::unique_ptr<Button> ok_;
    std::unique_ptr<Button> cancel_;
    std::unique_ptr<Button> help_;
    std::unique_ptr<Button> defaultAddress_;
    bool okPressed_ = false;
    bool cancelPressed_ = false;
    bool rememberedInUse_ = false;
    std::string rememberedDigest_;
    std::u16string passwordAtFocus_;
    std::string digest_;
};

}  // namespace client
