// The player lists the server keeps, the friend operations and the answers
// about messages the player sent or has waiting.
#include "client/shell/PlayerLists.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <string>

#include "client/ingame/InGameWindowList.h"
#include "client/shell/FrontEnd.h"
#include "client/shell/GameSession.h"
#include "client/shell/RunRecords.h"
#include "client/shell/SessionServices.h"
#include "client/ui/UiTexts.h"
#include "client/ui/Widget.h"
#include "client/world/ClientTheatre.h"
#include "client/world/PlayerListMsg.h"

namespace client {
namespace {

// Also the kinds a removal asks for again: its line names no particular list, so all four are
// refreshed. Keep it in step with AlwaysSent.
constexpr std::int32_t kStoredKinds[] = {6, 7, 8, 12};
constexpr std::size_t kListLineBytes = 1024;
constexpr std::size_t kListEntryBytes = 96;
constexpr std::size_t kResultLineBytes = 256;

// These kinds stay outside listRequestPending on both sides: RequestList does not set the flag for
// them and ShowPlayerLists does not clear it, so a stored list that arrives cannot release another
// request that is still waiting.
bool AlwaysSent(std::int32_t kind) {
    return kind == 6 || kind == 7 || kind == 8 || kind == 12;
}

// Each heading is a printf format with exactly one %ld, which FormatPlayerList fills with the
// count as a long. Kinds 6 to 9 and 12 have no case here, but ShowPlayerLists returns before it
// would format them.
const char* ListHeading(std::int32_t kind) {
    switch (kind) {
        case 0:
            return "Visible players (%ld total): ";
        case 1:
            return "Friends (%ld total): ";
        case 2:
            return "Friends online (%ld total): ";
        case 3:
            return "Allies (%ld total): ";
        case 4:
            return "Allies online (%ld total): ";
        case 5:
            return "Ignored players (%ld total): ";
        case 10:
            return "Watched players (%ld total): ";
        case 11:
            return "Watched players visible and online (%ld total): ";
        default:
            return "Unknown type players: %ld - ";
    }
}

// An accepted friend operation: its line and the stored lists it changed.
struct AcceptedLine {
    std::int32_t operation;
    // Filled with the name as %s and then the player number as %ld, so a new row must keep that
    // order.
    const char* format;
    // A view of one of the static arrays; the row owns nothing.
    std::span<const std::int32_t> lists;
};
constexpr std::int32_t kFriendList[] = {7};
constexpr std::int32_t kAllyList[] = {6};
constexpr std::int32_t kIgnoreList[] = {8};
constexpr std::int32_t kWatchList[] = {12};
// Operations 9 and 10 have no row because OnFriendOperationResult words them itself. An operation
// without a row refreshes no list.
constexpr AcceptedLine kAcceptedLines[] = {
    {0, "%s (%ld) added as a friend.", kFriendList},
    {1, "%s (%ld) removed from list.", kStoredKinds},
    {3, "%s (%ld) added as an ally.", kAllyList},
    {5, "%s (%ld) added to your ignore list.", kIgnoreList},
    {7, "%s (%ld) is now on your watch list.", kWatchList},
};

// Keeps at most `bytes` - 1 characters, as the fixed buffers of the lines do.
void Bound(std::string& text, std::size_t bytes) {
    // With `bytes` 96 a text of 95 characters stays whole and one of 96 is cut to 95, leaving room
    // for a terminator. `bytes` must be at least 1, as 0 - 1 would wrap around.
    if (text.size() >= bytes) {
        text.resize(bytes - 1);
    }
}

// Player numbers from 1 up to this are staff (from the session set-up).
std::int32_t StaffLimit(const GameSession& session) {
    const FrontEnd* front = session.Services().frontEnd.get();
    // A limit of 0 means that no player number passes the test from 1 up to the limit, so without
    // a front end nobody is marked as staff.
    return front != nullptr ? front->Negotiated().setup.staffLimit : 0;
}

}  // namespace

bool PlayerLists::RequestNextMessage() {
    if (pending_.nextMessagePending) {
        return false;
    }
    if (!session_.SendToServer(HeaderOnlyRecord(kFetchMessageType))) {
        return false;
    }
    // Set only after the send went through, so a failed send can be tried again at once.
    pending_.nextMessagePending = true;
    return true;
}

bool PlayerLists::RequestList(std::int32_t kind) {
    const bool always = AlwaysSent(kind);
    if (!always && pending_.listRequestPending) {
        return false;
    }
    if (!session_.SendToServer(ListRequestMsg::Build(kind))) {
        return false;
    }
    if (!always) {
        pending_.listRequestPending = true;
    }
    return true;
}

// True means only that the command was sent; the outcome comes later through
// OnFriendOperationResult. Each refusal prints its own line, and none of them sets the pending
// flag.
bool PlayerLists::FriendOperation(std::int32_t operation, std::int32_t player) {
    if (pending_.friendOperationPending) {
        session_.PrintLine("Failed because operation already pending", 2);
        return false;
    }
    ClientTheatre* theatre = session_.Theatre();
    // Without a theatre the size is 0, and the range test below then refuses every player: even
    // player 1 is above 0 - 1.
    const std::int32_t tableSize = theatre != nullptr ? theatre->PlayerTableSize() : 0;
    const std::int32_t own = theatre != nullptr ? theatre->OwnPlayer() : session_.Connection().ownPlayer;
    // The highest valid number is one below the table size: a table of 100 takes 1 to 99, except
    // the player's own number.
    if (player < 1 || player == own || player > tableSize - 1) {
        session_.PrintLine("Invalid player specified for operation", 2);
        return false;
    }
    if (!session_.SendToServer(FriendOperationMsg::Build(operation, player))) {
        session_.PrintLine("Failed because could not send command to server", 2);
        return false;
    }
    pending_.friendOperationPending = true;
    return true;
}

// Builds the heading and then one entry for each player, such as "12 (Name), " with the last one
// ending in a full stop. Entries and line are cut separately, so one long entry cannot use up the
// whole line.
std::string PlayerLists::FormatPlayerList(const PlayerListMsg& list) const {
    char heading[128];
    std::snprintf(heading, sizeof heading, ListHeading(list.kind), static_cast<long>(list.count));
    std::string line = heading;
    if (list.count == 0) {
        line += UiText(1757);
    }
    ClientTheatre* theatre = session_.Theatre();
    // The count comes from the record and may be larger than the array holds, so the smaller of
    // the two bounds the loop. The cast needs a count that is not negative, which ShowPlayerLists
    // checks first.
    const std::size_t count = std::min(list.players.size(), static_cast<std::size_t>(list.count));
    for (std::size_t i = 0; i < count; ++i) {
        const std::int32_t player = list.players[i];
        char name[48] = {};
        std::string entry = std::to_string(player);
        // Without a known name the entry is the bare number.
        if (theatre != nullptr && theatre->GetPlayerName(player, name, sizeof name)) {
            entry += " (" + std::string(name) + ")";
        }
        if (player >= 1 && player <= StaffLimit(session_)) {
            entry += "-Kesk";
        }
        // Bit i of the marks belongs to entry i: marks of 5 (binary 101) flag the first and third
        // entries. Only the first 32 entries can be flagged, which also keeps the shift below 32.
        if (i < 32 && (list.marks >> i & 1u) != 0) {
            entry += " " + UiText(1758);
        }
        entry += i + 1 == count ? "." : ", ";
        Bound(entry, kListEntryBytes);
        line += entry;
    }
    Bound(line, kListLineBytes);
    return line;
}

bool PlayerLists::ShowPlayerLists(const PlayerListMsg& list) {
    // Checked before anything changes: a refused list leaves the theatre, the views and the
    // pending flag as they were.
    if (list.count < 0 || list.count > PlayerListMsg::kMaxCount) {
        return false;
    }
    ClientTheatre* theatre = session_.Theatre();
    switch (list.kind) {
        case 6:
        case 7:
        case 8:
        case 12:
        // Kind 9 is stored without a console line like the four kinds above, but it is not in
        // AlwaysSent, so its answer has to clear the pending flag below.
        case 9:
            if (theatre != nullptr) {
                switch (list.kind) {
                    case 6:
                        theatre->SetAllyList(list);
                        break;
                    case 7:
                        theatre->SetFriendList(list);
                        break;
                    case 8:
                        theatre->SetIgnoreList(list);
                        break;
                    case 12:
                        theatre->SetWatchList(list);
                        break;
                    // Only kind 9 gets here, as the outer switch lets no other kind through.
                    default:
                        theatre->SetVisiblePlayerList(list);
                        break;
                }
            }
            if (list.kind == 9) {
                pending_.listRequestPending = false;
            }
            RefreshListViews();
            return true;
        default:
            break;
    }
    // The kinds that reach this point all go through the one-at-a-time rule of RequestList, so the
    // answer frees the next request.
    pending_.listRequestPending = false;
    // Kind 0 is both stored and printed; the other kinds here are only printed.
    if (list.kind == 0 && theatre != nullptr) {
        theatre->SetVisiblePlayerList(list);
    }
    session_.PrintLine(FormatPlayerList(list), 0);
    RefreshListViews();
    return true;
}

// The chat's side panel and the player finder's counts show the stored lists:
// they are rebuilt once the lists changed.
void PlayerLists::RefreshListViews() {
    if (ChatWindowSeam* chat = session_.Services().chat.get(); chat != nullptr && chat->Exists()) {
        chat->RefreshPlayerPanel();
    }
    session_.Windows().BroadcastPlayerListsChanged();
}

// Returns false only for a refusal of an operation other than 9 and 10. The friendOperationPending
// flag is not touched here.
bool PlayerLists::OnFriendOperationResult(const FriendResultMsg& result) {
    // Zeroed so that the lines below print an empty name when there is no theatre to ask.
    char name[48] = {};
    if (ClientTheatre* theatre = session_.Theatre()) {
        theatre->GetPlayerName(result.player, name, sizeof name);
    }
    char line[kResultLineBytes];
    const long player = result.player;
    if (!result.accepted) {
        // For these two operations "not accepted" is an answer rather than a failure, so it is
        // printed with 0 instead of 2 and counts as success.
        if (result.operation == 9 || result.operation == 10) {
            std::snprintf(line, sizeof line, "The relationship with %s (%ld) was not mutual", name, player);
            session_.PrintLine(line, 0);
            return true;
        }
        std::snprintf(line, sizeof line, "Your friend operation for player %ld was refused because: %s.",
                      player, GameSession::ErrorText(result.code));
        session_.PrintLine(line, 2);
        return false;
    }
    // Filled only from a table row; for operations 9, 10 and unknown ones it stays empty and the
    // loop at the end sends nothing.
    std::span<const std::int32_t> lists;
    const AcceptedLine* accepted =
        std::find_if(std::begin(kAcceptedLines), std::end(kAcceptedLines),
                     [&](const AcceptedLine& row) { return row.operation == result.operation; });
    if (accepted != std::end(kAcceptedLines)) {
        std::snprintf(line, sizeof line, accepted->format, name, player);
        lists = accepted->lists;
    } else if (result.operation == 9 || result.operation == 10) {
        std::snprintf(line, sizeof line,
                      "The relationship with %s (%ld) is mutual - you've both added each other", name,
                      player);
    } else {
        std::snprintf(line, sizeof line, "Unknown friend operation OK for %s", name);
    }
    session_.PrintLine(line, 0);
    // Straight to the server: the stored lists are refreshed whatever else is pending.
    for (const std::int32_t kind : lists) {
        // An added friend asks for kind 7 alone, a removal for all four stored kinds. These kinds
        // are outside listRequestPending, so their answers leave that flag alone.
        session_.SendToServer(ListRequestMsg::Build(kind));
    }
    return true;
}

void PlayerLists::OnMessageDeliveryResult(std::int32_t code, std::int32_t player, std::u16string_view name) {
    if (name.empty()) {
        return;
    }
    // 47 characters and a terminator fill the 48-byte name buffers used elsewhere in these
    // functions.
    const std::string narrow = NarrowWide(name, '?').substr(0, 47);
    ClientTheatre* theatre = session_.Theatre();
    // Codes 155, 150 and 152 let the theatre learn the name that goes with the number, even where
    // the message failed. Other codes store nothing, nor does any code with a player below 1.
    const bool storeName = code == 155 || (player >= 1 && (code == 150 || code == 152));
    if (storeName && theatre != nullptr && player >= 1) {
        theatre->SetPlayerName(player, narrow.c_str(), false, false);
    }
    std::string line;
    if (code == 155) {
        line =
            "Message to " + NarrowWide(name, '?') + " queued for later delivery (player is offline or busy)";
        Bound(line, 256);
        session_.PrintLine(line, 0);
        return;
    }
    std::string reason = GameSession::ErrorText(code);
    // The reason is cut first so that it leaves room for the name: the fixed words take 30
    // characters and the reason at most 127, so a name of up to 98 still fits into the 255 of the
    // line.
    Bound(reason, 128);
    line = "Message to " + NarrowWide(name, '?') + " failed because '" + reason + "'.";
    Bound(line, 256);
    session_.PrintLine(line, 2);
}

}  // namespace client
