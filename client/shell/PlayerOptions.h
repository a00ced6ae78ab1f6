#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "client/orders/PieManager.h"

namespace client {

// Options the pie menu holds: the session reads them into the menu on
// entering the game and back from it on leaving.
using PieOptions = PieSettings;

// A chat macro: Ctrl+1 to Ctrl+5 put its text into the chat input.
struct Macro {
    bool defined = false;
    std::string text;  // at most 255 characters
};

// The player's in-game options, read from the settings on entering the game
// and written back on leaving it.
struct PlayerOptions {
    static constexpr std::int32_t kMacroCount = 5;

    PieOptions pie;
    bool showRangesAlways = false;
    bool externalAllowed = false;
    bool voiceEnabled = false;
    bool allEnemyMajorEvents = false;
    // The camera scrolls when the pointer touches an edge of the screen.
    bool pushScroll = true;
    std::array<Macro, kMacroCount> macros{};

    // True when the settings say the player has never run the game (the first
    // detail view then opens its help).
    bool Load();
    // Writes the options back; the macros are written and forgotten.
    void Save();
};

}  // namespace client
