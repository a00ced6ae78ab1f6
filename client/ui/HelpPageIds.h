#pragma once

// The fixed pages of the context-help index (assets/Languages/_ContextHelp_*.hindex)
// that the client opens by their id. Negative ids are fixed pages, positive
// ids object classes. Code that opens a page names it here, so that a check
// over the shipped index can find every page the client may ask for
// (scripts/check-literals refuses a page number written anywhere else).

#include <array>
#include <cstdint>

namespace client::helppage {

// F1 in the run state: the page of the view.
inline constexpr std::int32_t kStatusPage = -1;
inline constexpr std::int32_t kEmpireView = -2;
inline constexpr std::int32_t kDetailView = -3;
// F1 on the status page during the player's first session.
inline constexpr std::int32_t kFirstSessionStatusPage = -9;
// F1 in the Eighth House's view: its own page, before any service is chosen.
inline constexpr std::int32_t kEighthHouse = -5;

// F1 on the log-on screen.
inline constexpr std::int32_t kLogon = -6;
// The toolbar's help button, the help window's start button and the index's own links.
inline constexpr std::int32_t kStartPage = -15;
// The welcome on entering the world: a first session, or any later one.
inline constexpr std::int32_t kFirstSession = -17;
inline constexpr std::int32_t kFirstMoves = -18;

// What went wrong when a connection failed, by the connect reason.
inline constexpr std::int32_t kNotAcceptingPlayers = -50;
inline constexpr std::int32_t kNoAnswer = -51;
inline constexpr std::int32_t kLogonRefused = -52;
inline constexpr std::int32_t kClientOutOfDate = -53;
inline constexpr std::int32_t kNotInThisGame = -54;
inline constexpr std::int32_t kConnectionFailed = -55;
inline constexpr std::int32_t kGameFull = -56;
inline constexpr std::int32_t kSessionClosed = -57;
inline constexpr std::int32_t kGameNotRunning = -58;

// F1 over the in-game windows and the pie menu's help spots.
inline constexpr std::int32_t kScanner = -7;
inline constexpr std::int32_t kChatWindow = -8;
inline constexpr std::int32_t kSessionWindow = -10;
inline constexpr std::int32_t kScoresWindow = -11;
inline constexpr std::int32_t kEmpireWindow = -12;
inline constexpr std::int32_t kPlayerFinder = -13;
inline constexpr std::int32_t kMarkerEditor = -14;
inline constexpr std::int32_t kRoutes = -19;
inline constexpr std::int32_t kColonies = -29;
inline constexpr std::int32_t kReceivers = -30;
inline constexpr std::int32_t kScoreDeltaWindow = -31;
inline constexpr std::int32_t kSettingsWindow = -32;
inline constexpr std::int32_t kCombatManager = -37;
inline constexpr std::int32_t kPieMenu = -38;
inline constexpr std::int32_t kCargo = -39;
inline constexpr std::int32_t kObjectFinder = -42;
// Every class's page links here: the list of the units.
inline constexpr std::int32_t kUnitList = -112;

// The Eighth House's services, by the page the window shows.
inline constexpr std::int32_t kCatalogue = -71;
inline constexpr std::int32_t kIntelligence = -72;
inline constexpr std::int32_t kDistanceAndBearing = -73;
inline constexpr std::int32_t kNewspaper = -74;
inline constexpr std::int32_t kPerformAction = -75;
inline constexpr std::int32_t kChatRooms = -76;
// The market comes first: the page types count down from it.
inline constexpr std::int32_t kBuyResources = -70;

// The intelligence offers, one page each, and one for any other offer.
inline constexpr std::int32_t kScoreAbove = -60;
inline constexpr std::int32_t kScoreBelow = -61;
inline constexpr std::int32_t kUnclaimedIslands = -62;
inline constexpr std::int32_t kHighestScorer = -63;
inline constexpr std::int32_t kColonySite = -64;
inline constexpr std::int32_t kPlayerRanking = -65;
inline constexpr std::int32_t kPlayerScore = -66;
inline constexpr std::int32_t kPlayerEmpire = -67;
inline constexpr std::int32_t kPlayerIsland = -68;
inline constexpr std::int32_t kOtherIntelligence = -69;
inline constexpr std::int32_t kBattleInProgress = -80;

// "/help" in the console: the console commands.
inline constexpr std::int32_t kConsoleCommands = -100;

// The tips of the day run down from here, one page each, until one is missing.
inline constexpr std::int32_t kFirstTip = -200;

// Every fixed page the client opens by its id. The pie menu's entries carry
// their own pages in its tables (client/orders), and class pages are the
// classes' ids.
inline constexpr std::array kOpenedPages = {
    kStatusPage,
    kEmpireView,
    kDetailView,
    kFirstSessionStatusPage,
    kEighthHouse,
    kLogon,
    kStartPage,
    kFirstSession,
    kFirstMoves,
    kNotAcceptingPlayers,
    kNoAnswer,
    kLogonRefused,
    kClientOutOfDate,
    kNotInThisGame,
    kConnectionFailed,
    kGameFull,
    kSessionClosed,
    kGameNotRunning,
    kScanner,
    kChatWindow,
    kSessionWindow,
    kScoresWindow,
    kEmpireWindow,
    kPlayerFinder,
    kMarkerEditor,
    kRoutes,
    kColonies,
    kReceivers,
    kScoreDeltaWindow,
    kSettingsWindow,
    kCombatManager,
    kPieMenu,
    kCargo,
    kObjectFinder,
    kUnitList,
    kBuyResources,
    kCatalogue,
    kIntelligence,
    kDistanceAndBearing,
    kNewspaper,
    kPerformAction,
    kChatRooms,
    kScoreAbove,
    kScoreBelow,
    kUnclaimedIslands,
    kHighestScorer,
    kColonySite,
    kPlayerRanking,
    kPlayerScore,
    kPlayerEmpire,
    kPlayerIsland,
    kOtherIntelligence,
    kBattleInProgress,
    kConsoleCommands,
    kFirstTip,
};

}  // namespace client::helppage
