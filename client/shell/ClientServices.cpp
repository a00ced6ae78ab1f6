#include "client/shell/ClientServices.h"

#include "client/audio/AudioManager.h"
#include "client/orders/PieConstructionManager.h"
#include "client/orders/PieResourceTransfer.h"
#include "client/shell/SessionHelp.h"
#include "client/shell/ShellAudio.h"
#include "client/windows/views/IslandPopupController.h"

namespace client {

ApplicationServices MakeClientServices() {
    // One object per subsystem; the session hands each to its world in its
    // world face (TheatreWorld::SessionInputs). A member left as it is keeps
    // its minimal stand-in (ShellSeams.h) until its component is built (the
    // external-application link is the real one from the start): the notices, private messages, the player
    // finder, the chat window and console, the pie menu and
    // the hunting mode. Every state keeps its default handlers
    // (SessionStates.h), and the link to the server is the application's
    // network client.
    ApplicationServices services;
    // No sound card: the manager is not ready and every play call fails quietly.
    auto manager = std::make_unique<AudioManager>(CreateAudioDevice());
    services.session.speech = MakeManagedSpeech(manager.get());
    services.audio = MakeManagedAudio(std::move(manager));
    // The help manager and its windows, the holder of the world's class table
    // and the log-on showcase's help texts, class table and models.
    services.session.help = std::make_unique<SessionHelp>();
    // The island pop-up and details window of each new world.
    services.session.makeMapObjects = MakeIslandPopups;
    // The pie menu with its construction and transfer panels (widgets of the display's root),
    // made once with it.
    services.session.pieMenu = std::make_unique<PieManager>(std::make_unique<PieConstructionManager>(),
                                                            std::make_unique<PieResourceTransfer>());
    return services;
}

}  // namespace client
