/*
 * Loads an account record and its games from the web service into the launcher's shared state,
 * then marks the player's default game there. The new data is gathered in locals and moved into
 * the members at the end, so a failed request leaves the earlier account and lists whole.
 */
#include "launcher/AccountState.h"

#include <string>

#include "launcher/LauncherSettings.h"
#include "launcher/WebServiceClient.h"

namespace launcher {

bool AccountState::FetchAccountAndGames(WebServiceClient& web, const LauncherSettings& settings,
                                        const PlayerRecord& record, bool& defaultFound,
                                        GameRecord& defaultGame, std::string& message) {
    PlayerRecord copy = record;
    if (!web.WebGetPlayerDetails(copy, message)) {
        return false;
    }
    std::vector<GameRecord> games;
    if (!web.WebGetGames(copy, games, message)) {
        return false;
    }
    std::vector<GameRecord> joined;
    std::vector<GameRecord> visible;
    for (const GameRecord& game : games) {
        if (game.isJoined) {
            joined.push_back(game);
        }
        if (game.visible) {
            visible.push_back(game);
        }
    }
    // Both requests have succeeded by now. MarkDefaultGame works on the members, so the lists must
    // be moved in before it runs.
    current_ = std::move(copy);
    joined_ = std::move(joined);
    visible_ = std::move(visible);
    defaultFound = MarkDefaultGame(settings, defaultGame);
    return true;
}

bool AccountState::MarkDefaultGame(const LauncherSettings& settings, GameRecord& defaultGame) {
    const std::string id = std::to_string(settings.LauncherDefaultGameID());
    for (GameRecord& game : visible_) {
        // Game numbers are compared as text, so a setting of 7 matches the gid "7" but not "007".
        game.isDefault = game.isJoined && game.gid == id;
    }
    bool found = false;
    for (GameRecord& game : joined_) {
        game.isDefault = game.isJoined && game.gid == id;
        if (game.isDefault) {
            defaultGame = game;
            found = true;
        }
    }
    if (!found) {
        settings.SetLauncherDefaultGameID(-1);
    }
    return found;
}

}  // namespace launcher
