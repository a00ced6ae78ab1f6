#include "client/shell/ClientServices.h"

namespace client {

ApplicationServices MakeClientServices() {
    // Every member left empty takes its minimal stand-in (ShellSeams.h) and
    // every state its default handlers (SessionStates.h).
    return ApplicationServices{};
}

}  // namespace client
