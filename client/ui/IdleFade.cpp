/*
 * Turns the time since the last restart into opacity: with a 5-second quiet spell, 5.25 seconds
 * gives 0.75.
 */
#include "client/ui/IdleFade.h"

#include "client/ui/Widget.h"

namespace client {

bool IdleFade::Step(Widget& window, bool held) {
    if (held) {
        clock_.Restart();
    }
    const double fade = clock_.Seconds() - quietSeconds_;
    if (fade > kFadeSeconds) {
        return false;
    }
    window.SetOpacity(fade > 0.0 ? static_cast<float>(1.0 - fade) : 1.0f);
    return true;
}

}  // namespace client
