/*
 * Drives the island pop-up and the pinned details window from hover picks and a periodic tick.
 * Hover refills the windows when the island changes, restarts the hover clock and then carries out
 * any button click the pop-up has recorded. Tick reads the same clock to fade and hide the pop-up,
 * and a second clock to refresh the details window. IslandPopups stands between the world and the
 * controller: its forwarding methods do nothing, or answer false or -1, until
 * CreatePopupController has run and again after SaveAndClose.
 */
#include "client/windows/views/IslandPopupController.h"

#include <algorithm>
#include <cmath>

#include "client/ingame/InGameHost.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/DisplayMeshViewHost.h"
#include "client/windows/views/IslandCloseUpPanel.h"
#include "client/windows/views/IslandDetailsWindow.h"
#include "client/windows/views/IslandPopupWindow.h"
#include "client/world/Agent.h"
#include "client/world/ClientTheatre.h"
#include "client/world/Island.h"
#include "core/SettingsStore.h"

namespace client {
namespace {

// Both are ages of the hover clock in seconds, counted from the last KeepAlive. The fade formula
// in Tick has the 1.0 of kHideAfter written into it, so change the two together.
constexpr double kFadeStart = 0.5;
constexpr double kHideAfter = 1.0;
constexpr double kRefreshEvery = 1.0;
// Survey objects stand this close to the island.
constexpr float kSurveyReach = 100.0f;
// The class file's motion kind: 0 fixed, 1 moving.
constexpr std::int32_t kMotionKindProperty = 14;

// An agent matches when its motion kind is equal and its class id is either of the two; neither
// test is enough alone.
struct SurveyClass {
    std::int32_t motionKind;
    std::int32_t classA;
    std::int32_t classB;
};
constexpr SurveyClass kTowerClasses{0, 50, 56};
constexpr SurveyClass kVesselClasses{1, 63, 64};

bool IsOf(const SurveyClass& kind, std::int32_t motion, std::int32_t classId) {
    return motion == kind.motionKind && (classId == kind.classA || classId == kind.classB);
}

}  // namespace

// The windows are handed the raw pointers in parts, so the host, view and canvas must outlive this
// object. LoadOptions writes into the pop-up and therefore runs after it exists. The default
// offset goes in before LoadPosition so that a stored place can replace it.
IslandPopupController::IslandPopupController(ClientTheatre& theatre, const IslandPopupParts& parts)
    : theatre_(theatre), parts_(parts) {
    popup_ = std::make_unique<IslandPopupWindow>(&theatre_, parts_.host, parts_.view, parts_.canvas,
                                                 parts_.wideLanguage);
    details_ = std::make_unique<IslandDetailsWindow>(&theatre_, parts_.host, parts_.view);
    if (ComponentManager* desktop = GetComponentManager()) {
        desktop->AddChild(popup_.get());
        desktop->AddChild(details_.get());
    }
    LoadOptions();
    details_->SetOffset(IslandDetailsWindow::kDefaultX, IslandDetailsWindow::kDefaultY);
    details_->LoadPosition(parts_.settings);
    hoverClock_.Start();
    refreshClock_.Start();
}

IslandPopupController::~IslandPopupController() {
    SaveAndClose();
}

void IslandPopupController::LoadOptions() {
    const core::SettingsStore* store = parts_.settings;
    if (store == nullptr) {
        return;
    }
    const ComponentManager* desktop = GetComponentManager();
    const std::int32_t width = desktop != nullptr ? desktop->GetWidth() : 0;
    const std::int32_t height = desktop != nullptr ? desktop->GetHeight() : 0;
    // The expanded state is restored first because it sets the pop-up's height, which limits y
    // below. Without a desktop the screen size counts as 0, and std::max keeps both upper limits
    // at 0 instead of negative.
    popup_->SetExpanded(store->ReadLong(core::setting::kOvlIslandPopupExpanded, 0, 1, 1) == 1);
    const std::int32_t x = store->ReadLong(core::setting::kOvlIslandStickyX, 0,
                                           std::max(0, width - IslandPopupWindow::kWidth), 0);
    const std::int32_t y =
        store->ReadLong(core::setting::kOvlIslandStickyY, 0, std::max(0, height - popup_->GetHeight()), 0);
    const bool remember = store->ReadLong(core::setting::kOvlIslandRememberPos, 0, 1, 0) == 1;
    popup_->SetStickyPosition(x, y, remember);
}

// The destructor calls this too, and the early return makes a second call harmless. The places are
// written while the windows still exist, and the desktop, which was given bare pointers, drops
// them before the windows are deleted.
void IslandPopupController::SaveAndClose() {
    if (popup_ == nullptr && details_ == nullptr) {
        return;
    }
    SavePlaces();
    if (ComponentManager* desktop = GetComponentManager()) {
        desktop->RemoveChild(popup_.get());
        desktop->RemoveChild(details_.get());
    }
    popup_.reset();
    details_.reset();
}

void IslandPopupController::SavePlaces() const {
    if (const core::SettingsStore* store = parts_.settings) {
        core::SettingsBatch batch(*store);
        if (popup_ != nullptr) {
            batch.WriteLong(core::setting::kOvlIslandPopupExpanded, popup_->IsExpanded() ? 1 : 0);
            batch.WriteLong(core::setting::kOvlIslandStickyX, popup_->StickyX());
            batch.WriteLong(core::setting::kOvlIslandStickyY, popup_->StickyY());
            batch.WriteLong(core::setting::kOvlIslandRememberPos, popup_->IsPositionRemembered() ? 1 : 0);
        }
        if (details_ != nullptr) {
            SavePlacement(*details_, IslandDetailsWindow::kPlacement, batch);
        }
        (void)batch.Commit();
    }
}

// Also undoes a fade already in progress. The caller must have checked popup_ for null.
void IslandPopupController::KeepAlive() {
    hoverClock_.Restart();
    popup_->SetOpacity(1.0f);
}

void IslandPopupController::Hover(std::int32_t island, std::int32_t x, std::int32_t y) {
    if (popup_ == nullptr) {
        return;
    }
    if (island != -1) {
        // A visible pop-up that already shows this island is not filled again, because ShowIsland
        // would also place it anew at every small move of the pointer.
        if (!popup_->IsVisible() || popup_->ShownIsland() != island) {
            AgentId first;
            AgentId second;
            const bool canSurvey = CollectIslandObjects(island, first, second);
            (void)popup_->ShowIsland(island, x, y, canSurvey);
        }
        // The details window follows the hovered island.
        if (details_ != nullptr && details_->IsVisible() && details_->ShownIsland() != island) {
            (void)details_->FillForIsland(island, true);
        }
        KeepAlive();
    } else if (popup_->HoldsPointer() || popup_->IsPositionRemembered()) {
        // No island is under the pointer, but the pop-up stays while the pointer is on it, so that
        // its buttons can be reached, or while its position is remembered.
        KeepAlive();
    }
    if (popup_->IsVisible()) {
        TakeAction();
    }
}

// Runs the click recorded by the pop-up, against the island it shows now. Taking the action clears
// it, so one click acts once.
void IslandPopupController::TakeAction() {
    const std::int32_t island = popup_->ShownIsland();
    switch (popup_->TakePendingAction()) {
        case IslandPopupWindow::kOpenDetails:
            (void)ShowIslandDetails(island);
            break;
        case IslandPopupWindow::kChatWithOwner:
            if (const Island* shown = theatre_.GetIsland(island);
                shown != nullptr && parts_.host != nullptr) {
                parts_.host->ActivateChat(shown->Owner(), false);
            }
            break;
        case IslandPopupWindow::kSurvey: {
            AgentId first;
            AgentId second;
            // Searched anew, since the objects may have moved or gone after the pop-up was filled.
            // Either id may be none while the other is set.
            if (!CollectIslandObjects(island, first, second)) {
                break;
            }
            for (const AgentId& id : {first, second}) {
                // Only to what is still in the world.
                if (!id.IsNone() && theatre_.FindAgent(id) != nullptr) {
                    (void)theatre_.SendAgentCMD(id, kSurveyCommand, 0, 0, 0);
                }
            }
            break;
        }
        default:
            break;
    }
}

bool IslandPopupController::ShowIslandDetails(std::int32_t island) {
    if (details_ == nullptr || !details_->FillForIsland(island, true)) {
        return false;
    }
    if (ComponentManager* desktop = GetComponentManager()) {
        desktop->QueueBringToFront(details_.get());
    }
    return true;
}

void IslandPopupController::Tick() {
    if (details_ != nullptr && details_->IsVisible() && refreshClock_.Seconds() > kRefreshEvery) {
        refreshClock_.Restart();
        // Without the notes: what the player is typing stays.
        (void)details_->FillForIsland(details_->ShownIsland(), false);
    }
    if (popup_ == nullptr || !popup_->IsVisible()) {
        return;
    }
    const double t = hoverClock_.Seconds();
    if (t > kHideAfter) {
        HidePopup();
    } else if (t > kFadeStart) {
        // At 0.5 s the formula gives 2, which is clamped to 1, and at 0.75 s it gives exactly 1,
        // so the visible fade fills the last quarter second: 0.9 s gives 0.4 and 1.0 s gives 0.
        popup_->SetOpacity(std::clamp(static_cast<float>((1.0 - t) * 4.0), 0.0f, 1.0f));
    }
}

// Passes the current offset so that the window stays where it is, and leaves the hover clock
// alone, so new data does not prolong a pop-up that is about to fade.
void IslandPopupController::RefreshIsland(std::int32_t island) {
    if (!IsShowingIsland(island)) {
        return;
    }
    AgentId first;
    AgentId second;
    const bool canSurvey = CollectIslandObjects(island, first, second);
    (void)popup_->ShowIsland(island, popup_->GetOffsetX(), popup_->GetOffsetY(), canSurvey);
}

bool IslandPopupController::IsShowingIsland(std::int32_t island) const {
    return popup_ != nullptr && popup_->IsVisible() && popup_->ShownIsland() == island;
}

// Both ids are reset before any check, so they read as none after a false return. Only agents in
// the island's own square are searched, and the square's flag must not be 0. If several objects of
// one kind match, the last one visited wins.
bool IslandPopupController::CollectIslandObjects(std::int32_t index, AgentId& first, AgentId& second) const {
    first = AgentId{0, AgentId::kNone};
    second = AgentId{0, AgentId::kNone};
    const Island* island = theatre_.GetIsland(index);
    if (island == nullptr || theatre_.SquareFlag(island->SquareX(), island->SquareY()) == 0) {
        return false;
    }
    const Vector3 at = island->GetPosition();
    const std::int32_t own = theatre_.OwnPlayer();
    const MalClassTable& classes = theatre_.ClassTable();
    theatre_.ForEachAgentInSquare(
        theatre_.SquareIndex(island->SquareX(), island->SquareY()), [&](Agent& agent) {
            const Vector3 p = agent.GetPosition();
            const float dx = p.x - at.x;
            const float dy = p.y - at.y;
            const float dz = p.z - at.z;
            // The distance must be strictly below the reach: offsets of 60, 80 and 0 give exactly
            // 100 and are left out. The negated less-than also rejects a distance that is not a
            // number.
            if (agent.Owner() != own || !(std::sqrt(dx * dx + dy * dy + dz * dz) < kSurveyReach)) {
                return true;
            }
            std::int32_t motion = 0;
            (void)classes.GetIntProperty(agent.ClassId(), kMotionKindProperty, motion);
            if (IsOf(kTowerClasses, motion, agent.ClassId())) {
                first = agent.Id();
            } else if (IsOf(kVesselClasses, motion, agent.ClassId())) {
                second = agent.Id();
            }
            return true;
        });
    return !first.IsNone() || !second.IsNone();
}

void IslandPopupController::HidePopup() {
    if (popup_ != nullptr) {
        popup_->Show(false);
    }
}

void IslandPopupController::HideDetails() {
    if (details_ != nullptr) {
        details_->Show(false);
    }
}

void IslandPopupController::ClosePanels() {
    HidePopup();
    if (details_ != nullptr && details_->IsVisible()) {
        details_->OnWindowCloseRequested(details_.get());
    }
}

IslandPopups::IslandPopups(ClientTheatre& theatre, IslandPopupParts parts, std::unique_ptr<MeshViewHost> view,
                           std::unique_ptr<CloseUpCanvas> canvas)
    : theatre_(theatre), parts_(parts), view_(std::move(view)), canvas_(std::move(canvas)) {
    // Points the parts at the objects now owned here. The class declares controller_ after both,
    // so it is destroyed first and its windows never outlive the view and canvas.
    parts_.view = view_.get();
    parts_.canvas = canvas_.get();
}

IslandPopups::IslandPopups(ClientTheatre& theatre, const IslandPopupParts& parts)
    : theatre_(theatre), parts_(parts) {}

IslandPopups::~IslandPopups() = default;

bool IslandPopups::CreatePopupController() {
    controller_ = std::make_unique<IslandPopupController>(theatre_, parts_);
    return true;
}

void IslandPopups::HoverIsland(std::int32_t island, std::int32_t x, std::int32_t y) {
    if (controller_ != nullptr) {
        controller_->Hover(island, x, y);
    }
}

bool IslandPopups::IsShowingIsland(std::int32_t island) const {
    return controller_ != nullptr && controller_->IsShowingIsland(island);
}

bool IslandPopups::HoldsPointer() const {
    if (controller_ == nullptr) {
        return false;
    }
    const IslandPopupWindow* popup = controller_->Popup();
    const IslandDetailsWindow* details = controller_->Details();
    // The qualifier is needed: inside this class the plain name finds the member function, which
    // takes no arguments, and hides the free one.
    return client::HoldsPointer(popup) || client::HoldsPointer(details);
}

void IslandPopups::Tick() {
    if (controller_ != nullptr) {
        controller_->Tick();
    }
}

// Destroying the controller is what saves, since its destructor calls its own SaveAndClose.
void IslandPopups::SaveAndClose() {
    controller_.reset();
}

void IslandPopups::SavePlaces() {
    if (controller_ != nullptr) {
        controller_->SavePlaces();
    }
}

void IslandPopups::CloseIslandPanels() {
    if (controller_ != nullptr) {
        controller_->ClosePanels();
    }
}

void IslandPopups::CloseIslandPanel() {
    if (controller_ != nullptr) {
        controller_->HidePopup();
    }
}

void IslandPopups::RefreshIsland(std::int32_t island) {
    if (controller_ != nullptr) {
        controller_->RefreshIsland(island);
    }
}

bool IslandPopups::ShowIslandDetails(std::int32_t island) {
    return controller_ != nullptr && controller_->ShowIslandDetails(island);
}

std::int32_t IslandPopups::PinnedIsland() const {
    const IslandDetailsWindow* details = controller_ != nullptr ? controller_->Details() : nullptr;
    // A hidden details window may still hold an island index, so visibility is tested first.
    return details != nullptr && details->IsVisible() ? details->ShownIsland() : -1;
}

std::unique_ptr<MapObjectsSeam> MakeIslandPopups(ClientTheatre& theatre, InGameHost& host) {
    IslandPopupParts parts;
    parts.host = &host;
    parts.settings = core::TheSettings();
    parts.wideLanguage = host.WideLanguage();
    std::unique_ptr<MeshViewHost> view;
    std::unique_ptr<CloseUpCanvas> canvas = MakeDisplayCloseUpCanvas();
    // The view is made only along with a canvas. Otherwise both stay null, and the windows are
    // built without them.
    if (canvas != nullptr) {
        view = std::make_unique<DisplayMeshViewHost>();
    }
    return std::make_unique<IslandPopups>(theatre, parts, std::move(view), std::move(canvas));
}

}  // namespace client
