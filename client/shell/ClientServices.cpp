#include "client/shell/ClientServices.h"

#include "client/shell/SessionHelp.h"

namespace client {

ApplicationServices MakeClientServices() {
    // Every member left empty takes its minimal stand-in (ShellSeams.h) and
    // every state its default handlers (SessionStates.h).
    ApplicationServices services;
    // No static mesh library is connected yet: the help window shows no models.
    services.session.help = std::make_unique<SessionHelp>();
    return services;
}

}  // namespace client
