#pragma once

#include <cstdint>

namespace client {

// Log codes of the world model.
inline constexpr std::uint32_t kLogWorldAgentOp = 1792;
// An operation on a theatre whose construction failed (the shell's own code
// for a world record without a ready world is another).
inline constexpr std::uint32_t kLogTheatreNotReady = 1793;
inline constexpr std::uint32_t kLogWorldAlloc = 1794;
inline constexpr std::uint32_t kLogWorldBadSizes = 1795;
inline constexpr std::uint32_t kLogWorldCreateAgent = 1796;
inline constexpr std::uint32_t kLogWorldStaleSlot = 1797;
inline constexpr std::uint32_t kLogWorldRemoveAgent = 1798;
inline constexpr std::uint32_t kLogWorldBadIsland = 1799;
inline constexpr std::uint32_t kLogWorldOldIsland = 1800;
inline constexpr std::uint32_t kLogWorldIslandUnlink = 1801;
inline constexpr std::uint32_t kLogWorldIslandCreate = 1802;
inline constexpr std::uint32_t kLogWorldSquareRequest = 1803;
inline constexpr std::uint32_t kLogWorldIslandList = 1804;
inline constexpr std::uint32_t kLogWorldCommand = 1805;
inline constexpr std::uint32_t kLogWorldPlayerName = 1806;
inline constexpr std::uint32_t kLogWorldClassFile = 1809;
inline constexpr std::uint32_t kLogWorldNoClassRecord = 1810;
inline constexpr std::uint32_t kLogWorldValues = 1811;
inline constexpr std::uint32_t kLogWorldValuesObject = 1812;
inline constexpr std::uint32_t kLogWorldDatabase = 1813;
inline constexpr std::uint32_t kLogWorldMaterialTable = 1814;
inline constexpr std::uint32_t kLogIslandDatabase = 1815;
inline constexpr std::uint32_t kLogIslandDatabaseRecords = 1816;
// A player-list message that does not hold what it claims.
inline constexpr std::uint32_t kLogWorldPlayerList = 1817;
// The client database file could not be replaced; the old one stays.
inline constexpr std::uint32_t kLogClientDatabaseWrite = 1818;
// A marker or island text from another player that is out of range.
inline constexpr std::uint32_t kLogClientDatabaseText = 1819;
// A landscape request that does not hold its layout.
inline constexpr std::uint32_t kLogWorldLandscapeRequest = 1820;
// An object's name, variables, appearance, motion or docking record, or a
// square's removal, that does not hold its layout or holds numbers that are
// not finite.
inline constexpr std::uint32_t kLogWorldAgentRecord = 1821;

inline constexpr std::uint32_t kLogAgentCapacity = 2049;
inline constexpr std::uint32_t kLogAgentVariable = 2050;
inline constexpr std::uint32_t kLogAgentMesh = 2051;
inline constexpr std::uint32_t kLogAgentAppearance = 2052;
inline constexpr std::uint32_t kLogAgentBodyMessage = 2053;
// A body message refused whole: short, bad mode, numbers not finite, or a zero quaternion.
inline constexpr std::uint32_t kLogAgentBodyRefused = 2054;

inline constexpr std::uint32_t kLogIslandInvalid = 2304;
// An island-database record with numbers that are not finite.
inline constexpr std::uint32_t kLogIslandRecordRefused = 2305;
// An island database file that was refused when the world was built is not
// saved over while it exists: the table in memory never held its islands.
inline constexpr std::uint32_t kLogIslandDatabaseKept = 2306;

inline constexpr std::uint32_t kLogFurnitureDeath = 2432;
inline constexpr std::uint32_t kLogFurnitureMissing = 2433;
inline constexpr std::uint32_t kLogFurnitureLine = 2434;

// World views: the compass picture did not load (the compass draws nothing);
// a range map asked for with a range that is negative or not finite.
inline constexpr std::uint32_t kLogViewCompassTexture = 2560;
inline constexpr std::uint32_t kLogViewRangeRefused = 2561;

inline constexpr std::uint32_t kLogMotionStateFlag = 0x11000;
inline constexpr std::uint32_t kLogMotionParameter = 0x11002;
inline constexpr std::uint32_t kLogMotionNoSquareSize = 0x11003;
inline constexpr std::uint32_t kLogMotionGoalMode = 0x11004;

inline constexpr std::uint32_t kLogMaterialReferences = 64000;
inline constexpr std::uint32_t kLogMaterialLoad = 64001;

}  // namespace client
