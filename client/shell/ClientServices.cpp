#include "client/shell/ClientServices.h"

#include "client/audio/AudioManager.h"
#include "client/shell/ShellAudio.h"

namespace client {

ApplicationServices MakeClientServices() {
    // Every member left empty takes its minimal stand-in (ShellSeams.h) and
    // every state its default handlers (SessionStates.h).
    ApplicationServices services;
    // No sound card: the manager is not ready and every play call fails quietly.
    auto manager = std::make_unique<AudioManager>(CreateAudioDevice());
    services.session.speech = MakeManagedSpeech(manager.get());
    services.audio = MakeManagedAudio(std::move(manager));
    return services;
}

}  // namespace client
