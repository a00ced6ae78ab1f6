#pragma once

#include <functional>
#include <string_view>

namespace client {

// Messages meant for a developer watching the process, not for the player or
// the numbered log. Without a sink they go nowhere, as they would without a
// debugger attached.
using DebugOutputSink = std::function<void(std::string_view text)>;

void SetDebugOutputSink(DebugOutputSink sink);
void DebugOutput(std::string_view text);

}  // namespace client
