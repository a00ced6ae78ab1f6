// Lunetra: the desktop companion of the game client.
#include <cstdio>

#include "companion/LunetraApp.h"
#include "platform/dialog/DialogBackend.h"

int main() {
    platform::DialogSystemChoice choice = platform::CreateDialogSystem();
    if (!choice.system) {
        std::fputs("Lunetra: no dialog system\n", stderr);
        return 1;
    }
    return companion::LunetraMain(*choice.system);
}
