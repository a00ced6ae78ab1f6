#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "client/display/ResourceHandle.h"
#include "client/hunting/ARConfigurationDepot.h"
#include "client/hunting/ARHud.h"
#include "client/hunting/ARView.h"
#include "client/hunting/HuntingRoutes.h"
#include "client/hunting/InteractionPackage.h"
#include "client/world/WorldTypes.h"
#include "core/Stopwatch.h"

namespace client {

class Agent;
class ClientTheatre;
class HuntingHost;
struct AROwnAgentMsg;
struct ARPackageMsg;
struct ARProfileFailureMsg;

// The hunting mode while the session shows its view: negotiates the mode
// with the server, keeps the own agent and the packages the server assigns,
// draws the mode's screen every frame and turns keys and mouse into actions.
class ARManager final : private HuntingRecordHost {
public:
    enum State : std::int32_t {
        kStart = 0,
        kNegotiating = 1,
        kRunning = 4,
        kProfileError = 5,
        kInactive = 6,
        kDead = 7,
    };
    static constexpr std::int32_t kMaxChildren = 2;
    // Seconds of fixed steps the server has to name the own agent.
    static constexpr std::uint32_t kNegotiationSeconds = 30;
    static constexpr std::uint32_t kStepsPerSecond = 50;
    static constexpr float kHuntingNearClip = 0.2f;
    static constexpr const char* kZoomTexture = "Assets\\Brackenfell\\UITextures\\t_UI_zoom.png";

    // units: the session's units flag (1 metric, 0 imperial), shared with the display.
    // view: the display's camera and zoom; may be null (nothing is drawn in 3D).
    ARManager(HuntingHost& host, std::unique_ptr<ARView> view, std::int32_t& units, std::int32_t mode = 1);
    ~ARManager() override;
    ARManager(const ARManager&) = delete;
    ARManager& operator=(const ARManager&) = delete;

    // True when the record is the mode's (0x30A2, 0x30B1, 0x30B2, 0x30F0,
    // 0x30F2): it goes no further, even when it was refused.
    bool OnServerMessage(std::span<const std::uint8_t> record);
    // The mode's own records, decoded (their rows: HuntingRoutes.h).
    void OnOwnAgent(const AROwnAgentMsg& own);
    void OnProfileFailure(const ARProfileFailureMsg& failure);
    void OnPackage(const ARPackageMsg& package);
    void OnActionAck();
    // A chat line (0x3000) the session decoded.
    void OnChat(std::string_view sender, std::string_view text);
    // Once per drawn frame; false: the session leaves the view.
    bool Frame();
    // Once per fixed step, before the world's.
    void Update();
    // At the end of each fixed step.
    void UpdateCamera();

    // Input of the view; keys come through the session's key road as events.
    bool OnMouseButton(std::int32_t button);
    bool OnMouseMove(std::int32_t dx, std::int32_t dy, std::int32_t wheel, std::int32_t buttons);
    bool OnInputEvent(std::int32_t kind, std::int32_t key, bool control, bool shift, bool firstPress);
    bool SendAction(std::int32_t actionId, std::int32_t dataKind, std::int32_t source, AgentId child);

    void SetOptionsWindowShown(bool show);
    void SetMouseLook(bool on);
    void SetHudVisible(bool on);
    bool GetMouseLookChoice() const { return optionsShown_ ? savedMouseLook_ : mouseLook_; }

    // Read by the session and the tests.
    bool IsMouseLook() const { return mouseLook_; }
    bool TextEntryTakesCharacters() const { return hud_ && hud_->IsChatInputActive(); }
    State GetState() const { return state_; }
    // The number the session made it with; kept, not interpreted.
    std::int32_t GetMode() const { return mode_; }
    AgentId GetOwnAgent() const { return ownAgent_; }
    AgentId GetTarget() const { return target_; }
    float GetPitch() const { return pitch_; }
    float GetYawDelta() const { return yawDelta_; }
    std::int32_t GetOutstanding() const { return outstanding_; }
    std::uint32_t GetSequence() const { return sequence_; }
    bool IsOptionsShown() const { return optionsShown_; }
    ARHud* Hud() const { return hud_.get(); }
    const ARConfigurationDepot* Config() const { return config_.get(); }
    const InteractionPackage* PlayerPackage() const { return playerPackage_.get(); }
    const InteractionPackage* ParentPackage() const { return parentPackage_.get(); }
    const InteractionPackage* ChildPackage(std::int32_t slot) const { return childPackages_[slot].get(); }
    std::int32_t ChildCount() const { return childCount_; }

private:
    using PackagePtr = std::unique_ptr<InteractionPackage>;

    ARManager* RecordManager() override { return this; }
    void OnPlayerList(std::uint32_t busy, std::span<const std::int32_t> players);
    // Unloads and deletes.
    static void Drop(PackagePtr& package);
    PackagePtr MakePackage(std::int32_t number1, std::int32_t number2, AgentId agent) const;

    bool FrameStart();
    bool FrameNegotiating();
    bool FrameRunning();
    bool Leaving();
    void FeedHud(Agent& own);
    void DrawZoomOverlay();
    void CloseOptionsWindow();
    void ApplyOptionsChoice();
    void WarpToCentre();
    void DrawCentredText(std::string_view text, std::int32_t font, std::int32_t y, std::uint32_t colour);

    Agent* FindAgent(AgentId id) const;
    // The agent's host, when it has one.
    static bool HostIs(const Agent& agent, AgentId host);

    HuntingHost& host_;
    std::unique_ptr<ARView> view_;
    std::int32_t& units_;
    std::int32_t mode_;
    bool optionsShown_ = false;
    bool mouseLook_ = true;
    bool savedMouseLook_ = true;
    core::Stopwatch hintWatch_;
    std::int32_t leaveRequest_ = 0;
    State state_ = kStart;
    std::uint32_t negotiationStart_ = 0;
    AgentId ownAgent_;
    AgentId target_;
    float yawDelta_ = 0.0f;
    float pitch_ = 0.0f;
    std::int32_t outstanding_ = 0;
    std::uint32_t sequence_ = 0;
    PackagePtr playerPackage_;
    PackagePtr parentPackage_;
    std::int32_t childCount_ = 0;
    std::array<PackagePtr, kMaxChildren> childPackages_;
    std::unique_ptr<ARConfigurationDepot> config_;
    ResourceHandle zoomTexture_;
    std::unique_ptr<ARHud> hud_;
};

}  // namespace client
