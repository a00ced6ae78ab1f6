// The run state's part of a player-name record: the answers to "/whois" and
// "/find" and the player finder's searches.
#include <cstdio>

#include "client/ingame/InGameWindowList.h"
#include "client/shell/PlayerLists.h"
#include "client/shell/RunState.h"
#include "client/shell/SessionServices.h"
#include "client/world/ClientTheatre.h"
#include "client/world/PlayerNameEntryMsg.h"

namespace client {
namespace {

constexpr std::int32_t kResultIllegal = 1;
constexpr std::int32_t kResultMatch = 2;
constexpr std::int32_t kResultNoMatch = 3;

}  // namespace

void RunState::OnPlayerNameAnswer(const GameMessage& record) {
    // One the decoder refuses is the world row's to log.
    const std::optional<PlayerNameEntryMsg> entry = PlayerNameEntryMsg::Read(record.bytes());
    if (!entry) {
        return;
    }
    GameSession& session = Session();
    const ClientTheatre* theatre = session.Theatre();
    char stored[64] = {};
    if (entry->status != kResultIllegal && entry->status != kResultNoMatch && theatre != nullptr &&
        theatre->GetPlayerName(entry->player, stored, sizeof stored)) {
        session.Services().chat->RefreshPlayerEntry(entry->player);
    }
    const long player = entry->player;
    const char* name = entry->name.c_str();
    PendingRequests& pending = session.Lists().Pending();
    InGameWindowList& windows = session.Windows();
    char line[320];
    if (pending.whoIsPending) {
        // An answer about another player is not the one asked for.
        if (entry->player == pending.whoIsPlayer) {
            if (entry->status == kResultIllegal) {
                std::snprintf(line, sizeof line, "WhoIs reports player %-ld is illegal", player);
            } else {
                std::snprintf(line, sizeof line, "WhoIs reports player %-ld is called '%s'", player, name);
            }
            session.PrintLine(line, 0);
            pending.whoIsPending = false;
        }
    } else {
        // The player finder's search by number shows every answer.
        windows.BroadcastPlayerSearchAnswer(true, entry->player, entry->status, entry->name);
    }
    if (entry->status != kResultMatch && entry->status != kResultNoMatch) {
        return;
    }
    if (windows.BroadcastPlayerSearchAnswer(false, entry->player, entry->status, entry->name)) {
        return;
    }
    // A search answer nobody asked for (a finder closed since) prints nothing.
    if (!pending.findPending) {
        return;
    }
    const char* text = pending.findText.c_str();
    if (entry->status == kResultMatch) {
        std::snprintf(line, sizeof line, "Find reports name '%s' matches empire '%s' (player %-ld)", text,
                      name, player);
    } else {
        std::snprintf(line, sizeof line,
                      "Find cannot find a match in this game for the empire name fragment '%s'", text);
    }
    session.PrintLine(line, 0);
    pending.findPending = false;
}

}  // namespace client
