#pragma once

#include "core/Stopwatch.h"

namespace client {

class Widget;

// How a window left alone goes away: whole for a quiet spell after it was
// last shown or used, then fading out over a second, then gone. Stepped once
// a tick by the window's owner, never from drawing.
class IdleFade {
public:
    static constexpr double kFadeSeconds = 1.0;

    explicit IdleFade(double quietSeconds) : quietSeconds_(quietSeconds) {}

    // Shown or used: the quiet spell starts again.
    void Restart() { clock_.Restart(); }
    // `held` (the pointer on it, a line being said) restarts the spell. Gives
    // the window its opacity for now; false once the fade is over, when its
    // owner hides it.
    bool Step(Widget& window, bool held);

private:
    double quietSeconds_;
    core::Stopwatch clock_;
};

}  // namespace client
