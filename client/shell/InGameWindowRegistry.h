#pragma once

#include <memory>

namespace client {

class ChatWindowSeam;
class GameSession;
class HelpSeam;
class InGameWindowList;

// The session's in-game windows, each registered once (InGameWindowRegistry.cpp).
std::unique_ptr<InGameWindowList> MakeInGameWindows(const std::unique_ptr<HelpSeam>& help,
                                                    const std::unique_ptr<ChatWindowSeam>& chat,
                                                    GameSession& session);

}  // namespace client
