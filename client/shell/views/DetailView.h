#pragma once

#include <cstdint>
#include <memory>

#include "client/shell/views/SessionView.h"
#include "core/Stopwatch.h"

namespace client {

class DisplaySystem;

// The follow caption's frames blink with this alpha, t seconds after they first showed.
std::uint8_t FollowFrameAlpha(double seconds);

// View 3: one grid square up close. The other windows ask for it with what
// the camera is to find on arrival; leaving it keeps its camera and square for
// "back".
class DetailView final : public SessionView {
public:
    // What the camera does on the next change into the view.
    struct ArrivalPlan {
        std::int32_t islandToFind = -1;
        AgentId objectToFind;
        // Put the camera where the stored camera says.
        bool cameraRestore = false;
    };

    // The session's choices for the square's labels.
    struct LabelOptions {
        // The world's label filter bits (0: every label with its texts).
        std::uint32_t filter = 0;
        // Drawn highlighted with its bars (none: nothing).
        AgentId highlighted{0, AgentId::kNone};
        bool showDistance = true;
    };

    explicit DetailView(SessionViews& views);

    void Enter(std::int32_t value, ViewType from) override;
    void Leave(ViewType to) override;
    ViewWindows Windows() const override { return ViewWindows::Show; }
    bool Input(std::int32_t button) override;
    void Tick(const ViewTick& tick) override { Step(tick.pointerX, tick.pointerY); }
    void Idle(ClientTheatre& theatre) override;
    // The pie menu's page for what it had under the pointer in the last step.
    std::int32_t WaitingHelp() const override { return menuHelp_; }
    std::int32_t HelpPage() const override;
    std::optional<bool> CommandKey(std::int32_t code, bool control, bool shift, bool firstPress) override;
    bool EdgeScroll(std::int32_t edges, float seconds) override;
    bool HearsSquare() const override;
    void Reset() override;

    // The square drawn and picked under the pointer, and the follow caption.
    void Step(std::int32_t pointerX, std::int32_t pointerY);

    ArrivalPlan& Arrival() { return arrival_; }
    const ArrivalPlan& Arrival() const { return arrival_; }
    void ForgetArrival() { arrival_ = ArrivalPlan{}; }
    // The camera kept on leaving, or the one a request wants on arrival.
    SavedCamera& StoredCamera() { return camera_; }
    const SavedCamera& StoredCamera() const { return camera_; }
    // The first visit opens its help page (the empire's first session only).
    bool HelpPending() const { return helpPending_; }
    void SetHelpPending(bool pending) { helpPending_ = pending; }
    bool FollowCaptionHovered() const { return followCaptionHovered_; }
    LabelOptions& Labels() { return labels_; }
    const LabelOptions& Labels() const { return labels_; }
    // The class of the object under the pointer in the last step (-1 none).
    std::int32_t HoveredClass() const { return hoveredClass_; }

private:
    ArrivalPlan arrival_;
    SavedCamera camera_;
    bool helpPending_ = false;
    // The pie menu's help identifier of the last frame; 0 none.
    std::int32_t menuHelp_ = 0;
    bool followCaptionHovered_ = false;
    LabelOptions labels_;
    std::int32_t hoveredClass_ = -1;
    core::Stopwatch blink_;
};

std::unique_ptr<SessionView> MakeDetailView(SessionViews& views);

}  // namespace client
