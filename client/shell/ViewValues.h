#pragma once

// What the session keeps about the view the server granted and the camera
// around view changes, and the player's in-game options.

#include <cstdint>

#include "client/world/WorldTypes.h"

namespace client {

// View types as the server numbers them.
enum ViewType : std::int32_t {
    kViewEmpire = 2,
    kViewDetail = 3,
    kViewStatus = 4,
    kViewPassing = 5,
    kViewEighthHouse = 6,
    kViewHunting = 7,
    kViewPlayerChoice = 8,
    kViewPriming = 9,
};

struct SavedCamera {
    Vector3 eye{0.0f, 0.0f, 0.0f};
    Vector3 lookAt{0.0f, 0.0f, 0.0f};
    Vector3 up{0.0f, -1.0f, 0.0f};
    bool saved = false;
};

// What the pointer is over; reset every tick and filled by the view's pointer step.
struct PointerResults {
    AgentId hoveredObject;
    bool hoverObject = false;
    std::int32_t hoveredIsland = -1;
    std::int32_t hoveredMarker = -1;
    std::int32_t hoveredEvent = -1;
    std::int32_t statusHitCode = -1;
};

struct ViewValues {
    SavedCamera detailCamera;
    SavedCamera empireCamera;
    bool cameraRestore = false;
    std::int32_t islandToFind = -1;
    AgentId objectToFind;
    PointerResults pointer;
    bool followCaptionHovered = false;
    bool mapZoom = false;
    bool zoomTogglePending = false;
    std::int32_t mapSelection = -1;
    std::int32_t selectedOnMap = -1;
    // The empire map's focus point: the world view moves it as the player points.
    Vector3 mapFocus{0.0f, 0.0f, 0.0f};
    // Transition sounds played, newest last (the 3D sound is the audio's).
    std::int32_t lastTransitionSound = -1;
};

// Options the pie menu holds; the session keeps them until the menu is built.
struct PieOptions {
    std::int32_t colourScheme = 0;
    bool defaultActions = true;
    bool doubleClickGoesToObject = true;
};

struct PlayerOptions {
    PieOptions pie;
    bool showRangesAlways = false;
    bool externalAllowed = false;
    bool voiceEnabled = false;
    bool allEnemyMajorEvents = false;
};

}  // namespace client
