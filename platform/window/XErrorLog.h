#pragma once

namespace platform {

// Protocol errors on the program's X connections (FLTK's, SDL's, the
// clipboard's). Most come from another program's doing, such as a paste or
// a drag whose window went before our answer, so none may end the program:
// each is written to standard error and the program goes on. Xlib's default
// handler would end the process. The handler is the process's: SDL's own,
// put in later, hands every error on to it. A lost display is not such an
// error (DisplayLoss).
void LogXErrorsAndGoOn();

}  // namespace platform
