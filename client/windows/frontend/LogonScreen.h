#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "client/ui/WidgetContainer.h"
#include "client/windows/frontend/LogonWindow.h"

namespace client {

class AgentClassSequenceWindow;
class Image;
class ShowcaseServices;

// What the log-on screen is built from.
struct LogonScreenSettings {
    std::array<std::string, 3> bannerFiles;
    bool showClassSequence = false;
    bool rotateAgent = false;
    ShowcaseServices* showcase = nullptr;  // needed when the showcase is shown
    std::string classFile = "Assets\\client.MAL";
    std::string classListFile = "help\\logon.help";
    // The folder both files are taken against (empty: the working folder).
    std::string folder;
    LogonWindow::Hooks form;
};

// The screen of the log-on state: three banners, the log-on form and the
// optional class showcase. It forwards the state's calls to the form.
class LogonScreen : public WidgetContainer {
public:
    static constexpr std::int32_t kWidth = 800;
    static constexpr std::int32_t kHeight = 600;

    explicit LogonScreen(LogonScreenSettings settings);
    ~LogonScreen() override;

    bool TakeOkPressed() { return form_->TakeOkPressed(); }
    bool TakeCancelPressed() { return form_->TakeCancelPressed(); }
    std::int32_t GetCustomerId() const { return form_->GetCustomerId(); }
    std::int32_t GetPlayerId() const { return form_->GetPlayerId(); }
    std::int32_t GetServerId() const { return form_->GetServerId(); }
    void SetCustomerId(std::int32_t id) { form_->SetCustomerId(id); }
    void SetPlayerId(std::int32_t id) { form_->SetPlayerId(id); }
    void SetServerId(std::int32_t id) { form_->SetServerId(id); }
    std::string GetServerAddress() const { return form_->GetServerAddress(); }
    void SetServerAddress(std::string_view address) { form_->SetServerAddress(address); }
    bool GetRememberPassword() const { return form_->GetRememberPassword(); }
    void SetRememberPassword(bool remember) { form_->SetRememberPassword(remember); }
    std::string GetPasswordDigest() { return form_->GetPasswordDigest(); }
    void SetRememberedPassword(std::string_view digest) { form_->SetRememberedPassword(digest); }

    LogonWindow& GetForm() const { return *form_; }
    AgentClassSequenceWindow* GetShowcase() const { return showcase_.get(); }
    Image* GetBanner(std::size_t index) const { return banners_.at(index).get(); }

private:
    std::array<std::unique_ptr<Image>, 3> banners_;
    std::unique_ptr<LogonWindow> form_;
    std::unique_ptr<AgentClassSequenceWindow> showcase_;
};

}  // namespace client
