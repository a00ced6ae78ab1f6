// The views the server grants, what changes with them, the run state's
// pointer input and interface commands per view, and the requests of other
// windows to move the camera.
#include <cmath>

#include "client/display/DisplaySystem.h"
#include "client/shell/ClientProcess.h"
#include "client/shell/GameSession.h"
#include "client/shell/MirelUI.h"
#include "client/shell/RunRecords.h"
#include "client/shell/SessionStates.h"
#include "client/shell/SessionStatus.h"
#include "client/shell/StatusPage.h"
#include "client/world/Agent.h"
#include "client/world/ClientTheatre.h"
#include "client/world/Island.h"
#include "core/ClientMessageLog.h"

namespace client {
namespace {

using core::ClientMessageLog;

// Ambient transition sounds per view (none: -1).
std::int32_t TransitionSound(std::int32_t view) {
    switch (view) {
        case kViewEmpire:
            return 80;
        case kViewDetail:
            return 84;
        case kViewStatus:
            return 82;
        case kViewEighthHouse:
            return 81;
        case kViewHunting:
            return 83;
        default:
            // Views without a sound of their own, such as the player choice. OnViewChanged tests
            // for this -1 and then plays nothing.
            return -1;
    }
}

// Limits what RequestViewChange may put into a message. The priming view is not listed, so a
// request for it returns false and leaves nothing pending.
bool Sendable(std::int32_t view) {
    return view == kViewEmpire || view == kViewDetail || view == kViewStatus || view == kViewEighthHouse ||
           view == kViewHunting || view == kViewPlayerChoice;
}

Vector3 Add(const Vector3& a, const Vector3& b) {
    return Vector3(a.x + b.x, a.y + b.y, a.z + b.z);
}
Vector3 Sub(const Vector3& a, const Vector3& b) {
    return Vector3(a.x - b.x, a.y - b.y, a.z - b.z);
}
// CameraToAgent measures with it how far the eye stands from the agent.
float Length(const Vector3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// Eye offsets of the camera requests (up is -z: the eye stands above).
const Vector3 kIslandEyeOffset(-30.0f, -25.0f, -48.0f);
// Added to the agent's world point to place the eye: a point (10, 5, 0) gives the eye (10, -18,
// -45), and the camera then looks along (0, 23, 45) back to the point.
const Vector3 kAgentEyeOffset(0.0f, -23.0f, -45.0f);
const Vector3 kEventEyeOffset(0.0f, -60.0f, -50.0f);
// An eye closer than this is turned towards the agent instead of being moved. kAgentEyeOffset is
// about 50.5 long, so an eye it has just placed counts as near.
constexpr float kNearAgent = 100.0f;

}  // namespace

// Sends the request and marks it pending; viewType and detailSquare stay as they are until
// OnViewChanged. True means that the message went out. One request may be under way at a time, and
// a second one is refused without a word, which is why ChangeView tests the flag first and prints
// a line.
bool GameSession::RequestViewChange(std::int32_t view, std::int32_t value) {
    // With the first-session window open over the status view, asking for status only closes that
    // window. Nothing is sent, so the result is false.
    if (view == kViewStatus && viewType == kViewStatus && firstSessionWindow) {
        firstSessionWindow = false;
        return false;
    }
    if (viewChangePending) {
        return false;
    }
    // Drops what an earlier request wanted the camera to do on arrival. Callers must therefore set
    // islandToFind, objectToFind or cameraRestore after this call, because anything set before it
    // is lost. The pending test stands above, so a refused call does not wipe the wishes of the
    // request under way.
    if (view == kViewDetail || view == kViewHunting || view == kViewPlayerChoice) {
        views.islandToFind = -1;
        views.objectToFind = AgentId{};
        views.cameraRestore = false;
    }
    if (!Sendable(view)) {
        return false;
    }
    // A failed send leaves viewChangePending down, so the same request can be made again.
    if (!SendToServer(ViewChangeMsg::Build(view, value))) {
        PrintLine("Request could not be sent to the server!", 2);
        return false;
    }
    viewChangePending = true;
    return true;
}

// The way in for interface commands: it screens the request, prints a line for each refusal it
// makes itself and leaves the sending to RequestViewChange.
bool GameSession::ChangeView(std::int32_t view, std::int32_t value) {
    if (viewChangePending) {
        PrintLine("View change already pending", 2);
        return false;
    }
    // Refused on this path only. RequestViewChange accepts this view, and OnViewChanged handles it
    // when it is granted.
    if (view == kViewEighthHouse) {
        PrintLine("View change not possible.", 2);
        return false;
    }
    // Only the detail view is told apart by its value. In the detail view of square 12 a change to
    // square 15 is sent, while square 12 again prints "Already viewing this area."
    if (view != viewType || (view == kViewDetail && value != detailSquare)) {
        RequestViewChange(view, value);
        // The flag was down on entry, so it is up here only if this request was sent.
        return viewChangePending;
    }
    PrintLine(view == kViewDetail ? "Already viewing this area." : "Already in this view mode.", 2);
    return false;
}

// Carries out a granted view in a fixed order: store the camera of the view being left, quiet its
// sounds and effects, play the transition sound, set the toolbar, prepare the new view, and last
// drop the camera wishes. Services and windows may be absent, so each is tested before use.
void GameSession::OnViewChanged(std::int32_t view, std::int32_t value) {
    run.viewSet = true;
    // Both are taken before the members are overwritten; the steps for leaving compare old with
    // new and need the square that was on screen.
    const std::int32_t oldView = viewType;
    const std::int32_t oldSquare = detailSquare;
    viewType = view;
    DisplaySystem* display = TheDisplay();
    CameraController* camera = services_.camera.get();
    if (display != nullptr) {
        display->SetCameraAutoAdvance(false, 0.0f);
    }
    if (view != kViewStatus) {
        firstSessionWindow = false;
    }
    // Keeps the map camera for the next visit. The look-at point is one direction step ahead of
    // the eye: an eye at (0, 0, -60) looking along (0, 0, 1) stores (0, 0, -59).
    if (display != nullptr && oldView == kViewEmpire && view != kViewEmpire) {
        platform::D3DXVECTOR3 eye;
        display->GetCameraPosition(eye);
        views.empireCamera = {eye, Add(eye, display->GetCameraDirection()), display->GetCameraUp(), true};
    }
    // With cameraRestore set, detailCamera already holds the place a request wants to reach, and
    // storing the present eye would overwrite it. Otherwise camera and square are stored together,
    // which lets interface command 6 return to the same square with the same camera.
    if (oldView == kViewDetail && view != kViewDetail && !views.cameraRestore) {
        if (display != nullptr) {
            platform::D3DXVECTOR3 eye;
            display->GetCameraPosition(eye);
            views.detailCamera = {eye, Add(eye, display->GetCameraDirection()), display->GetCameraUp(), true};
        }
        run.lastDetailSquare = oldSquare;
    }
    if (view != kViewStatus && windows.statusBar) {
        windows.statusBar->SetVisible(false);
    }
    ClientTheatre* world = Theatre();
    // The old square falls silent; the map's particle systems go with the map.
    if ((oldView == kViewDetail || oldView == kViewHunting) && view != oldView && world != nullptr) {
        world->StopSquareSounds(oldSquare);
    }
    if (oldView == kViewEmpire && view != kViewEmpire && display != nullptr) {
        display->DestroyAllParticleSystems();
    }
    if (view != oldView) {
        views.lastTransitionSound = TransitionSound(view);
        if (views.lastTransitionSound != -1 && audio_ != nullptr) {
            // Into a square the sound plays where that square was, else nowhere in particular.
            std::int32_t squareX = -1;
            std::int32_t squareY = -1;
            // The sound is placed by the square shown before the change, not by the one in value,
            // so oldSquare is looked up here.
            if ((view == kViewDetail || view == kViewHunting) && world != nullptr &&
                !world->SquareCoords(oldSquare, squareX, squareY)) {
                // A failed lookup counts as no square, whatever it left in the two variables.
                squareX = -1;
                squareY = -1;
            }
            platform::D3DXVECTOR3 eye(0.0f, 0.0f, 0.0f);
            if (display != nullptr) {
                display->GetCameraPosition(eye);
            }
            audio_->PlayAs3D(views.lastTransitionSound, squareX, squareY, eye.x, eye.y, eye.z);
        }
    }
    if (camera != nullptr) {
        camera->ClearOrbitDragged();
    }
    ToolbarWindow* toolbar = windows.toolbar.get();
    if (toolbar != nullptr) {
        toolbar->SetDetailViewMode(view == kViewDetail);
    }
    // Views that show the in-game windows show the toolbar with them; the
    // passing views leave it as it is.
    const auto showToolbar = [toolbar](bool shown) {
        if (toolbar != nullptr) {
            toolbar->SetShown(shown);
        }
    };
    switch (view) {
        case kViewEmpire:
        case kViewDetail:
        case kViewStatus:
        case kViewEighthHouse:
            showToolbar(true);
            break;
        case kViewHunting:
            if (!(services_.hunting && services_.hunting->Exists())) {
                showToolbar(false);  // a new hunting mode takes the whole screen
            }
            break;
        case kViewPlayerChoice:
        case kViewPriming:
            showToolbar(false);
            break;
        default:
            break;
    }
    // The switch above dealt with the toolbar alone; this one prepares camera and square.
    // detailSquare is written for the detail and hunting views only and keeps its last number
    // elsewhere, so it tells what is on screen only together with viewType.
    switch (view) {
        case kViewEmpire:
            if (display != nullptr) {
                display->ResetCamera();
                if (views.empireCamera.saved) {
                    display->SetCameraPosition(views.empireCamera.eye);
                    display->FaceCameraTowardsWithUp(views.empireCamera.lookAt, views.empireCamera.up, false);
                } else {
                    // No camera has been stored yet, so the first look at the map starts from the
                    // map focus.
                    LookAtMapFocus(true);
                }
                // Holds only until EmpireViewStep next runs with a display, as that sets the
                // target to views.mapFocus.
                display->SetCameraTarget(platform::D3DXVECTOR3(0.0f, 0.0f, 0.0f));
            }
            if (camera != nullptr) {
                camera->SetOffMap(false);
                camera->SetCurrentSquare(-1);
            }
            break;
        case kViewDetail: {
            // Must compare before detailSquare is overwritten below. Effects of another square are
            // removed, while a return to the same square leaves them running.
            if (value != detailSquare && display != nullptr) {
                display->DestroyAllParticleSystems();
            }
            detailSquare = value;
            if (camera != nullptr) {
                camera->SetCurrentSquare(value);
            }
            ClientTheatre* theatre = Theatre();
            // Wishes left by whoever asked for the view. Each is followed only if the island or
            // agent is found on the granted square, as an agent may have moved on, or another
            // square may have been granted than the one asked for.
            const std::int32_t island = views.islandToFind;
            const AgentId object = views.objectToFind;
            if (theatre != nullptr && island != -1) {
                if (Island* found = theatre->GetIsland(island);
                    found != nullptr && theatre->SquareIndex(found->SquareX(), found->SquareY()) == value) {
                    // viewType and detailSquare already name this square, so CameraToIsland moves
                    // the camera at once. Called before they were set, it would send another
                    // request instead.
                    CameraToIsland(island);
                }
            }
            if (theatre != nullptr && !object.IsNone()) {
                if (Agent* found = theatre->FindAgent(object);
                    found != nullptr && theatre->SquareIndex(found->SquareX(), found->SquareY()) == value) {
                    CameraToAgent(object);
                }
            }
            // Comes after the island and the agent, so a stored camera has the last word on where
            // the eye stands. LookAt takes a direction as its second argument, hence the
            // subtraction of the eye.
            if (views.cameraRestore && display != nullptr) {
                display->ResetCamera();
                display->SetCameraPosition(views.detailCamera.eye);
                display->LookAt(views.detailCamera.eye,
                                Sub(views.detailCamera.lookAt, views.detailCamera.eye));
            }
            if (run.detailHelpPending) {
                // Lowered before the help service is tested, so without that service the page is
                // not kept for a later arrival.
                run.detailHelpPending = false;
                if (services_.help) {
                    services_.help->ShowHelpPage(firstSessionWindow ? -17 : -18);
                }
            }
            break;
        }
        case kViewStatus:
            run.statusStamp = StepCount();
            // While the first-session window is open, the camera stays where it is.
            if (!firstSessionWindow) {
                SetStatusCamera();
            }
            if (camera != nullptr) {
                camera->SetCurrentSquare(-1);
            }
            break;
        case kViewHunting:
            // Remembered so that leaving the hunting view can silence the right square.
            detailSquare = value;
            break;
        default:
            if (camera != nullptr) {
                camera->SetCurrentSquare(-1);
            }
            break;
    }
    // Wishes last for one view change, met or not. Left standing, they would pull the camera about
    // on some later arrival at a square.
    views.islandToFind = -1;
    views.objectToFind = AgentId{};
    views.cameraRestore = false;
}

// Acts on views.pointer, which the view steps fill with what lies under the pointer, and not on
// pointer coordinates. Buttons 0 and 1 have actions; what they do depends on the view.
bool GameSession::RunInput(std::int32_t button) {
    // The first-session window takes every click, so none reaches the view behind it.
    if (firstSessionWindow) {
        return true;
    }
    const PointerResults& pointer = views.pointer;
    ClientTheatre* theatre = Theatre();
    // Both helpers give -1 for a missing theatre, an unset index or id, and an island or agent
    // that cannot be found, so callers need a single test.
    const auto squareOfIsland = [&](std::int32_t index) {
        Island* island = theatre != nullptr && index != -1 ? theatre->GetIsland(index) : nullptr;
        return island != nullptr ? theatre->SquareIndex(island->SquareX(), island->SquareY()) : -1;
    };
    const auto squareOfObject = [&](AgentId id) {
        Agent* agent = theatre != nullptr && !id.IsNone() ? theatre->FindAgent(id) : nullptr;
        return agent != nullptr ? theatre->SquareIndex(agent->SquareX(), agent->SquareY()) : -1;
    };
    switch (viewType) {
        case kViewEmpire: {
            // The first test on the map, so an agent goes before the island beneath it. Button 0
            // also needs hoverObject, which EmpireViewStep lowers at each step and raises only on
            // a fresh hit. A hovered marker rules out both buttons here.
            if (pointer.hoveredMarker == -1 && (button == 1 || (button == 0 && pointer.hoverObject))) {
                const std::int32_t square = squareOfObject(pointer.hoveredObject);
                if (square != -1) {
                    RequestViewChange(kViewDetail, square);
                    // Set after the request because RequestViewChange clears it. OnViewChanged
                    // turns it into a CameraToAgent call on arrival.
                    views.objectToFind = pointer.hoveredObject;
                    return true;
                }
            }
            if (button == 1 && pointer.hoveredEvent == -1) {
                // Only squares the world has seen can be opened from the map.
                const std::int32_t square = squareOfIsland(pointer.hoveredIsland);
                // A square other than -1 also proves that theatre is not null, as squareOfIsland
                // gives -1 without one.
                if (square != -1 && theatre->SquareFlagByIndex(square) != 0) {
                    RequestViewChange(kViewDetail, square);
                    views.islandToFind = pointer.hoveredIsland;
                    return true;
                }
            }
            // A drag of the map is not taken for a click as well, so the actions below are skipped
            // after one. The ways into a square above have already been tried by then.
            if (services_.camera && services_.camera->TakeGroundDragged()) {
                return false;
            }
            if (button != 0) {
                return false;
            }
            if (pointer.hoveredMarker != -1) {
                const MirelUI* application = application_;
                OpenMarkerEditor(pointer.hoveredMarker, application != nullptr ? application->PointerX() : 0,
                                 application != nullptr ? application->PointerY() : 0);
                return true;
            }
            // One click does one thing, in this order: event, zoom toggle, map selection. If none
            // applies, the result is true when an object or island is hovered and false over empty
            // map.
            if (pointer.hoveredEvent != -1) {
                GoToEvent(pointer.hoveredEvent);
            } else if (views.zoomTogglePending) {
                views.mapZoom = !views.mapZoom;
                views.zoomTogglePending = false;
            } else if (views.mapSelection != -1) {
                // Here -1 means that nothing was chosen and -2 that the selection is to be
                // cleared: a mapSelection of 7 selects 7, while -2 stores -1.
                views.selectedOnMap = views.mapSelection == -2 ? -1 : views.mapSelection;
                views.mapSelection = -1;
            } else if (pointer.hoveredObject.IsNone() && pointer.hoveredIsland == -1) {
                return false;
            }
            return true;
        }
        case kViewDetail:
            // Button 0 turns the camera towards what is hovered; button 1 goes to it and follows
            // it through CameraToIsland or CameraToAgent.
            if (button == 0) {
                TheatrePosition position;
                Island* island = theatre != nullptr && pointer.hoveredIsland != -1
                                     ? theatre->GetIsland(pointer.hoveredIsland)
                                     : nullptr;
                Agent* agent = theatre != nullptr && !pointer.hoveredObject.IsNone()
                                   ? theatre->FindAgent(pointer.hoveredObject)
                                   : nullptr;
                // An island that yields no position does not end the search: the hovered agent is
                // tried next.
                if (island != nullptr && island->GetTheatrePosition(&position)) {
                    FaceCameraAt(position);
                    // Once the camera has turned, something else lies under the pointer, so the
                    // old pick is dropped until DetailViewStep makes a new one.
                    views.pointer = PointerResults{};
                } else if (agent != nullptr && agent->GetTheatrePosition(&position)) {
                    FaceCameraAt(position);
                    views.pointer = PointerResults{};
                }
                // DetailViewStep raises this while the pointer is on the caption of a followed
                // target. Lowering it here keeps a second click from acting on the same hit.
                if (views.followCaptionHovered) {
                    StopCameraFollow();
                    views.followCaptionHovered = false;
                }
            } else if (button == 1) {
                if (pointer.hoveredIsland != -1) {
                    return CameraToIsland(pointer.hoveredIsland);
                }
                if (!pointer.hoveredObject.IsNone()) {
                    return CameraToAgent(pointer.hoveredObject);
                }
            }
            return false;
        case kViewStatus: {
            // Codes 4 and 7 ask for other lists here than under button 0: code 4 requests 1 here
            // and 2 there, code 7 requests 3 here and 4 there.
            if (button == 1) {
                switch (pointer.statusHitCode) {
                    case 4:
                        RequestList(1);
                        break;
                    case 7:
                        RequestList(3);
                        break;
                    default:
                        break;
                }
                if (ClientTheatre* theatre = Theatre(); theatre != nullptr && pointer.hoveredEvent != -1) {
                    theatre->DeleteEvent(pointer.hoveredEvent);
                    return true;
                }
                return false;
            }
            if (button != 0) {
                return false;
            }
            // A hit code does not end the click: the island and event tests below run as well, and
            // they alone decide the result.
            switch (pointer.statusHitCode) {
                case 1:
                    RequestNextMessage();
                    break;
                case 2:
                    RequestList(0);
                    break;
                case 3:
                    SendOneTimeRequest(*this);
                    break;
                case 4:
                    RequestList(2);
                    break;
                case 7:
                    RequestList(4);
                    break;
                default:
                    break;
            }
            if (const std::int32_t square = squareOfIsland(pointer.hoveredIsland); square != -1) {
                const std::int32_t island = pointer.hoveredIsland;
                RequestViewChange(kViewDetail, square);
                views.islandToFind = island;
                return true;
            }
            if (pointer.hoveredEvent != -1) {
                GoToEvent(pointer.hoveredEvent);
                return true;
            }
            return false;
        }
        case kViewEighthHouse:
        case kViewPlayerChoice:
        case kViewPriming:
            return false;
        case kViewHunting:
            return true;
        default:
            // An unknown view is logged and status is requested. viewType is set without waiting
            // for the grant, so the next click meets a known view and does not log again.
            ClientMessageLog::Log(core::TheLog(), kLogBadView, static_cast<std::uint32_t>(viewType),
                                  "view %ld bad, setting to status", static_cast<long>(viewType));
            RequestViewChange(kViewStatus, 0);
            viewType = kViewStatus;
            return false;
    }
}

// Returns true only if the command did something. The second argument is not used.
bool GameSession::RunUIEvent(std::int32_t command, std::int32_t) {
    CameraController* camera = services_.camera.get();
    switch (command) {
        case 27:
            // With mode 0 the command is left alone and reported as not handled.
            if (camera != nullptr && camera->Mode() != 0) {
                StopCameraFollow();
                return true;
            }
            return false;
        case 4:
            // Goes to the home square; the island becomes a wish only after ChangeView has
            // succeeded, since the request clears earlier wishes.
            if (homeIsland != -1 && run.homeSquareIndex != -1) {
                if (ChangeView(kViewDetail, run.homeSquareIndex)) {
                    views.islandToFind = homeIsland;
                    return true;
                }
            }
            return false;
        case 5:
            return viewType != kViewEmpire && ChangeView(kViewEmpire, 0);
        case 6:
            // Returns to the square last left. With cameraRestore set, OnViewChanged puts the eye
            // back where it was stored when that square was left.
            if (viewType != kViewDetail && run.lastDetailSquare != -1) {
                if (ChangeView(kViewDetail, run.lastDetailSquare)) {
                    views.cameraRestore = true;
                    return true;
                }
            }
            return false;
        default:
            return false;
    }
}

namespace {

// Stops the follow; outside the square's detail view asks for it (true).
bool AskForSquareElsewhere(GameSession& session, std::int32_t square) {
    session.StopCameraFollow();
    // Both tests are needed: detailSquare keeps its number after the detail view is left, so a
    // match alone does not show that the square is on screen.
    if (session.viewType != kViewDetail || square != session.detailSquare) {
        session.RequestViewChange(kViewDetail, square);
        return true;
    }
    return false;
}

// Guard for the camera calls: true tells the caller to give up, and the tag says in the log which
// call came outside the run state.
bool OutsideRun(std::int32_t state, const char* tag) {
    if (state == kStateRun) {
        return false;
    }
    ClientMessageLog::Log(core::TheLog(), kLogNotInRunState, 0, "[%s]", tag);
    return true;
}

}  // namespace

// Works in two passes when the island's square is not on screen: the first asks for the square and
// leaves the index as a wish, the second comes from OnViewChanged on arrival and moves the camera.
// True therefore does not mean that the camera has moved yet.
bool GameSession::CameraToIsland(std::int32_t index) {
    if (OutsideRun(currentState_, "CamToIsland")) {
        return false;
    }
    ClientTheatre* theatre = Theatre();
    Island* island = theatre != nullptr && index != -1 ? theatre->GetIsland(index) : nullptr;
    const std::int32_t square =
        island != nullptr ? theatre->SquareIndex(island->SquareX(), island->SquareY()) : -1;
    if (square == -1) {
        return false;
    }
    CameraController* camera = services_.camera.get();
    if (AskForSquareElsewhere(*this, square)) {
        views.islandToFind = index;
        return true;
    }
    TheatrePosition position;
    island->GetTheatrePosition(&position);
    if (camera != nullptr) {
        camera->FollowIsland(*theatre, index);
    }
    if (DisplaySystem* display = TheDisplay()) {
        const Vector3 point = theatre->SquareToWorld(position, detailSquare);
        // A point (10, 20, 0) puts the eye at (-20, -5, -48), and the direction (30, 25, 48) leads
        // back to the point.
        const Vector3 eye = Add(point, kIslandEyeOffset);
        display->LookAt(eye, Sub(point, eye));
    }
    return true;
}

// Two passes as in CameraToIsland. On the right square the agent is followed; a distant eye is
// moved to it, a near one is only turned if the agent stands still, and a moving agent is tracked
// as well.
bool GameSession::CameraToAgent(AgentId id) {
    if (OutsideRun(currentState_, "CamToAgent")) {
        return false;
    }
    ClientTheatre* theatre = Theatre();
    Agent* agent = theatre != nullptr && !id.IsNone() ? theatre->FindAgent(id) : nullptr;
    TheatrePosition position;
    // The square comes from the same position that places the camera below, so the two agree.
    const std::int32_t square = agent != nullptr && agent->GetTheatrePosition(&position)
                                    ? theatre->SquareIndex(position.squareX, position.squareY)
                                    : -1;
    if (square == -1) {
        return false;
    }
    CameraController* camera = services_.camera.get();
    if (AskForSquareElsewhere(*this, square)) {
        views.objectToFind = id;
        return true;
    }
    if (camera != nullptr) {
        camera->FollowAgent(*theatre, id);
    }
    const bool moving = agent->Motion() != nullptr && agent->Motion()->GetStateFlag(0);
    if (DisplaySystem* display = TheDisplay()) {
        const Vector3 point = theatre->SquareToWorld(position, detailSquare);
        platform::D3DXVECTOR3 eye;
        display->GetCameraPosition(eye);
        if (Length(Sub(point, eye)) < kNearAgent) {
            // A moving agent close by is neither faced nor approached here; TrackAgent below takes
            // over from the present eye.
            if (!moving) {
                display->FaceCameraTowards(point, true);
                return true;
            }
        } else {
            const Vector3 placed = Add(point, kAgentEyeOffset);
            display->LookAt(placed, Sub(point, placed));
            if (!moving) {
                return true;
            }
        }
    } else if (!moving) {
        // Without a display there is nothing to place, and an agent at rest needs no tracking.
        return true;
    }
    if (camera != nullptr) {
        camera->TrackAgent(*theatre, 3, id, CameraController::kKeepLookFlags);
    }
    return true;
}

// Takes the position and look-at point in the form DetailViewCameraPoint gives them. On the square
// shown the camera moves at once; otherwise both are stored in detailCamera and applied by
// OnViewChanged.
bool GameSession::CameraToPoint(const TheatrePosition& position, const Vector3& lookAt) {
    if (OutsideRun(currentState_, "CamToPoint")) {
        return false;
    }
    ClientTheatre* theatre = Theatre();
    const std::int32_t square =
        theatre != nullptr ? theatre->SquareIndex(position.squareX, position.squareY) : -1;
    if (viewType == kViewDetail && square == detailSquare && square != -1) {
        if (DisplaySystem* display = TheDisplay()) {
            display->SetCameraPosition(Vector3(position.x, position.y, position.z));
            display->FaceCameraTowards(lookAt, false);
        }
        return true;
    }
    // Tested here and not left to RequestViewChange, because the lines below would overwrite the
    // camera that the pending request is to restore.
    if (viewChangePending || square == -1) {
        return false;
    }
    RequestViewChange(kViewDetail, square);
    // Must follow the request, which clears the flag. Only eye and lookAt need filling, since the
    // restore does not read up.
    views.cameraRestore = true;
    views.detailCamera.eye = Vector3(position.x, position.y, position.z);
    views.detailCamera.lookAt = lookAt;
    return true;
}

// Reads the camera out for a later CameraToPoint. It fails outside the detail view, where the eye
// has no square to belong to, and then leaves both outputs untouched.
bool GameSession::DetailViewCameraPoint(TheatrePosition& position, Vector3& lookAt) const {
    DisplaySystem* display = TheDisplay();
    ClientTheatre* theatre = Theatre();
    std::int32_t x = -1;
    std::int32_t y = -1;
    if (viewType != kViewDetail || display == nullptr || theatre == nullptr ||
        !theatre->SquareCoords(detailSquare, x, y)) {
        return false;
    }
    platform::D3DXVECTOR3 eye;
    display->GetCameraPosition(eye);
    position = TheatrePosition{eye.x, eye.y, eye.z, x, y};
    lookAt = Add(eye, display->GetCameraDirection());
    return true;
}

bool GameSession::GoToObject(AgentId id, bool) {
    // Selecting it waits for the pie menu.
    return CameraToAgent(id);
}

bool GameSession::GoToIsland(std::int32_t index) {
    return CameraToIsland(index);
}

// Goes through a view change even if the event's square is already on screen; the camera moves
// when OnViewChanged finds cameraRestore set.
bool GameSession::GoToEvent(std::int32_t index) {
    if (OutsideRun(currentState_, "GoToEvent")) {
        return false;
    }
    ClientTheatre* theatre = Theatre();
    const RecentEvent* event = theatre != nullptr ? theatre->EventAt(index) : nullptr;
    if (event == nullptr) {
        return false;
    }
    const TheatrePosition position = event->position;
    const std::int32_t square = theatre->SquareIndex(position.squareX, position.squareY);
    if (square == -1) {
        return false;
    }
    RequestViewChange(kViewDetail, square);
    views.cameraRestore = true;
    views.detailCamera.lookAt = theatre->SquareToWorld(position, square);
    // An event at world point (5, 10, 0) is seen from (5, -50, -50). The offset is added to the
    // look-at point, so that has to be set first.
    views.detailCamera.eye = Add(views.detailCamera.lookAt, kEventEyeOffset);
    return true;
}

// Converts the position relative to detailSquare, so it is meant for things on the square being
// shown, as in RunInput's detail case.
bool GameSession::FaceCameraAt(const TheatrePosition& position) {
    if (OutsideRun(currentState_, "FaceCamera")) {
        return false;
    }
    ClientTheatre* theatre = Theatre();
    DisplaySystem* display = TheDisplay();
    if (theatre == nullptr || display == nullptr) {
        return false;
    }
    return display->FaceCameraTowards(theatre->SquareToWorld(position, detailSquare), true);
}

void GameSession::StopCameraFollow() {
    if (services_.camera) {
        services_.camera->ClearFollow();
    }
}

void GameSession::SetStatusCamera() {
    if (DisplaySystem* display = TheDisplay()) {
        // The second argument is a direction, not a point: the eye looks straight along +z from z
        // -95.
        display->LookAt(platform::D3DXVECTOR3(-10.0f, 8.0f, -95.0f), platform::D3DXVECTOR3(0.0f, 0.0f, 1.0f));
    }
}

void GameSession::LookAtMapFocus(bool look) {
    DisplaySystem* display = TheDisplay();
    if (!look || display == nullptr) {
        return;
    }
    // The eye stands 8.5 above the focus, as up is -z: a focus (12, 4, 0) gives the eye (12, 4,
    // -8.5), looking straight down.
    const Vector3 eye(views.mapFocus.x, views.mapFocus.y, views.mapFocus.z - 8.5f);
    display->LookAt(eye, platform::D3DXVECTOR3(0.0f, 0.0f, 1.0f));
}

namespace {

// A view the world cannot show gives way to the status page.
void FallBackToStatus(GameSession& session) {
    if (session.viewType == kViewStatus && session.firstSessionWindow) {
        session.firstSessionWindow = false;
    } else if (!session.viewChangePending) {
        session.RequestViewChange(kViewStatus, 0);
    }
    // Set without waiting for the server, so from here on the session counts as being in the
    // status view.
    session.viewType = kViewStatus;
}

void DrawSkyAroundEye(DisplaySystem& display) {
    platform::D3DXVECTOR3 eye{};
    display.GetCameraPosition(eye);
    // The sphere is centred on the eye, so moving the camera never brings its edge nearer.
    display.RenderZiredSphere(eye);
}

}  // namespace

// One step of the map view: limits the camera, draws the sky, lets the theatre pick what is under
// the pointer and leaves the result in views.pointer for RunInput.
void GameSession::EmpireViewStep(std::int32_t pointerX, std::int32_t pointerY) {
    DisplaySystem* display = TheDisplay();
    if (display == nullptr) {
        return;
    }
    display->SetCameraBounds(platform::D3DXVECTOR3(-150.0f, -150.0f, -255.0f),
                             platform::D3DXVECTOR3(150.0f, 150.0f, 255.0f));
    display->SetCameraTarget(views.mapFocus);
    display->SetCameraMinDistance(2.0f);
    display->SetCameraMinDistanceEnabled(true);
    // Results of the previous step end here, so a click cannot act on a choice that is no longer
    // under the pointer.
    views.mapSelection = -1;
    views.zoomTogglePending = false;
    views.pointer.hoverObject = false;
    DrawSkyAroundEye(*display);
    ClientTheatre* theatre = Theatre();
    platform::D3DXVECTOR3 eye{};
    display->GetCameraPosition(eye);
    // Close to the map (z above -34) the world shows objects as well as islands.
    const std::uint32_t filter = eye.z > -34.0f ? 256u : 0u;
    const std::int32_t displayMode = windows.classList ? windows.classList->GetDisplayMode() : 0;
    // The chat strip takes its height off the screen: 768 with a strip of 120 leaves 648 for the
    // map.
    const std::int32_t heightLeft = ProcessValues().screenHeight - run.chatStripHeight;
    ClientTheatre::MapPick pick;
    if (theatre == nullptr ||
        !theatre->PickStatusObject(pointerX, pointerY, filter, pick, heightLeft, -1, displayMode)) {
        FallBackToStatus(*this);
        return;
    }
    views.pointer.hoveredIsland = pick.island;
    views.pointer.hoveredMarker = pick.marker;
    views.pointer.hoveredEvent = pick.event;
    // A marker on top of an object hides it, which matches RunInput, where a hovered marker keeps
    // the click from opening the object's square.
    if (!pick.object.IsNone() && pick.marker == -1) {
        views.pointer.hoveredObject = pick.object;
        views.pointer.hoverObject = true;
    }
    RefreshInGameWindows(*this);
}

// One step of the square view, with the same job as EmpireViewStep. A failed draw leads to the
// status page, and the caption and in-game windows are then skipped.
void GameSession::DetailViewStep(std::int32_t pointerX, std::int32_t pointerY) {
    DisplaySystem* display = TheDisplay();
    ClientTheatre* theatre = Theatre();
    if (display == nullptr || theatre == nullptr) {
        return;
    }
    // Square offsets run from minus to plus half a square around its centre.
    const float reach = 0.525f * theatre->SquareSize();
    // The factor 0.525 lets the eye go a little past the edge: a square size of 200 gives a reach
    // of 105, where the square itself ends at 100.
    display->SetCameraBounds(platform::D3DXVECTOR3(-reach, -reach, -reach),
                             platform::D3DXVECTOR3(reach, reach, reach));
    display->SetCameraMinDistanceEnabled(true);
    DrawSkyAroundEye(*display);
    ClientTheatre::MapPick pick;
    if (!theatre->DrawStatusMap(detailSquare, pointerX, pointerY, pick)) {
        FallBackToStatus(*this);
        return;
    }
    // Queued meshes go out before the caption is written and Flush2D is called.
    display->FlushMeshQueue();
    // Only hits are written; a miss leaves the fields as they were.
    if (!pick.object.IsNone()) {
        views.pointer.hoveredObject = pick.object;
    }
    if (pick.island != -1) {
        views.pointer.hoveredIsland = pick.island;
    }
    views.followCaptionHovered = false;
    if (CameraController* camera = services_.camera.get()) {
        const std::int32_t width = display->Width();
        std::uint32_t colour = 0xFF00FF00u;
        if (camera->Following()) {
            // The box is half open and must match the text call below, which starts at width -
            // 180, 198 and is 140 wide. On a display 1024 wide it covers x 844 to 983 and y 198 to
            // 209.
            const bool inside =
                pointerX >= width - 180 && pointerX < width - 40 && pointerY >= 198 && pointerY < 210;
            if (inside) {
                colour = 0xFFC0FFC0u;
                views.followCaptionHovered = true;
            }
        }
        // The caption is drawn with or without a follow, but it lights up and takes clicks only
        // during one.
        display->Text(camera->GetModeCaption(*theatre), 0, width - 180, 198, 140, colour, 0, false);
    }
    display->Flush2D();
    RefreshInGameWindows(*this);
}

}  // namespace client
