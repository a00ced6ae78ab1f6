/*
 * Packs each logged code, context and message into one entry, then passes it to the installed sink
 * or the stderr writer.
 */
#include "platform/gfx/GfxLog.h"

#include <cstdio>

namespace platform {

void ReportGfxLogToStderr(const GfxLogEntry& entry) {
    std::fprintf(stderr, "gfx: %08x (%08x) %s\n", entry.code, entry.context, entry.message.c_str());
}

bool GfxLogger::Log(std::uint32_t code, std::uint32_t context, std::string message) const {
    GfxLogEntry entry{code, context, std::move(message)};
    // Calling an empty std::function throws, so it is tested first.
    if (sink_) {
        sink_(entry);
    } else {
        ReportGfxLogToStderr(entry);
    }
    return false;
}

}  // namespace platform
