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
    // world face (TheatreWorld::SessionInputs). The members left as they are
    // are already the program's own (the camera controller, the
    // external-application link, the front end, the chat window, the hunting
    // mode, the particle systems); every state keeps its full default handlers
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
