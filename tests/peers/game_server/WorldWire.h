#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tests/peers/game_server/GameServerWire.h"

// The world's records as the server writes and reads them, from the
// documented layouts: objects, their values, motion and docking, island
// lists, square removals, names and appearance, the body messages, and the
// requests and orders the client sends.
namespace peers {

namespace msg {
inline constexpr std::uint16_t kBodyMotion = 0x30E0;
inline constexpr std::uint16_t kBodyFullState = 0x30E1;
inline constexpr std::uint16_t kBodyDeviation = 0x30E2;
inline constexpr std::uint16_t kBodyOrientation = 0x30E3;
inline constexpr std::uint16_t kBodyIgnored = 0x30E4;
inline constexpr std::uint16_t kPlayerNameRequest = 0x3070;
inline constexpr std::uint16_t kAgentNameRequest = 0x3074;
inline constexpr std::uint16_t kAppearanceRequest = 0x30B8;
inline constexpr std::uint16_t kObject = 0x3050;
inline constexpr std::uint16_t kObjectValues = 0x3051;
inline constexpr std::uint16_t kMoveGoal = 0x3055;
inline constexpr std::uint16_t kMoveRequest = 0x3056;
inline constexpr std::uint16_t kSteer = 0x3057;
inline constexpr std::uint16_t kDock = 0x3058;
inline constexpr std::uint16_t kSquareRequest = 0x3060;
inline constexpr std::uint16_t kIslandList = 0x3061;
inline constexpr std::uint16_t kSquareRemoval = 0x3066;
inline constexpr std::uint16_t kIslandRequest = 0x3068;
inline constexpr std::uint16_t kPlayerName = 0x3071;
inline constexpr std::uint16_t kAgentName = 0x3075;
inline constexpr std::uint16_t kRename = 0x3076;
inline constexpr std::uint16_t kIslandFlag = 0x3080;
inline constexpr std::uint16_t kCommand = 0x3040;
inline constexpr std::uint16_t kExtendedCommand = 0x3044;
inline constexpr std::uint16_t kAppearanceProfile = 0x30B9;
inline constexpr std::uint16_t kAppearanceMissing = 0x30BA;
inline constexpr std::uint16_t kGlobalVariables = 0x30BE;
inline constexpr std::uint16_t kExtendedObject = 0x30BF;
inline constexpr std::uint16_t kLandscapeRequest = 0x30D0;
}  // namespace msg

// Ways a world record is wrong on purpose.
enum class WireFault {
    None,
    Short,        // the last byte is missing
    OverCount,    // the count says one more than the record holds
    UnknownType,  // sent as 0x30FD, which no one serves
};

// Applies a fault to a finished message (the header's length follows the bytes).
Bytes WithFault(Bytes message, WireFault fault);

// 0x3050, 46 bytes.
struct ObjectFields {
    std::uint32_t flags = 0;
    std::int32_t rev = 1;
    std::int32_t slot = 0;
    std::int16_t owner = 0;
    std::uint8_t operation = 1;
    std::uint8_t classId = 1;
    std::uint8_t squareX = 0;
    std::uint8_t squareY = 0;
    float offsets[3] = {};
    std::int16_t axis[3] = {0, 0, 32767};
    std::int16_t angle = 0;
    std::uint16_t motionBits = 0;
    std::int16_t meshId = -1;
};
Bytes ObjectMessage(const ObjectFields& fields, WireFault fault = WireFault::None);

// The classes of the shipped class file that sail (its category 1). Their
// meshes stand along their own +y, as the client's steered bodies rest and
// as its mesh views show them: turned a quarter about x.
bool Sails(std::int32_t classId);
// Sets the rotation of an object that sails: that quarter turn, then
// `heading` radians about z.
void StandSailing(ObjectFields& fields, float heading = 0.0f);

// 0x30BF, 97 bytes packed.
struct ExtendedObjectFields {
    std::int32_t rev = 1;
    std::int32_t slot = 0;
    std::int32_t owner = 0;
    std::uint8_t operation = 1;
    std::int32_t classId = 1;
    std::uint32_t flags = 0;
    std::int16_t squareX = 0;
    std::int16_t squareY = 0;
    double offsets[3] = {};
    float orientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    std::int32_t meshId = -1;
    float scale = -1.0f;
};
Bytes ExtendedObjectMessage(const ExtendedObjectFields& fields, WireFault fault = WireFault::None);

// A value block's header word: kind, mask and count packed into a float.
float ValueHeader(std::uint8_t blockKind, std::uint8_t mask, std::uint8_t count);
// 0x3051: the parameter is the word count (one more with OverCount).
Bytes ObjectValuesMessage(std::int32_t rev, std::int32_t slot, const std::vector<float>& words,
                          WireFault fault = WireFault::None);

struct IslandFields {
    std::int32_t index = 0;
    std::int32_t owner = -1;
    std::string name;
    std::int32_t sizeValue = 3;
    std::int32_t islandType = 1;
    std::int32_t furniture[2] = {};
    float offsets[3] = {};
    std::int32_t squareX = 0;
    std::int32_t squareY = 0;
};
// 0x3061: count at 8, 112-byte records from 12.
Bytes IslandListMessage(const std::vector<IslandFields>& islands, WireFault fault = WireFault::None);

// 0x3066, 16 bytes: square index at 8, error code at 12.
Bytes SquareRemovalMessage(std::int32_t square, std::int32_t code = 0, WireFault fault = WireFault::None);

// 0x3071: status in the parameter, player at 8, online at 12, name from 13 with its zero.
Bytes PlayerNameMessage(std::int32_t status, std::int32_t player, bool online, const std::string& name,
                        WireFault fault = WireFault::None);
// 0x3075, 64 bytes.
Bytes AgentNameMessage(std::int32_t rev, std::int32_t slot, const std::string& name,
                       WireFault fault = WireFault::None);
// 0x30BE, 24 bytes.
Bytes GlobalVariablesMessage(std::int32_t rev, std::int32_t slot, float first, float second,
                             WireFault fault = WireFault::None);
// 0x30B9 (60 bytes, the 44 profile bytes given) or 0x30BA (16 bytes).
Bytes AppearanceProfileMessage(std::int32_t rev, std::int32_t slot, const std::vector<std::uint8_t>& profile,
                               WireFault fault = WireFault::None);
Bytes AppearanceMissingMessage(std::int32_t rev, std::int32_t slot, WireFault fault = WireFault::None);

// 0x3055 (44 bytes); the parameter is the count of players online.
struct MoveGoalFields {
    std::int32_t rev = 1;
    std::int32_t slot = 0;
    float goal[3] = {};
    std::int32_t squareX = 0;
    std::int32_t squareY = 0;
    float radius = 1.0f;
    std::int32_t value = 0;
    std::uint32_t online = 0;
};
Bytes MoveGoalMessage(const MoveGoalFields& fields, WireFault fault = WireFault::None);
// 0x3056, 20 bytes.
Bytes MoveRequestMessage(std::int32_t rev, std::int32_t slot, std::uint32_t bits,
                         WireFault fault = WireFault::None);
// 0x3057, 29 bytes.
Bytes SteerMessage(std::int32_t rev, std::int32_t slot, const float direction[3], std::uint8_t flag,
                   std::uint32_t online = 0, WireFault fault = WireFault::None);
// 0x3058, 44 bytes.
struct DockFields {
    std::int32_t operation = 0;
    std::int32_t rev = 1;
    std::int32_t slot = 0;
    std::int32_t hostRev = 1;
    std::int32_t hostSlot = 0;
    std::uint32_t flags = 0;
    float offset[3] = {};
};
Bytes DockMessage(const DockFields& fields, WireFault fault = WireFault::None);

// 0x30D0: square index at 8, a zero placement at 28, the landscape file name
// from 40 with its zero.
Bytes LandscapeRequestMessage(std::int32_t square, const std::string& file,
                              WireFault fault = WireFault::None);

// The packed 94-byte state of a free-moving body.
struct BodyStateFields {
    std::uint8_t mode = 1;
    float orientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    double position[3] = {};
    double velocity[3] = {};
    double pendingForce[3] = {};
    std::uint8_t restCount = 0;
    std::int32_t contactTriangle = -1;
};

// The ten flags, ten values and spin of a full-state message.
struct BodyControlFields {
    std::uint8_t flags[10] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    float values[10] = {};
    float spin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};

// Ways a body message is wrong on purpose.
enum class BodyFault {
    None,
    Short,    // the state's last 10 bytes are missing
    BadMode,  // mode 4
};

// 0x30E0, 0x30E2, 0x30E3 (110 bytes) or 0x30E4 (the agent alone) for agent {rev, slot}.
Bytes BodyMessage(std::uint16_t type, std::int32_t rev, std::int32_t slot, const BodyStateFields& state,
                  BodyFault fault = BodyFault::None);
// 0x30E1 (176 bytes).
Bytes BodyFullStateMessage(std::int32_t rev, std::int32_t slot, const BodyControlFields& controls,
                           const BodyStateFields& state, BodyFault fault = BodyFault::None);

// What a 0x3070 asks: the player number; nothing when it is not one or is not 12 bytes.
std::optional<std::int32_t> PlayerNameRequested(const MessageSeen& message);

struct AgentSeen {
    std::int32_t rev = 0;
    std::int32_t slot = 0;
};
// The agent a 0x3074 or 0x30B8 names; nothing for another type or a length other than 16.
std::optional<AgentSeen> AgentRequested(const MessageSeen& message);

// The number a 12-byte request carries at 8 (0x3060 square, 0x3068 and 0x3080
// island); nothing for another length.
std::optional<std::int32_t> NumberRequested(const MessageSeen& message);

// A 0x3076 rename: the agent and the 48-byte name; nothing unless 64 bytes.
struct RenameSeen {
    AgentSeen agent;
    std::string name;
};
std::optional<RenameSeen> RenameRequested(const MessageSeen& message);

// A 0x3040 (32 bytes) or 0x3044 (40 bytes) order.
struct CommandSeen {
    AgentSeen agent;
    std::uint32_t command = 0;
    std::vector<std::uint32_t> values;
};
std::optional<CommandSeen> CommandSent(const MessageSeen& message);

}  // namespace peers
