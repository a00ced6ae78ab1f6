/*
 * Passes the first-session window's calls on to the game session, its help service and the shared
 * display, keeping no state beyond the session reference.
 */
#include "client/shell/SessionWelcomeHost.h"

#include "client/display/DisplaySystem.h"
#include "client/shell/GameSession.h"
#include "client/shell/SessionServices.h"
#include "client/shell/ShellSeams.h"
#include "client/shell/views/SessionViews.h"

namespace client {

DisplaySystem* SessionWelcomeHost::Display() const {
    return TheDisplay();
}

void SessionWelcomeHost::ShowInGameUI(bool shown) {
    session_.ShowInGameUI(shown);
}

InGameHost& SessionWelcomeHost::Core() {
    return session_;
}

std::string SessionWelcomeHost::ClassHelpText(std::int32_t classId) {
    HelpSeam* help = session_.Services().help.get();
    // The service is fetched at each call; without one the window gets an empty text.
    return help != nullptr ? help->GetHelpText(classId) : std::string();
}

MeshViewHost* SessionWelcomeHost::MeshHost() {
    HelpSeam* help = session_.Services().help.get();
    return help != nullptr ? help->MeshHost() : nullptr;
}

}  // namespace client
