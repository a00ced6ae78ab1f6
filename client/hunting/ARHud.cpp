/*
 * Builds the panels of the hunting display one after another, puts them in the root and passes
 * values on to them. The first panel that is not ready ends the construction with ready_ still
 * false, so the owner has to ask IsReady before relying on the display. The setters do nothing
 * when their panel is missing. The units flag is held by reference, so SetOptionsModes passes on
 * its value at the time of the call.
 */
#include "client/hunting/ARHud.h"

#include "client/hunting/HuntingHost.h"
#include "client/ingame/RootWindows.h"

namespace client {

// A panel that is not ready is destroyed at once and its pointer emptied, so a pointer that passed
// through here is either null or stands for a panel in the root.
template <typename Panel>
bool ARHud::Keep(std::unique_ptr<Panel>& panel, bool visible) {
    if (!panel || !panel->IsReady()) {
        panel.reset();
        return false;
    }
    panel->SetVisible(visible);
    AddToRoot(*panel);
    return true;
}

ARHud::ARHud(HuntingHost& host, const std::int32_t& units) : units_(units) {
    compass_ = std::make_unique<ARCompassPanel>(units, host.Display());
    if (!Keep(compass_)) {
        return;
    }
    status_ = std::make_unique<ARStatusImage>();
    if (!Keep(status_)) {
        return;
    }
    gun_ = std::make_unique<ARGunPanel>();
    if (!Keep(gun_)) {
        return;
    }
    time_ = std::make_unique<ARTimePanel>();
    if (!Keep(time_)) {
        return;
    }
    heartRate_ = std::make_unique<ARHeartRatePanel>();
    if (heartRate_->IsReady()) {
        // Placed to the right of the time panel with a gap of 8, so the time panel must exist
        // first. A time panel 100 wide at x 20 puts this one at 128.
        heartRate_->SetOffset(time_->GetWidth() + time_->GetOffsetX() + 8, heartRate_->GetOffsetY());
    }
    if (!Keep(heartRate_)) {
        return;
    }
    chat_ = std::make_unique<ARChatPanel>(host);
    if (!Keep(chat_)) {
        return;
    }
    options_ = std::make_unique<AROptionsWindow>(host.ScreenWidth(), host.ScreenHeight());
    if (!Keep(options_, false)) {
        return;
    }
    ready_ = true;
}

// Also runs after a construction that stopped early, when the panels kept until then are in the
// root and the later pointers are empty.
ARHud::~ARHud() {
    DestroyInRoot(compass_);
    DestroyInRoot(status_);
    DestroyInRoot(gun_);
    DestroyInRoot(time_);
    DestroyInRoot(chat_);
    DestroyInRoot(heartRate_);
    DestroyInRoot(options_);
}

void ARHud::SetPanelsVisible(bool on) {
    // The casts give the different panel types one common type for the list.
    for (Widget* panel : {static_cast<Widget*>(gun_.get()), static_cast<Widget*>(heartRate_.get()),
                          static_cast<Widget*>(chat_.get()), static_cast<Widget*>(time_.get()),
                          static_cast<Widget*>(status_.get()), static_cast<Widget*>(compass_.get())}) {
        if (panel != nullptr) {
            panel->SetVisible(on);
        }
    }
}

void ARHud::SetCompassHeading(float radians) {
    if (compass_) {
        compass_->SetHeading(radians);
    }
}

void ARHud::SetWind(float speed, float direction) {
    if (compass_) {
        compass_->SetWind(speed, direction);
    }
}

void ARHud::SetStatusMarker(float x, float y) {
    if (status_) {
        status_->SetMarker(x, y);
    }
}

void ARHud::SetGunState(std::int32_t gun, std::int32_t ignored, std::int32_t shots) {
    if (gun_) {
        gun_->SetState(gun, ignored, shots);
    }
}

void ARHud::SetHeartRate(float fraction, float beatsPerMinute) {
    if (heartRate_) {
        heartRate_->SetHeartRate(fraction, beatsPerMinute);
    }
}

void ARHud::AddChatLine(std::string_view text, std::optional<LineStyle> style) {
    if (chat_) {
        const LineStyle used = style.value_or(LineStyle{});
        chat_->AddLine(text, used.player, used.colour);
    }
}

void ARHud::FocusChat() {
    if (chat_) {
        chat_->FocusNext();
    }
}

bool ARHud::IsChatInputActive() const {
    return chat_ && chat_->IsInputActive();
}

bool ARHud::ShowOptionsWindow(bool show) {
    if (!options_) {
        return false;
    }
    if (show) {
        // Cleared before the window shows, so a choice left from last time is not taken as a new
        // one.
        options_->ClearChoice();
    }
    options_->SetVisible(show);
    return show;
}

bool ARHud::IsOptionsWindowVisible() const {
    return options_ && options_->IsVisible();
}

std::int32_t ARHud::TakeOptionsChoice() {
    // A hidden window keeps its pending choice; the caller gets kNoChoice.
    return options_ && options_->IsVisible() ? options_->TakeChoice() : AROptionsWindow::kNoChoice;
}

void ARHud::SetOptionsModes(bool mouseLook) {
    if (options_) {
        options_->SetModes(units_, mouseLook);
    }
}

}  // namespace client
