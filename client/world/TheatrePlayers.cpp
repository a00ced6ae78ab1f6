/*
 * Keeps a table of player names and online marks, indexed by player number, and several fixed-size
 * lists of players. Names come in through ProcessPNE, SetPlayerName or RestorePlayerNames, and new
 * ones are passed on to the database and the playerNamed callback when these are set.
 * GetPlayerDisplayName asks for a missing name by itself, and the slot's pending field tracks
 * that: 0 for no open request, 1 for one sent, kNoSuchPlayer once the number was reported invalid.
 * Valid numbers run from 1 to playerTableSize_ - 1, while 0 stands for "Natural".
 */
#include <cctype>
#include <cstdio>
#include <string>

#include "client/world/ClientTheatre.h"
#include "client/world/PlayerNameEntryMsg.h"
#include "client/world/WorldLogCodes.h"
#include "client/world/WorldRequests.h"
#include "core/BoundedString.h"
#include "core/ClientMessageLog.h"
#include "platform/base/TextEncoding.h"

namespace client {
namespace {

using core::ClientMessageLog;

// Text is cut to what the 48-byte copy holds, so searches compare no more than the first 47
// characters.
std::string Lowered(const char* text) {
    char copy[48];
    core::zcpy(copy, text, sizeof copy);
    std::string lowered(copy);
    for (char& c : lowered) {
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which accented Windows-1252 letters have where char is signed.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lowered;
}

// Narrow Windows-1252 text to UTF-16, bounded like the narrow copy.
void ToWide(const char* text, char16_t* buffer, std::int32_t size) {
    // With room for fewer than two units nothing is written, not even a terminator.
    if (buffer == nullptr || size < 2) {
        return;
    }
    std::int32_t i = 0;
    // Stops two short of the size: a buffer of 8 takes up to 6 characters, with the terminator at
    // index 6 at the latest.
    for (; text[i] != 0 && i < size - 2; ++i) {
        buffer[i] = platform::Cp1252CharToUtf16(static_cast<unsigned char>(text[i]));
    }
    buffer[i] = 0;
}

}  // namespace

// True means a stored name was copied. Otherwise the buffer holds a placeholder and the result is
// false. Unlike GetPlayerDisplayName, this does not request a missing name.
bool ClientTheatre::GetPlayerName(std::int32_t player, char* buffer, std::int32_t size) const {
    if (player == 0) {
        core::zcpy(buffer, "Natural", size);
        return false;
    }
    if (player < 1 || player >= playerTableSize_) {
        core::zcpy(buffer, "BadPID", size);
        return false;
    }
    const PlayerSlot& slot = players_[static_cast<std::size_t>(player)];
    if (!slot.name) {
        core::zcpy(buffer, "Unknown", size);
        return false;
    }
    core::zcpy(buffer, slot.name->c_str(), size);
    return true;
}

bool ClientTheatre::GetPlayerNameW(std::int32_t player, char16_t* buffer, std::int32_t size) const {
    // The name passes through 256 bytes first, so a larger wide buffer does not yield a longer
    // name.
    char narrow[256];
    const bool named = GetPlayerName(player, narrow, sizeof narrow);
    ToWide(narrow, buffer, size);
    return named;
}

// Sends the request without touching the slot; marking it as pending is left to the caller.
bool ClientTheatre::RequestPlayerName(std::int32_t player) {
    return SendMessage(WorldRequests::WithNumber(WorldRequests::kPlayerNameRequest, player));
}

// Fills the buffer with text fit to show and returns that same buffer. For a valid number without
// a name it also sends a request, so a later call can show the real name.
const char* ClientTheatre::GetPlayerDisplayName(std::int32_t player, char* buffer, std::int32_t size) {
    if (player == 0) {
        core::zcpy(buffer, "Natural", size);
        return buffer;
    }
    if (player < 1 || player >= playerTableSize_) {
        core::zcpy(buffer, "BadPID", size);
        return buffer;
    }
    PlayerSlot& slot = players_.Touch(static_cast<std::size_t>(player));
    if (slot.name) {
        core::zcpy(buffer, slot.name->c_str(), size);
        if (slot.online != 0) {
            core::zcat(buffer, " (online)", size);
        }
        return buffer;
    }
    // Set by ProcessPNE for an invalid number. Returning here keeps the player from being asked
    // for again.
    if (slot.pending == kNoSuchPlayer) {
        core::snprintf(buffer, size, "Player %ld", static_cast<long>(player));
        return buffer;
    }
    core::snprintf(buffer, size, "Player %ld (pending...)", static_cast<long>(player));
    // One request at a time: while pending is 1, repeated calls show "(pending...)" and send
    // nothing. A failed send puts it back to 0, so the next call tries again.
    if (slot.pending == 0) {
        slot.pending = 1;
        if (!RequestPlayerName(player)) {
            slot.pending = 0;
            core::snprintf(buffer, size, "Player %ld ERROR", static_cast<long>(player));
        }
    }
    return buffer;
}

const char16_t* ClientTheatre::GetPlayerDisplayNameW(std::int32_t player, char16_t* buffer,
                                                     std::int32_t size) {
    char narrow[256];
    GetPlayerDisplayName(player, narrow, sizeof narrow);
    ToWide(narrow, buffer, size);
    return buffer;
}

// Finds text anywhere in a name, ignoring case, and returns the lowest matching number. With 3
// named "Blackstar" and 7 named "Star", "star" gives 3. Empty text matches the first named player;
// null or no match gives -1.
std::int32_t ClientTheatre::FindPlayerByName(const char* text) const {
    if (text == nullptr) {
        return -1;
    }
    const std::string wanted = Lowered(text);
    for (std::int32_t player = 1; player < playerTableSize_; ++player) {
        const PlayerSlot& slot = players_[static_cast<std::size_t>(player)];
        if (slot.name && Lowered(slot.name->c_str()).find(wanted) != std::string::npos) {
            return player;
        }
    }
    return -1;
}

std::uint8_t ClientTheatre::IsPlayerNameRequested(std::int32_t player) const {
    if (player < 1 || player >= playerTableSize_) {
        return 0;
    }
    return players_[static_cast<std::size_t>(player)].pending == 1 ? 1 : 0;
}

// The first name stays: a slot that already has one keeps it, whereas ProcessPNE replaces it.
// Either way a successful call ends any pending state.
bool ClientTheatre::SetPlayerName(std::int32_t player, const char* name, bool online, bool keepOnline) {
    if (IsNotReady("CT-SPN")) {
        return false;
    }
    if (name == nullptr) {
        return ClientMessageLog::Log(core::TheLog(), kLogWorldPlayerName, 0, "(SPN) NULL name!");
    }
    if (player < 1 || player >= playerTableSize_) {
        return ClientMessageLog::Log(core::TheLog(), kLogWorldPlayerName, 0, "plr range (%ld)",
                                     static_cast<long>(player));
    }
    PlayerSlot& slot = players_.Touch(static_cast<std::size_t>(player));
    // The database and the callback hear of a name only when it fills an empty slot.
    if (!slot.name) {
        slot.name = std::string(name);
        slot.online = online ? 1 : 0;
        if (database_ != nullptr) {
            database_->SetPlayerName(player, slot.name->c_str());
        }
        if (services_.playerNamed) {
            services_.playerNamed(player, *slot.name);
        }
    }
    // keepOnline protects the mark of a player already named; a new name took its mark from online
    // above.
    if (!keepOnline) {
        slot.online = online ? 1 : 0;
    }
    slot.pending = 0;
    return true;
}

// Goes through SetPlayerName, so the theatre must be ready and the table size set beforehand.
// Restored players start as offline, and the callback is told of each name that fills an empty
// slot.
void ClientTheatre::RestorePlayerNames() {
    if (database_ == nullptr) {
        return;
    }
    for (std::int32_t player = 1; player < playerTableSize_; ++player) {
        if (const std::string* name = database_->GetPlayerName(player)) {
            SetPlayerName(player, name->c_str(), false, false);
        }
    }
}

// Returns true if the callback accepted at least one player. A false from it ends the walk, and
// that player does not count. Its second argument is 0 in each call.
bool ClientTheatre::ForEachNamedPlayer(
    const std::function<bool(std::int32_t, std::int32_t)>& callback) const {
    if (playerTableSize_ < 2 || !callback) {
        return false;
    }
    bool any = false;
    for (std::int32_t player = 1; player < playerTableSize_; ++player) {
        const PlayerSlot& slot = players_[static_cast<std::size_t>(player)];
        if (!slot.name || slot.pending != 0) {
            continue;
        }
        if (!callback(player, 0)) {
            break;
        }
        any = true;
    }
    return any;
}

// The list index is used unchecked, so callers must pass a valid one. A count that is negative,
// above kListSize or above the players present is refused before anything is changed.
bool ClientTheatre::StoreList(std::int32_t list, const PlayerListMsg& message) {
    if (message.count < 0 || message.count > kListSize ||
        static_cast<std::size_t>(message.count) > message.players.size()) {
        return ClientMessageLog::Log(core::TheLog(), kLogWorldPlayerList, 0, "list %ld count %ld",
                                     static_cast<long>(list), static_cast<long>(message.count));
    }
    auto& entries = lists_[static_cast<std::size_t>(list)];
    listCounts_[static_cast<std::size_t>(list)] = message.count;
    for (std::int32_t i = 0; i < kListSize; ++i) {
        if (i < message.count) {
            entries[static_cast<std::size_t>(i)].player = message.players[static_cast<std::size_t>(i)];
            // Bit i of marks belongs to entry i: marks of 5 with three players puts entries 0 and
            // 2 online and entry 1 offline.
            entries[static_cast<std::size_t>(i)].online = (message.marks >> i) & 1u;
        } else {
            // The readers scan all kListSize entries and not the count, so old players must be
            // overwritten with -1 or they would still be found.
            entries[static_cast<std::size_t>(i)].player = -1;
        }
    }
    return true;
}

bool ClientTheatre::StorePlayerList(std::span<const std::uint8_t> bytes) {
    const std::optional<PlayerListMsg> message = PlayerListMsg::Read(bytes);
    if (!message) {
        return ClientMessageLog::Log(core::TheLog(), kLogWorldPlayerList, 0, "player list refused");
    }
    // Kinds 0 and 9 fill the same list. An unknown kind returns false without a log entry.
    switch (message->kind) {
        case 0:
        case 9:
            return SetVisiblePlayerList(*message);
        case 6:
            return SetAllyList(*message);
        case 7:
            return SetFriendList(*message);
        case 8:
            return SetIgnoreList(*message);
        case 12:
            return SetWatchList(*message);
        default:
            return false;
    }
}

bool ClientTheatre::InList(std::int32_t list, std::int32_t player) const {
    // Also keeps a search for -1 from matching the unused entries.
    if (player <= 0) {
        return false;
    }
    for (const ListEntry& entry : lists_[static_cast<std::size_t>(list)]) {
        if (entry.player == player) {
            return true;
        }
    }
    return false;
}

// True means that the list and callback were valid, even if the list is empty or the callback
// stopped the walk early.
bool ClientTheatre::ForEachListedPlayer(std::int32_t list,
                                        const std::function<bool(std::int32_t, bool)>& callback) const {
    if (list < 0 || list >= kPlayerLists || !callback) {
        return false;
    }
    for (const ListEntry& entry : lists_[static_cast<std::size_t>(list)]) {
        if (entry.player >= 1 && !callback(entry.player, entry.online != 0)) {
            break;
        }
    }
    return true;
}

bool ClientTheatre::ProcessPNE(std::span<const std::uint8_t> message) {
    if (message.empty()) {
        return ClientMessageLog::Log(core::TheLog(), kLogWorldPlayerName, 0, "empty msg");
    }
    const std::optional<PlayerNameEntryMsg> entry = PlayerNameEntryMsg::Read(message);
    if (!entry) {
        return ClientMessageLog::Log(core::TheLog(), kLogWorldPlayerName, 0, "bad record (%zu bytes)",
                                     message.size());
    }
    return ProcessPNE(*entry);
}

// Takes the entry as authoritative: name and online mark are overwritten, and the database and
// callback are told even if the name is unchanged.
bool ClientTheatre::ProcessPNE(const PlayerNameEntryMsg& entry) {
    if (IsNotReady("ProcessPNE")) {
        return false;
    }
    if (entry.player < 1 || entry.player >= playerTableSize_) {
        return ClientMessageLog::Log(core::TheLog(), kLogWorldPlayerName, 0, "plr range (%ld)",
                                     static_cast<long>(entry.player));
    }
    PlayerSlot& slot = players_.Touch(static_cast<std::size_t>(entry.player));
    if (entry.status == PlayerNameEntryMsg::kStatusInvalidPlayer) {
        // A known name outlives an invalid reply. Without one, the mark makes GetPlayerDisplayName
        // show the plain number and stop asking.
        slot.pending = slot.name ? 0 : kNoSuchPlayer;
        return ClientMessageLog::Log(core::TheLog(), kLogWorldPlayerName, 0, "invalid PID (%ld)",
                                     static_cast<long>(entry.player));
    }
    if (entry.status == PlayerNameEntryMsg::kStatusIgnore) {
        return false;
    }
    slot.name = entry.name;
    slot.pending = 0;
    slot.online = entry.online ? 1 : 0;
    if (database_ != nullptr) {
        database_->SetPlayerName(entry.player, slot.name->c_str());
    }
    if (services_.playerNamed) {
        services_.playerNamed(entry.player, *slot.name);
    }
    return true;
}

}  // namespace client
