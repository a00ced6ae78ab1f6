#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "client/orders/PieManager.h"
#include "client/shell/CameraController.h"
#include "client/shell/ExternalAppLink.h"
#include "client/shell/FrontEnd.h"
#include "client/shell/HuntingMode.h"
#include "client/shell/SessionState.h"
#include "client/shell/SessionStates.h"
#include "client/shell/ShellSeams.h"
#include "client/windows/chat/InGameChat.h"
#include "client/world/WorldRecordRows.h"

namespace client {

// What the session is built on: one object per subsystem, each also handed
// to the session's world in its world face. Members start as the minimal
// stand-ins (ClientServices.cpp puts the program's real ones in); a null
// camera controller stands for one that could not be made. States left null
// take their default handlers.
struct SessionServices {
    std::unique_ptr<CameraController> camera = std::make_unique<CameraController>();
    std::unique_ptr<ExternalAppSeam> externalApps = std::make_unique<ExternalAppLink>();
    std::unique_ptr<HelpSeam> help = MakeNoHelp();
    std::unique_ptr<SpeechSeam> speech = MakeNoSpeech();
    std::unique_ptr<FrontEnd> frontEnd = std::make_unique<FrontEnd>();
    // The chat window with its conferences.
    std::unique_ptr<ChatWindowSeam> chat = MakeInGameChat();
    // The pie menu, part of the session (client/orders).
    std::unique_ptr<PieManager> pieMenu = std::make_unique<PieManager>();
    std::unique_ptr<HuntingSeam> hunting = MakeHuntingMode();
    std::unique_ptr<ParticleSeam> particles = MakeDisplayParticles();
    // Makes the map objects of each new world, which reach the session as its host.
    std::function<std::unique_ptr<MapObjectsSeam>(ClientTheatre&, InGameHost&)> makeMapObjects =
        MakeNoMapObjects;
    std::array<std::unique_ptr<SessionState>, kStateCount> states;
    // Asks the main window to switch between window and full screen (none: nothing happens).
    std::function<void()> toggleWindowStyle;
    // Where the chat history goes (empty: the working folder).
    std::string chatHistoryFile = "chat_history.txt";
    // The world's rows of the run state's table; a test may give its own.
    std::span<const WorldRecordRow> worldRows = WorldRecordRows();
    // The one link to the game server, the session's and its world's; null:
    // the application's network client. NOTE: a world keeps the link it was
    // built with, so a test replaces it before the world is made.
    std::unique_ptr<ServerLink> serverLink;
    // Whether a key (a virtual-key code) is held; null: none is.
    std::function<bool(std::int32_t virtualKey)> keyDown;
};

}  // namespace client
