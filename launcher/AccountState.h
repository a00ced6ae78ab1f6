#pragma once

#include <string>
#include <vector>

#include "launcher/AccountRecords.h"

namespace launcher {

class LauncherSettings;
class WebServiceClient;

// The account the launcher holds: the current record (empty until the first
// successful log-on), the visible and the joined games, and whether the
// player is logged on. The log-on fills it; the game pages refresh it after
// joining or leaving a game.
class AccountState {
public:
    // Fetches a copy of the record's account details and the game list; only
    // when both succeed do the copy and the new lists replace the current
    // ones. Then marks the default game.
    bool FetchAccountAndGames(WebServiceClient& web, const LauncherSettings& settings,
                              const PlayerRecord& record, bool& defaultFound, GameRecord& defaultGame,
                              std::string& message);
    // Marks the game of LauncherDefaultGameID in both lists (joined games
    // only); without one the setting becomes -1.
    bool MarkDefaultGame(const LauncherSettings& settings, GameRecord& defaultGame);

    PlayerRecord& current() { return current_; }
    const PlayerRecord& current() const { return current_; }
    std::vector<GameRecord>& visibleGames() { return visible_; }
    std::vector<GameRecord>& joinedGames() { return joined_; }
    bool loggedOn() const { return loggedOn_; }
    void SetLoggedOn(bool loggedOn) { loggedOn_ = loggedOn; }

private:
    PlayerRecord current_;
    std::vector<GameRecord> visible_;
    std::vector<GameRecord> joined_;
    bool loggedOn_ = false;
};

}  // namespace launcher
