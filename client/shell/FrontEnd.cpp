/*
 * Computes the attract scene's time and camera heading from a stopwatch, and creates and destroys
 * the title window and the logon screen. FrontEnd owns both windows, while the component manager's
 * root is only given plain pointers, so a window is taken off the root before it is freed.
 * Configure should come before OpenLogonScreen, which copies the working folder from the settings.
 */
#include "client/shell/FrontEnd.h"

#include <cmath>

#include "client/ui/ComponentManager.h"
#include "client/windows/frontend/LogonScreen.h"
#include "client/windows/frontend/TitleWindow.h"
#include "core/ClientConfig.h"
#include "core/SettingNames.h"
#include "core/SettingsStore.h"

namespace client {
namespace {

constexpr float kTwoPi = 6.28318530717958647692f;

}  // namespace

// The time is a fraction of a day. With a day of 600 seconds and a start of 0.75, 300 seconds give
// 0.5 + 0.75 = 1.25, which wraps to 0.25. A length of zero or less stops the clock and keeps the
// division valid.
float AttractScene::TimeOfDay() const {
    if (!runDayNight || lengthOfDay <= 0.0f) {
        return timeOfDayStart;
    }
    const double seconds = stopwatch.Seconds();
    const double day = std::fmod(seconds, static_cast<double>(lengthOfDay)) / lengthOfDay + timeOfDayStart;
    return static_cast<float>(std::fmod(day, 1.0));
}

// A turning camera starts from zero and ignores the fixed heading. The result is in radians: 15
// seconds into a 60-second turn give a quarter turn, about 1.571.
float AttractScene::CurrentHeading() const {
    if (!rotateCamera || secondsPerTurn <= 0.0f) {
        return heading;
    }
    const double turn = std::fmod(stopwatch.Seconds(), static_cast<double>(secondsPerTurn)) / secondsPerTurn;
    return static_cast<float>(turn * kTwoPi);
}

FrontEnd::FrontEnd() = default;

FrontEnd::~FrontEnd() {
    DestroyWindows();
}

void FrontEnd::Configure(FrontEndSettings settings) {
    settings_ = std::move(settings);
}

std::string FrontEnd::ProductName() {
    const core::ClientConfig* config = core::TheClientConfig();
    return config != nullptr ? config->GetString(core::ClientConfig::kProductName) : std::string();
}

std::string FrontEnd::DefaultServerAddress() {
    std::string address;
    // Cleared on failure, so the caller gets an empty address whatever the failed read left
    // behind.
    if (!core::RegReadString(ProductName(), core::setting::kGameServerAddress, address)) {
        address.clear();
    }
    return address;
}

// A second call keeps the existing window. Without a root the window is still created but not
// attached to one.
void FrontEnd::CreateTitleWindow() {
    if (title_) {
        return;
    }
    const core::ClientConfig* config = core::TheClientConfig();
    const std::string splash = config != nullptr
                                   ? config->GetString(core::ClientConfig::kConnectDisconnectTextureFile)
                                   : std::string();
    title_ = std::make_unique<TitleWindow>(ProductName(), splash);
    if (ComponentManager* root = GetComponentManager()) {
        root->AddChild(title_.get());
    }
}

void FrontEnd::DestroyWindows() {
    CloseLogonScreen();
    if (title_) {
        if (ComponentManager* root = GetComponentManager()) {
            root->RemoveChild(title_.get());
        }
        title_.reset();
    }
}

// Any earlier screen is closed first, so a pointer from a former call is no longer valid. Without
// a client configuration the banner and agent settings keep their defaults.
LogonScreen* FrontEnd::OpenLogonScreen(std::int32_t screenWidth, std::int32_t screenHeight,
                                       ShowcaseServices* showcase) {
    CloseLogonScreen();
    const core::ClientConfig* config = core::TheClientConfig();
    LogonScreenSettings screen;
    if (config != nullptr) {
        screen.bannerFiles = {config->GetString(core::ClientConfig::kLoginBanner0TextureFile),
                              config->GetString(core::ClientConfig::kLoginBanner1TextureFile),
                              config->GetString(core::ClientConfig::kLoginBanner2TextureFile)};
        screen.showClassSequence = config->GetBool(core::ClientConfig::kShowAgentClassSequence);
        screen.rotateAgent = config->GetBool(core::ClientConfig::kRotateAgent);
    }
    screen.showcase = showcase;
    screen.folder = settings_.workingFolder;
    screen.form.defaultServerAddress = &FrontEnd::DefaultServerAddress;
    if (const core::SettingsStore* store = core::TheSettings()) {
        screen.form.rememberPassword = store->ReadLong(core::setting::kRememberPassword, 0, 1, 0) == 1;
    }
    logon_ = std::make_unique<LogonScreen>(std::move(screen));
    logon_->SetSize(LogonScreen::kWidth, LogonScreen::kHeight);
    // Centres the screen: a display 200 wider than kWidth gives an offset of 100, and a narrower
    // one gives a negative offset.
    logon_->SetOffset((screenWidth - LogonScreen::kWidth) / 2, (screenHeight - LogonScreen::kHeight) / 2);
    // Handed back hidden. FrontEnd keeps ownership, so the pointer lasts until CloseLogonScreen or
    // the next opening.
    logon_->SetVisible(false);
    return logon_.get();
}

void FrontEnd::CloseLogonScreen() {
    if (!logon_) {
        return;
    }
    if (ComponentManager* root = GetComponentManager()) {
        root->RemoveChild(logon_.get());
    }
    logon_.reset();
}

void FrontEnd::SaveLogonEcho() {
    // The callback is optional, and Record() is evaluated only when one is set.
    if (settings_.saveLogonEcho) {
        settings_.saveLogonEcho(Record());
    }
}

}  // namespace client
