// Slash commands that ask for lists, change friends and name players.
#include "client/shell/SlashCommandContext.h"

#include "client/shell/ConsoleRecords.h"
#include "client/shell/PlayerLists.h"
#include "client/shell/SessionStatus.h"
#include "client/world/ClientTheatre.h"
#include "core/LeadingInt32.h"

namespace client::slash {

// The list numbers of the list commands.
std::int32_t ListOf(std::int32_t id) {
    // The numbers follow no formula, so a new list command needs its own case. Without one it
    // would fall through to the default and request list 10, the list of id 80.
    switch (id) {
        case 4:
            return 0;
        case 18:
            return 2;
        case 36:
            return 4;
        case 81:
            return 11;
        case 19:
            return 1;
        case 35:
            return 3;
        case 37:
            return 5;
        default:
            return 10;  // 80
    }
}

// The conditions run left to right, so RequestList is called only when at least two players are
// online and no list request is pending. Its own failure gives the same message.
bool OnlineList(const SlashContext& c) {
    GameSession& s = c.session;
    if (s.Status().onlinePlayers < 2 || s.Lists().Pending().listRequestPending ||
        !s.Lists().RequestList(ListOf(c.id))) {
        return c.Refuse("Failed because no online players or already pending.");
    }
    return true;
}

// Works like OnlineList but without the player count, so these lists can be requested with nobody
// else online.
bool StoredList(const SlashContext& c) {
    if (c.session.Lists().Pending().listRequestPending || !c.session.Lists().RequestList(ListOf(c.id))) {
        return c.Refuse("Failed because already pending.");
    }
    return true;
}

// RequestNextMessage is reached only when the waiting count is above zero, and each command asks
// for one message.
bool Fetch(const SlashContext& c) {
    GameSession& s = c.session;
    if (s.Status().waitingMessages <= 0 || !s.Lists().RequestNextMessage()) {
        return c.Refuse("Failed because no messages or already pending.");
    }
    return true;
}

// Turns a command id into the operation number that FriendOperation expects. Id 78 has no case of
// its own and takes the default, so any unlisted id would also become operation 10.
std::int32_t FriendOperationOf(std::int32_t id) {
    switch (id) {
        case 16:
            return 0;
        case 17:
            return 1;
        case 38:
            return 3;
        case 39:
            return 5;
        case 79:
            return 7;
        case 77:
            return 9;
        default:
            return 10;  // 78
    }
}

bool Friend(const SlashContext& c) {
    const std::optional<std::int32_t> player = core::LeadingInt32(c.argument);
    // A player number outside the table is the operation's own refusal.
    if (!c.HasArgument() || !c.session.Lists().FriendOperation(FriendOperationOf(c.id), player.value_or(0))) {
        return c.Refuse("Failed because of syntax error");
    }
    return true;
}

// Answers at once when the theatre already knows the name, and otherwise waits for it to be
// resolved. One lookup can be outstanding at a time, and nothing in this handler clears the
// pending flag.
bool WhoIs(const SlashContext& c) {
    GameSession& s = c.session;
    PendingRequests& pending = s.Lists().Pending();
    if (pending.whoIsPending) {
        return c.Refuse(Formatted("Already waiting for information on player %-ld", pending.whoIsPlayer));
    }
    if (!c.HasArgument()) {
        return c.Refuse("Required parameter missing");
    }
    ClientTheatre* theatre = c.Theatre();
    const std::optional<std::int32_t> number = core::LeadingInt32(c.argument);
    const std::int32_t player = number.value_or(0);
    char name[64] = {};
    if (theatre != nullptr && theatre->GetPlayerName(player, name, sizeof name)) {
        char line[160];
        std::snprintf(line, sizeof line, "Player %-ld is called '%s'", static_cast<long>(player), name);
        c.Print(line);
        return true;
    }
    // Reached only when no name was found locally. Valid numbers run from 1 to the table size
    // minus 1, so a table of 100 entries accepts 1 to 99, and the player's own number is refused.
    // The null test must stay first because the later tests use the theatre.
    if (theatre == nullptr || player < 1 || player > theatre->PlayerTableSize() - 1 ||
        player == theatre->OwnPlayer()) {
        return c.Refuse("Invalid player specified for operation");
    }
    // The text written to name is not used after this call. Whether the command waits depends on
    // the request state read next.
    theatre->GetPlayerDisplayName(player, name, sizeof name);
    if (theatre->IsPlayerNameRequested(player) != 0) {
        // The player number is stored with the flag so that a second command can say which player
        // is being waited for.
        pending.whoIsPending = true;
        pending.whoIsPlayer = player;
        c.Print(Formatted("Please wait, resolving player %-ld...", player));
    }
    return true;
}

// Looks for the name among the players known locally and asks the server only when that finds
// nothing. A local match leaves no request pending, so another search can follow at once.
bool Find(const SlashContext& c) {
    GameSession& s = c.session;
    PendingRequests& pending = s.Lists().Pending();
    if (pending.findPending) {
        return c.Refuse("Existing find request is still pending");
    }
    if (!c.HasArgument()) {
        return c.Refuse("Required parameter missing");
    }
    // Names of 2 to 46 characters are accepted, both ends included. The check comes before the
    // local search, so it applies to both ways of finding a player.
    if (c.argument.size() < 2 || c.argument.size() > 46) {
        return c.Refuse("Illegal empire name specified");
    }
    char line[256];
    if (const ClientTheatre* theatre = c.Theatre()) {
        const std::int32_t player = theatre->FindPlayerByName(c.argument.c_str());
        char name[64] = {};
        // A match counts only if its name can also be read. Otherwise the search goes on to the
        // server.
        if (player > 0 && theatre->GetPlayerName(player, name, sizeof name)) {
            std::snprintf(line, sizeof line, "Find reports name '%s' matches empire '%s' (player %-ld)",
                          c.argument.c_str(), name, static_cast<long>(player));
            c.Print(line);
            return true;
        }
    }
    if (!s.SendToServer(FindPlayerMsg::Build(c.argument), false)) {
        return c.Refuse("Failed to send request to server");
    }
    // The pending state is set only after the send succeeds. Setting it earlier would make a
    // failed send block later searches.
    pending.findText = c.argument;
    pending.findPending = true;
    std::snprintf(line, sizeof line, "Please wait, finding match for '%s'...", c.argument.c_str());
    c.Print(line);
    return true;
}

}  // namespace client::slash
