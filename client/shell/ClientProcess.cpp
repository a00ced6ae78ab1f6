/*
 * Keeps one process-wide set of values, built on first call.
 */
#include "client/shell/ClientProcess.h"

namespace client {

ClientProcessValues& ProcessValues() {
    static ClientProcessValues values;
    return values;
}

}  // namespace client
