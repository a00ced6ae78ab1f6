/*
 * Passes developer messages to one replaceable process-wide sink, held in a function-local static
 * so it exists before first use.
 */
#include "client/display/DebugOutput.h"

#include <utility>

namespace client {

namespace {
DebugOutputSink& Sink() {
    static DebugOutputSink sink;
    return sink;
}
}  // namespace

void SetDebugOutputSink(DebugOutputSink sink) {
    Sink() = std::move(sink);
}

void DebugOutput(std::string_view text) {
    if (Sink()) {
        Sink()(text);
    }
}

}  // namespace client
