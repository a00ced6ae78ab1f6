#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "client/hunting/ARChatPanel.h"
#include "client/hunting/AROptionsWindow.h"
#include "client/hunting/ARPanels.h"

namespace client {

class HuntingHost;

// The hunting mode's heads-up display: the panels in the component
// manager's root in place of the in-game windows, with its chat and the
// options window (added hidden).
class ARHud {
public:
    struct LineStyle {
        std::int32_t player = -1;
        std::uint32_t colour = ARChatPanel::kIncoming;
    };

    // units: the hunting mode's units flag, read by the compass and the options window.
    ARHud(HuntingHost& host, const std::int32_t& units);
    ~ARHud();
    ARHud(const ARHud&) = delete;
    ARHud& operator=(const ARHud&) = delete;

    bool IsReady() const { return ready_; }
    // Every panel but the options window.
    void SetPanelsVisible(bool on);
    void SetCompassHeading(float radians);
    void SetWind(float speed, float direction);
    void SetStatusMarker(float x, float y);
    void SetGunState(std::int32_t gun, std::int32_t ignored, std::int32_t shots);
    void SetHeartRate(float fraction, float beatsPerMinute);
    void AddChatLine(std::string_view text, std::optional<LineStyle> style = std::nullopt);
    void FocusChat();
    bool IsChatInputActive() const;
    // Showing clears a pending choice; the window's visibility after the call.
    bool ShowOptionsWindow(bool show);
    bool IsOptionsWindowVisible() const;
    std::int32_t TakeOptionsChoice();
    void SetOptionsModes(bool mouseLook);

    ARCompassPanel* Compass() const { return compass_.get(); }
    ARStatusImage* Status() const { return status_.get(); }
    ARGunPanel* Gun() const { return gun_.get(); }
    ARTimePanel* Time() const { return time_.get(); }
    ARChatPanel* Chat() const { return chat_.get(); }
    ARHeartRatePanel* HeartRate() const { return heartRate_.get(); }
    AROptionsWindow* Options() const { return options_.get(); }

private:
    // Keeps a ready panel (shown, in the root); false when it is not ready.
    template <typename Panel>
    bool Keep(std::unique_ptr<Panel>& panel, bool visible = true);

    const std::int32_t& units_;
    bool ready_ = false;
    std::unique_ptr<ARCompassPanel> compass_;
    std::unique_ptr<ARStatusImage> status_;
    std::unique_ptr<ARGunPanel> gun_;
    std::unique_ptr<ARTimePanel> time_;
    std::unique_ptr<ARChatPanel> chat_;
    std::unique_ptr<ARHeartRatePanel> heartRate_;
    std::unique_ptr<AROptionsWindow> options_;
};

}  // namespace client
