/*
 * Runs the hunting mode as a state machine. Frame draws according to state_, OnServerMessage takes
 * in the server's records and Update does the upkeep per step. They meet in shared members:
 * ownAgent_, set by a record, ends the negotiation once that agent can be found, and it also
 * decides how interaction packages are sorted. The child packages in turn feed the gun display.
 * Agents are remembered by id and looked up again when needed, because they can disappear between
 * calls. FrameStart creates hud_ and config_, which negotiating and running then use.
 */
#include "client/hunting/ARManager.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "client/hunting/HuntingHost.h"
#include "client/hunting/HuntingLogCodes.h"
#include "client/hunting/HuntingRecords.h"
#include "client/ingame/InGameHost.h"
#include "client/ingame/ViewType.h"
#include "client/ui/HelpPageIds.h"
#include "client/ui/UiRenderer.h"
#include "client/world/Agent.h"
#include "client/world/ClientTheatre.h"
#include "client/world/PlayerListMsg.h"
#include "core/ClientMessageLog.h"
#include "platform/base/Clock.h"

namespace client {
namespace {

using core::ClientMessageLog;
using core::TheLog;

constexpr std::uint32_t kGuideBlue = 0xFF000080u;
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kGreen = 0xFF00FF00u;
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

// The mode's lines of the quick guide, shown when it starts running.
constexpr const char* kQuickGuide[] = {
    "Quick guide:",
    " - Pressing 'i' cycles through your inventory",
    " - Pressing 'z' zooms your gun when carried, left mouse fires",
    " - Pressing 'esc' toggles mouse pointer on or off",
    " - Walk with W, A, S and D and look around by moving the mouse, as in other first-person games",
};

// The inverse of Log's result goes straight back as the result of OnServerMessage.
bool DropBadRecord(std::uint16_t type, std::size_t size) {
    return !ClientMessageLog::Log(TheLog(), kLogHuntingBadRecord, 0,
                                  "hunting record 0x%04X of %zu bytes dropped", static_cast<unsigned>(type),
                                  size);
}

}  // namespace

ARManager::ARManager(HuntingHost& host, std::unique_ptr<ARView> view, std::int32_t& units, std::int32_t mode)
    : host_(host), view_(std::move(view)), units_(units), mode_(mode) {
    hintWatch_.Start();
    // The detail square's scanner stays off while the mode runs: the display has a map of its own.
    if (ClientTheatre* theatre = host_.Core().Theatre()) {
        theatre->SetScannerShown(false);
    }
    // The mode runs without this picture; its loss is logged as a warning and the handle set to
    // kNoResource.
    if (!TheUiRenderer().LoadTexture(zoomTexture_, kZoomTexture, false, false, false, 0, 0)) {
        zoomTexture_ = kNoResource;
        ClientMessageLog::Log(TheLog(), 0, 0, " ARWARN: No Zoom Texture");
    }
    if (view_) {
        view_->SetNearClip(kHuntingNearClip);
    }
    ClientMessageLog::Log(TheLog(), 0, 0, "FYI: AR create");
}

ARManager::~ARManager() {
    ClientMessageLog::Log(TheLog(), 0, 0, "FYI: AR remove");
    if (view_) {
        view_->ResetNearClip();
    }
    Drop(playerPackage_);
    Drop(parentPackage_);
    // Drop does not touch childCount_, so the count is lowered here for the filled slots alone. It
    // should reach 0; the check further down reports a count that fell out of step with the slots.
    for (PackagePtr& child : childPackages_) {
        if (child) {
            Drop(child);
            --childCount_;
        }
    }
    hud_.reset();
    config_.reset();
    if (childCount_ != 0) {
        ClientMessageLog::Log(TheLog(), 0, 0,
                              "WARNING: AR removed with valid children of %-ld, despite delete",
                              static_cast<long>(childCount_));
    }
    (void)TheUiRenderer().ReleaseIfLoaded(zoomTexture_);
    // NOTE: the scanner comes back even when the player had hidden the interface before.
    if (ClientTheatre* theatre = host_.Core().Theatre()) {
        theatre->SetScannerShown(true);
    }
}

// --- Records

bool ARManager::OnServerMessage(std::span<const std::uint8_t> record) {
    const std::uint16_t type = HuntingRecordType(record);
    // The routing table is asked first and the player list handled apart. False is returned at
    // once for a type that neither knows, which tells the caller that the record is not for this
    // mode. A bad field in a known record takes the DropBadRecord path instead.
    if (const HuntingRoute* row = core::FindRecordRow(HuntingRoutes(), type)) {
        HuntingRecordHost& self = *this;
        if (row->handler(self, record) == core::RecordOutcome::BadField) {
            return DropBadRecord(type, record.size());
        }
        return true;
    }
    if (type != PlayerListMsg::kType) {
        return false;
    }
    // A list that cannot be read and one that claims more than kMaxCount players are dropped
    // alike, before the count is used.
    if (const auto list = PlayerListMsg::Read(record); list && list->count <= PlayerListMsg::kMaxCount) {
        OnPlayerList(list->marks, list->players);
        return true;
    }
    return DropBadRecord(type, record.size());
}

void ARManager::OnOwnAgent(const AROwnAgentMsg& own) {
    // FrameNegotiating waits for this id to lead to an agent, and OnPackage and Update compare
    // hosts with it.
    ownAgent_ = own.agent;
}

void ARManager::OnProfileFailure(const ARProfileFailureMsg& failure) {
    char line[256];
    // Text beyond 255 characters is cut off by the buffer's size.
    std::snprintf(line, sizeof line, "Failed to recover your profile from server because '%s'",
                  host_.Core().ServerErrorText(failure.error).c_str());
    host_.Core().PrintLine(line, 2);
    state_ = kProfileError;
}

void ARManager::OnActionAck() {
    // An acknowledgement with nothing outstanding must not take the counter below zero.
    if (outstanding_ > 0) {
        --outstanding_;
    }
}

void ARManager::OnChat(std::string_view sender, std::string_view text) {
    if (hud_) {
        hud_->AddChatLine(std::string(sender) + ": " + std::string(text));
    }
}

void ARManager::OnPlayerList(std::uint32_t busy, std::span<const std::int32_t> players) {
    if (!hud_) {
        return;
    }
    std::string line = "Players online: ";
    if (players.empty()) {
        line += "No visible players found in list!";
    }
    const ClientTheatre* theatre = host_.Core().Theatre();
    for (std::size_t i = 0; i < players.size(); ++i) {
        const std::int32_t player = players[i];
        char name[48] = {};
        char entry[80];
        // Without a theatre or a known name the entry shows the bare number.
        if (theatre != nullptr && theatre->GetPlayerName(player, name, sizeof name)) {
            std::snprintf(entry, sizeof entry, "%-ld (%s)", static_cast<long>(player), name);
        } else {
            std::snprintf(entry, sizeof entry, "%-ld", static_cast<long>(player));
        }
        std::string text = entry;
        if (player >= 1 && player <= 20) {
            text += "-Kesk";
        }
        // The bit belongs to the place in the list and not to the player's number: busy = 5
        // (binary 101) marks the first and third entries.
        if ((busy >> i & 1u) != 0) {
            text += " (busy)";
        }
        text += i + 1 == players.size() ? "." : ", ";
        // The name buffer holds 47 characters, so an entry with number, marks and separator comes
        // to 70 at most and the separator survives the cut.
        line += text.substr(0, 80);
    }
    hud_->AddChatLine(line);
}

// Returns null when the package does not load, so callers can test the pointer alone and a failed
// one is never stored.
ARManager::PackagePtr ARManager::MakePackage(std::int32_t number1, std::int32_t number2,
                                             AgentId agent) const {
    auto package = std::make_unique<InteractionPackage>(number1, number2, agent, host_.InstallFolder());
    if (!package->IsLoaded()) {
        package.reset();
    }
    return package;
}

// Unloads before destroying and accepts an empty pointer. For a child slot the caller must lower
// childCount_ itself.
void ARManager::Drop(PackagePtr& package) {
    if (package) {
        package->Unload();
        package.reset();
    }
}

// Sorts a package by how its agent relates to the player's own. If the own agent is 7, a package
// for 7 is the player's, one for an agent hosted by 7 is a child, and one for the host of 7 is the
// parent. Packages for other agents, or for an agent that cannot be found, are ignored.
void ARManager::OnPackage(const ARPackageMsg& package) {
    const AgentId agentId = package.agent;
    const std::int32_t number1 = package.number1;
    const std::int32_t number2 = package.number2;
    const Agent* agent = FindAgent(agentId);
    if (agent == nullptr) {
        return;
    }
    if (agentId == ownAgent_) {
        Drop(playerPackage_);
        playerPackage_ = MakePackage(number1, number2, agentId);
        if (playerPackage_) {
            ClientMessageLog::Log(TheLog(), 0, 0, "AR: PLAYER IPK LOADED OK");
        }
        return;
    }
    if (HostIs(*agent, ownAgent_)) {
        // Children take the first free slot. If loading fails the slot stays free and the count
        // unchanged; when no slot is free the package is ignored.
        for (std::size_t slot = 0; slot < childPackages_.size(); ++slot) {
            if (!childPackages_[slot]) {
                childPackages_[slot] = MakePackage(number1, number2, agentId);
                if (childPackages_[slot]) {
                    ++childCount_;
                    ClientMessageLog::Log(TheLog(), 0, 0, "AR: CHILD IPK %-ld LOADED OK (%-ld total)",
                                          static_cast<long>(slot), static_cast<long>(childCount_));
                }
                return;
            }
        }
        return;
    }
    const Agent* own = FindAgent(ownAgent_);
    // The test of the child case turned round: here the own agent must be held by the package's
    // agent. A new parent replaces the old one.
    if (own != nullptr && HostIs(*own, agentId)) {
        Drop(parentPackage_);
        parentPackage_ = MakePackage(number1, number2, agentId);
        if (parentPackage_) {
            ClientMessageLog::Log(TheLog(), 0, 0, "AR: PARENT IPK LOADED OK");
        }
    }
}

// A missing theatre, an empty id and an unknown agent all give null, so callers need one test. A
// result that is not null also proves that there is a theatre.
Agent* ARManager::FindAgent(AgentId id) const {
    ClientTheatre* theatre = host_.Core().Theatre();
    return theatre != nullptr && !id.IsNone() ? theatre->FindAgent(id) : nullptr;
}

// Two empty ids must not count as a match, or an agent without a host would seem to belong to an
// own agent that is not set yet.
bool ARManager::HostIs(const Agent& agent, AgentId host) {
    const AgentId held = agent.Host();
    return !held.IsNone() && !host.IsNone() && held == host;
}

// --- Per step

void ARManager::Update() {
    const Agent* own = FindAgent(ownAgent_);
    // The parent's package is valid just as long as the own agent exists and is still hosted by
    // the parent.
    if (parentPackage_ && (own == nullptr || !HostIs(*own, parentPackage_->GetAgent()))) {
        Drop(parentPackage_);
    }
    // Children that vanished or changed host lose their package. The slots are not moved together;
    // OnPackage fills the gaps again.
    for (PackagePtr& child : childPackages_) {
        if (!child) {
            continue;
        }
        const Agent* agent = FindAgent(child->GetAgent());
        if (agent == nullptr || !HostIs(*agent, ownAgent_)) {
            Drop(child);
            --childCount_;
        }
    }
    if (yawDelta_ != 0.0f) {
        (void)OnInputEvent(ARInputEvent::kMouseYaw, 0, false, false, true);
        // Cleared once handled, so the same turn is not applied again in the next step.
        yawDelta_ = 0.0f;
    }
    if (hud_ && optionsShown_ && hud_->IsOptionsWindowVisible()) {
        ApplyOptionsChoice();
    }
}

void ARManager::ApplyOptionsChoice() {
    switch (hud_->TakeOptionsChoice()) {
        case AROptionsWindow::kUnits:
            // Any value other than 1 becomes 1. The display refers to the same variable, so
            // SetOptionsModes below already shows the new units.
            units_ = units_ != 1 ? 1 : 0;
            break;
        case AROptionsWindow::kPointerMode:
            // Flips the saved mode and leaves mouseLook_ as it is; the saved mode is also what the
            // window is told.
            savedMouseLook_ = !savedMouseLook_;
            break;
        case AROptionsWindow::kDisconnect:
            host_.AskDisconnect();
            break;
        case AROptionsWindow::kHelp:
            host_.Core().ShowHelpPage(helppage::kStartPage);
            break;
        default:
            // Without a choice there is nothing to refresh, which is the usual outcome of a step
            // with the window open.
            return;
    }
    hud_->SetOptionsModes(savedMouseLook_);
}

// --- Per frame

bool ARManager::Frame() {
    // The target holds for one frame. Only FrameRunning sets it again, so in the other states, and
    // when nothing is under the sights, it stays empty. The result of Frame is false when the mode
    // is inactive or leaving.
    leaveRequest_ = 0;
    target_ = AgentId{};
    switch (state_) {
        case kStart:
            return FrameStart();
        case kNegotiating:
            return FrameNegotiating();
        case kProfileError:
            DrawCentredText("Error recovering player profile.", 2, host_.ScreenHeight() / 2, 0xFFFF5000u);
            return true;
        case kInactive:
            return false;
        case kDead:
            DrawCentredText(
                "Sorry, you died! There is not currently a restart mechanism. Select 'Disconnect' and "
                "reconnect to the server.",
                2, 128, 0xFFFF7000u);
            DrawCentredText(
                "(or press CTRL-E to enter Orvandel Empire Mode and type '/ar' into the chat message box)", 2,
                144, 0xFFFF7000u);
            return true;
        case kRunning:
            return FrameRunning();
    }
    return true;
}

bool ARManager::FrameStart() {
    hud_ = std::make_unique<ARHud>(host_, units_);
    if (!hud_->IsReady()) {
        // A display that is only partly built is destroyed at once, so code that tests hud_ does
        // not meet it.
        hud_.reset();
        state_ = kProfileError;
        return true;
    }
    CloseOptionsWindow();
    // The panels stay hidden while negotiating; FrameNegotiating shows them when the own agent
    // turns up.
    hud_->SetPanelsVisible(false);
    // Must be in place before the state moves on, because the next states read the settings
    // without testing the pointer.
    config_ = std::make_unique<ARConfigurationDepot>(host_.ConfigFile());
    if (!host_.Core().SendToServer(ARStartMsg::Build())) {
        state_ = kProfileError;
        return true;
    }
    state_ = kNegotiating;
    negotiationStart_ = static_cast<std::uint32_t>(host_.Core().StepCount());
    return true;
}

bool ARManager::FrameNegotiating() {
    const Agent* own = FindAgent(ownAgent_);
    // The appearance of the own agent is the sign that the server has accepted the player.
    if (own != nullptr) {
        SetHudVisible(config_->GetBool(ARConfigurationDepot::kEnableUI));
        for (const char* line : kQuickGuide) {
            hud_->AddChatLine(line, ARHud::LineStyle{-1, kGuideBlue});
        }
        hud_->AddChatLine("Press F1 for more information", ARHud::LineStyle{-1, kRed});
        state_ = kRunning;
        // The key hint is timed from here and not from the construction, which may lie many
        // seconds back.
        hintWatch_.Restart();
        // Needs no null test, since an own agent was found through this same theatre.
        const ClientTheatre* theatre = host_.Core().Theatre();
        (void)host_.Core().RequestViewChange(kViewHunting,
                                             theatre->SquareIndex(own->SquareX(), own->SquareY()));
        if (mouseLook_) {
            WarpToCentre();
        }
        // Draws the first running frame at once, so the change of state does not cost an empty
        // frame.
        return FrameRunning();
    }
    // Unsigned: a counter that wrapped still gives the steps since the start.
    const std::uint32_t seconds =
        (static_cast<std::uint32_t>(host_.Core().StepCount()) - negotiationStart_) / kStepsPerSecond;
    // After this test seconds is below the limit, so the subtraction cannot wrap and the countdown
    // ends at "1 second" without showing 0.
    if (seconds >= kNegotiationSeconds) {
        state_ = kProfileError;
        return true;
    }
    const std::uint32_t remaining = kNegotiationSeconds - seconds;
    char text[128];
    std::snprintf(text, sizeof text, "Negotiating with server, %-ld second%s remaining...",
                  static_cast<long>(remaining), remaining == 1 ? "" : "s");
    DrawCentredText(text, 2, host_.ScreenHeight() / 2, kGreen);
    return true;
}

bool ARManager::FrameRunning() {
    ClientTheatre* theatre = host_.Core().Theatre();
    if (theatre == nullptr) {
        return Leaving();
    }
    Agent* own = FindAgent(ownAgent_);
    if (own == nullptr) {
        state_ = kDead;
        // The running display is closed first and the options window opened last, so that it
        // remains on screen for the disconnect the death text asks for.
        CloseOptionsWindow();
        hud_->SetPanelsVisible(false);
        SetOptionsWindowShown(true);
        return true;
    }
    FeedHud(*own);
    const std::int32_t square = theatre->SquareIndex(own->SquareX(), own->SquareY());
    if (square == -1) {
        return Leaving();
    }
    platform::D3DXVECTOR3 camera;
    if (view_) {
        // The limit is set before the position is read, so the sky and the square are drawn for
        // the bounded camera. A square size of 100 gives 52.5.
        view_->BoundCamera(0.525f * theatre->SquareSize());
        if (!view_->GetCameraPosition(camera)) {
            return Leaving();
        }
        (void)view_->DrawSky(camera);
    }
    const std::int32_t width = host_.ScreenWidth();
    const std::int32_t height = host_.ScreenHeight();
    const std::int32_t cx = width / 2;
    const std::int32_t cy = height / 2;
    // The square as the detail view draws it, every label kind on; what lies under the sights is the target.
    constexpr std::uint32_t kAllLabels = 1023;
    std::int32_t island = -1;
    AgentId object{0, AgentId::kNone};
    // The middle of the screen goes in as the point to test, and the agent found there comes back
    // in object.
    if (!theatre->DrawDetailView(square, cx, cy, island, object, nullptr, nullptr, kAllLabels, nullptr, true,
                                 0)) {
        return Leaving();
    }
    // The agent is looked up before it becomes the target, so an id that no longer leads to an
    // agent leaves target_ empty.
    if (!object.IsNone() && FindAgent(object) != nullptr) {
        target_ = object;
    }
    // Bit 0x400 of the millisecond clock changes every 1024 ms, which makes the hint blink: it
    // shows at 1500 and not at 2100.
    if (hintWatch_.Seconds() < 2.0 && (platform::clock().MilliTime() & 0x400u) != 0) {
        DrawCentredText("Press [ESC] for options; [F1] for help", 1, height / 2 - 8, 0xFF00D000u);
    }
    const bool zoomed = view_ && view_->IsZoomed();
    if (config_->GetBool(ARConfigurationDepot::kShowCrossHairAlways) || zoomed) {
        UiRenderer& renderer = TheUiRenderer();
        // Two bars, 120 pixels long and 1 thick, cross at the middle of the screen.
        renderer.Blit(cx - 60, cy, cx + 60, cy + 1, kBlack, renderer.DefaultTexture(), 0, 0, false, false);
        renderer.Blit(cx, cy - 60, cx + 1, cy + 60, kBlack, renderer.DefaultTexture(), 0, 0, false, false);
    }
    if (zoomed) {
        CloseOptionsWindow();
        hud_->SetPanelsVisible(false);
        DrawZoomOverlay();
    } else {
        // Repeated in each frame without zoom, since the zoomed branch hid the panels and nothing
        // else here brings them back.
        SetHudVisible(config_->GetBool(ARConfigurationDepot::kEnableUI));
    }
    return true;
}

void ARManager::FeedHud(Agent& own) {
    hud_->SetCompassHeading(own.GetHeading());
    const Vector3 position = own.GetPosition();
    // Maps the position to fractions of a 512-unit area with y turned round: x from 40 to 552 and
    // y from 60 down to -452 both run from 0 to 1.
    hud_->SetStatusMarker((position.x - 40.0f) / 512.0f, (60.0f - position.y) / 512.0f);
    float condition = 0.0f;
    float maximum = 0.0f;
    // The maximum is tested to avoid a division by zero; without a usable reading the panel is not
    // updated.
    if (own.GetCondition(condition, maximum) && maximum > 0.0f) {
        hud_->SetHeartRate(condition / maximum, 80.0f);
    }
    std::int32_t shots = -1;
    bool gun = false;
    for (const PackagePtr& child : childPackages_) {
        const Agent* agent = child ? FindAgent(child->GetAgent()) : nullptr;
        float value = 0.0f;
        // A child that answers for variable 0 counts as the gun, and the last one that does
        // supplies the shots. A value of 12.7 gives 12, while NaN or a million gives -1 with the
        // gun still shown.
        if (agent != nullptr && agent->GetSVAR(0, value)) {
            gun = true;
            // A server value is checked before it becomes a count.
            shots = std::isfinite(value) && std::fabs(value) < 1.0e6f ? static_cast<std::int32_t>(value) : -1;
        }
    }
    if (childCount_ > 0 && gun) {
        hud_->SetGunState(0, 0, shots);
    } else {
        hud_->SetGunState(ARGunPanel::kNoGun, -1, -1);
    }
    hud_->SetWind(4.0f, 1.5f);
}

// Reads view_ without a test; FrameRunning calls it only when a view exists and is zoomed.
void ARManager::DrawZoomOverlay() {
    UiRenderer& renderer = TheUiRenderer();
    char text[64];
    std::snprintf(text, sizeof text, "%.1fx ZOOM", static_cast<double>(view_->ZoomCurrent()));
    const std::int32_t width = host_.ScreenWidth();
    const std::int32_t height = host_.ScreenHeight();
    // Aligned to the right with a margin of 16: on a screen 1024 wide a text of 100 starts at 908.
    renderer.Text(text, 3, width - renderer.TextWidth(text, 3, 0) - 16, 12, -1, kGreen, 0, false);
    // Half the side of the square zoom picture. At 1024 by 768 it is 320, so the picture spans 192
    // to 832 across and 64 to 704 down.
    const std::int32_t half = height > 760 ? 320 : 256;
    const std::int32_t cx = width / 2;
    const std::int32_t cy = height / 2;
    renderer.Blit(cx - half, cy - half, cx + half, cy + half, kWhite, zoomTexture_, 0, 0, false, true);
    const ResourceHandle plain = renderer.DefaultTexture();
    // Four black bars cover the rest. The side bars take the full height and the other two just
    // the width of the picture, so they do not overlap.
    renderer.Blit(0, 0, cx - half, height, kBlack, plain, 0, 0, false, false);
    renderer.Blit(cx + half, 0, width, height, kBlack, plain, 0, 0, false, false);
    renderer.Blit(cx - half, 0, cx + half, cy - half, kBlack, plain, 0, 0, false, false);
    renderer.Blit(cx - half, cy + half, cx + half, height, kBlack, plain, 0, 0, false, false);
}

// Returns false so that callers can end the frame with it. state_ does not change, so another call
// of Frame tries the running state again.
bool ARManager::Leaving() {
    TheUiRenderer().Text("Please wait: Leaving AR...", 1, 100, 100, -1, 0xFFFFFF00u, 0, false);
    return false;
}

void ARManager::DrawCentredText(std::string_view text, std::int32_t font, std::int32_t y,
                                std::uint32_t colour) {
    UiRenderer& renderer = TheUiRenderer();
    // Measured in the font it is drawn with, or the text would be off centre: 200 wide on a screen
    // of 1024 starts at 412.
    const std::int32_t x = host_.ScreenWidth() / 2 - renderer.TextWidth(text, font, 0) / 2;
    renderer.Text(text, font, x, y, -1, colour, 0, false);
}

}  // namespace client
