#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "client/ingame/InGameWindow.h"
#include "client/ingame/ViewType.h"
#include "client/world/WorldTypes.h"

namespace client {

class CameraController;
class ClientTheatre;
class GameSession;
class SessionViews;

// A camera the view puts back on a later visit.
struct SavedCamera {
    Vector3 eye{0.0f, 0.0f, 0.0f};
    Vector3 lookAt{0.0f, 0.0f, 0.0f};
    Vector3 up{0.0f, -1.0f, 0.0f};
    bool saved = false;
};

// The grid square of an island or an object of the world; -1 when it is not known.
std::int32_t SquareOfIsland(const ClientTheatre* theatre, std::int32_t island);
std::int32_t SquareOfObject(const ClientTheatre* theatre, AgentId object);
// The display camera now: eye, eye + direction, up (unsaved without a display).
SavedCamera CurrentCamera();

// What the run state's tick gives the view on screen.
struct ViewTick {
    // (-1, -1) while an in-game window holds the pointer.
    std::int32_t pointerX = -1;
    std::int32_t pointerY = -1;
    // The world has arrived (the run state's loading progress).
    bool worldLoaded = false;
};

// One of the views the server grants: what changes on entering and leaving
// it, and how the run state's input, tick and camera behave while it shows.
// The defaults are those of a view that shows nothing of its own.
class SessionView {
public:
    // What does not change about a view.
    struct Traits {
        ViewType type = kViewNone;
        std::int32_t ambientSound = 0;       // the looping 3D sound while it shows; 0 none
        std::int32_t transitionSound = -1;   // played on changing into it; -1 none
        std::int32_t statusDisplayMode = 0;  // the status display's mode in it
        bool worldTime = false;              // the scene follows the world's clock (else midday)
        bool showsSquare = false;            // shows the detail square: sounds are placed there
        bool requestable = false;            // the client may ask the server for it
        bool playerMayAsk = true;            // a player's command may ask for it
        bool asksAfresh = false;             // asking for it forgets what the detail view was to find
    };

    SessionView(SessionViews& views, const Traits& traits);
    virtual ~SessionView();
    SessionView(const SessionView&) = delete;
    SessionView& operator=(const SessionView&) = delete;

    const Traits& Info() const { return traits_; }

    // The view became current (the views' current type is already this one);
    // `value` is the grant's.
    virtual void Enter(std::int32_t value, ViewType from);
    // The view stops being current; the detail square is still the old one.
    virtual void Leave(ViewType /*to*/) {}
    // The new view is set up and its windows shown or hidden: what the old view closes last.
    virtual void FinishLeave(ViewType /*to*/) {}
    // What the view does with the in-game interface's windows when it becomes current.
    virtual ViewWindows Windows() const { return ViewWindows::Keep; }
    // The run state's input slot: 0 a left click, 1 a right click. The base
    // answers a view that takes no clicks: logged, and the status page asked for.
    virtual bool Input(std::int32_t button);
    // The run state's per-view step of each tick.
    virtual void Tick(const ViewTick& /*tick*/) {}
    // The camera on each fixed step while no first-session window holds it:
    // the base stops any follow.
    virtual void Idle(ClientTheatre& theatre);
    // F1: the page the last frame left waiting (0 none), asked before the windows.
    virtual std::int32_t WaitingHelp() const { return 0; }
    // F1 with no window to answer it.
    virtual std::int32_t HelpPage() const { return 0; }
    // A command key of the run state: none when the view does not take it,
    // else the command's result.
    virtual std::optional<bool> CommandKey(std::int32_t /*code*/, bool /*control*/, bool /*shift*/,
                                           bool /*firstPress*/) {
        return std::nullopt;
    }
    // Pointer movement of the run state (the camera's drag by default).
    virtual bool PointerInput(std::int32_t dx, std::int32_t dy, std::int32_t wheel, std::int32_t buttons);
    virtual bool EdgeScroll(std::int32_t /*edges*/, float /*seconds*/) { return false; }
    virtual bool PointerCaptured() const;
    // A key for the hunting mode (kind 0 down, 1 up); false when the view has none.
    virtual bool HuntingKey(std::int32_t /*kind*/, std::int32_t /*key*/, bool /*control*/, bool /*shift*/,
                            bool /*firstPress*/) {
        return false;
    }
    // The 3D listener stands in the detail square.
    virtual bool HearsSquare() const { return false; }
    // The run state ends: the view forgets what it kept.
    virtual void Reset() {}

protected:
    SessionViews& Views() const { return views_; }
    GameSession& Session() const;
    // Null when the session has no camera controller.
    CameraController* Camera() const;

private:
    SessionViews& views_;
    Traits traits_;
};

}  // namespace client
