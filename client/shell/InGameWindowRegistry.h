#pragma once

#include <memory>

namespace client {

class HelpSeam;
class InGameWindowList;

// The session's in-game windows, each registered once (InGameWindowRegistry.cpp).
std::unique_ptr<InGameWindowList> MakeInGameWindows(const std::unique_ptr<HelpSeam>& help);

}  // namespace client
