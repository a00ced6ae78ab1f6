#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "client/ingame/ViewType.h"
#include "client/shell/views/SessionView.h"
#include "client/world/WorldSeams.h"
#include "client/world/WorldTypes.h"

namespace client {

class ClientTheatre;
class FirstSessionHost;
class FirstSessionWindow;
class GameSession;

// What the pointer is over; reset every tick and filled by the view's pointer step.
struct PointerResults {
    AgentId hoveredObject;
    bool hoverObject = false;
    std::int32_t hoveredIsland = -1;
    std::int32_t hoveredMarker = -1;
    std::int32_t hoveredEvent = -1;
    std::int32_t statusHitCode = -1;
};

// The player's home: the island and the grid square it lies in.
struct HomeValues {
    std::int32_t island = -1;
    std::int32_t squareX = -1;
    std::int32_t squareY = -1;
    std::int32_t squareIndex = -1;
};

// The session's views: one object per view type in a table indexed by the
// type, the view the server granted, the change protocol (ask, pending,
// granted) and the camera requests of the other windows. The current view
// changes in SetCurrent only.
class SessionViews {
public:
    explicit SessionViews(GameSession& session);
    ~SessionViews();
    SessionViews(const SessionViews&) = delete;
    SessionViews& operator=(const SessionViews&) = delete;

    GameSession& Session() const { return session_; }

    // --- The current view
    ViewType Current() const { return current_; }
    // Puts the session in a view without a change's effects: a new
    // connection, the run state's first view, a view that cannot be shown.
    void SetCurrent(ViewType view);
    // The object of a view type; null for the types without one.
    SessionView* View(std::int32_t view) const;
    SessionView* CurrentView() const { return View(current_); }
    // The view object of that class; null when no row makes one.
    template <typename Kind>
    Kind* Find() const {
        for (const std::unique_ptr<SessionView>& view : table_) {
            if (auto* found = dynamic_cast<Kind*>(view.get())) {
                return found;
            }
        }
        return nullptr;
    }

    // --- Values the views share
    bool ChangePending() const { return changePending_; }
    void SetChangePending(bool pending) { changePending_ = pending; }
    // A view was granted since the run state last ended.
    bool ViewSet() const { return viewSet_; }
    std::int32_t DetailSquare() const { return detailSquare_; }
    void SetDetailSquare(std::int32_t square) { detailSquare_ = square; }
    // The square the detail view showed last (-1 none); "back" returns there.
    std::int32_t LastDetailSquare() const { return lastDetailSquare_; }
    void SetLastDetailSquare(std::int32_t square) { lastDetailSquare_ = square; }
    HomeValues& Home() { return home_; }
    const HomeValues& Home() const { return home_; }
    // The first session's welcome window is up.
    bool FirstSessionWindow() const { return Welcome() != nullptr; }
    // The welcome window, a session window; null while it is not up.
    ::client::FirstSessionWindow* Welcome() const;
    // Makes the welcome window over the current world (if any); true once it is up.
    bool OpenFirstSessionWindow();
    void CloseFirstSessionWindow();
    // The set-up asked for the welcome (the detail view's first help page follows it).
    bool FirstSessionWanted() const { return firstSessionWanted_; }
    void SetFirstSessionWanted(bool wanted) { firstSessionWanted_ = wanted; }
    // The theatre's map focus and the empire view's, set together; false when
    // neither the object nor the island exists.
    bool FocusMap(ClientTheatre& theatre, const AgentId* object, std::int32_t island);
    // The detail view's drag box reaches the pie menu and the mouse through this.
    BoxSelectionSeam& BoxSelection() { return *boxSelection_; }
    PointerResults& Pointer() { return pointer_; }
    const PointerResults& Pointer() const { return pointer_; }
    // The transition sound played last (-1 none).
    std::int32_t LastTransitionSound() const { return lastTransitionSound_; }

    // A new connection: no view, nothing pending, no square, no home island.
    void ResetConnection();
    // The run state ends: every view forgets what it kept, and so do the shared values.
    void ResetRun();

    // --- The change protocol
    // Asks the server for a view (one request at a time).
    bool RequestViewChange(std::int32_t view, std::int32_t value);
    // A change the player asked for: refused with a warning when pending or already there.
    bool ChangeView(std::int32_t view, std::int32_t value);
    // The detail view of the last area, its camera put back on arrival; false
    // without a last area or when no change was requested.
    bool ChangeViewToLastArea();
    // The detail view of the home square, the camera finding the home island;
    // false without a home or when no change was requested.
    bool ChangeViewToHome();
    // The same two asked of the server without the player's checks (the overlay's buttons):
    // false without the square or when nothing was sent.
    bool RequestLastArea();
    bool RequestHome();
    // The server granted a view: leave the old, the common steps, enter the new.
    void OnViewChanged(std::int32_t view, std::int32_t value);
    // A view the world cannot show gives way to the status page.
    void FallBackToStatus();

    // --- The run state's slots
    bool Input(std::int32_t button);
    // A click in a view that takes none: logged, and the status page asked for and shown.
    bool AnswerBadView();
    bool UIEvent(std::int32_t command, std::int32_t value);
    void Tick(const ViewTick& tick);
    void Idle(ClientTheatre& theatre);

    // --- Camera requests of the other windows (SessionViewsCamera.cpp)
    bool CameraToIsland(std::int32_t island);
    bool CameraToAgent(AgentId agent);
    bool CameraToPoint(const TheatrePosition& position, const Vector3& lookAt);
    bool DetailViewCameraPoint(TheatrePosition& position, Vector3& lookAt) const;
    bool GoToObject(AgentId agent, bool select);
    bool GoToIsland(std::int32_t island);
    bool GoToEvent(std::int32_t event);
    bool FaceCameraAt(const TheatrePosition& position);
    void StopCameraFollow();
    void SetStatusCamera();
    void LookAtMapFocus(bool look);

private:
    // The detail view of a square (-1 none): with the player's checks, or asked of the server
    // as it is; false when nothing was asked.
    bool AskForSquare(std::int32_t square, bool playerChecks);
    bool ToLastArea(bool playerChecks);
    bool ToHome(bool playerChecks);
    void PlayTransitionSound();

    GameSession& session_;
    std::array<std::unique_ptr<SessionView>, kViewTypeCount> table_;
    ViewType current_ = kViewNone;
    bool changePending_ = false;
    bool viewSet_ = false;
    std::int32_t detailSquare_ = -1;
    std::int32_t lastDetailSquare_ = -1;
    HomeValues home_;
    bool firstSessionWanted_ = false;
    // The welcome window's host; the session's windows go before the views.
    std::unique_ptr<FirstSessionHost> welcomeHost_;
    PointerResults pointer_;
    std::unique_ptr<BoxSelectionSeam> boxSelection_;
    std::int32_t lastTransitionSound_ = -1;
};

}  // namespace client
